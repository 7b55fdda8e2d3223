// The dupe sheets: for every QSO whether it repeats an earlier QSO under the contest's
// dupe rule (per band, per mode, once per contest; a sheet per own rover location or per
// own locator; stations counted again per locator square they send), kept in bit 0 of the
// QSO's flags with its points given or taken away as QSOs are added, inserted, changed
// and deleted. Also the worked-before questions of the entry line and the band map, and
// the once-per-call QSO counts the summary and rate windows read.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

class CCheckDupe;
class CCheckLogData;
struct tagQSO_v4;

void DUPE_init(int perMode, int perBand);
void DUPE_free();
CCheckDupe* DUPE_createSheet(int perMode, int perBand);
CCheckLogData* DUPE_getLocatorSheet(const char* ownLocator);
// Locator-square number of a locator's first four characters (AA00 is 0, ZZ99 67,599).
int DUPE_getLocatorKey(const char* locator);

// QSO hooks. Added: 1 when the QSO is a dupe of an earlier QSO. Removed: index -1 when
// the QSO stays in the log to be added again.
int DUPE_addQso(int index, tagQSO_v4* qso, int insert, int append);
void DUPE_removeQso(tagQSO_v4* qso, int index);
// A log read has its QSOs filed into the dupe sheet on a thread of its own while it counts
// them in order (qsos[i] at index i): this starts it and returns at once, and DUPE_addQso
// with append then takes the answer found for its QSO, waiting for it when the filing is
// not there yet. The records must stay in place until the next call (count 0 stops the
// thread); every other DUPE_ operation, DUPE_init and DUPE_free stop it first.
void DUPE_fileAhead(tagQSO_v4* const* qsos, size_t count);

int DUPE_findQso(const tagQSO_v4* qso);
int DUPE_isDupeBefore(const tagQSO_v4* qso, int index);
int DUPE_isNewQso(const tagQSO_v4* qso);
int DUPE_findQsoAnyLocation(const tagQSO_v4* qso);
int DUPE_findFirstAnyBandMode(const tagQSO_v4* qso);
int DUPE_countQsosWithCall(const char* call);
// Appends the log indexes of every QSO filed under the call's dupe key, whatever its
// sheet, band or mode: the only QSOs whose dupe mark a QSO of that call can move.
void DUPE_listQsosWithKey(const char* call, std::vector<int>& out);

int DUPE_getBandCount(int band);
int DUPE_getModeCount(int mode);
int DUPE_getBandModeCount(int band, int mode);
int DUPE_getBandCountWithDupes(int band);
int DUPE_getModeCountWithDupes(int mode);
int DUPE_getBandModeCountWithDupes(int band, int mode);

int DUPE_isDupePerBand();
int DUPE_isDupePerMode();
void DUPE_setDupePerBand(int flag);
void DUPE_setDupePerMode(int flag);

int DUPE_getDupeCountUpToHour(int row, int band, int mode);
int DUPE_getDupeCountInHour(int row, int band, int mode);
int DUPE_getStatsCountUpToHour(int row, int band, int mode);
int DUPE_getStatsCountInHour(int row, int band, int mode);
void DUPE_addDupeStats(int hour, int day, int band, int mode);
void DUPE_removeDupeStats(int hour, int day, int band, int mode);

// The rover store: a dupe sheet per own location.
void ROVER_init();
void ROVER_free();
CCheckDupe* ROVER_getSheet(const char* location);
void ROVER_registerMainSheet(CCheckDupe* sheet);
// Iteration over the locations: ROVER_begin gives the first position (0 when there is
// none); ROVER_getNext fills the location and its sheet and gives the next position.
int ROVER_begin();
int ROVER_getNext(int position, std::string& location, CCheckDupe*& sheet);
// Splits "call/location" when the location is an entry of the multiplier list: 1 with
// both parts written; 0, writing nothing, otherwise.
int ROVER_splitCallsign(const char* text, char* callOut, char* locationOut);
