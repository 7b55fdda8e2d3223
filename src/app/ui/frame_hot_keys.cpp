// The hot keys that act on the entry lines and the two radios: the previous call, the
// exchange given to every QSO of a call, the entry's mode in mixed-mode contests, the
// radio swap (with a typed frequency, a band name or the callsign carried over), the
// Advanced SO2R scenarios, and Esc while transmitting, which gives the headphones back
// the states they had when the message started.
#include "app/ui/main_frame.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "keying/cw/morse_engine.h"
#include "keying/keyer.h"
#include "keying/multikeyer/multikeyer.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_operations.h"
#include "log/entry/entry_store.h"
#include "log/exchange_guess.h"
#include "log/file/log_accessors.h"
#include "log/store/qso_record.h"
#include "station/so2r_settings.h"
#include "control/so2r/microham_link.h"
#include "control/so2r/otrsp_link.h"
#include "control/so2r/ezmaster_link.h"
#include "control/so2r/so2r_operating.h"
#include "control/so2r/ui/secondary_radio_wnd.h"
#include "control/transmit/transmit_lines.h"
#include "radio/radio_manager.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "scripting/lua_engine.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace qxui {

namespace {
// The SO2R devices' receive settings of the headphone latch and split.
constexpr int kReceiveLatch = 2, kReceiveSplit = 3;
constexpr size_t kCarriedCallMax = 13;

// The entry the mode keys act on: the secondary entry while it has the keyboard.
tagQSO_v4* modeKeyEntry()
{
    return LOG_getEntryQso(LOG_isSecondaryEntryActive() ? LOG_getKeyboardRadio() : RADIO_getCurrentRadio());
}
} // namespace

void CQxFrame::SaveHeadphoneState()
{
    m_savedHeadphoneLatch = m_headphoneLatch;
    m_savedHeadphoneSplit = m_headphoneSplit;
    m_savedHeadphoneToggle = m_headphoneToggle;
}

void CQxFrame::restoreHeadphoneState()
{
    m_headphoneLatch = m_savedHeadphoneLatch;
    m_headphoneSplit = m_savedHeadphoneSplit;
    m_headphoneToggle = m_savedHeadphoneToggle;
    syncSo2rOptions();
    MULTIKEYER_setHeadphoneLatch(m_headphoneLatch);
    EZMASTER_setHeadphoneLatch(m_headphoneLatch);
    EZMASTER_updateRxRadio();
    EZMASTER_setStereo(m_headphoneSplit);
    PORTS_setStereoRxAudio(m_headphoneSplit);
    MICROHAM_setRx(kReceiveLatch, m_headphoneLatch);
    MICROHAM_setRx(kReceiveSplit, m_headphoneSplit);
    OTRSP_setRx(kReceiveLatch, m_headphoneLatch);
    OTRSP_setRx(kReceiveSplit, m_headphoneSplit);
    RADIO_selectRadio(RADIO_getCurrentRadio(), 1);
    refreshHeadphoneWindows();
}

int CQxFrame::ChangeEntryMode(tagQSO_v4* qso, int next)
{
    if (!qso || !RULES_isMixedMode() || PORTS_isTransmitting())
        return 0;
    const int mode = next ? RULES_getNextMode(qso->nModeID) : RULES_getPrevMode(qso->nModeID);
    if (mode < 0)
        return 0;
    LOG_changeEntryMode(qso, qso->byRadio, mode, 0);
    for (int index : {int(QX_WND_RATE), int(QX_WND_CHECKPARTIAL)})
        if (CChildWnd* w = GetChildWindow(index))
            w->update();
    if (qso->byRadio != RADIO_getCurrentRadio())
        if (auto* w = static_cast<CSecondaryRadioWnd*>(GetChildWindow(QX_WND_SECONDARYRADIO)))
            w->UpdateScenarioButtons();
    RADIO_setMode(qso->nModeID, qso->nBandID, qso->byRadio);
    UpdateCaretPos();
    RefreshEntry();
    return 1;
}

int CQxFrame::SwapRadios(int carryCall)
{
    if (SO2R_getTechnique() == SO2R_TECHNIQUE_SO1R)
        return 0;
    tagQSO_v4* entry = LOG_getEntryQso(RADIO_getCurrentRadio());
    if (!entry)
        return 0;
    const std::string typed = entry->szLoggedCall;
    const uint32_t frequency = uint32_t(std::atof(typed.c_str()) * 10);
    auto clearExchange = [](tagQSO_v4* q) { LOG_initQsoRecord(q, q->byRadio, INITQSO_CLEAR_TEXTS, -1, -1); };
    if (frequency && RULES_isContestBand(TOOLS_getBandFromFrequency(frequency))) {
        clearExchange(entry);
        RADIO_selectRadio(-1, 1);
        RADIO_setFrequency(frequency, -1);
        LOG_changeEntryFrequency(RADIO_getCurrentRadio(), frequency, -1);
        LOG_copyPreviousCallToEntry();
    } else if (frequency) {
        int band = -1;
        for (int b = 0; b < QX_BAND_COUNT && band < 0; ++b)
            if (typed == RULES_getBandName(b) && RULES_isContestBand(b))
                band = b;
        if (band >= 0)
            clearExchange(entry);
        RADIO_selectRadio(-1, 1);
        if (band >= 0) {
            const int radio = RADIO_getCurrentRadio();
            RADIO_recallBandMemory(band, LOG_getCurrentModeId(), -1);
            RADIO_selectVfo(radio, RADIO_getVfo(radio));
            LOG_copyPreviousCallToEntry();
        }
    } else if (carryCall) {
        const std::string call = typed.substr(0, kCarriedCallMax);
        clearExchange(entry);
        RADIO_selectRadio(-1, 1);
        if (tagQSO_v4* other = LOG_getEntryQso(RADIO_getCurrentRadio()))
            LOG_setEntryFieldValue(other, FIELD_CALLSIGN, call.c_str(), int(call.size()));
    } else {
        RADIO_selectRadio(-1, 1);
    }
    if (SO2R_getEsmMode())
        LUA_swapQsoStatus();
    if (tagQSO_v4* now = LOG_getEntryQso(RADIO_getCurrentRadio())) {
        MORSE_setEntryCallsign(now->byRadio, now->szLoggedCall, int(std::strlen(now->szLoggedCall)));
        LOG_updateCheckWindows(now, 0);
    }
    repaintRadioWindows();
    UpdateCaretPos();
    return 1;
}

bool CQxFrame::runEntryHotKey(const std::string& action, int code, int modifiers)
{
    if (action == "LOG_copyPreviousCallToEntry") {
        LOG_copyPreviousCallToEntry();
        UpdateCaretPos();
        return true;
    }
    if (action == "LOG_applyExchangeToMatchingQsos") {
        // The command says what it misses (a call, an exchange, a QSO) rather than the key
        // doing nothing the operator can see.
        LOG_applyExchangeToMatchingQsos();
        RefreshEntry();
        return true;
    }
    if (action == "ChangeEntryMode previous" || action == "ChangeEntryMode next") {
        ChangeEntryMode(modeKeyEntry(), action == "ChangeEntryMode next" ? 1 : 0);
        return true;
    }
    if (action == "SwapRadios" || action == "SwapRadios carry") {
        SwapRadios(action == "SwapRadios carry" ? 1 : 0);
        return true;
    }
    if (action == "SO2R scenario") {
        // Without SO2R the digit is the entry line's (its partner calls).
        if (SO2R_getTechnique() == SO2R_TECHNIQUE_SO1R) {
            LOG_routeEntryKey(code, modifiers);
            return true;
        }
        if (auto* w = static_cast<CSecondaryRadioWnd*>(GetChildWindow(QX_WND_SECONDARYRADIO)))
            w->SelectScenarioButton(code - (KEY_VIRTUAL + '1'));
        return true;
    }
    if (action == "Esc" && PORTS_isTransmitting()) {
        restoreHeadphoneState();
        MORSE_abort();
        if (m_keyer)
            m_keyer->Stop();
        return true;
    }
    return false;
}

} // namespace qxui
