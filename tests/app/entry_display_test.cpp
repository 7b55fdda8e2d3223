/*
 * Checks what the entry window computes for display: its colours from a setting text, the caret's
 * pixel position, and the texts of sked reminders and spot announcements. Everything goes through
 * free functions fed with plain structs, so no window is opened. The colour test reuses one struct
 * across calls, while the caret and spot tests run tables of independent cases.
 */
#include "app/entry_display.h"
#include "foundation/child_wnd_layout.h"

#include <gtest/gtest.h>

using childwnd::rgb;

TEST(EntryColors, SettingReplacesOnlyWellFormedTokensInTheirPlaces)
{
    tagENTRY_COLORS colors;
    ENTRY_initColors(colors, "000000,FFFFFF");
    EXPECT_EQ(colors.current[0], rgb(0, 0, 0));
    EXPECT_EQ(colors.background, rgb(0, 0, 0));
    EXPECT_EQ(colors.current[1], rgb(255, 255, 255));
    // Places the text does not reach keep their defaults; the first colour also serves as the
    // background.
    for (size_t i = 2; i < 8; ++i)
        EXPECT_EQ(colors.current[i], colors.defaults[i]) << i;
    EXPECT_EQ(colors.nameIds[0], 58267);
    EXPECT_EQ(colors.nameIds[7], 59111);

    // A short token keeps its colour but uses up its place; extra tokens are ignored.
    ENTRY_initColors(colors, "102030;12345\tC80000 1 2 3 4 5 6 7 8");
    EXPECT_EQ(colors.current[0], rgb(0x10, 0x20, 0x30));
    // Black is the default here: each call starts again from the defaults, so the FFFFFF set by
    // the first call is gone.
    EXPECT_EQ(colors.current[1], rgb(0, 0, 0));
    EXPECT_EQ(colors.current[2], rgb(200, 0, 0));
    EXPECT_EQ(colors.current.size(), 8u);

    // Only the first 255 characters count.
    ENTRY_initColors(colors, std::string(255, ' ') + "FFFFFF");
    // The colour starts at the 256th character and is cut off, which leaves the default.
    EXPECT_EQ(colors.current[0], rgb(0, 165, 165));

    // Adding at index 10 grows the lists from 8 to 11 entries; the skipped places 8 and 9 are
    // filled with colour 0 and name id -1.
    ENTRY_addColor(colors, 10, rgb(1, 2, 3), 5);
    ASSERT_EQ(colors.current.size(), 11u);
    EXPECT_EQ(colors.current[8], 0u);
    EXPECT_EQ(colors.nameIds[9], -1);
    EXPECT_EQ(colors.defaults[10], rgb(1, 2, 3));
}

TEST(EntryCaret, StandsInItsFieldWithTheGapAfterTheRst)
{
    const tagENTRY_METRICS m{12, 16, 8, 4};
    struct Case {
        tagENTRY_CARET caret;
        bool hideNumbers, align;
        int x, y;
    } cases[] = {
        {{10, 2, 5, 2, 13, 4, 3, false}, false, false, 64, 600 - 16 * 2 - 3},
        {{10, 2, 5, 2, 13, 4, 3, false}, true, false, 32, 600 - 16 * 2 - 3},
        {{8, 0, 5, 2, 13, 4, 3, false}, false, false, 48, 600 - 16 * 4 - 3},
        // Received exchange: past the RST the caret moves half a character on...
        {{10, 3, 20, 3, 10, 4, 3, false}, false, false, 24 * 8 + 4, 600 - 35},
        {{10, 2, 20, 3, 10, 4, 3, false}, false, false, 23 * 8, 600 - 35},
        // ...one more with aligned exchanges when the RST is short...
        {{10, 2, 20, 3, 10, 4, 2, false}, false, true, 23 * 8 + 4 + 8, 600 - 35},
        // ...and not at all for a complex exchange or a narrow field.
        {{10, 3, 20, 3, 10, 4, 3, true}, false, false, 24 * 8, 600 - 35},
        {{10, 3, 20, 3, 3, 4, 3, false}, false, false, 24 * 8, 600 - 35},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        ENTRY_caretPoint(c.caret, m, 600, 10, c.hideNumbers, c.align, x, y);
        EXPECT_EQ(x, c.x) << c.caret.caretInField << " " << c.caret.fieldType;
        EXPECT_EQ(y, c.y);
    }
}

// Frequencies count tenths of a kHz, so 140255 reads 14025.5. The time is in seconds since 1970
// and is cut to the minute, not rounded.
TEST(EntryNotices, SkedReminder)
{
    // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(ENTRY_skedReminderText(140255, "DL1ABC", 1700000000), "SKED 14025.5 DL1ABC 22:13z");
    EXPECT_EQ(ENTRY_skedReminderText(35000, "F5XYZ", 0), "SKED 3500.0 F5XYZ 00:00z");
}

TEST(EntryNotices, SpotAnnouncementFollowsTheOptions)
{
    tagSPOT_NOTICE mult;
    mult.frequency = 140255;
    mult.callsign = "VP8ABC";
    mult.spotter = "W1AW";
    mult.band = 5;
    mult.mode = 0;
    mult.newMultLabelId = 58267; // any legend text
    // Each spot is a copy of an earlier one with a few fields changed, so a change to mult reaches
    // the spots derived from it.
    tagSPOT_NOTICE plain = mult;
    plain.newMultLabelId = 0;
    tagSPOT_NOTICE mine = plain;
    mine.callsign = "F6ABC";
    mine.comment = "CQ WW";
    tagSPOT_NOTICE local = mine;
    local.origin = 1;
    tagSPOT_NOTICE dupe = mult;
    dupe.newQso = false;
    tagSPOT_NOTICE otherBand = mult;
    otherBand.band = 3;

    tagSPOT_NOTICE_OPTIONS defaults;
    // Changes a fresh copy of the defaults, so no case sees another's options.
    auto with = [&](auto change) {
        tagSPOT_NOTICE_OPTIONS o = defaults;
        change(o);
        return o;
    };
    struct Case {
        // A reference, so the spots must outlive the table; the options are held by value because
        // with returns a temporary.
        const tagSPOT_NOTICE& spot;
        tagSPOT_NOTICE_OPTIONS options;
        const char* text; // null: not shown
    } cases[] = {
        {mult, defaults, "DX 14025.5 VP8ABC (Background)"},
        {plain, defaults, nullptr},
        {plain, with([](auto& o) { o.multOnly = false; }), "DX 14025.5 VP8ABC"},
        {mine, defaults, "SPOTTED by W1AW (14025.5) CQ WW"},
        {mine, with([](auto& o) { o.imSpotted = 2; }), "SPOTTED by W1AW (14025.5) CQ WW"},
        {otherBand, with([](auto& o) { o.imSpotted = 2; }), "DX 14025.5 VP8ABC (Background)"},
        {local, defaults, nullptr}, // its own entry: an ordinary spot without a legend
        {mine, with([](auto& o) { o.imSpotted = 0; }), nullptr},
        {dupe, defaults, "DX 14025.5 VP8ABC (Background)"},
        {dupe, with([](auto& o) { o.hideDupes = true; }), nullptr},
        {otherBand, with([](auto& o) { o.thisBandOnly = true; }), nullptr},
        {mult, with([](auto& o) { o.activated = false; }), nullptr},
    };
    int row = 0;
    for (const Case& c : cases) {
        std::string text;
        // The own call is F6ABC and the current band is 5. A spot of that call is shown without a
        // multiplier legend, but with imSpotted 0 it counts as an ordinary spot, and the default
        // multOnly drops it.
        const bool shown = ENTRY_spotNoticeText(c.spot, c.options, "F6ABC", 5, 0, text);
        EXPECT_EQ(shown, c.text != nullptr) << row;
        if (c.text) {
            EXPECT_EQ(text, c.text) << row;
        }
        ++row;
    }
    // With ImSpotted 2 a spot of the own call on another band stays quiet.
    tagSPOT_NOTICE mineElsewhere = mine;
    mineElsewhere.band = 2;
    std::string text;
    // This spot has no legend, so the default multOnly keeps it from being shown as an ordinary DX
    // spot instead.
    EXPECT_FALSE(ENTRY_spotNoticeText(mineElsewhere, with([](auto& o) { o.imSpotted = 2; }), "F6ABC", 5, 0, text));
}
