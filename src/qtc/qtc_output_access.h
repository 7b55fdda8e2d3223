// What the log writers need of the QTC store: its lines in time order for the Cabrillo
// "QTC:" lines of a WAEDC log. The store is not built yet: it holds no line, so a log
// writes no QTC line; the QTC store replaces this unit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

// One QTC line of the ".qtc" file, 112 bytes.
struct tagQTC_LINE {
    int64_t lgmtTime;        // when the QTC was exchanged
    uint32_t dwFrequency;    // 100 Hz units
    char szGroupCall[14];    // the station the QTCs were exchanged with
    char szSerial[10];       // "number/count", on the first line of a series only
    char szQtcTime[5];       // "HHMM"
    char szQtcCall[14];
    char szQtcNumber[6];
    uint8_t byReserved61[3];
    int32_t nReceived;       // 1 received, 0 sent
    uint8_t byReserved68[44];
};
static_assert(std::is_standard_layout_v<tagQTC_LINE> && sizeof(tagQTC_LINE) == 112);
static_assert(offsetof(tagQTC_LINE, dwFrequency) == 8 && offsetof(tagQTC_LINE, szGroupCall) == 12);
static_assert(offsetof(tagQTC_LINE, szSerial) == 26 && offsetof(tagQTC_LINE, szQtcTime) == 36);
static_assert(offsetof(tagQTC_LINE, szQtcCall) == 41 && offsetof(tagQTC_LINE, szQtcNumber) == 55);
static_assert(offsetof(tagQTC_LINE, nReceived) == 64);

void QTC_sortByTime();
// Number of QTC lines held: none yet.
int QTC_getLineCount();
// Line i; null outside the store.
const tagQTC_LINE* QTC_getRecord(int index);
// Reloads the lines from the log's QTC file.
void QTC_reload();
