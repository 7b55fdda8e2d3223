// Minimal stand-in for the QTC store until it is built: the QTC line record the LAN
// carries, its two entry points, which store nothing yet, and the per-band count of
// QTC lines the WAE score reads, 0 as no line is stored.
#pragma once
#include <cstddef>
#include <cstdint>

struct tagQTC_LINE {
    int64_t time;            // +0
    uint32_t freq;           // +8
    char szCall[14];         // +12
    char szSeries[10];       // +26
    char szQtcTime[5];       // +36
    char szRelayedCall[14];  // +41
    char szRelayedSerial[6]; // +55
    uint8_t reserved61[3];   // +61
    uint32_t flags;          // +64
    char szText[11];         // +68
    uint8_t reserved79[33];  // +79
};
static_assert(sizeof(tagQTC_LINE) == 112);
static_assert(offsetof(tagQTC_LINE, szSeries) == 26 && offsetof(tagQTC_LINE, szRelayedCall) == 41);
static_assert(offsetof(tagQTC_LINE, flags) == 64 && offsetof(tagQTC_LINE, szText) == 68);

constexpr int QTC_LINES_PER_BLOCK = 10;

void QTC_storeLine(const char* correspondent, int lineNumber, const tagQTC_LINE& line);
void QTC_raiseSerial(int series);

// QTC lines exchanged on a band.
int QTC_getBandCount(int band);
