/*
 * Checks the band, report, date and time-zone helpers mostly against fixed tables: each row holds
 * an input and the answer it must give, and the failing row's input is printed. Frequencies count
 * in steps of 100 Hz, so 140000 is 14 MHz. The zone test changes the TZ of the whole process and
 * has to put it back, or later tests would run in a foreign zone.
 */
#include "foundation/band_utils.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

TEST(BandUtils, FrequenciesFallInTheirBands)
{
    // Both edges are inclusive: 143500 is still band 5 and 143501 is none. 2500000000 does not fit
    // a signed 32-bit int, so the frequency must stay unsigned all the way.
    const struct {
        uint32_t frequency;
        int band;
    } cases[] = {
        {140000, 5}, {143500, 5}, {143501, -1}, {53515, 27}, {54500, 27}, {54501, -1}, {50600, 27},
        {2500000000u, 26}, {0, -1}, {1357, 0}, {18000, 1}, {40001, -1}, {297000, 9}, {4320000, 14},
        {0xFFFFFFFFu, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOOLS_getBandFromFrequency(c.frequency), c.band) << c.frequency;
    // Every band's edges belong to it and the frequencies just outside do not.
    for (int band = 0; band < BAND_COUNT; ++band) {
        EXPECT_EQ(TOOLS_getBandFromFrequency(TOOLS_getBandLowerEdge(band)), band);
        EXPECT_EQ(TOOLS_getBandFromFrequency(TOOLS_getBandUpperEdge(band)), band);
        EXPECT_EQ(TOOLS_getBandFromFrequency(TOOLS_getBandLowerEdge(band) - 1), -1);
    }
    // An index outside the table answers 0 for either edge, with no read beyond the table.
    EXPECT_EQ(TOOLS_getBandLowerEdge(28), 0u);
    EXPECT_EQ(TOOLS_getBandUpperEdge(-1), 0u);
}

TEST(BandUtils, NamesAndEditestCodes)
{
    // Names match exactly, case included. Indexes do not follow frequency throughout: 60 is 27,
    // after the gigahertz bands.
    EXPECT_EQ(TOOLS_getBandFromName("160"), 1);
    EXPECT_EQ(TOOLS_getBandFromName("60"), 27);
    EXPECT_EQ(TOOLS_getBandFromName("10G"), 20);
    EXPECT_EQ(TOOLS_getBandFromName("10g"), -1);
    EXPECT_EQ(TOOLS_getBandFromName(""), -1);
    // Pairs of band index and expected code; two bands may share a code, as 3 and 14 do.
    const int codes[][2] = {{3, 1}, {14, 1}, {5, 2}, {16, 2}, {7, 3}, {17, 3}, {9, 4}, {19, 4}, {20, 5}, {1, 0}, {12, 0}};
    for (const auto& c : codes)
        EXPECT_EQ(TOOLS_getEditestBandCode(c[0]), c[1]) << c[0];
}

TEST(BandUtils, Reports)
{
    // With mustContinue set, a bare report is refused and something has to follow it: "599" fails,
    // "59914" passes. Modes 6 and 7 want a sign, so "12" fails where "-12" passes.
    const struct {
        const char* text;
        int mustContinue, mode, valid;
    } cases[] = {
        {"599", 0, 0, 1}, {"509", 0, 0, 0}, {"590", 0, 0, 0}, {"699", 0, 0, 0}, {"59", 0, 1, 1}, {"50", 0, 1, 0},
        {"-12", 0, 6, 1}, {"+05", 0, 7, 1}, {"12", 0, 6, 0}, {"599", 1, 0, 0}, {"59914", 1, 0, 1},
        {"59", 1, 3, 0}, {"59A", 1, 3, 1}, {"", 0, 0, 0}, {"xyz", 0, 8, 1}, {"57", 0, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOOLS_isValidReport(c.text, c.mustContinue, c.mode), c.valid) << c.text << " mode " << c.mode;
}

TEST(BandUtils, TimesAndDates)
{
    // A file time counts 100 ns ticks from 1601; this constant is the Unix epoch in those ticks.
    // The next row adds 1.7e16 ticks, which is 1,700,000,000 seconds.
    EXPECT_EQ(TOOLS_fileTimeToTime(116444736000000000ULL), 0);
    EXPECT_EQ(TOOLS_fileTimeToTime(116444736000000000ULL + 17000000000ULL * 10000000ULL / 10), 1700000000);
    struct tm t {};
    // struct tm counts years from 1900 and months from 0, so this is 7 December 2026, 12:30:15,
    // taken as UTC.
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 7, t.tm_hour = 12, t.tm_min = 30, t.tm_sec = 15;
    EXPECT_EQ(TOOLS_makeTime(t), 1796646615);

    auto at = [](int year, int month, int day) {
        struct tm d {};
        d.tm_year = year - 1900, d.tm_mon = month - 1, d.tm_mday = day, d.tm_hour = 12;
        return TOOLS_makeTime(d);
    };
    EXPECT_EQ(TOOLS_daysBetween(at(2025, 12, 31), at(2026, 1, 1)), 1);
    EXPECT_EQ(TOOLS_daysBetween(at(2024, 12, 31), at(2025, 1, 1)), 1); // across a leap year's end
    EXPECT_EQ(TOOLS_daysBetween(at(2026, 3, 1), at(2026, 3, 11)), 10);
    // A time of 0 gives 0 days, not the 20,523 since 1970.
    EXPECT_EQ(TOOLS_daysBetween(0, at(2026, 3, 11)), 0);
    // Eight 'Q's read as a time: far more days than an int holds, kept at its end.
    EXPECT_EQ(TOOLS_daysBetween(at(2026, 3, 11), 0x5151515151515151), INT_MAX);

    int64_t stored = 0;
    const int64_t now = TOOLS_getUtcTime(&stored);
    EXPECT_EQ(stored, now);
    char today[64];
    const struct tm utc = [&] { struct tm b {}; time_t n = time_t(now); gmtime_r(&n, &b); return b; }();
    std::snprintf(today, sizeof today, "%4d/%02d/%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);

    // Text that does not parse, a lower-case month included, becomes today's UTC date. The year is
    // padded with a space to four places, hence " 999".
    const struct {
        const char *in, *out;
    } dates[] = {
        {"07-Dec-2026", "2026/12/07"}, {"7 Dec 2026", "2026/12/07"}, {"1-Jan-999", " 999/01/01"},
        {"07-dec-2026", today}, {"", today}, {"07-Dec", today},
    };
    for (const auto& d : dates) {
        char text[32];
        std::snprintf(text, sizeof text, "%s", d.in);
        int year = 0, month = 0, day = 0;
        // The text is rewritten in place, and the three numbers must name the same date as the new
        // text.
        TOOLS_normalizeDate(text, &year, &month, &day);
        EXPECT_STREQ(text, d.out) << d.in;
        char again[64];
        std::snprintf(again, sizeof again, "%4d/%02d/%02d", year, month, day);
        EXPECT_STREQ(again, d.out) << d.in;
    }
}

TEST(BandUtils, UtcOffsetFollowsTheTimeZone)
{
    const char* saved = std::getenv("TZ");
    // Copied, because setenv may invalidate the pointer getenv returned.
    const std::string previous = saved ? saved : "";
    const struct {
        // POSIX zone strings have the sign reversed: IST-5:30 lies east of Greenwich, giving
        // +19800 seconds. A zero offset is written with a minus.
        const char *zone, *text;
        long offset;
    } cases[] = {{"UTC0", "-00:00", 0}, {"IST-5:30", "+05:30", 19800}, {"EST5", "-05:00", -18000}};
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(TOOLS_getUtcOffset(), c.offset) << c.zone;
        char text[8];
        TOOLS_formatUtcOffset(text);
        EXPECT_STREQ(text, c.text) << c.zone;
    }
    // A zone that was not set is removed again, not left set to nothing.
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
