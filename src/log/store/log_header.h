// The log header: the 13,944-byte block at offset 0 of a log file that holds the station,
// contest and category set-up, the window layout of the information windows, the Run and
// S&P CW message sets and a few per-log settings of other subsystems. The bytes in
// memory are the bytes on disk; every member's file offset is checked below. Stretches
// named byReserved are written as zero by a new log and kept as read otherwise.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

// Fixes the layout of the log header so that the structure can be read and written as raw bytes.
// The counts and sizes here set the array extents and therefore the offset of everything behind
// them; changing one breaks the reading of existing logs. Each reserved stretch carries its own
// file offset in its name and either fills an alignment gap or keeps unused room. A new setting
// has to come out of such a stretch, with the remainder renamed and resized, so that no later
// member moves.
constexpr int LOG_WINDOW_SLOT_COUNT = 75;
constexpr int LOG_MESSAGE_SLOT_COUNT = 14;
constexpr int LOG_MESSAGE_SIZE = 121; // 120 characters and the NUL

// One information window's placement: five integers in file order.
struct tagLOG_WINDOW_SLOT {
    // The order is top, bottom, left, right, which a braced initialiser has to follow.
    int32_t nTop;
    int32_t nBottom;
    int32_t nLeft;
    int32_t nRight;
    int32_t nOrder; // position in the activation order + 1; 0 = not in the list
};
// 75 slots of 20 bytes take 1500 bytes, which carries the header from offset 688 to 2188.
static_assert(sizeof(tagLOG_WINDOW_SLOT) == 20);

// Settings of self-spotting, kept with the log.
struct tagSELF_SPOTTING_SETTINGS {
    int32_t nEnabled;
    int32_t nIntervalMinutes;
    char szComment[32];
};
static_assert(sizeof(tagSELF_SPOTTING_SETTINGS) == 40);

// The text members are fixed-width, so a longer text cannot be stored without moving what follows.
// Gaps are spelled out as reserved members instead of being left to the compiler, whose padding
// bytes would have no defined content.
struct tagLOG_HEADER {
    char szVersion[10];          // program version, stamped on every header write
    char szMyCall[14];
    char szMyGrid[7];
    char szSentExchange[10];
    char szSentExchange2[10];
    char szDxccPrefix[6];
    char szWazZone[3];
    char szItuZone[3];
    char szStateProvince[5];
    char szFieldDayClass[5];
    char szName[80];
    char szAddress1[80];
    char szAddress2[80];
    char szAddress3[60];
    // Brings the next int32_t from 373 to 376, a multiple of 4.
    uint8_t byReserved373[3];
    int32_t nSerialMode;         // 0 per band, 1 one series, 2 split by station flag, 3 interleaved
    int32_t nModeCategoryId;
    int32_t nCategoryId;
    int32_t nContestId;
    char szOperators[255];
    char szClub[40];
    // The texts before it end at 392 + 255 + 40 = 687; this byte aligns the window slots at 688.
    uint8_t byReserved687;
    tagLOG_WINDOW_SLOT aWindowSlots[LOG_WINDOW_SLOT_COUNT];
    // One byte for each entry of aWindowSlots, hence the shared count.
    uint8_t abyWindowState[LOG_WINDOW_SLOT_COUNT];
    // Message i starts at 2263 + 121 * i, so index 3 is at 2626. Each slot takes its full width
    // however short the text is.
    char aszRunMessages[LOG_MESSAGE_SLOT_COUNT][LOG_MESSAGE_SIZE];
    char aszSpMessages[LOG_MESSAGE_SLOT_COUNT][LOG_MESSAGE_SIZE];
    // Unused room up to nCwSpeed: 5651 + 3389 = 9040.
    uint8_t byReserved5651[3389];
    int32_t nCwSpeed;
    int32_t anMapCentre[2];
    uint8_t byMapZoom;           // 0 = no saved view
    uint8_t byMapView;
    uint8_t byReserved9054[2];
    int32_t anOldValues[4];      // carried over from older logs, never read
    int32_t nTimeDistribution;
    char szStationName[11];
    // An empty text means the power is not stated yet; LOG_askPowerIfNeeded tests the first
    // character for that.
    char szPower[7];
    uint8_t byReserved9094[2];
    int32_t nPowerClassId;
    char szSoapbox[1024];
    int32_t nOverlayId;
    int32_t nRateSheetBand;
    int32_t nRateSheetMode;
    uint32_t dwHiddenBands;
    uint32_t dwAnnouncementBands;
    char szTargetsPath[260];
    int32_t nMinOffTime;
    int32_t nRatePeriod;
    int32_t nRateSheetBand2;
    int32_t nRateSheetMode2;
    uint8_t byBandPlan;
    uint8_t byReserved10421[3];
    int32_t nLastExportFirst;
    int32_t nLastExportLast;
    uint8_t byDxpeditionDays;    // 1..15; 0 = 4
    uint8_t byReserved10433[3];
    int32_t nVoiceTempo;
    uint8_t byAutoStartRecording;
    char szEmail[40];
    char szCity[40];
    char szState[6];
    char szPostalCode[12];
    char szCountry[30];
    // Seven bytes bring the 64-bit time from 10569 to 10576, a multiple of 8.
    uint8_t byReserved10569[7];
    // This member raises the alignment of the whole structure to 8 where int64_t is aligned so,
    // and the total size must then be a multiple of 8.
    int64_t lgmtLastSubmission;
    tagSELF_SPOTTING_SETTINGS selfSpotting;
    uint8_t byReserved10624[3316];
    uint8_t byCreateDefaultWindows;
    // Fills the tail: 13941 + 3 = 13944, which is 8 * 1743, so no hidden padding follows.
    uint8_t byReserved13941[3];
};

constexpr size_t LOG_HEADER_SIZE = 13944;

// Standard layout is what makes offsetof dependable here, and trivially copyable is what allows
// the bytes to be copied to and from a file buffer.
static_assert(std::is_standard_layout_v<tagLOG_HEADER> && std::is_trivially_copyable_v<tagLOG_HEADER>);
static_assert(sizeof(tagLOG_HEADER) == LOG_HEADER_SIZE);
// The size check alone misses changes that cancel out: taking one byte from szMyCall and giving it
// to szMyGrid keeps 13944, but the check of szMyGrid then fails with 23 instead of 24. A new
// member needs its own line here.
static_assert(offsetof(tagLOG_HEADER, szVersion) == 0);
static_assert(offsetof(tagLOG_HEADER, szMyCall) == 10);
static_assert(offsetof(tagLOG_HEADER, szMyGrid) == 24);
static_assert(offsetof(tagLOG_HEADER, szSentExchange) == 31);
static_assert(offsetof(tagLOG_HEADER, szSentExchange2) == 41);
static_assert(offsetof(tagLOG_HEADER, szDxccPrefix) == 51);
static_assert(offsetof(tagLOG_HEADER, szWazZone) == 57);
static_assert(offsetof(tagLOG_HEADER, szItuZone) == 60);
static_assert(offsetof(tagLOG_HEADER, szStateProvince) == 63);
static_assert(offsetof(tagLOG_HEADER, szFieldDayClass) == 68);
static_assert(offsetof(tagLOG_HEADER, szName) == 73);
static_assert(offsetof(tagLOG_HEADER, szAddress1) == 153);
static_assert(offsetof(tagLOG_HEADER, szAddress2) == 233);
static_assert(offsetof(tagLOG_HEADER, szAddress3) == 313);
static_assert(offsetof(tagLOG_HEADER, nSerialMode) == 376);
static_assert(offsetof(tagLOG_HEADER, nModeCategoryId) == 380);
static_assert(offsetof(tagLOG_HEADER, nCategoryId) == 384);
static_assert(offsetof(tagLOG_HEADER, nContestId) == 388);
static_assert(offsetof(tagLOG_HEADER, szOperators) == 392);
static_assert(offsetof(tagLOG_HEADER, szClub) == 647);
static_assert(offsetof(tagLOG_HEADER, aWindowSlots) == 688);
static_assert(offsetof(tagLOG_HEADER, abyWindowState) == 2188);
static_assert(offsetof(tagLOG_HEADER, aszRunMessages) == 2263);
static_assert(offsetof(tagLOG_HEADER, aszSpMessages) == 3957);
static_assert(offsetof(tagLOG_HEADER, byReserved5651) == 5651);
static_assert(offsetof(tagLOG_HEADER, nCwSpeed) == 9040);
static_assert(offsetof(tagLOG_HEADER, anMapCentre) == 9044);
static_assert(offsetof(tagLOG_HEADER, byMapZoom) == 9052);
static_assert(offsetof(tagLOG_HEADER, byMapView) == 9053);
static_assert(offsetof(tagLOG_HEADER, anOldValues) == 9056);
static_assert(offsetof(tagLOG_HEADER, nTimeDistribution) == 9072);
static_assert(offsetof(tagLOG_HEADER, szStationName) == 9076);
static_assert(offsetof(tagLOG_HEADER, szPower) == 9087);
static_assert(offsetof(tagLOG_HEADER, nPowerClassId) == 9096);
static_assert(offsetof(tagLOG_HEADER, szSoapbox) == 9100);
static_assert(offsetof(tagLOG_HEADER, nOverlayId) == 10124);
static_assert(offsetof(tagLOG_HEADER, nRateSheetBand) == 10128);
static_assert(offsetof(tagLOG_HEADER, nRateSheetMode) == 10132);
static_assert(offsetof(tagLOG_HEADER, dwHiddenBands) == 10136);
static_assert(offsetof(tagLOG_HEADER, dwAnnouncementBands) == 10140);
static_assert(offsetof(tagLOG_HEADER, szTargetsPath) == 10144);
static_assert(offsetof(tagLOG_HEADER, nMinOffTime) == 10404);
static_assert(offsetof(tagLOG_HEADER, nRatePeriod) == 10408);
static_assert(offsetof(tagLOG_HEADER, nRateSheetBand2) == 10412);
static_assert(offsetof(tagLOG_HEADER, nRateSheetMode2) == 10416);
static_assert(offsetof(tagLOG_HEADER, byBandPlan) == 10420);
static_assert(offsetof(tagLOG_HEADER, nLastExportFirst) == 10424);
static_assert(offsetof(tagLOG_HEADER, nLastExportLast) == 10428);
static_assert(offsetof(tagLOG_HEADER, byDxpeditionDays) == 10432);
static_assert(offsetof(tagLOG_HEADER, nVoiceTempo) == 10436);
static_assert(offsetof(tagLOG_HEADER, byAutoStartRecording) == 10440);
static_assert(offsetof(tagLOG_HEADER, szEmail) == 10441);
static_assert(offsetof(tagLOG_HEADER, szCity) == 10481);
static_assert(offsetof(tagLOG_HEADER, szState) == 10521);
static_assert(offsetof(tagLOG_HEADER, szPostalCode) == 10527);
static_assert(offsetof(tagLOG_HEADER, szCountry) == 10539);
static_assert(offsetof(tagLOG_HEADER, lgmtLastSubmission) == 10576);
static_assert(offsetof(tagLOG_HEADER, selfSpotting) == 10584);
static_assert(offsetof(tagLOG_HEADER, byReserved10624) == 10624);
static_assert(offsetof(tagLOG_HEADER, byCreateDefaultWindows) == 13940);
