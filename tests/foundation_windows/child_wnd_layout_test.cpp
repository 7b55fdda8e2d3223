/*
 * Checks the plain functions that lay out an information window: reading and writing its stored
 * texts, placing its caption parts, and moving, snapping, sizing and shaking its rectangle. Inputs
 * and results pass through arguments and return values, so the tests share no state. Snapping
 * takes two calls, findSnapEdges first and snap with its result. The last test covers a map that
 * finds a pointer by a point inside its rectangle.
 */
#include "foundation/child_wnd_layout.h"
#include "foundation/map_rect_to_ptr.h"

#include <gtest/gtest.h>

using namespace childwnd;

TEST(ChildWndLayout, PositionTextRoundTripsAndKeepsColourWhenIncomplete)
{
    int color = 0;
    // The text holds top, left, bottom, right and colour, while Rect lists left before top and
    // right before bottom, so 0010 0020 0300 0400 reads as {20, 10, 400, 300}.
    const Rect r = parsePosition("0010 0020 0300 0400 5", color);
    EXPECT_EQ(r, (Rect{20, 10, 400, 300}));
    EXPECT_EQ(color, 5);
    EXPECT_EQ(formatPosition(r, 5), "0010 0020 0300 0400 5");

    color = 2;
    EXPECT_EQ(parsePosition("10 20 300 400", color), (Rect{20, 10, 400, 300}));
    EXPECT_EQ(color, 2);
    // A fifth number of 256 is refused and the colour stays 2, yet the rectangle is still taken.
    EXPECT_EQ(parsePosition("10 20 300 400 256", color).bottom, 300);
    EXPECT_EQ(color, 2);
    EXPECT_EQ(parsePosition("garbage", color), Rect{});
}

TEST(ChildWndLayout, ColourTextsLoadTokenByTokenAndSaveWithoutTrailingBlank)
{
    std::vector<uint32_t> colors = {rgb(1, 1, 1), rgb(2, 2, 2), rgb(3, 3, 3)};
    // The five-digit token is skipped but still uses up its slot, so 00FF00 lands in slot 2; the
    // fourth token has no slot to go to.
    loadColors("000000 12345 00FF00 ABCDEF", colors);
    EXPECT_EQ(colors[0], rgb(0, 0, 0));
    EXPECT_EQ(colors[1], rgb(2, 2, 2));
    EXPECT_EQ(colors[2], rgb(0, 255, 0));
    loadColors("", colors);
    EXPECT_EQ(colors[2], rgb(0, 255, 0));
    EXPECT_EQ(saveColors({rgb(255, 255, 255), rgb(0, 0, 0)}), "FFFFFF 000000");
    EXPECT_EQ(saveColors({rgb(255, 0, 0x0A)}), "FF000A");
}

TEST(ChildWndLayout, FontSizeFallsBackToTheDefaultAndIsClamped)
{
    struct Case {
        const char* stored;
        const char* defaultText;
        int size;
        bool serif;
    };
    // "12" lacks its second number, so the default replaces the whole stored text and the size is
    // 9, not 12; 30 is cut to 24 and 3 raised to 6.
    for (const Case& c : {Case{"30 1", "10 0", 24, true}, Case{"", "10 1", 10, true}, Case{"12", "9", 9, false},
                          Case{"3 0", "10 1", 6, false}, Case{"x y", "8 0", 8, false}}) {
        bool serif = !c.serif;
        EXPECT_EQ(parseFontSize(c.stored, c.defaultText, serif), c.size) << c.stored;
        EXPECT_EQ(serif, c.serif) << c.stored;
    }
}

TEST(ChildWndLayout, CaptionGradientsAndLightness)
{
    EXPECT_EQ(gradientRow(0, 0, 15), rgb(255, 0, 0));
    EXPECT_EQ(gradientRow(0, 15, 15), rgb(255 - 93, 0, 0)); // 15 × -100 / 16 truncates to -93
    EXPECT_EQ(gradientRow(9, 0, 15), gradientRow(0, 0, 15));
    for (int i = 0; i <= 4; ++i)
        EXPECT_FALSE(isLightCaption(i)) << i;
    EXPECT_TRUE(isLightCaption(5));
    EXPECT_FALSE(isLightCaption(200));
}

TEST(ChildWndLayout, CaptionButtonsSitRightToLeft)
{
    const Rect caption = captionRect(200, borderWidth(false), 17);
    EXPECT_EQ(caption, (Rect{3, 3, 197, 20}));
    EXPECT_EQ(closeButtonRect(caption), (Rect{182, 5, 195, 18}));
    EXPECT_EQ(helpButtonRect(caption, false), (Rect{-1, -1, -1, -1}));
    EXPECT_EQ(helpButtonRect(caption, true).left, 167);
    // Each button present pushes the next one 15 pixels left: close at 182, help at 167,
    // scroll-end at 152. A left of -1 marks a button that is not there.
    EXPECT_EQ(scrollEndButtonRect(caption, false, true).left, 167);
    EXPECT_EQ(scrollEndButtonRect(caption, true, true).left, 152);
    EXPECT_EQ(scrollEndButtonRect(caption, true, false).left, -1);
    EXPECT_EQ(borderWidth(true), 6);
    EXPECT_TRUE(contains(Rect{0, 0, 10, 10}, 0, 9));
    EXPECT_FALSE(contains(Rect{0, 0, 10, 10}, 10, 5));
}

TEST(ChildWndLayout, WindowsArePulledIntoTheClientArea)
{
    // A left edge past the client area goes to 800 - 50 = 750, a top edge past it to 600 - 10 =
    // 590.
    EXPECT_EQ(pullIntoClient(Rect{950, 10, 1050, 110}, 800, 600).left, 750);
    EXPECT_EQ(pullIntoClient(Rect{10, -20, 110, 80}, 800, 600).top, 10);
    EXPECT_EQ(pullIntoClient(Rect{-25, 10, 75, 110}, 800, 600).left, 5);
    EXPECT_EQ(pullIntoClient(Rect{10, 620, 110, 700}, 800, 600).top, 590);
}

TEST(ChildWndLayout, ShiftSnapsWithinEightPixels)
{
    const std::vector<Rect> others = {Rect{0, 0, 100, 100}};
    struct Case {
        int left;
        int expectedLeft;
    };
    // Our left edge near their right edge (100): at 8 pixels it snaps, at 9 it does not.
    for (const Case& c : {Case{108, 100}, Case{109, 109}, Case{92, 100}}) {
        const Rect moving{c.left, 300, c.left + 50, 350};
        EXPECT_EQ(snap(moving, findSnapEdges(moving, others)).left, c.expectedLeft) << c.left;
        EXPECT_EQ(snap(moving, findSnapEdges(moving, others)).width(), 50);
    }
    // Our bottom near their top.
    const Rect above{300, -54, 350, -4};
    EXPECT_EQ(snap(above, findSnapEdges(above, others)).bottom, 0);
    EXPECT_EQ(findSnapEdges(above, {}).left, 65536);
}

TEST(ChildWndLayout, SizingInStepsKeepsClientMultiplesAndTheOppositeEdge)
{
    // Non-client 12 × 29; steps 7 × 15.
    const Rect sized = sizeInSteps(Rect{100, 100, 100 + 12 + 75, 100 + 29 + 50}, EDGE_RIGHT | EDGE_BOTTOM, 12, 29, 7, 15);
    // The client part asked for is 75 × 50, and neither 75 / 7 nor 50 / 15 is whole, so both sides
    // have to change.
    EXPECT_EQ((sized.width() - 12) % 7, 0);
    EXPECT_EQ((sized.height() - 29) % 15, 0);
    EXPECT_EQ(sized.left, 100);
    const Rect left = sizeInSteps(Rect{100, 100, 200, 200}, EDGE_LEFT | EDGE_TOP, 12, 29, 7, 15);
    EXPECT_EQ(left.right, 200);
    EXPECT_EQ(left.bottom, 200);
    EXPECT_EQ((left.width() - 12) % 7, 0);
}

TEST(ChildWndLayout, ShakeReturnsHomeEveryFiveMoves)
{
    EXPECT_EQ(wizzStart(-1), 50);
    // 23 and 53 both leave 3 when divided by five, so a shake started again midway keeps its place
    // in the five-move cycle.
    EXPECT_EQ(wizzStart(23), 53);
    int x = 0, y = 0;
    for (int n = 49; n >= 0; --n) {
        int dx, dy;
        shakeMove(n, dx, dy);
        x += dx;
        y += dy;
        if (n % 5 == 0) {
            EXPECT_TRUE(x == 0 && y == 0) << n;
        }
    }
}

TEST(ChildWndLayout, CtrlWheelStepsTheFontWithinLimits)
{
    int acc = 0;
    EXPECT_EQ(wheelFontSize(acc, 120, 6), 6);   // away from the user: smaller, stays at 6
    EXPECT_EQ(wheelFontSize(acc, -120, 24), 24);
    // A return of 0 means no new size yet; acc carries the -60 into the next call, where -120
    // makes one step.
    EXPECT_EQ(wheelFontSize(acc, -60, 10), 0);  // half a notch waits
    EXPECT_EQ(wheelFontSize(acc, -60, 10), 11);
    EXPECT_EQ(acc, 0);
}

TEST(MapRectToPtr, FirstAddedWinsAndEqualRectanglesReplace)
{
    CMapRectToPtr map;
    int a = 1, b = 2, c = 3;
    map.SetAt(Rect{0, 0, 10, 10}, &a);
    map.SetAt(Rect{5, 5, 20, 20}, &b);
    void* v = nullptr;
    ASSERT_TRUE(map.Lookup(7, 7, v));
    EXPECT_EQ(v, &a);
    map.SetAt(Rect{0, 0, 10, 10}, &c);
    EXPECT_EQ(map.GetCount(), 2u);
    ASSERT_TRUE(map.Lookup(7, 7, v));
    EXPECT_EQ(v, &b); // the replaced entry went to the end
    EXPECT_FALSE(map.Lookup(20, 10, v));
    EXPECT_TRUE(map.RemoveKey(Rect{5, 5, 20, 20}));
    EXPECT_FALSE(map.RemoveKey(Rect{5, 5, 20, 20}));
}
