// Minimal stand-in for the log's mode functions until the worked trackers land: the
// default report of a mode. With no rule set loaded there is no multi-part exchange, so
// every mode keeps its report.
#pragma once

// "599" for CW, RTTY, PSK and packet (0, 2, 4, 5), "59" for SSB and FM (1, 3), "+00" for
// FT8 and FT4 (6, 7), "59" for any other mode.
const char* MODE_getDefaultRst(int mode, int modeDefaultWanted);
// The length of MODE_getDefaultRst(mode, 0).
int MODE_getDefaultRstLength(int mode);
