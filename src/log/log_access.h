// Minimal stand-in for what the network code needs of the QSO log until the log module
// is built: the QSO record layout (the fields the LAN carries), the station name and the
// header values sent in HELLO:, and the notes and operators entry points. No log is open
// here: the getters give the values of an empty log and the entry points do nothing.
#pragma once
#include <cstddef>
#include <cstdint>

struct tagQSO_v4 {
    int32_t serialSent;          // +0
    int32_t band;                // +4
    int32_t mode;                // +8
    char szTime[6];              // +12
    uint16_t qtcSeries;          // +18
    uint8_t reserved20[4];       // +20
    int64_t time;                // +24
    char szCall[14];             // +32
    char szRstSent[4];           // +46
    char szRcvd[11];             // +50
    char szRcvd2[10];            // +61
    char szPrecedence[2];        // +71
    uint8_t continent;           // +73
    uint8_t reserved74;          // +74
    uint8_t flags75;             // +75
    int32_t distance;            // +76
    uint8_t reserved80[4];       // +80
    int32_t points;              // +84
    uint32_t flags;              // +88
    uint32_t freq;               // +92
    char szStation[11];          // +96
    uint8_t secondRadio;         // +107
    uint8_t stationFlags;        // +108
    uint8_t entryField;          // +109
    uint8_t reserved110[2];      // +110
    int32_t dwUniqueID;          // +112
    char szDupeKey[7];           // +116
    char szMisc[26];             // +123
    char szRover[5];             // +149
    uint16_t logId;              // +154
    float latitude;              // +156
    float longitude;             // +160
    float timeOffset;            // +164
    uint32_t otherFreq;          // +168
    char szMisc2[14];            // +172
    char szOperator[8];          // +186
    uint8_t reserved194[346];    // +194
    int32_t entity;              // +540
};
static_assert(sizeof(tagQSO_v4) == 544);
static_assert(offsetof(tagQSO_v4, time) == 24 && offsetof(tagQSO_v4, szCall) == 32);
static_assert(offsetof(tagQSO_v4, freq) == 92 && offsetof(tagQSO_v4, szStation) == 96);
static_assert(offsetof(tagQSO_v4, dwUniqueID) == 112 && offsetof(tagQSO_v4, logId) == 154);
static_assert(offsetof(tagQSO_v4, otherFreq) == 168 && offsetof(tagQSO_v4, szOperator) == 186);
static_assert(offsetof(tagQSO_v4, entity) == 540);

// This computer's station name from the log header (at most 10 characters).
const char* LOG_getStationName();
void LOG_setStationName(const char* name);
int LOG_getContestId();
int LOG_getModeCategoryId();
// Time of the log's first QSO, 0 when the log holds none.
uint64_t LOG_getFirstQsoTime();
// The header's "Enable time distribution across the network" flag.
int LOG_isTimeDistributor();

void NOTE_save(const char* station, int number, const char* date, const char* time, int band, int mode,
               const char* callsign, const char* text, const char* key, int, int);
void OPERATOR_onNetworkLogin(const char* callsign, const char* nickname, const char* station);
void OPERATOR_clearStation(const char* station, int flag);
