// Stand-ins for the entry-line services that text commands use and the entry line does
// not offer yet: a mode or frequency typed as a command is written into the entry QSO
// (no radio follows), and there is no CW speed field, no automatic-sending reset and no
// current operator name of its own. Replace with the entry line's own operations.
#pragma once
#include <cstdint>
#include <string>
struct tagQSO_v4;
void LOG_changeEntryMode(tagQSO_v4* qso, int radio, int mode, int flag);
void LOG_changeEntryFrequency(int radio, uint32_t frequency, int flag);
void LOG_setCwSpeedFromEntry();
void LOG_clearCwAutoSent(int radio);
std::string LOG_getCurrentOperatorName();
void LOG_setCurrentOperatorName(const std::string& name);
