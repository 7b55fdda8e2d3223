// One QTC line: a logged QSO relayed to or from another station (its time, callsign and
// serial), with the correspondent and the series it travelled in. The bytes in memory are
// the bytes of a record of the QTC file and of the LAN's "QTC:" message fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

struct tagQTC_LINE {
    int64_t lgmtTime;        // +0  UTC seconds: when the line was exchanged
    int32_t nFrequency;      // +8  100 Hz units: the QSO with the correspondent
    char szStationCall[14];  // +12 the correspondent
    char szSeries[10];       // +26 "series/lines"; a received series has it on its first line only
    char szQtcTime[5];       // +36 "HHMM" of the relayed QSO, "*" when unknown; empty: the line is free
    char szQtcCall[14];      // +41 callsign of the relayed QSO
    char szQtcSerial[6];     // +55 serial of the relayed QSO
    uint8_t reserved61[3];   // +61
    int32_t nSent;           // +64 1: this station transmitted the line; 0: received it
    char szStationName[11];  // +68 network station that took a received line
    uint8_t reserved79[33];  // +79
};
static_assert(std::is_standard_layout_v<tagQTC_LINE> && std::is_trivially_copyable_v<tagQTC_LINE>);
static_assert(sizeof(tagQTC_LINE) == 112);
static_assert(offsetof(tagQTC_LINE, nFrequency) == 8 && offsetof(tagQTC_LINE, szStationCall) == 12);
static_assert(offsetof(tagQTC_LINE, szSeries) == 26 && offsetof(tagQTC_LINE, szQtcTime) == 36);
static_assert(offsetof(tagQTC_LINE, szQtcCall) == 41 && offsetof(tagQTC_LINE, szQtcSerial) == 55);
static_assert(offsetof(tagQTC_LINE, nSent) == 64 && offsetof(tagQTC_LINE, szStationName) == 68);
static_assert(offsetof(tagQTC_LINE, reserved79) == 79);

constexpr size_t QTC_LINE_SIZE = sizeof(tagQTC_LINE);
// The lines exchanged with one correspondent: one block of the file, rows 0 to 9.
constexpr int QTC_LINES_PER_BLOCK = 10;
