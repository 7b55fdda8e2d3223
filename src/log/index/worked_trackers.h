// The worked trackers besides the zones: the misc-info values (flags 0x200 new, 0x400
// invalid), the exchange-list multipliers checked against the contest's multiplier file
// (0x1000 new, 0x2000 not in the list), the continents (0x4000 new, 0x8000 no entity),
// each over a worked index with hourly counts of new values; and the longest-distance
// QSO of every contest band.
#pragma once

struct tagQSO_v4;

void MISCINFO_init(int perMode, int perBand);
void MISCINFO_free();
int MISCINFO_addQso(int index, tagQSO_v4* qso, int insert);
void MISCINFO_removeQso(tagQSO_v4* qso, int index);
int MISCINFO_findQso(const tagQSO_v4* qso);
int MISCINFO_isNewMultiplier(const tagQSO_v4* qso);
int MISCINFO_isNotWorked(const char* text, int mode, int band);
int MISCINFO_isWorkedAtMostOnce(const char* text, int mode, int band);
int MISCINFO_countQsos(const char* text, int mode, int band, int skipDupes);
int MISCINFO_getBandCount(int band);
int MISCINFO_getBandModeCount(int band, int mode);
int MISCINFO_beginIteration();
// The next worked value (at most length characters); the QSO index of its first QSO, -1
// at the end.
int MISCINFO_getNextWorked(char* buffer, int length);
int MISCINFO_isPerMode();
void MISCINFO_onQsoInserted(int index);
void MISCINFO_addStats(int hour, int day, int band, int mode);
void MISCINFO_removeStats(int hour, int day, int band, int mode);
int MISCINFO_getStatsUpTo(int row, int band, int mode);
int MISCINFO_getStatsInHour(int row, int band, int mode);

// Makes the index and loads the list; when the file cannot be opened the user is told
// and the tracker does not exist. 1 when open.
int MULTLIST_open(int perMode, int perBand, const char* fileName);
void MULTLIST_free();
int MULTLIST_addQso(int index, tagQSO_v4* qso, int insert, int append);
void MULTLIST_removeQso(tagQSO_v4* qso, int index);
// The list value of the QSO (at most 11 characters after the report) into a buffer of
// 12; its first character (0: no key).
int MULTLIST_getKey(const tagQSO_v4* qso, char* key);
int MULTLIST_isValid(const char* text);
// The list's text of the key (len characters at most, out holds len + 1); empty when absent.
void MULTLIST_getName(const char* key, char* out, int len);
int MULTLIST_findQso(const tagQSO_v4* qso);
int MULTLIST_isNewMultiplier(const tagQSO_v4* qso);
int MULTLIST_isNotWorked(const char* text, int mode, int band);
int MULTLIST_isWorkedAtMostOnce(const char* text, int mode, int band);
int MULTLIST_getBandCount(int band);
int MULTLIST_getBandModeCount(int band, int mode);
int MULTLIST_isDupePerBand();
int MULTLIST_isDupePerMode();
void MULTLIST_setDupePerBand(int flag);
void MULTLIST_getListText(const char* key, char* buffer, int length);
int MULTLIST_beginListIteration();
int MULTLIST_getNextListEntry(int position, char* key, int keySize, char* text, int textSize);
void MULTLIST_addStats(int hour, int day, int band, int mode);
void MULTLIST_removeStats(int hour, int day, int band, int mode);
int MULTLIST_getStatsUpTo(int row, int band, int mode);
int MULTLIST_getStatsInHour(int row, int band, int mode);

void CONTINENT_init(int perMode, int perBand);
void CONTINENT_free();
int CONTINENT_addQso(int index, tagQSO_v4* qso, int insert, int append);
void CONTINENT_removeQso(tagQSO_v4* qso, int index);
int CONTINENT_isWorked(const tagQSO_v4* qso);
int CONTINENT_getBandCount(int band);
void CONTINENT_addStats(int hour, int day, int band, int mode);
void CONTINENT_removeStats(int hour, int day, int band, int mode);

void LONGDIST_reset();
void LONGDIST_addQso(int index, const tagQSO_v4* qso, int insert);
void LONGDIST_removeQso(const tagQSO_v4* qso, int index);
// Index of the longest-distance QSO on the band; -1 when none or not a contest band.
int LONGDIST_getForBand(int band);
