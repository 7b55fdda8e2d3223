// Mode helpers of the log: the default signal report of each mode (which heads the
// received exchange text) and the mode families.
#pragma once

// "599" for CW, RTTY, PSK and packet (0, 2, 4, 5), "59" for SSB and FM (1, 3), "+00" for
// FT8 and FT4 (6, 7), "59" for any other value; the empty text when the mode's default is
// not wanted and the contest's exchange has several parts.
const char* MODE_getDefaultRst(int mode, int modeDefaultWanted);
// The length of MODE_getDefaultRst(mode, 0): the report's share of the received text.
int MODE_getDefaultRstLength(int mode);
// Copies the mode's default-report length of characters of the exchange into report and
// the rest into rest (both terminated). A shorter exchange goes wholly into the report.
void TOOLS_splitReport(const char* exchange, char* report, char* rest, int mode);
int MODE_isCw(int mode);
int MODE_isPhone(int mode);
int MODE_isDigital(int mode);
