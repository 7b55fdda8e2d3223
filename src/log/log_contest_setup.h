// What a contest builds on its log: the counting of the country-multiplier index and the
// dupe sheet, the worked trackers and the data files it needs, made when a log is opened;
// and which trackers every added, changed or removed QSO is counted in.
#pragma once
#include <cstdint>

struct tagLOG_HEADER;

// The trackers a QSO is counted in beyond the country index and the dupe sheet.
enum : uint32_t {
    LOG_TRACK_DISTANCE = 0x1,   // distance and bearing, grid squares, longest distance, distance statistics
    LOG_TRACK_ZONE = 0x2,
    LOG_TRACK_ZONE2 = 0x4,
    LOG_TRACK_MISC_INFO = 0x8,
    LOG_TRACK_PREFIX = 0x10,
    LOG_TRACK_WORD = 0x20,      // exchange words (HQ)
    LOG_TRACK_CALL_AREA = 0x40,
    LOG_TRACK_CONTINENT = 0x80,
    LOG_TRACK_FOC = 0x100,
    LOG_TRACK_LIST = 0x200,     // the contest's exchange list
};

// Serial numbering of the header's contest and category, before the contest's own change.
int LOG_getDefaultSerialMode(const tagLOG_HEADER& header);

// Loads the country data, sets up the own station and builds the trackers and files of
// the header's contest (the current rule set must be made). 0 when the country data
// cannot be loaded (the user was told).
int LOG_setUpContest(tagLOG_HEADER& header);

// Frees everything LOG_setUpContest built; safe when nothing was built.
void LOG_freeContestTrackers();

// The trackers of the open log's contest, fixed when the log was set up.
uint32_t LOG_getContestTrackers();
// The trackers the recount of a contest feeds, for the current rules and header.
uint32_t LOG_trackersOfContest(int contestId, int modeCategory);
