// The prefix multiplier index: every counted QSO filed under its WPX prefix (or, where
// the contest counts call areas, its call area), the first QSO of each key on its band
// and mode carrying the new-prefix mark 0x40, with per-band, per-mode and hourly counts.
// The log calls the add and remove hooks for every QSO it adds, changes or removes.
#pragma once

struct tagQSO_v4;

constexpr unsigned QSO_FLAG_NEW_PREFIX = 0x40;

int PREFIX_init(int perMode, int perBand);
void PREFIX_free();
// 1 when an earlier QSO already holds the prefix mark.
int PREFIX_addQso(int qsoIndex, tagQSO_v4* qso, int shiftFirst);
// qsoIndex -1: no index shift (a QSO changed in place).
void PREFIX_removeQso(tagQSO_v4* qso, int qsoIndex);
int PREFIX_isNewPrefix(tagQSO_v4* qso);
int PREFIX_findQso(tagQSO_v4* qso);
int PREFIX_isNewPrefixText(const char* key, int mode, int band);
int PREFIX_countPrefix(const char* key, int mode, int band);
int PREFIX_isSinglePrefixQso(const char* key, int mode, int band);
int PREFIX_getBandCount(int band);
int PREFIX_getModeCount(int mode);
int PREFIX_beginKeys();
int PREFIX_walk(char* buf, int len);
int PREFIX_isPerMode();
int PREFIX_isPerBand();
void PREFIX_setPerMode(int flag);
void PREFIX_setPerBand(int flag);
int PREFIX_getStatsHour(int row, int band, int mode);
int PREFIX_getStatsCumulative(int row, int band, int mode);
