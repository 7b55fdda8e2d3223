/*
 * Checks the rules behind three small windows: which typed characters a string dialog takes, what
 * a progress caption shows, and where a tooltip goes. They are free functions on plain values, so
 * no window is created.
 */
#include "foundation/small_window_rules.h"

#include <gtest/gtest.h>

using namespace smallwnd;

namespace {
// Passes the keys through the filter one at a time. It returns the character to insert, perhaps
// changed to upper case, or 0 to drop the key.
std::string typed(unsigned options, const std::string& keys)
{
    std::string out;
    for (char k : keys)
        if (int c = filterStringChar(options, (unsigned char)k))
            out += char(c);
    return out;
}
} // namespace

TEST(StringDialog, TypingFilters)
{
    struct Case {
        unsigned options;
        const char* keys;
        const char* result;
    };
    // Control characters such as backspace pass even the digits filter, and options of 0 let
    // everything through.
    for (const Case& c : {Case{STRING_CALLSIGN, "dl1/p -x", "DL1/PX"}, Case{STRING_DIGITS_POINT, "3.5a", "3.5"},
                          Case{STRING_DIGITS, "3.5", "35"}, Case{STRING_UPPER, "ab-1", "AB-1"},
                          Case{0, "any thing", "any thing"}, Case{STRING_DIGITS, "\b\t\r\x1b", "\b\t\r\x1b"}})
        EXPECT_EQ(typed(c.options, c.keys), c.result) << c.keys;
    // The second argument is the greatest length, with 0 for no limit. Trailing blanks go, leading
    // ones stay.
    EXPECT_EQ(finishStringValue("abc  ", 2), "ab");
    EXPECT_EQ(finishStringValue("  abc \t", 0), "  abc");
}

TEST(ProgressWindow, CaptionPercentage)
{
    EXPECT_EQ(progressCaption("In progress", progressPercent(50, 0, 200)), "In progress [25%]");
    EXPECT_EQ(progressCaption("In progress", progressPercent(250, 0, 200)), "In progress [100%]");
    EXPECT_EQ(progressPercent(60, 10, 110), 60);
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_EQ(progressPercent(5, 7, 7), 0);
    // One step for each full 20, so 19 gives none.
    EXPECT_EQ(timeoutSteps(1000), 50);
    EXPECT_EQ(timeoutSteps(19), 0);
}

TEST(ToolTip, PlacementFlipsAtTheWorkAreaEdges)
{
    const childwnd::Rect work{0, 0, 1000, 800};
    int x, y;
    placeToolTip(100, 100, 50, 20, 0, work, x, y);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 110);
    // The box now lies up and left with the same gap of 10: 100 - 50 - 10 = 40 and 100 - 20 - 10 =
    // 70.
    placeToolTip(100, 100, 50, 20, 4, work, x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 70);
    placeToolTip(960, 100, 50, 20, 0, work, x, y); // box would reach 1020
    // Flipped to the other side of the point: 960 - 10 - 50 = 900.
    EXPECT_EQ(x, 970 - 70);
    placeToolTip(100, 790, 50, 20, 0, work, x, y);
    // 790 + 10 + 20 would reach 820, so the box goes above: 790 - 10 - 20 = 760.
    EXPECT_EQ(y, 800 - 40);
    placeToolTip(5, 5, 50, 20, 3, work, x, y); // left of the work area
    EXPECT_EQ(x, 10);
}
