// The sked list of the open log: appointments to work a station at a UTC time on a
// frequency and mode, shared by every computer of the station over the LAN (ADDSKED,
// UPDATESKED, DELETESKED, LOCKSKED, UNLOCKSKED), kept in the log's ".skd" text file,
// watched against the clock (past, due, future) and closed when the station is logged on
// the sked's band and mode anywhere on the network. UI thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct tagQSO_v4;

// One sked: the same record in the list, as the argument of every operation, and as the
// source and target of the LAN messages and file lines.
struct tagSKED {
    int32_t done;       // 0 open, 1 done (worked or deleted)
    int32_t timeState;  // SKED_PAST, SKED_DUE, SKED_FUTURE; never stored nor sent
    int64_t time;       // UTC seconds since 1970
    uint32_t frequency; // 100 Hz units
    int32_t band;
    int32_t mode;
    char callsign[14];
    char note[70];
};
static_assert(sizeof(tagSKED) == 112);
static_assert(offsetof(tagSKED, time) == 8 && offsetof(tagSKED, frequency) == 16 && offsetof(tagSKED, band) == 20 &&
              offsetof(tagSKED, mode) == 24 && offsetof(tagSKED, callsign) == 28 && offsetof(tagSKED, note) == 42);

// Longest callsign of a sked; longest note read from the file or the LAN, and typed in the
// dialog.
constexpr int SKED_CALL_LENGTH = 13;
constexpr int SKED_NOTE_LENGTH = 62;
constexpr int SKED_DIALOG_NOTE_LENGTH = 63;

enum : int { SKED_PAST = 1, SKED_DUE = 2, SKED_FUTURE = 3 };
enum : int { SKED_SORT_BY_TIME = 0, SKED_SORT_BY_BAND = 1 };

// A sked as the sked dialog makes one: a callsign, a frequency on a band of the contest
// (SKED_isSkedFrequency) that is the sked's band, a mode, and a time of today or the next
// two days; as the stations' clocks may differ, a time within SKED_TIME_SPAN of now. What
// other stations send is held to it.
constexpr int64_t SKED_TIME_SPAN = 3 * 86400;
bool SKED_isSkedFrequency(uint32_t frequency);
bool SKED_isPossible(const tagSKED& sked, int64_t now);

// A sked is due from this many seconds before its time until it is this old.
constexpr int64_t SKED_DUE_BEFORE = 300;
constexpr int64_t SKED_DUE_AFTER = 600;

// Life with the log: free the old list, open one for the log file (its ".skd" beside it),
// load the file.
void SKED_open(const char* logPath);
void SKED_load();
void SKED_free();
bool SKED_isOpen();
const std::string& SKED_getFilePath();

// fromNetwork: no ADDSKED is sent; quiet: no save and no notification.
void SKED_add(const tagSKED& sked, int fromNetwork, int quiet);
// send: UPDATESKED / DELETESKED go out first.
void SKED_update(const tagSKED& oldSked, const tagSKED& newSked, int send);
void SKED_delete(const tagSKED& sked, int send);
void SKED_markDoneByQso(const tagQSO_v4* qso);
bool SKED_isSame(const tagSKED& a, const tagSKED& b);

int SKED_getTimeState(const tagSKED& sked);
void SKED_updateTimeStates();
void SKED_alertDue();

void SKED_sort();
void SKED_setSortMode(int mode, int notify);
int SKED_getSortMode();
void SKED_setHidePast(int hide, int notify);
int SKED_getHidePast();

// The LAN sked lock: set by a local lock (LOCKSKED sent) or any LOCKSKED received, cleared
// by a local unlock (UNLOCKSKED sent) or any UNLOCKSKED received. The holder is the name
// the last received message carried.
void SKED_lock(const char* station, int fromNetwork);
void SKED_unlock(const char* station, int fromNetwork);
int SKED_getLockedSked();
const std::string& SKED_getLockStation();

int SKED_getCount();
// Null when the list is closed or the index is out of range.
tagSKED* SKED_getAt(int index);
void SKED_save();

// The time of a sked typed as hour and minute: on today's UTC date of now, a day later
// when that is earlier than now's hour and minute (unless keepToday), and one more day
// with plus24.
int64_t SKED_makeTimeToday(int64_t now, int hour, int minute, int keepToday, int plus24);

// The UTC clock the time states and the dialogs read (tests set their own; null restores
// the system clock).
void SKED_setUtcClock(std::function<int64_t()> clock);
int64_t SKED_getUtcTime();
// What raising the due alert does: the main window shows the Skeds window at the sked and
// the reminder in the entry window's status line. Without a handler nothing is shown.
void SKED_setDueAlertHandler(std::function<void(const tagSKED&)> handler);
