// The station's antennas as the rotator program reports them (one READAZIMUTH: per
// antenna): a table keyed by antenna name with three orderings for the rotators window
// (antennas by band, antenna groups by band, rotators), aged so that an antenna no longer
// reported turns stale and then disappears. Also finds, starts and stops the local
// qxRotators. User-interface thread only.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int ROTATORS_BAND_COUNT = 28;
// The age a report gives; above ROTATORS_STALE_AGE the entry is fresh.
constexpr int ROTATORS_FRESH_AGE = 31;
constexpr int ROTATORS_STALE_AGE = 15;

struct tagROTATOR_INFO {
    char szAntennaName[256]; // the key; at most 255 characters
    char szGroupName[256];   // empty when the antenna belongs to no group
    char szRotatorName[256];
    int32_t nBand;           // band index 0..27, -1 in a new entry
    int32_t nAntennaHeading; // degrees 0..360, -1 in a new entry
    int32_t nRotatorHeading; // degrees 0..360, -1 in a new entry
    int32_t nAge;
};
static_assert(sizeof(tagROTATOR_INFO) == 784);
static_assert(offsetof(tagROTATOR_INFO, nBand) == 768 && offsetof(tagROTATOR_INFO, nAge) == 780);

// Bracket each open log: init enables the table and reads the display order; free
// deletes every entry and disables it.
void ROTATORS_init();
void ROTATORS_free();
int ROTATORS_isEnabled();

// One report the LAN dispatcher accepted. A band outside 0..27 is ignored.
void ROTATORS_update(const char* group, const char* rotator, const char* antenna, int band, int antennaHeading,
                     int rotatorHeading);
// The 1.2 s ageing step.
void ROTATORS_age();

// 0 ascending, 1 descending antenna names in the band rows.
int ROTATORS_getDisplayOrder();
void ROTATORS_setDisplayOrder(int order);
void ROTATORS_sortRow(int band);

// The i-th antenna of a band, group of a band, rotator; null while disabled or out of range.
tagROTATOR_INFO* ROTATORS_getInRow(int band, int i);
tagROTATOR_INFO* ROTATORS_getInGroup(int i, int band);
tagROTATOR_INFO* ROTATORS_getAt(int i);

// [Rotators] StartStopQxRotators: start qxRotators with the main window, stop it at close.
int ROTATORS_getStartStop();
void ROTATORS_setStartStop(int flag);
// True while a qxRotators of this user runs (it answers on its local socket).
bool ROTATORS_findProgramWindow();
// Starts the qxRotators beside this program, minimised, unless one runs already.
void ROTATORS_startProgram();
// Asks a running qxRotators to end as a close of its window does.
void ROTATORS_stopProgram();
