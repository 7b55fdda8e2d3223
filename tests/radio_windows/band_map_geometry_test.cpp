// The radio window's arithmetic: scale positions and ticks, the visible range, label
// stacking, spot age and colour class, and the readout's texts and field layout.
#include "radio/bandmap_spot.h"
#include "radio/band_map_geometry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const tagBANDMAP_TICK* tickAt(const tagBANDMAP_SCALE& scale, int khz)
{
    for (const auto& t : scale.ticks)
        if (t.khz == khz)
            return &t;
    return nullptr;
}

TEST(BandMapScale, PositionsTicksLabelsAndVisibleRange)
{
    // 14,025.0 kHz at 8 pixels per kHz, centre 200.
    const tagBANDMAP_SCALE scale = BANDMAP_computeScale(140250, 200, 0, 400, 8);
    ASSERT_NE(tickAt(scale, 14025), nullptr);
    EXPECT_EQ(tickAt(scale, 14025)->y, 200);
    EXPECT_EQ(tickAt(scale, 14025)->length, 10);
    EXPECT_EQ(tickAt(scale, 14020)->y, 160);
    EXPECT_EQ(tickAt(scale, 14020)->length, 15);
    EXPECT_EQ(tickAt(scale, 14021)->length, 5);
    // Upward while y > top (14000 would be at 0), downward while y < bottom + s.
    EXPECT_EQ(tickAt(scale, 14000), nullptr);
    EXPECT_EQ(tickAt(scale, 14001)->y, 8);
    EXPECT_EQ(tickAt(scale, 14050)->y, 400);
    EXPECT_EQ(tickAt(scale, 14051), nullptr);
    EXPECT_EQ(scale.visibleLow, 140000u);
    EXPECT_EQ(scale.visibleHigh, 140510u);

    // Half a kHz above: the 14025 tick moves up 4 pixels.
    EXPECT_EQ(tickAt(BANDMAP_computeScale(140255, 200, 0, 400, 8), 14025)->y, 196);
    EXPECT_EQ(BANDMAP_yOf(140256, 140250, 200, 2), 201);
    EXPECT_EQ(BANDMAP_yOf(140244, 140250, 200, 2), 198);
    EXPECT_EQ(BANDMAP_yOf(140250, 140250, 200, 2), 200);
    EXPECT_TRUE(BANDMAP_computeScale(0, 200, 0, 400, 8).ticks.empty());

    EXPECT_EQ(BANDMAP_tickLabel(14020, false), "14020");
    EXPECT_EQ(BANDMAP_tickLabel(14020, true), "020");
    EXPECT_EQ(BANDMAP_tickLabel(50, true), "50");
}

TEST(BandMapScale, LabelsStackBelowEachOther)
{
    // Two spots 100 Hz apart at s = 2 share a y: the second is pushed down by ascent - 1.
    const int y1 = BANDMAP_yOf(140300, 140250, 200, 2), y2 = BANDMAP_yOf(140301, 140250, 200, 2);
    EXPECT_EQ(y1, y2);
    const int r1 = BANDMAP_nextLabelRow(y1, 0, 12);
    EXPECT_EQ(r1, y1);
    EXPECT_EQ(BANDMAP_nextLabelRow(y2, r1, 12), y1 + 11);
    EXPECT_EQ(BANDMAP_nextLabelRow(y1 + 40, r1, 12), y1 + 40);
}

TEST(BandMapSpots, AgeOnTheDayClockAndColourClass)
{
    struct Case {
        const char* text;
        int now;
        int age;
    } cases[] = {
        {"2359z", 10, 11},   {"1200z", 0, 720},   {"0000z", 720, 720}, {"0010z", 1430, 20},
        {"1000z", 590, 10},  {"1000z", 610, 10},  {"1000", 600, -1},   {"10a0z", 600, -1},
        {"2400z", 0, -1},    {"1060z", 0, -1},    {"", 0, -1},         {"1000zz", 600, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BANDMAP_spotAgeMinutes(c.text, c.now), c.age) << c.text << " at " << c.now;

    tagBANDMAP_SPOT s;
    std::memset(&s, 0, sizeof s);
    EXPECT_EQ(BANDMAP_spotColorIndex(s), 6);
    s.bNewQso = 1;
    EXPECT_EQ(BANDMAP_spotColorIndex(s), 2);
    s.bMult2 = 1;
    EXPECT_EQ(BANDMAP_spotColorIndex(s), 4);
    s.bMult3 = 1;
    EXPECT_EQ(BANDMAP_spotColorIndex(s), 5);
    s.bMult2 = 0;
    EXPECT_EQ(BANDMAP_spotColorIndex(s), 3);
}

TEST(VfoReadout, TextsAndRit)
{
    EXPECT_EQ(VFO_frequencyText(140250, false), "14.025.0 ");
    EXPECT_EQ(VFO_frequencyText(18000, false), "1.800.0 ");
    EXPECT_EQ(VFO_frequencyText(1296100005, false), "129610.000.5 ");
    EXPECT_EQ(VFO_frequencyText(140250, true), "-.---.- ");
    EXPECT_EQ(VFO_frequencyText(0, false), "");

    EXPECT_EQ(VFO_ritText(true, 12345), "+9.999");
    EXPECT_EQ(VFO_ritText(true, -20000), "-9.999");
    EXPECT_EQ(VFO_ritText(true, 0), "+0.000");
    EXPECT_EQ(VFO_ritText(true, -50), "-0.050");
    EXPECT_EQ(VFO_ritText(false, 500), "--.---");
    EXPECT_EQ(VFO_ritLedSide(true, 0), 0);
    EXPECT_EQ(VFO_ritLedSide(true, 10), 1);
    EXPECT_EQ(VFO_ritLedSide(true, -10), -1);
    EXPECT_EQ(VFO_ritLedSide(false, 10), 0);
}

TEST(VfoReadout, FieldsGoAcrossOrDownWithTheWidth)
{
    const tagVFO_RECT box {5, 5, 105, 35};
    // Wide: three across.
    tagVFO_LAYOUT wide = VFO_layout(box, 0, 400, true);
    EXPECT_EQ(wide.vfoB.left, 110);
    EXPECT_EQ(wide.vfoB.top, 5);
    EXPECT_EQ(wide.rit.left, 215);
    EXPECT_EQ(wide.areaBottom, 40);
    // Room for two: RIT under VFO A's column.
    tagVFO_LAYOUT two = VFO_layout(box, 0, 230, true);
    EXPECT_EQ(two.vfoB.left, 110);
    EXPECT_EQ(two.rit.left, 5);
    EXPECT_EQ(two.rit.top, 40);
    EXPECT_EQ(two.areaBottom, 75);
    // Narrow: all three down.
    tagVFO_LAYOUT narrow = VFO_layout(box, 0, 150, true);
    EXPECT_EQ(narrow.vfoB.left, 5);
    EXPECT_EQ(narrow.vfoB.top, 40);
    EXPECT_EQ(narrow.rit.top, 75);
    EXPECT_EQ(narrow.areaBottom, 110);
    // Without RIT the area ends below VFO B.
    EXPECT_EQ(VFO_layout(box, 0, 150, false).areaBottom, 75);
    EXPECT_TRUE(wide.vfoA.Contains(5, 5));
    EXPECT_FALSE(wide.vfoA.Contains(105, 5));
}

} // namespace
