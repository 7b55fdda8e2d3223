/*
 * Checks the ordered, tickable list of child windows and the two functions that find free spots
 * for windows in an area. makeList feeds the list through two callbacks, one for which windows
 * exist and one for their titles, so no real window is needed. Each list test fills or moves rows,
 * then reads them back through order, or through LayoutText, which gives the ticked windows alone.
 * The placement tests compare plain rectangles.
 */
#include "app/default_layout.h"
#include "foundation/frame_messages.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {
// Windows 0..8 exist; their titles are "W<index>".
CDefaultLayoutList makeList(std::set<int> existing = {0, 1, 2, 3, 4, 5, 6, 7, 8})
{
    return CDefaultLayoutList([existing](int i) { return existing.count(i) == 1; },
                              [](int i) { return "W" + std::to_string(i); });
}

// One string carries both row order and ticks: a ticked 7 above an unticked 1 gives "7+ 1 ".
std::string order(const CDefaultLayoutList& list)
{
    std::string text;
    for (const auto& item : list.Items())
        text += std::to_string(item.index) + (item.checked ? "+ " : " ");
    return text;
}
} // namespace

TEST(DefaultLayout, ListedWindowsComeFirstTickedAndOthersFollow)
{
    CDefaultLayoutList list = makeList({0, 1, 2, 4, 6, 7});
    // A number past the last window and 5 (not in this list) have no window; "x" reads as 0.
    list.Fill("7 " + std::to_string(QX_WND_COUNT) + " x\t4 5");
    // Accepted numbers are ticked in the order of the text; the remaining windows 1, 2 and 6
    // follow in ascending order.
    EXPECT_EQ(order(list), "7+ 0+ 4+ 1 2 6 ");
    EXPECT_EQ(list.LayoutText(), "7 0 4 ");

    list.Fill("");
    EXPECT_EQ(order(list), "0 1 2 4 6 7 ");
    EXPECT_EQ(list.LayoutText(), "");

    // Window 7 exists in both lists yet stays unticked, and 5 appears just where it exists: the
    // factory set is cut down to the list's own windows.
    list.FillFactory();
    EXPECT_EQ(list.LayoutText(), "0 1 2 4 6 ");

    CDefaultLayoutList all = makeList();
    all.FillFactory();
    EXPECT_EQ(all.LayoutText(), "0 1 2 4 5 6 ");
}

TEST(DefaultLayout, TheCurrentLayoutFollowsTheActivationOrder)
{
    CDefaultLayoutList list = makeList({0, 2, 3, 5});
    const std::vector<int> activation = {5, 9, 0};
    // The callback returns -1 past the end. Window 9 is not in this list, so it is skipped.
    list.FillFromActivationOrder([&](int p) { return p < int(activation.size()) ? activation[size_t(p)] : -1; });
    EXPECT_EQ(order(list), "5+ 0+ 2 3 ");
}

TEST(DefaultLayout, MovesKeepTheItemSelectedAndStopAtTheEnds)
{
    CDefaultLayoutList list = makeList({0, 1, 2, 3});
    list.Fill("0 1");
    struct Step {
        void (CDefaultLayoutList::*move)();
        int select;
        const char* after;
        int selected;
    } steps[] = {
        {&CDefaultLayoutList::Up, 0, "0+ 1+ 2 3 ", 0},
        {&CDefaultLayoutList::Down, 3, "0+ 1+ 2 3 ", 3},
        {&CDefaultLayoutList::Down, 0, "1+ 0+ 2 3 ", 1},
        {&CDefaultLayoutList::Up, 1, "0+ 1+ 2 3 ", 0},
        {&CDefaultLayoutList::Uppermost, 3, "3 0+ 1+ 2 ", 0},
        {&CDefaultLayoutList::Downmost, 1, "3 1+ 2 0+ ", 3},
        {&CDefaultLayoutList::Uppermost, -1, "3 1+ 2 0+ ", -1},
    };
    // The steps share one list, so each expected order starts from the one before and rows of the
    // table can't be reordered. Select takes a row, not a window: Downmost on row 1 of "3 0+ 1+ 2
    // " moves window 0. With -1 nothing is selected and nothing moves.
    for (const Step& s : steps) {
        list.Select(s.select);
        (list.*s.move)();
        EXPECT_EQ(order(list), s.after);
        EXPECT_EQ(list.Selected(), s.selected);
    }
    list.Select(0);
    EXPECT_FALSE(list.CanMoveUp());
    EXPECT_TRUE(list.CanMoveDown());
    list.Select(3);
    EXPECT_TRUE(list.CanMoveUp());
    EXPECT_FALSE(list.CanMoveDown());
    // Row 0 holds window 3 by now, so ticking it puts 3 at the front of the text.
    list.SetChecked(0, true);
    EXPECT_EQ(list.LayoutText(), "3 1 0 ");
}

TEST(DefaultLayout, FirstLogWindowsTakeTheFirstFreeSpotsTallestFirst)
{
    using R = childwnd::Rect;
    struct Case {
        const char* what;
        std::vector<R> kept, windows;
        std::vector<std::optional<R>> places;
    };
    const std::vector<Case> cases = {
        {"the tallest first, side by side, then below where the row leaves room",
         {},
         {{520, 330, 620, 500}, {0, 30, 500, 300}, {50, 330, 455, 353}},
         {R{500, 0, 600, 170}, R{0, 0, 500, 270}, R{0, 270, 405, 293}}},
        {"around a window the user placed",
         {{0, 0, 300, 100}},
         {{0, 0, 200, 50}, {0, 0, 400, 60}},
         {R{300, 0, 500, 50}, R{0, 100, 400, 160}}},
        {"too big for what is left: no place",
         {{0, 0, 600, 200}},
         {{0, 0, 700, 10}, {0, 0, 10, 150}, {0, 0, 600, 100}},
         {std::nullopt, std::nullopt, R{0, 200, 600, 300}}},
    };
    // Places come back in the order of the windows given, not in the order they were placed. In
    // the first case the 500 x 270 window is second in the input but takes the corner, and the 100
    // x 170 one goes beside it at x 500.
    for (const Case& c : cases)
        EXPECT_EQ(DEFLAYOUT_placeWindows(600, 300, c.kept, c.windows), c.places) << c.what;
}

// A window opened later with no free spot at its size takes the spot that holds it
// largest, down to its smallest size, and no spot when even that finds no room.
TEST(DefaultLayout, AWindowThatCanBeSmallerTakesTheRoomiestFreeSpot)
{
    using R = childwnd::Rect;
    struct Case {
        const char* what;
        std::vector<R> kept;
        R window;
        int leastWidth, leastHeight;
        std::optional<R> place;
    };
    // The first log's windows and radio 1's RTTY window on a 1400 x 900 screen.
    const std::vector<R> firstLog = {{0, 0, 320, 436},    {320, 0, 820, 270},  {820, 0, 1130, 140},
                                     {1130, 0, 1191, 14}, {820, 140, 1219, 160}, {320, 270, 1012, 510}};
    const std::vector<Case> cases = {
        {"a band map beside the RTTY window: narrower, as high as it is", firstLog, {0, 30, 500, 300}, 202, 200,
         R{1012, 160, 1260, 430}},
        {"the larger of two spots, not the first", {{0, 0, 300, 100}, {400, 0, 1260, 300}}, {0, 0, 300, 300}, 50, 50,
         R{0, 100, 300, 400}},
        {"never larger than the window, the top first among equals", {{0, 0, 600, 50}}, {0, 0, 100, 100}, 50, 50,
         R{600, 0, 700, 100}},
        {"no room even at the smallest size", firstLog, {0, 0, 692, 240}, 692, 100, std::nullopt},
    };
    // In the first case the 500 x 270 window gets 1260 - 1012 = 248 columns, above its least width
    // of 202, and keeps its height of 270.
    for (const Case& c : cases)
        EXPECT_EQ(DEFLAYOUT_placeShrunk(1260, 545, c.kept, c.window, c.leastWidth, c.leastHeight), c.place) << c.what;
}
