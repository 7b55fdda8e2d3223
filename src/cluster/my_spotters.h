// My spotters: the stations that spotted this station's own call recently (human spotters,
// skimmers, and the areas an aggregating cluster node reports), held per band and mode for
// a settable lifetime with each spotter's position, distance and bearings and a signal
// strength read from the spot comment, so that the map window can draw them with their
// great-circle paths and a tool tip for the band and mode in use. One entry per spotter
// and cell; entries age out. The spot store feeds it; the map window reads it.
// User-interface thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct tagBANDMAP_SPOT;
class CGeoPathSP;
class CGeoPathLP;
class CRegExp;

// The aggregating cluster node whose spots of the own call read "Heard in NA and EU".
inline constexpr const char MYSPOTTERS_AGGREGATOR_NODE[] = "RBNAGG";
// A live CW skimmer spot of the own call keeps aggregated reports out this long.
inline constexpr int64_t MYSPOTTERS_SKIMMER_SEEN_SECONDS = 300;
inline constexpr int MYSPOTTERS_DEFAULT_LIFETIME_MINUTES = 10;
inline constexpr int MYSPOTTERS_BANDS = 28;
inline constexpr int MYSPOTTERS_MODES = 8;

// One spotter of the own call on one band and mode.
class CSpotted {
public:
    CSpotted(const tagBANDMAP_SPOT& spot, const char* area);

    int64_t lgmtTime;           // UTC seconds of the spot
    uint32_t dwFrequency;       // 100 Hz units
    char szComment[31];
    char szSpotter[15];
    int32_t bHuman;             // not a skimmer ("-#")
    char szArea[4];             // empty unless made from an aggregated report
    double dLatitude;           // degrees, north positive
    double dLongitude;          // degrees, east positive
    int32_t nDistance;          // km; -1 when the position is unknown
    int32_t nShortPathBearing;  // from this station
    int32_t nLongPathBearing;
    int32_t nReverseBearing;    // from the spotter to this station
    int32_t nStrength;          // from the comment rules; 0 when none matched
    // Shared with every entry of the same spotter key; owned by the module's path maps.
    CGeoPathSP* pShortPath = nullptr;
    CGeoPathLP* pLongPath = nullptr;

    // The spotter, followed by "/" and the area when there is one.
    std::string Key() const;
};

// A pattern of the comment and the strength it gives.
class CCommentRule {
public:
    CCommentRule(const char* pattern, int group, int multiplier, int base);
    ~CCommentRule();
    // Matches the upper-case comment; the strength through value.
    bool Evaluate(const std::string& upperComment, int& value);

private:
    std::unique_ptr<CRegExp> m_pattern;
    int m_group, m_multiplier, m_base;
};

using MySpottersList = std::vector<std::unique_ptr<CSpotted>>;

class CMySpottersTable {
public:
    explicit CMySpottersTable(int lifetimeSeconds) : m_lifetime(lifetimeSeconds) {}
    void AddSpot(const tagBANDMAP_SPOT& spot, int live);
    // Deletes the entries past their lifetime; true when one was of the current cell.
    bool Age();
    void Clear();
    int GetLifetime() const { return m_lifetime; }
    void SetLifetime(int seconds) { m_lifetime = seconds; }
    // Null for a band or mode outside the table.
    MySpottersList* GetList(int band, int mode);

private:
    MySpottersList m_lists[MYSPOTTERS_BANDS * MYSPOTTERS_MODES];
    int m_lifetime;
};

// Position in the current cell's list: 0 none, else the entry's index + 1.
using MySpottersPosition = size_t;

// Log opening: MYSPOTTERS_free before the new log loads, MYSPOTTERS_init after.
void MYSPOTTERS_init();
void MYSPOTTERS_free();
// A spot of the own call from another spotter (live: received now, else read back from
// the spot file).
void MYSPOTTERS_onSpot(const tagBANDMAP_SPOT* spot, int live);
// Every minute (the main window).
void MYSPOTTERS_age();
// The spot store reloads its file.
void MYSPOTTERS_clear();
// The map window's lifetime (minutes): [MapState] MySpottersLifetime. A shorter one ages
// at once; a longer one reads the spot file again so that older spots come back.
void MYSPOTTERS_setLifetime(int minutes);
// Seconds; 600 without a table.
int MYSPOTTERS_getLifetime();

// The band and mode the map shows: the current radio's, RTTY for SSB in RTTY and digital
// contests, the entry line's when the radio has none.
void MYSPOTTERS_getCurrentCell(int& band, int& mode);
int MYSPOTTERS_getCount();
MySpottersPosition MYSPOTTERS_getHeadPosition();
// The entry at the position; the position moves on (0 after the last).
CSpotted* MYSPOTTERS_getNext(MySpottersPosition& position);
// The entry's great-circle paths from this station, built once per spotter key; null when
// its position is unknown. The entry keeps them for the next paint.
const CGeoPathSP* MYSPOTTERS_getShortPaths(CSpotted* entry);
const CGeoPathLP* MYSPOTTERS_getLongPaths(CSpotted* entry);
// The tool tip: title, frequency, comment and, with a position, distance and bearings.
void MYSPOTTERS_getSpotterInfoText(const CSpotted* entry, std::string& text);

// The strength the comment rules give a comment (0 when none matches).
int MYSPOTTERS_commentStrength(const char* comment);
// The UTC clock (seconds since 1970); an empty function restores the system clock.
void MYSPOTTERS_setClock(std::function<int64_t()> clock);
