// The program's one country resolver for the open log: the program-wide country file,
// the country-multiplier index keyed by entity prefix (which QSO is the first of its
// entity on its band and mode, flag 0x4) and the per-continent QSO counts. The log calls
// the QSO hooks for every QSO it adds, changes or removes; everything else asks the
// look-ups. Before CTY_init or after a failed load every look-up answers "not found".
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct tagCTY_ENTITY;
struct tagQSO_v4;

// Loads the country file (a contest's own file when fileName is given, else the one the
// settings choose) and creates the index. 0, after telling the user, when no file loads.
int CTY_init(int perMode, int perBand, int keepWae, const char* fileName);
void CTY_free();
// Empties the country-multiplier index and the per-continent counts for a recount from
// scratch, keeping the loaded country file; 0 (and nothing changed) when none is loaded.
int CTY_resetIndex(int perMode, int perBand);

int CTY_lookupCallsign(const char* callsign, tagCTY_ENTITY* out);
// The entity of a callsign whether a log is open or not (the contest settings ask it before
// one is): the open log's country file, else the one the settings choose, read quietly and
// kept for the next question. 0 when no file resolves it.
int CTY_lookupCallsignWithoutLog(const char* callsign, tagCTY_ENTITY* out);
const tagCTY_ENTITY* CTY_getEntity(int number); // 1-based
int CTY_getEntityCount();
const char* CTY_getContinentName(int code);
int CTY_continentFromText(const char* text);
// "[zone]" and then the prefixes of the entities in that CQ (kind 1) or ITU (kind 2) zone.
void CTY_listEntitiesInZone(const char* zone, int kind, std::vector<std::string>& out);

// QSO hooks. Added: 1 when an earlier QSO of the entity already stands first on the
// QSO's band and mode. Removed: index -1 for a changed QSO that stays in place.
int CTY_onQsoAdded(int index, tagQSO_v4* qso, int inserted, int appending);
// A log read has the calls of its records resolved on threads of their own while it
// appends them in order (qsos[i] at index i): this starts them and returns at once, and an
// appended QSO takes the entity found for it, waiting for it when its call is not done
// yet. The records must stay in place until the next call (count 0 stops the threads and
// forgets what they found), a new country file, or CTY_free, each of which joins them.
void CTY_resolveAhead(tagQSO_v4* const* qsos, size_t count);
void CTY_onQsoRemoved(tagQSO_v4* qso, int index);
// Fills an entry or spot record; 1 when its entity counts and is new on its band and mode.
int CTY_fillEntityFields(tagQSO_v4* record);

int CTY_findWorkedEntity(const tagQSO_v4* qso);
int CTY_findWorkedEntityInMode(const tagQSO_v4* qso, int mode);
int CTY_findWorkedEntityInZone(const tagQSO_v4* qso, int secondTracker);
int CTY_countEntityQsos(const char* prefix, int mode, int band, int skipDupes);
int CTY_isNewCountry(const tagCTY_ENTITY* entity, int mode, int band);
int CTY_isWorkedAtMostOnce(const tagCTY_ENTITY* entity, int mode, int band);
int CTY_getCountOnBand(int band);
int CTY_getCountOnMode(int mode);
int CTY_getCountOnBandMode(int band, int mode);
int CTY_isCountPerBand();
int CTY_isCountPerMode();
void CTY_setCountPerBand(int on);
void CTY_setCountPerMode(int on);
int CTY_beginEntityIteration();
int CTY_getNewCountryHourCount(int row, int band, int mode);
int CTY_getNewCountryCumulative(int row, int band, int mode);
int CTY_getContinentQsoCount(int continent, int band, int mode);
int CTY_getTotalQsoCount(int band, int mode);
