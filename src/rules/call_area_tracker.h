// The country and call-area multiplier index: each counted QSO filed under its country
// prefix, or its call area where the contest splits that country (or every country) into
// call areas; the first QSO of each key on its band and mode carries the mark 0x800, and
// new multipliers count in the hourly statistics at the band's weight. It also keeps the
// list of every possible multiplier that the multipliers window shows.
#pragma once

struct tagQSO_v4;
struct tagCTY_ENTITY;

constexpr unsigned QSO_FLAG_NEW_CALL_AREA = 0x800;

int CALLAREA_init(int perMode, int perBand);
void CALLAREA_free();
int CALLAREA_addQso(int qsoIndex, tagQSO_v4* qso, int shiftFirst);
void CALLAREA_removeQso(tagQSO_v4* qso, int qsoIndex);
int CALLAREA_isNewMultiplier(tagQSO_v4* qso);
int CALLAREA_findQso(tagQSO_v4* qso);
int CALLAREA_getCount();
// Entry n (1-based) of the possible multipliers; null outside.
const tagCTY_ENTITY* CALLAREA_getMultiplier(int n);
int CALLAREA_getBandCount(int band);
int CALLAREA_countQsos(const tagCTY_ENTITY* entry, int mode, int band, int skipDupes);
int CALLAREA_isNotWorked(const tagCTY_ENTITY* entry, int mode, int band);
int CALLAREA_isWorkedAtMostOnce(const tagCTY_ENTITY* entry, int mode, int band);
int CALLAREA_isPerBand();
void CALLAREA_setPerBand(int flag);
int CALLAREA_getStatsHour(int row, int band, int mode);
int CALLAREA_getStatsCumulative(int row, int band, int mode);
