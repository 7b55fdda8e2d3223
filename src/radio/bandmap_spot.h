// The spot record the store keeps per band (192 bytes, the layout other programs of the
// station know), the per-band counters, and where a spot came from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

enum SpotOrigin : int32_t {
    SPOT_ORIGIN_CLUSTER = 0,
    SPOT_ORIGIN_LOCAL = 1,
    SPOT_ORIGIN_SKIMMER = 2,
};

struct tagBANDMAP_SPOT {
    uint32_t dwFrequency;      // 100 Hz units
    uint32_t dwQsxFrequency;   // 0: none
    char szCall[15];
    char szComment[31];
    char szSpotter[15];
    char szTime[6];            // "hhmmz" as received, lower case
    char szLocator[10];
    int32_t nBand;
    int32_t nMode;
    int64_t lgmtTime;          // seconds since 1970 UTC when the spot was made
    int32_t bNewQso;
    int32_t bMult1;
    int32_t bMult2;
    int32_t bMult3;
    int32_t nPriority;
    int32_t nPoints;
    int32_t nSunrise;          // minute of the UTC day; 0 none; -1 not computed yet
    int32_t nSunset;
    int32_t nSunState;
    int32_t nHeading;
    int32_t nHeading2;         // long path, or the distance in km in V/UHF prefix contests
    char szExchange[14];
    char szCommentExchange[14];
    int32_t nQtcCount;
    int32_t nOrigin;           // SpotOrigin
    int32_t nSpare;
    char cQuality;             // 'V', 'Q', 'B', '?' or 0
    uint8_t byQualityRank;     // 1 'V', 2 'Q', 3 'B', 4 '?', 0 none
};

static_assert(std::is_standard_layout_v<tagBANDMAP_SPOT> && std::is_trivially_copyable_v<tagBANDMAP_SPOT>);
static_assert(sizeof(tagBANDMAP_SPOT) == 192);
static_assert(offsetof(tagBANDMAP_SPOT, szCall) == 8);
static_assert(offsetof(tagBANDMAP_SPOT, szComment) == 23);
static_assert(offsetof(tagBANDMAP_SPOT, szSpotter) == 54);
static_assert(offsetof(tagBANDMAP_SPOT, szTime) == 69);
static_assert(offsetof(tagBANDMAP_SPOT, szLocator) == 75);
static_assert(offsetof(tagBANDMAP_SPOT, nBand) == 88);
static_assert(offsetof(tagBANDMAP_SPOT, lgmtTime) == 96);
static_assert(offsetof(tagBANDMAP_SPOT, bNewQso) == 104);
static_assert(offsetof(tagBANDMAP_SPOT, nPriority) == 120);
static_assert(offsetof(tagBANDMAP_SPOT, nSunrise) == 128);
static_assert(offsetof(tagBANDMAP_SPOT, nHeading2) == 144);
static_assert(offsetof(tagBANDMAP_SPOT, szExchange) == 148);
static_assert(offsetof(tagBANDMAP_SPOT, szCommentExchange) == 162);
static_assert(offsetof(tagBANDMAP_SPOT, nQtcCount) == 176);
static_assert(offsetof(tagBANDMAP_SPOT, nOrigin) == 180);
static_assert(offsetof(tagBANDMAP_SPOT, cQuality) == 188);
static_assert(offsetof(tagBANDMAP_SPOT, byQualityRank) == 189);

struct tagSPOT_BAND_STATS {
    int32_t nSpots;
    int32_t nNewQso;
    int32_t nMult1;
    int32_t nMult2;
    int32_t nMult3;
    int32_t nPoints;
    int32_t nMultTotal;
    int32_t nGain;             // potential score gain
};

// A band's spots in the store's order (the band map's markers are kept the same way).
using BandmapList = std::vector<std::unique_ptr<tagBANDMAP_SPOT>>;
