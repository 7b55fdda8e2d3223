// Three more multiplier trackers: grid squares (the first characters of the received
// locator, mark 0x2), exchange words such as headquarters and society abbreviations
// (mark 0x80; a word the rules refuse gets 0x40000), and the FOC Marathon's count of
// stations worked in exactly five and exactly six band and mode slots.
#pragma once

struct tagQSO_v4;
struct tagCTY_ENTITY;

constexpr unsigned QSO_FLAG_NEW_GRID = 0x2;
constexpr unsigned QSO_FLAG_NEW_WORD = 0x80;
constexpr unsigned QSO_FLAG_REFUSED_WORD = 0x40000;

int GRIDMULT_init(int perMode, int perBand);
void GRIDMULT_free();
int GRIDMULT_addQso(int qsoIndex, tagQSO_v4* qso, int shiftFirst);
void GRIDMULT_removeQso(tagQSO_v4* qso, int qsoIndex);
int GRIDMULT_isNewSquare(const tagQSO_v4* qso);
int GRIDMULT_isNewSquareText(const char* locator, int mode, int band);
int GRIDMULT_getBandCount(int band);
int GRIDMULT_getModeCount(int mode);
int GRIDMULT_beginKeys();
// Next square with a QSO on that band and mode (mode -1: any); 1, or 0 at the end.
int GRIDMULT_walk(int mode, int band, char* buf);
int GRIDMULT_isPerMode();
int GRIDMULT_getStatsHour(int row, int band, int mode);
int GRIDMULT_getStatsCumulative(int row, int band, int mode);

void HQMULT_init(int perMode, int perBand);
void HQMULT_free();
int HQMULT_addQso(int qsoIndex, tagQSO_v4* qso, int shiftFirst);
void HQMULT_removeQso(tagQSO_v4* qso, int qsoIndex);
int HQMULT_findQso(tagQSO_v4* qso);
int HQMULT_isNewMultiplier(tagQSO_v4* qso);
int HQMULT_isNewText(const char* word, int mode, int band);
int HQMULT_isSingleText(const char* word, int mode, int band);
int HQMULT_getBandCount(int band);
int HQMULT_beginKeys();
int HQMULT_walk(char* buf, int len);
int HQMULT_getStatsHour(int row, int band, int mode);
int HQMULT_getStatsCumulative(int row, int band, int mode);

void FOC_init();
void FOC_free();
void FOC_addQso(const tagQSO_v4* qso);
void FOC_removeQso(const tagQSO_v4* qso);
int FOC_getCountOther5();
int FOC_getCountMember5();
int FOC_getCountOther6();
int FOC_getCountMember6();
int FOC_isMemberQso(const tagQSO_v4* qso);
int FOC_isMember(const tagQSO_v4* qso, const tagCTY_ENTITY* entity);
