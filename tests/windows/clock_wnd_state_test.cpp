// The clock window's figures: widths by contest kind, the time colour around the full
// hour, the shake at hh:00:00 only, the indicator's 750 ms phase, the sun columns' flags
// (none where the sun never rises or sets) and the QTC text.
#include "rules/rules_tables.h"
#include "windows/info/clock_state.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

TEST(ClockState, WidthByContest)
{
    struct Case {
        tagCLOCK_LAYOUT_INPUT in;
        int middle, width;
    } cases[] = {
        // locator, HF DXpedition, QTCs, own station DX, mode category, V/UHF display, S&P
        {{false, false, false, false, 0, false, false}, 0, 43},
        {{true, false, false, false, 0, false, false}, 1, 50},
        {{true, false, false, false, 0, true, false}, 1, 32}, // V/UHF display: no sun columns
        {{false, true, false, false, 0, false, true}, 1, 54},
        {{false, false, true, true, QX_MODECATEGORY_CW, false, false}, 2, 53},
        {{false, false, true, false, QX_MODECATEGORY_RTTY, false, false}, 2, 53},
        {{false, false, true, false, QX_MODECATEGORY_CW, false, false}, 0, 43}, // a European station in CW
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        EXPECT_EQ(CLOCK_middleColumn(c.in), c.middle) << n;
        EXPECT_EQ(CLOCK_widthChars(c.in), c.width) << n;
    }
}

TEST(ClockState, FullHourColoursAndShake)
{
    EXPECT_EQ(CLOCK_timeState(59), CLOCK_TIME_NEAR_HOUR);
    EXPECT_EQ(CLOCK_timeState(0), CLOCK_TIME_FULL_HOUR);
    EXPECT_EQ(CLOCK_timeState(1), CLOCK_TIME_NEAR_HOUR);
    EXPECT_EQ(CLOCK_timeState(2), CLOCK_TIME_NORMAL);
    const int64_t noon = 1'700'000'000 - 1'700'000'000 % 86400 + 12 * 3600;
    EXPECT_TRUE(CLOCK_shakesAt(true, noon));
    EXPECT_FALSE(CLOCK_shakesAt(true, noon + 1));
    EXPECT_FALSE(CLOCK_shakesAt(false, noon));
    EXPECT_EQ(CLOCK_formatTime(noon + 59 * 60 + 7), "12:59:07");
}

TEST(ClockState, IndicatorBlinksEvery750ms)
{
    CClockBlink blink;
    std::string phases;
    for (int tick = 0; tick < 12; ++tick) {
        blink.Tick();
        phases += blink.on ? '1' : '0';
    }
    EXPECT_EQ(phases, "001110001110");
}

TEST(ClockState, SunFlagsAndQtc)
{
    EXPECT_EQ(CLOCK_sunMinute("0615z"), 6 * 60 + 15);
    EXPECT_EQ(CLOCK_sunMinute("--:--"), -1);
    tagCLOCK_SUN_FLAGS f = CLOCK_sunFlags(375, 1100, 3);
    EXPECT_TRUE(f.veryNearSunrise);
    EXPECT_FALSE(f.nearSunrise || f.nearSunset || f.veryNearSunset);
    f = CLOCK_sunFlags(375, 1100, 4);
    EXPECT_TRUE(f.nearSunset);
    f = CLOCK_sunFlags(-1, -1, 5);
    EXPECT_FALSE(f.nearSunrise || f.veryNearSunrise || f.nearSunset || f.veryNearSunset);
    EXPECT_EQ(CLOCK_formatQtc(0), "QTC: ----");
    EXPECT_EQ(CLOCK_formatQtc(12), "QTC: 12");
}

} // namespace
