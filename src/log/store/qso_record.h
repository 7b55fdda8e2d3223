// The QSO record: one contact, 544 bytes, the same bytes in memory and in the log file
// (little-endian x86-64). A record is written by copying it and read back by reading
// 544 bytes into a fresh record, so every member keeps its file offset, checked below.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Bits of tagQSO_v4::dwFlags that the log itself reads or clears.
enum : uint32_t {
    QSO_FLAG_DUPE = 0x1,
    QSO_FLAG_NEW_COUNTRY = 0x4,
    QSO_FLAG_NO_COUNTRY = 0x10,
    QSO_FLAG_NOT_COUNTED = 0x100,
};

// Bits of tagQSO_v4::byEntryFlags.
enum : uint8_t {
    QSO_ENTRY_SEARCH_AND_POUNCE = 0x1,
    QSO_ENTRY_FROM_SPOT = 0x2,
    QSO_ENTRY_LOCAL_UNIQUE_ID = 0x4,
};

constexpr int QSO_CARET_COUNT = 17;

struct tagQSO_v4 {
    int32_t nSerialSent;
    int32_t nBandID;
    int32_t nModeID;
    char szTime[6];             // "HH:MM"; empty until the QSO is stored
    uint16_t wQtcNumber;
    uint32_t dwEditStamp;       // how corrected the QSO is (log/store/edit_stamp.h); 0 = never
    int64_t lgmtTime;           // seconds since 1970-01-01 UTC
    char szLoggedCall[14];
    char szRstSent[4];
    char szRcvd[11];            // RST followed directly by the received exchange
    char szRcvd2[10];
    char szPrecedence[2];
    uint8_t byContinent;
    uint8_t byCallCheck;
    uint8_t byEntryFlags;
    int32_t nDistance;
    int32_t nAzimuth;
    int32_t nPoints;
    uint32_t dwFlags;
    uint32_t dwFrequency;       // 100 Hz units; 0 = unknown
    char szStationName[11];
    uint8_t byRadio;
    uint8_t byStationFlags;
    uint8_t byCurrentField;
    uint8_t byReserved110[2];
    uint32_t dwUniqueID;
    char szMyGrid[7];
    char szMiscInfo[26];
    char szLocation[5];
    uint16_t wLogId;
    float fLatitude;
    float fLongitude;
    float fTimeOffset;
    uint32_t dwRxFrequency;
    char szMiscInfo2[14];
    char szOperator[8];
    char szOldText[5];          // the sent time "HHMM" the RTTY $MYTIME fills once; older logs carry theirs over
    uint8_t byReserved199;
    int32_t nEntityRef;
    uint8_t byGridCheck;
    uint8_t byReserved205[294];
    uint8_t abyCaret[QSO_CARET_COUNT];
    uint32_t dwGuessed;
    int32_t nCqZone;
    int32_t nItuZone;
    char szPrefix[12];
    int32_t nEntity;
};

constexpr size_t QSO_RECORD_SIZE = 544;

static_assert(std::is_standard_layout_v<tagQSO_v4> && std::is_trivially_copyable_v<tagQSO_v4>);
static_assert(sizeof(tagQSO_v4) == QSO_RECORD_SIZE);
static_assert(offsetof(tagQSO_v4, nSerialSent) == 0);
static_assert(offsetof(tagQSO_v4, nBandID) == 4);
static_assert(offsetof(tagQSO_v4, nModeID) == 8);
static_assert(offsetof(tagQSO_v4, szTime) == 12);
static_assert(offsetof(tagQSO_v4, wQtcNumber) == 18);
static_assert(offsetof(tagQSO_v4, dwEditStamp) == 20);
static_assert(offsetof(tagQSO_v4, lgmtTime) == 24);
static_assert(offsetof(tagQSO_v4, szLoggedCall) == 32);
static_assert(offsetof(tagQSO_v4, szRstSent) == 46);
static_assert(offsetof(tagQSO_v4, szRcvd) == 50);
static_assert(offsetof(tagQSO_v4, szRcvd2) == 61);
static_assert(offsetof(tagQSO_v4, szPrecedence) == 71);
static_assert(offsetof(tagQSO_v4, byContinent) == 73);
static_assert(offsetof(tagQSO_v4, byCallCheck) == 74);
static_assert(offsetof(tagQSO_v4, byEntryFlags) == 75);
static_assert(offsetof(tagQSO_v4, nDistance) == 76);
static_assert(offsetof(tagQSO_v4, nAzimuth) == 80);
static_assert(offsetof(tagQSO_v4, nPoints) == 84);
static_assert(offsetof(tagQSO_v4, dwFlags) == 88);
static_assert(offsetof(tagQSO_v4, dwFrequency) == 92);
static_assert(offsetof(tagQSO_v4, szStationName) == 96);
static_assert(offsetof(tagQSO_v4, byRadio) == 107);
static_assert(offsetof(tagQSO_v4, byStationFlags) == 108);
static_assert(offsetof(tagQSO_v4, byCurrentField) == 109);
static_assert(offsetof(tagQSO_v4, byReserved110) == 110);
static_assert(offsetof(tagQSO_v4, dwUniqueID) == 112);
static_assert(offsetof(tagQSO_v4, szMyGrid) == 116);
static_assert(offsetof(tagQSO_v4, szMiscInfo) == 123);
static_assert(offsetof(tagQSO_v4, szLocation) == 149);
static_assert(offsetof(tagQSO_v4, wLogId) == 154);
static_assert(offsetof(tagQSO_v4, fLatitude) == 156);
static_assert(offsetof(tagQSO_v4, fLongitude) == 160);
static_assert(offsetof(tagQSO_v4, fTimeOffset) == 164);
static_assert(offsetof(tagQSO_v4, dwRxFrequency) == 168);
static_assert(offsetof(tagQSO_v4, szMiscInfo2) == 172);
static_assert(offsetof(tagQSO_v4, szOperator) == 186);
static_assert(offsetof(tagQSO_v4, szOldText) == 194);
static_assert(offsetof(tagQSO_v4, byReserved199) == 199);
static_assert(offsetof(tagQSO_v4, nEntityRef) == 200);
static_assert(offsetof(tagQSO_v4, byGridCheck) == 204);
static_assert(offsetof(tagQSO_v4, byReserved205) == 205);
static_assert(offsetof(tagQSO_v4, abyCaret) == 499);
static_assert(offsetof(tagQSO_v4, dwGuessed) == 516);
static_assert(offsetof(tagQSO_v4, nCqZone) == 520);
static_assert(offsetof(tagQSO_v4, nItuZone) == 524);
static_assert(offsetof(tagQSO_v4, szPrefix) == 528);
static_assert(offsetof(tagQSO_v4, nEntity) == 540);

// One QSO, wherever its copy is: the same station, log id and unique id.
inline bool QSO_isSameQso(const tagQSO_v4& a, const tagQSO_v4& b)
{
    return a.dwUniqueID == b.dwUniqueID && a.wLogId == b.wLogId &&
           std::strncmp(a.szStationName, b.szStationName, sizeof a.szStationName) == 0;
}
