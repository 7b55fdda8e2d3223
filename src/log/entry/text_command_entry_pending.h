// Stand-ins for the entry-line services that text commands and guessing use, until the
// entry line lands: the entry QSO is the QSO under the cursor, a mode or frequency change
// is written into it, and there is no field layout (no caret is placed), no station-type
// switch, no CW speed field and no automatic-sending state. Replace with the entry line.
#pragma once

#include <cstdint>
#include <string>
struct tagQSO_v4;
// radio -1: the active radio.
tagQSO_v4* LOG_getEntryQso(int radio);
tagQSO_v4* LOG_getKeyboardEntryQso();
int LOG_getCurrentQsoIndex();
int LOG_getEntryStationFlags();
void LOG_setStationFlags(int flags);
void LOG_changeEntryMode(tagQSO_v4* qso, int radio, int mode, int flag);
void LOG_changeEntryFrequency(int radio, uint32_t frequency, int flag);
void LOG_setCwSpeedFromEntry();
void LOG_clearCwAutoSent(int radio);
// The layout index of an entry-field type, -1 when the layout has no such field.
int LOG_getEntryFieldIndex(int type);
std::string LOG_getCurrentOperatorName();
void LOG_setCurrentOperatorName(const std::string& name);
