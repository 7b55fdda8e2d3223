/*
 * Works out which entry QSO the keyboard types into by weighing the script flags, the held keys
 * and the foot switch against the SO2R bindings, then picking the cursor's record or the secondary
 * entry. The keyboard link, the flags and the switch live in g; the records, the cursor and the
 * active radio belong to logState(). Answers are computed anew on each call, so two calls may
 * differ if a key changes in between.
 */
#include "station/entry_state.h"

#include "log/store/log_state.h"
#include "station/so2r_settings.h"

#include <atomic>

namespace {

// Fallback link whose default functions return false; it keeps g.keyboard non-null, so the readers
// below call through it unchecked.
const tagSTATION_KEYBOARD_LINK kNoKeyboard;

struct EntryState {
    // Set by scripts (qxApp) in Advanced SO2R: the keyboard pinned to the other radio's
    // entry line, or to the current radio's, whatever Shift, Caps Lock or a footswitch say.
    int forceNonActive = 0, forceActive = 0;
    const tagSTATION_KEYBOARD_LINK* keyboard = &kNoKeyboard;
    std::atomic<int> footSwitch2{0}; // set by the EZMaster's reader thread
};
EntryState g;

bool shiftDown() { return g.keyboard->shiftDown(); }
bool capsLockOn() { return g.keyboard->capsLockOn(); }

// The record at index of the QSO list (the entry QSO after the logged ones), null outside.
tagQSO_v4* qsoAt(int index)
{
    const auto& qsos = logState().qsos;
    // Five records allow indexes 0 to 4; -1, 5 and any index into an empty list give null.
    if (index < 0 || qsos.empty() || index > int(qsos.size()) - 1)
        return nullptr;
    return qsos[size_t(index)];
}

bool onEntry()
{
    const auto& qsos = logState().qsos;
    return logState().cursorIndex == (qsos.empty() ? 0 : int(qsos.size()) - 1);
}

tagQSO_v4* cursorQso() { return qsoAt(logState().cursorIndex); }

} // namespace

int LOG_isSecondaryEntryActive()
{
    // A script flag settles the matter before any key or switch is looked at.
    if (g.forceNonActive) return 1;
    if (g.forceActive) return 0;
    return (SO2R_isShiftBoundToSecondary() && shiftDown()) || (SO2R_isCapsLockBoundToSecondary() && capsLockOn()) ||
           (EZMASTER_isFootSwitch2Pressed() && SO2R_isFootSwitchBoundToSecondary());
}

void LOG_setForceBindToNonActiveRadio(int flag)
{
    if (SO2R_getTechnique() != SO2R_TECHNIQUE_ADVANCED) {
        g.forceNonActive = 0;
        return;
    }
    g.forceNonActive = flag ? 1 : 0;
    if (flag)
        g.forceActive = 0;
}

void LOG_setForceBindToActiveRadio(int flag)
{
    if (SO2R_getTechnique() != SO2R_TECHNIQUE_ADVANCED) {
        g.forceActive = 0;
        return;
    }
    g.forceActive = flag ? 1 : 0;
    if (flag)
        g.forceNonActive = 0;
}

int LOG_getForceBindToNonActiveRadio() { return g.forceNonActive; }
int LOG_getForceBindToActiveRadio() { return g.forceActive; }

int LOG_getKeyboardRadio()
{
    const int active = logState().activeRadio;
    // Taking the active radio from 1 swaps 0 and 1; a zero technique stays on the active radio.
    return SO2R_getTechnique() && LOG_isSecondaryEntryActive() ? 1 - active : active;
}

tagQSO_v4* LOG_getKeyboardEntryQso()
{
    return LOG_isSecondaryEntryActive() ? logState().secondaryEntry.get() : cursorQso();
}

tagQSO_v4* LOG_getEntryQso(int radio)
{
    return (radio < 0 || radio == logState().activeRadio) ? cursorQso() : logState().secondaryEntry.get();
}

int LOG_isActiveRadio(int radio) { return radio == logState().activeRadio; }
int LOG_getActiveRadio() { return logState().activeRadio; }
tagQSO_v4* LOG_getSecondaryEntryQso() { return logState().secondaryEntry.get(); }
int LOG_isEnteringNewQso() { return LOG_isSecondaryEntryActive() || onEntry(); }
int LOG_getEntryStationFlags()
{
    const tagQSO_v4* q = LOG_getEntryQso(-1);
    return q ? q->byStationFlags : 0;
}
int LOG_getCurrentQsoIndex() { return logState().cursorIndex; }
int LOG_getCursorRow() { return logState().cursorRow; }

// Only the address is kept, so the link must outlive its use here.
void STATION_setKeyboardLink(const tagSTATION_KEYBOARD_LINK* link) { g.keyboard = link ? link : &kNoKeyboard; }

int EZMASTER_isFootSwitch2Pressed() { return g.footSwitch2.load(); }
void STATION_setFootSwitch2Pressed(int pressed) { g.footSwitch2.store(pressed ? 1 : 0); }
