// The entry line as the operating position sees it: which radio's entry QSO the keyboard
// types into (Shift, Caps Lock or the EZMaster's second foot switch may move it to the
// secondary radio in Advanced SO2R), the entry QSO of each radio, the cursor. Plain
// readers over the open log's state, cheap enough for every key; the key handling itself
// is log/entry/entry_keys.h.
#pragma once
#include "log/store/qso_record.h"

#include <functional>

int LOG_isSecondaryEntryActive();
int LOG_getKeyboardRadio();
tagQSO_v4* LOG_getKeyboardEntryQso();
tagQSO_v4* LOG_getEntryQso(int radio);
int LOG_isActiveRadio(int radio);
// The radio whose entry QSO is the log's last record; the other radio's entry QSO.
int LOG_getActiveRadio();
tagQSO_v4* LOG_getSecondaryEntryQso();
int LOG_isEnteringNewQso();
int LOG_getEntryStationFlags();
int LOG_getCurrentQsoIndex();
int LOG_getCursorRow();
// The radio-binding flags scripts set: the keyboard forced onto the entry line of the radio
// that is not current (NonActive) or of the current one (Active). Only in Advanced SO2R;
// setting one clears the other, and in any other technique the setter clears its flag.
void LOG_setForceBindToNonActiveRadio(int flag);
void LOG_setForceBindToActiveRadio(int flag);
int LOG_getForceBindToNonActiveRadio();
int LOG_getForceBindToActiveRadio();

// The keyboard's state as the window showing the entry line tells it: Shift held, Caps
// Lock toggled on. The entry line's window link is one (log/entry_window_link.h), handed
// here by the start-up wiring; without a window both read as off.
struct tagSTATION_KEYBOARD_LINK {
    std::function<bool()> shiftDown = [] { return false; };
    // Caps Lock is toggled on (off where the desktop cannot tell).
    std::function<bool()> capsLockOn = [] { return false; };
};
// Null puts back a link whose keys read as off.
void STATION_setKeyboardLink(const tagSTATION_KEYBOARD_LINK* link);

// The EZMaster's second foot switch, pressed while the box is open; the EZMaster link sets it.
int EZMASTER_isFootSwitch2Pressed();
void STATION_setFootSwitch2Pressed(int pressed);
