// Stand-in for the two dupe-index questions the N+1 window asks until the dupe index
// lands: they are answered by walking the log, a dupe being the same call on the same
// band in the same mode (the contest's own dupe rules come with the index).
#pragma once

struct tagQSO_v4;

// Logged QSOs whose call equals the text.
int DUPE_countQsosWithCall(const char* call);
// 1 when a QSO logged before `index` has the QSO's call, band and mode.
int DUPE_isDupeBefore(const tagQSO_v4* qso, int index);
