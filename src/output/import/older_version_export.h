// The copy of a log for the previous program version: a current log file (13,944-byte
// header, 544-byte records) rewritten in the version-3 layout (7,268-byte header, 292-byte
// records, version text "3.0.0"). Texts are cut to the older fields, the Run and S&P
// messages past the eleventh are dropped and the time stamp keeps its low 32 bits.
#pragma once
#include <string>

// Reads the log file at source (not the log open in memory) and writes target. 1 when
// written; 0 when the user declined to replace target, a file could not be opened or
// read, or target is the source or the open log (nothing is written then).
int EXPORT_Qx4toQx3(const std::string& source, const std::string& target);

// Version 2 is offered but not written: says so and returns 1.
int EXPORT_Qx4toQx2(const std::string& source, const std::string& target);
