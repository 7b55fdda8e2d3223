/*
 * Converts between frequencies, band indexes and band names, checks signal reports and handles UTC
 * dates and offsets. The band lookups search one constant table of edges, while names come from a
 * separate array ordered by index. The time functions build on the C library's calendar calls and
 * write text into buffers that the caller supplies. Apart from the start time used by TOOLS_clock,
 * no state is kept between calls.
 */
#include "foundation/band_utils.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The position is the band index, so entries must not be reordered; 60 m has the last index, 27,
// although its frequency lies between those of indexes 2 and 3.
const char* const BAND_NAMES[BAND_COUNT] = {
    "2KM", "160", "80", "40", "30", "20", "17", "15", "12", "10", "50", "70", "144", "222",
    "432", "902", "1296", "2320", "3400", "5700", "10G", "24G", "47G", "76G", "122G", "134G",
    "241G", "60"};

namespace {

// Both edges belong to the band. They are unsigned because the highest, 2500000000, does not fit
// in a signed 32-bit integer.
struct BandRow {
    int band;
    uint32_t lower, upper;
};

// In lookup order: 60 m sits between 80 m and 40 m.
constexpr BandRow kBands[] = {
    {0, 1357, 1378},
    {1, 18000, 20000},
    {2, 35000, 40000},
    {27, 50600, 54500},
    {3, 70000, 73000},
    {4, 101000, 101500},
    {5, 140000, 143500},
    {6, 180680, 181680},
    {7, 210000, 214500},
    {8, 248900, 249900},
    {9, 280000, 297000},
    {10, 500000, 540000},
    {11, 700000, 704000},
    {12, 1440000, 1480000},
    {13, 2200000, 2250000},
    {14, 4200000, 4500000},
    {15, 9020000, 9280000},
    {16, 12400000, 13000000},
    {17, 23000000, 24500000},
    {18, 33000000, 35000000},
    {19, 56500000, 59250000},
    {20, 100000000, 105000000},
    {21, 240000000, 242500000},
    {22, 470000000, 472000000},
    {23, 755000000, 810000000},
    {24, 1222500000, 1230000000},
    {25, 1340000000, 1410000000},
    {26, 2410000000u, 2500000000u},
};

// Searches by the band field because a row's position is not its index: band 27 stands in the
// fourth row.
const BandRow* rowOf(int band)
{
    for (const BandRow& row : kBands)
        if (row.band == band)
            return &row;
    return nullptr;
}

bool inRange(char c, char low, char high)
{
    return c >= low && c <= high;
}

struct tm utcOf(int64_t time)
{
    const time_t t = time_t(time);
    struct tm broken {};
    gmtime_r(&t, &broken);
    return broken;
}

// The size counts the terminator and must be at least 1, since size - 1 would wrap round at 0. The
// source is read no further than the part that fits.
void copyCut(char* out, size_t size, const char* text)
{
    const size_t n = strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// The caller's buffer holds 11 characters: a date with an oversized year is cut to fit.
void writeDate(char* text, int year, int month, int day)
{
    char date[64];
    std::snprintf(date, sizeof date, "%4d/%02d/%02d", year, month, day);
    copyCut(text, 11, date);
}

const auto programStart = std::chrono::steady_clock::now();

} // namespace

int TOOLS_getBandFromFrequency(uint32_t frequency)
{
    // The ranges do not overlap, so at most one row matches: 140740 lies within 140000 to 143500
    // and gives band 5, while 145000 falls in a gap and gives -1.
    for (const BandRow& row : kBands)
        if (frequency >= row.lower && frequency <= row.upper)
            return row.band;
    return -1;
}

uint32_t TOOLS_getBandLowerEdge(int band)
{
    const BandRow* row = rowOf(band);
    return row ? row->lower : 0;
}

uint32_t TOOLS_getBandUpperEdge(int band)
{
    const BandRow* row = rowOf(band);
    return row ? row->upper : 0;
}

int TOOLS_getBandFromName(const char* text)
{
    if (!text)
        return -1;
    for (int band = 0; band < BAND_COUNT; ++band)
        if (std::strcmp(BAND_NAMES[band], text) == 0)
            return band;
    return -1;
}

int TOOLS_getEditestBandCode(int band)
{
    switch (band) {
    case 3: case 14: return 1;
    case 5: case 16: return 2;
    case 7: case 17: return 3;
    case 9: case 19: return 4;
    case 20: return 5;
    default: return 0;
    }
}

int TOOLS_isValidReport(const char* text, int mustContinue, int mode)
{
    // Modes above 7 have no report format to check, so even a null text passes here.
    if (mode > 7)
        return 1;
    if (!text)
        return 0;
    size_t length = 0;
    bool valid = false;
    // Each test stops at the first character that fails, so a short text is not read past its
    // terminator. "59" passes for mode 1 and "599" for mode 0, but "590" fails because the second
    // and third digits run from 1 to 9. Further characters are not examined: "5999" passes as
    // well.
    switch (mode) {
    case 1: case 3: // SSB, FM
        valid = inRange(text[0], '1', '5') && inRange(text[1], '1', '9');
        length = 2;
        break;
    case 6: case 7: // FT8, FT4
        valid = (text[0] == '+' || text[0] == '-') && inRange(text[1], '0', '9') && inRange(text[2], '0', '9');
        length = 3;
        break;
    default: // CW, RTTY, PSK, packet
        valid = inRange(text[0], '1', '5') && inRange(text[1], '1', '9') && inRange(text[2], '1', '9');
        length = 3;
        break;
    }
    // With mustContinue, "59" alone fails for mode 1, while "59 " passes.
    if (valid && mustContinue && text[length] == '\0')
        valid = false;
    return valid ? 1 : 0;
}

int64_t TOOLS_getUtcTime(int64_t* out)
{
    const int64_t now = int64_t(std::time(nullptr));
    if (out)
        *out = now;
    return now;
}

int64_t TOOLS_fileTimeToTime(uint64_t fileTime)
{
    // The constant is the distance from 1601 to 1970 in 100 ns units: 116444736010000000 gives 1.
    return (int64_t(fileTime) - 116444736000000000LL) / 10000000LL;
}

int64_t TOOLS_makeTime(const struct tm& utc)
{
    // timegm may normalise the fields it is given, so it works on a copy and the caller's
    // structure stays as it was.
    struct tm copy = utc;
    return int64_t(timegm(&copy));
}

int TOOLS_daysBetween(int64_t first, int64_t second)
{
    if (first <= 0 || second <= 0)
        return 0;
    // Counted from the epoch: a year-based count would make a leap year's last day and the
    // next new year's day the same day.
    constexpr int64_t kSecondsPerDay = 86400;
    // A damaged record's time can lie further away than an int counts days: such a count
    // stays at the end of the range rather than wrapping round to a day near the start.
    const int64_t days = second / kSecondsPerDay - first / kSecondsPerDay;
    return int(std::clamp<int64_t>(days, INT_MIN, INT_MAX));
}

// Rewrites the text in place, so it must be a writable buffer. Month names are matched exactly: "7
// dec 2026" is not recognised and becomes today's date. Day and year are taken as read, without a
// range check.
void TOOLS_normalizeDate(char* text, int* year, int* month, int* day)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (char* p = text; *p; ++p)
        if (*p == '-')
            *p = ' ';
    int d = 0, y = 0;
    char name[20] = {};
    const bool read = text[0] != '\0' && std::sscanf(text, "%d %19s %d", &d, name, &y) == 3;
    text[0] = '\0';
    if (read) {
        for (int m = 0; m < 12; ++m)
            if (std::strcmp(name, kMonths[m]) == 0) {
                writeDate(text, y, m + 1, d);
                if (year) *year = y;
                if (month) *month = m + 1;
                if (day) *day = d;
                return;
            }
    }
    const struct tm today = utcOf(TOOLS_getUtcTime());
    writeDate(text, today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
    if (year) *year = today.tm_year + 1900;
    if (month) *month = today.tm_mon + 1;
    if (day) *day = today.tm_mday;
}

long TOOLS_getUtcOffset()
{
    const time_t now = std::time(nullptr);
    struct tm broken {};
    gmtime_r(&now, &broken);
    // gmtime_r sets this field to 0, which would make mktime assume winter time; -1 lets it decide
    // from the time zone's rules.
    broken.tm_isdst = -1;
    // mktime reads the UTC fields as local time. One hour east of UTC, 12:00 is taken as local
    // noon, which is 11:00 UTC, so the difference is +3600.
    return long(now - mktime(&broken));
}

void TOOLS_formatUtcOffset(char* out)
{
    const long offset = TOOLS_getUtcOffset();
    // The sign is written separately, so hours and minutes are taken from the magnitude: -12600
    // gives 3 hours and 1800 / 60 = 30 minutes, written as "-03:30".
    const long magnitude = std::labs(offset);
    char text[32];
    std::snprintf(text, sizeof text, "%c%02d:%02d", offset > 0 ? '+' : '-', int(magnitude / 3600), int(magnitude % 3600 / 60));
    copyCut(out, 7, text);
}

long TOOLS_clock()
{
    // The steady clock does not jump when the system time is set, so differences between two calls
    // stay usable.
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - programStart).count());
}
