/*
 * Checks the colour names, the custom colour slots, the rules of the colour pop-up and the pixel
 * blending, mostly by tables of inputs and expected results. Colour values keep red in the lowest
 * byte, while colour text and pixel bytes use other orders, so many expected values look reversed.
 * The name map is state shared by the whole process and has to be built before a look-up finds
 * anything. The pop-up rules are pure functions of numbers and rectangles, so they are tested
 * without opening a window.
 */
#include "foundation/color_names.h"
#include "foundation/color_popup_rules.h"
#include "foundation/dib_pixels.h"

#include <gtest/gtest.h>

using namespace colorpopup;

TEST(ColorNames, EightUpperCaseNamesRebuiltAtEveryOpening)
{
    uint32_t value = 0x12345678;
    // Freed first, so the test starts without a map whatever ran before it.
    COLOR_freeNameMap();
    // Before the map is built a look-up answers "not found" instead of reading a null map.
    EXPECT_EQ(COLOR_lookupName("RED", value), 0);
    // A failed look-up must leave the caller's value alone; the odd start value would show a
    // write.
    EXPECT_EQ(value, 0x12345678u);

    COLOR_buildNameMap();
    // Red is the low byte: RED is 0x0000FF and BLUE 0xFF0000.
    const struct {
        const char* name;
        uint32_t color;
    } known[] = {
        {"WHITE", 0xFFFFFF}, {"BLACK", 0x000000}, {"RED", 0x0000FF},     {"GREEN", 0x00FF00},
        {"BLUE", 0xFF0000},  {"YELLOW", 0x00FFFF}, {"MAGENTA", 0xFF00FF}, {"CYAN", 0xFFFF00},
    };
    for (const auto& k : known) {
        ASSERT_NE(COLOR_lookupName(k.name, value), 0) << k.name;
        EXPECT_EQ(value, k.color) << k.name;
    }
    // Names match whole and in upper case only; spaces are not trimmed.
    for (const char* unknown : {"red", "Red", "rED", "ORANGE", "", " RED", "RED "})
        EXPECT_EQ(COLOR_lookupName(unknown, value), 0) << unknown;

    COLOR_buildNameMap(); // a second build leaves the map as it is
    EXPECT_NE(COLOR_lookupName("CYAN", value), 0);
    COLOR_freeNameMap();
    EXPECT_EQ(COLOR_lookupName("CYAN", value), 0);
    // The map can be built again after being freed, which the repeated openings of the pop-up rely
    // on.
    COLOR_buildNameMap();
    EXPECT_NE(COLOR_lookupName("CYAN", value), 0);
}

TEST(ColorNames, PaletteRowsAndNames)
{
    EXPECT_EQ(COLOR_paletteEntry(0).color, COLOR_rgb(0, 0, 0));
    EXPECT_EQ(COLOR_paletteEntry(1).color, COLOR_rgb(0xA5, 0x2A, 0x00));
    EXPECT_EQ(COLOR_paletteEntry(9).color, COLOR_rgb(0xFF, 0x68, 0x20));
    EXPECT_EQ(COLOR_paletteEntry(16).color, COLOR_rgb(0xFF, 0, 0));
    EXPECT_EQ(COLOR_paletteEntry(39).color, COLOR_rgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(COLOR_paletteName(0), "Black");
    EXPECT_EQ(COLOR_paletteName(15), "Grey - 40");
    EXPECT_EQ(COLOR_paletteName(39), "White");
    // The name ids run without a gap in palette order, 58279 to 58318, so a row inserted or moved
    // in the palette breaks this.
    for (int i = 0; i < COLOR_PALETTE_SIZE; ++i)
        EXPECT_EQ(COLOR_paletteEntry(i).nameId, 58279u + unsigned(i));
}

TEST(CustomColors, TokensInEitherCaseAndAnySeparatorLoadTheirSlots)
{
    // Text is red first, so "12AB34" is stored as 0x34AB12. A bad token still uses up its slot:
    // NOTHEX takes slot 2 and 0000FF lands in slot 3. A run of separators counts as one and uses
    // no slot.
    const struct {
        const char* text;
        std::vector<std::pair<int, uint32_t>> set; // slots the text sets; the others stay unset
    } cases[] = {
        {"FF0000,00ff00;NOTHEX 0000FF", {{0, 0x0000FF}, {1, 0x00FF00}, {3, 0xFF0000}}},
        {"\t 12AB34\t\t,,;; c0c0c0 ", {{0, 0x34AB12}, {1, 0xC0C0C0}}},
        {"", {}},
        {"   ", {}},
        // Six characters but not all hex, too short, too long, a sign: the slot keeps its value.
        {"12345G 12345 1234567 +12345 ABCDEF", {{4, 0xEFCDAB}}},
        // At most 16 tokens.
        {"000001 000002 000003 000004 000005 000006 000007 000008 000009 00000A 00000B 00000C 00000D 00000E "
         "00000F 000010 000011",
         {{0, 0x010000}, {15, 0x100000}}},
    };
    for (const auto& c : cases) {
        CustomColorSlots slots;
        slots.fill(COLOR_CUSTOM_UNSET);
        COLOR_parseCustomColors(c.text, slots);
        CustomColorSlots expected;
        expected.fill(COLOR_CUSTOM_UNSET);
        for (auto [slot, color] : c.set)
            expected[size_t(slot)] = color;
        // The row of 17 tokens lists only its first and last slot; the rest are filled in here.
        // Token k + 1 stands in the blue digits, so slot 9 holds 0x0A0000. The 17th token, 000011,
        // must leave no trace.
        if (std::string(c.text).find("000010") != std::string::npos) {
            for (int k = 0; k < 16; ++k)
                expected[size_t(k)] = uint32_t(k + 1) << 16;
        }
        EXPECT_EQ(slots, expected) << c.text;
    }
    // Tokens past the 1,023rd character are not read.
    CustomColorSlots slots;
    slots.fill(COLOR_CUSTOM_UNSET);
    // After 1,020 spaces only "ABC" lies within the limit, too short for a colour, so slot 0 stays
    // unset.
    COLOR_parseCustomColors(std::string(1020, ' ') + "ABCDEF", slots);
    EXPECT_EQ(slots[0], COLOR_CUSTOM_UNSET);
}

TEST(CustomColors, WrittenRedFirstWithUnsetSlotsAsWhite)
{
    CustomColorSlots slots;
    slots.fill(COLOR_CUSTOM_UNSET);
    slots[0] = COLOR_rgb(0xFF, 0, 0);
    slots[2] = COLOR_rgb(0x12, 0x34, 0x56);
    // All 16 slots are written, and an unset one cannot be told from white afterwards: slot 1
    // reads back as 0xFFFFFF, no longer as unset.
    EXPECT_EQ(COLOR_formatCustomColors(slots),
              "FF0000 FFFFFF 123456 FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF "
              "FFFFFF FFFFFF");
    CustomColorSlots again;
    again.fill(0);
    COLOR_parseCustomColors(COLOR_formatCustomColors(slots), again);
    EXPECT_EQ(again[2], slots[2]);
    EXPECT_EQ(again[1], 0xFFFFFFu);
}

TEST(ColorPopupRules, ArrowKeysInTheFourBoxCombinations)
{
    // Short names keep the table below readable; the boxes and "nothing hot" are cells with values
    // of their own beside 0 to 39.
    constexpr int D = CELL_DEFAULT, C = CELL_CUSTOM, N = CELL_NONE;
    struct Case {
        int hot;
        Arrow key;
        int none, withDefault, withCustom, withBoth; // target per box combination
    };
    // The boxes and the palette form a ring. With both boxes, Down leads from the default box to
    // cell 0, off the bottom row to the custom box, and back to the default box; Up goes the other
    // way round. A missing box is skipped. Rows are 8 cells wide, so 35 + 8 is past 39 and leaves
    // the palette, while 12 - 8 is cell 4. With nothing hot, Right starts at cell 0 even when
    // there are boxes.
    const Case cases[] = {
        // Nothing hot at the start.
        {N, Arrow::Down, 0, D, C, C},
        {N, Arrow::Right, 0, 0, 0, 0},
        {N, Arrow::Up, 39, D, C, D},
        {N, Arrow::Left, 39, D, C, D},
        // The boxes.
        {D, Arrow::Down, 0, 0, 0, 0},
        {D, Arrow::Right, 0, 0, 0, 0},
        {D, Arrow::Up, 39, 39, C, C},
        {D, Arrow::Left, 39, 39, C, C},
        {C, Arrow::Down, 0, D, 0, D},
        {C, Arrow::Right, 0, D, 0, D},
        {C, Arrow::Up, 39, 39, 39, 39},
        {C, Arrow::Left, 39, 39, 39, 39},
        // Inside the palette.
        {0, Arrow::Down, 8, 8, 8, 8},
        {0, Arrow::Right, 1, 1, 1, 1},
        {7, Arrow::Right, 8, 8, 8, 8},
        {9, Arrow::Left, 8, 8, 8, 8},
        {8, Arrow::Left, 7, 7, 7, 7},
        {12, Arrow::Up, 4, 4, 4, 4},
        // Off the palette's edges: the wrap target, the boxes or the last cell.
        {35, Arrow::Down, 0, D, C, C},
        {39, Arrow::Down, 0, D, C, C},
        {39, Arrow::Right, 0, D, C, C},
        {4, Arrow::Up, 39, D, C, D},
        {0, Arrow::Up, 39, D, C, D},
        {0, Arrow::Left, 39, D, C, D},
    };
    for (const Case& c : cases) {
        const int expected[4] = {c.none, c.withDefault, c.withCustom, c.withBoth};
        for (int combination = 0; combination < 4; ++combination) {
            // Bit 0 is the default box and bit 1 the custom box, which must match the order of
            // expected: none, default, custom, both.
            const bool hasDefault = combination & 1, hasCustom = combination & 2;
            EXPECT_EQ(arrowTarget(c.hot, c.key, hasDefault, hasCustom), expected[combination])
                << "hot " << c.hot << " key " << int(c.key) << " default " << hasDefault << " custom " << hasCustom;
        }
    }
    // Walking Right from nothing visits every cell in order and then wraps.
    int hot = N;
    // Each answer becomes the next hot cell, so one wrong step fails the rest of the walk too.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(hot = arrowTarget(hot, Arrow::Right, false, false), i);
    EXPECT_EQ(arrowTarget(hot, Arrow::Right, false, false), 0);
}

TEST(ColorPopupRules, ChosenCellOnOpening)
{
    const uint32_t red = COLOR_rgb(255, 0, 0), odd = COLOR_rgb(1, 2, 3);
    // The default box wins over an equal palette cell, the palette over the custom box, and
    // without a custom box an unlisted colour chooses nothing. Red is palette cell 16.
    EXPECT_EQ(chosenCell(red, red, true, true), CELL_DEFAULT);
    EXPECT_EQ(chosenCell(red, red, false, true), 16); // no default box: the table cell
    EXPECT_EQ(chosenCell(red, odd, true, true), 16);
    EXPECT_EQ(chosenCell(odd, red, true, true), CELL_CUSTOM);
    EXPECT_EQ(chosenCell(odd, red, true, false), CELL_NONE);
    EXPECT_EQ(chosenCell(odd, odd, false, false), CELL_NONE);
    EXPECT_EQ(chosenCell(COLOR_rgb(255, 255, 255), odd, false, false), 39);
}

TEST(ColorPopupRules, LayoutOfCellsAndBoxes)
{
    const Rect screen{0, 0, 1000, 800};
    // Both texts empty: only the 40 cells, 8 by 5.
    Layout plain = computeLayout(100, 100, 2, {}, {}, screen);
    EXPECT_EQ(plain.window.left, 100);
    // Cells are 18 pixels square with a margin of 2 on both sides: 4 + 144 = 148 wide. Cell 9 is
    // the second cell of the second row, so it starts at 2 + 18 = 20.
    EXPECT_EQ(plain.window.width(), 4 + 8 * 18);
    EXPECT_EQ(plain.window.height(), 4 + 5 * 18);
    EXPECT_TRUE(plain.defaultBox.empty());
    EXPECT_TRUE(plain.customBox.empty());
    EXPECT_EQ(plain.cell(9).left, 20);
    EXPECT_EQ(plain.cell(9).top, 20);
    // Points are relative to the window, not the screen. The margin is no cell, and x = 146 is the
    // first pixel past the eighth column.
    EXPECT_EQ(hitTest(plain, 20, 20), 9);
    EXPECT_EQ(hitTest(plain, 1, 1), CELL_NONE);
    EXPECT_EQ(hitTest(plain, 2 + 8 * 18, 10), CELL_NONE);

    // A wide default text widens the window; the cells move below the default box.
    Layout both = computeLayout(100, 100, 2, {200, 14}, {80, 13}, screen);
    // Both boxes take their height from the taller text, 14 and not 13, so each is 2 + 24 = 26
    // high.
    const int boxHeight = 14 + 8 + 2;
    EXPECT_EQ(both.window.width(), 204);
    EXPECT_EQ(both.defaultBox.left, 2);
    EXPECT_EQ(both.defaultBox.top, 2);
    EXPECT_EQ(both.defaultBox.right, 202);
    EXPECT_EQ(both.defaultBox.bottom, 4 + boxHeight);
    EXPECT_EQ(both.cell(0).top, 2 + (2 + boxHeight) + 2);
    // Top to bottom: the default box from 2 to 28, the cells from 30 to 120, the custom box from
    // 124 to 150, and the window ends at 154.
    const int afterDefault = 4 + 5 * 18 + (2 + boxHeight) + 4;
    EXPECT_EQ(both.customBox.top, afterDefault);
    EXPECT_EQ(both.customBox.height(), 2 + boxHeight);
    EXPECT_EQ(both.window.height(), afterDefault + (2 + boxHeight) + 4);
    EXPECT_EQ(hitTest(both, 50, 10), CELL_DEFAULT);
    EXPECT_EQ(hitTest(both, 50, both.customBox.top + 3), CELL_CUSTOM);
    EXPECT_EQ(hitTest(both, both.cell(17).left + 1, both.cell(17).top + 1), 17);
    // The gap between the default box and the cells is no cell.
    EXPECT_EQ(hitTest(both, 10, both.defaultBox.bottom), CELL_NONE);
}

TEST(ColorPopupRules, StaysInsideTheWorkArea)
{
    const Rect work{0, 0, 800, 570};
    // The cells alone need 148 pixels, so a window at x = 780 would run past 800; it is moved back
    // until its edges meet the work area's.
    Layout l = computeLayout(780, 560, 2, {90, 14}, {90, 14}, work);
    EXPECT_EQ(l.window.right, 800);
    EXPECT_EQ(l.window.bottom, 570);
    // Never past the left or top edge, even when too big to fit.
    Layout tiny = computeLayout(5, 5, 2, {90, 14}, {90, 14}, Rect{0, 0, 100, 100});
    // The area is narrower than the 148 pixels of the cells, so the right edge cannot fit and the
    // left edge has to win.
    EXPECT_EQ(tiny.window.left, 0);
    EXPECT_EQ(tiny.window.top, 0);
    // A work area that does not start at 0 keeps the pop-up inside it.
    Layout shifted = computeLayout(1900, 1000, 2, {}, {}, Rect{1024, 0, 1920, 1040});
    EXPECT_EQ(shifted.window.right, 1920);
    EXPECT_EQ(shifted.window.bottom, 1040);
}

TEST(DibPixels, BlendPerByteWithRoundingDownAndWhiteSources)
{
    // Each colour byte becomes (destination * (256 - weight) + source * weight) >> 8: 100 and 101
    // at weight 64 give 25,664 >> 8 = 100. Only a source with all three colour bytes 255 is
    // skipped, so 255, 255, 254 still blends. The destination's fourth byte is kept.
    const struct {
        uint8_t destination[4];
        uint8_t source[4];
        int weight;
        uint8_t result[4];
    } cases[] = {
        {{255, 255, 255, 7}, {0, 0, 0, 9}, 128, {127, 127, 127, 7}}, // 32,640 >> 8 = 127
        {{0, 0, 0, 0}, {255, 255, 254, 0}, 128, {127, 127, 127, 0}},
        {{10, 20, 30, 0}, {200, 100, 50, 0}, 0, {10, 20, 30, 0}},
        {{10, 20, 30, 0}, {200, 100, 50, 0}, 256, {200, 100, 50, 0}},
        {{100, 100, 100, 0}, {0, 200, 101, 0}, 64, {75, 125, 100, 0}},
        {{1, 2, 3, 4}, {255, 255, 255, 0}, 200, {1, 2, 3, 4}}, // white never blends
        {{1, 2, 3, 4}, {255, 255, 255, 255}, 256, {1, 2, 3, 4}},
        // A weight outside 0..256 is held at the nearest end instead of wrapping bytes round.
        {{10, 20, 30, 0}, {200, 100, 50, 0}, 400, {200, 100, 50, 0}},
        {{10, 20, 30, 0}, {200, 100, 50, 0}, -5, {10, 20, 30, 0}},
    };
    for (const auto& c : cases) {
        uint8_t destination[4];
        // The blend writes into its destination, so it works on a copy of the constant row.
        std::copy(std::begin(c.destination), std::end(c.destination), destination);
        DIB_blendPixels(destination, c.source, 1, c.weight);
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(destination[b], c.result[b]) << "weight " << c.weight << " byte " << b;
    }
}

TEST(DibPixels, PaintWhereBlackIgnoresTheFourthByte)
{
    uint8_t destination[] = {9, 9, 9, 0xFF, 9, 9, 9, 0xFF, 9, 9, 9, 0xFF};
    // Three pixels: black with a set fourth byte, nearly black with a 1 in its third byte, and
    // black. The first and last are painted. Pixels are stored blue first, so the colour 11 22 33
    // appears as 33 22 11.
    const uint8_t mask[] = {0, 0, 0, 0xFF, 0, 0, 1, 0, 0, 0, 0, 0};
    DIB_paintWhereBlack(destination, mask, 3, COLOR_rgb(0x11, 0x22, 0x33));
    const uint8_t expected[] = {0x33, 0x22, 0x11, 0xFF, 9, 9, 9, 0xFF, 0x33, 0x22, 0x11, 0xFF};
    EXPECT_TRUE(std::equal(std::begin(destination), std::end(destination), std::begin(expected)));
}
