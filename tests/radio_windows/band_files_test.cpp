// Band segment and marker files in the test's own extras folder: the line forms, colour
// comments, contest bands, bar columns, locators with bearing and distance, and the file
// keys read in order up to the first empty one.
#include "app/qx_app.h"
#include "foundation/band_utils.h"
#include "foundation/color_names.h"
#include "foundation/settings_store.h"
#include "radio/band_markers.h"
#include "radio/band_plan.h"
#include "radio/band_segments.h"
#include "refdata/locator.h"
#include "rules/contest_ids.h"
#include "rules/current_rules.h"
#include "rules/rules_factory.h"
#include "rules/rules_tables.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace qxtest;

namespace {

// Colour values are 0x00BBGGRR with red in the lowest byte, so red plus green gives yellow as
// 0x00FFFF.
constexpr uint32_t kYellow = 0x00FFFF, kGreen = 0x00FF00, kRed = 0x0000FF, kBlue = 0xFF0000, kBlack = 0;

// Each test gets its own temporary data root, but the rules, band plan, lists and colour names are
// program-wide state. SetUp and TearDown must therefore stay paired.
class BandFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        // The root has to be set before extra() runs, because that helper asks QxApp for its path
        // when called.
        QxApp().SetDataRoot(dir.path());
        COLOR_buildNameMap();
        ASSERT_EQ(RULES_create(QX_CONTEST_CQWW_DX, QX_MODECATEGORY_MIXED), 1);
        BANDPLAN_loadCurrentPlan(0);
        // The home locator is the starting point for the bearing and distance of markers.
        LOCATOR_setHomeLocator("JN58TD");
    }
    void TearDown() override
    {
        // SEGMENTS_load appends to what is there, so lists left filled would add to the counts of
        // the next test.
        SEGMENTS_free();
        MARKERS_free();
        BANDPLAN_unloadCurrentPlan();
        RULES_destroy();
        COLOR_freeNameMap();
        QxApp().SetIniPath("");
    }
    // The name is joined to the path with no separator added, so the path must already end in one.
    void extra(const std::string& name, const std::string& text) { writeFile(QxApp().GetExtraPath() + name, text); }
    void key(const char* section, int n, const char* name)
    {
        QxApp().WriteSettingStringByName(section, ("File" + std::to_string(n)).c_str(), name);
    }
    // Puts order, limits, column and name into one comparable string. Limits are in units of 100
    // Hz. For example, B at 21050-21070 kHz overlaps the wider A and reads "210500-210700 c1 B;",
    // while C overlaps both and moves on to column 2.
    static std::string describe(const SegmentList& list)
    {
        std::string out;
        for (const auto& s : list)
            out += std::to_string(s.low) + "-" + std::to_string(s.high) + " c" + std::to_string(s.column) + " " +
                   s.name + ";";
        return out;
    }

    TempDir dir;
};

TEST_F(BandFiles, SegmentLinesColoursBandsAndColumns)
{
    extra("SEGS.TXT", "# my segments\n"
                      "14000 - 14060\tCW\n"
                      "\n"
                      "# COLOR green\n"
                      "14070-14099.99\tdigital   \n"
                      "# COLOR = RED\n"
                      "14100 - 14125\tname that is much longer than thirty characters\n"
                      "3999 - 4001\tcrosses the 80 m edge\n"
                      "14200 - 14100\tbackwards\n"
                      "junk line\n"
                      "21000 - 21100\tA\n"
                      "21050 - 21070\tB\n"
                      "21060 - 21080\tC\n"
                      "21100 - 21200\ttouches A\n");
    extra("two.txt", "28000 - 28070\tten\n");
    // The keys differ in case from the files written above, so loading must match names without
    // regard to case.
    key("Segments", 0, "segs.txt");
    key("Segments", 1, "TWO.TXT");
    SEGMENTS_load();

    const SegmentList& twenty = SEGMENTS_getList(5);
    // The backwards range 14200 - 14100 would also fall in this band; a count of three shows that
    // it is dropped.
    ASSERT_EQ(twenty.size(), 3u);
    // Widest first: 14000-14060 (600), 14070-14099.9 (299), 14100-14125 (250).
    EXPECT_EQ(twenty[0].low, 140000u);
    EXPECT_EQ(twenty[0].high, 140600u);
    EXPECT_EQ(twenty[0].span, 600u);
    EXPECT_EQ(twenty[0].colour, kYellow);
    EXPECT_STREQ(twenty[0].name, "CW");
    // The upper limit 14099.99 kHz is 140999.9 units and is cut, not rounded, to 140999.
    EXPECT_EQ(twenty[1].high, 140999u);
    EXPECT_EQ(twenty[1].colour, kGreen);
    EXPECT_STREQ(twenty[1].name, "digital   ");
    // "# COLOR = RED" has an equals sign and changes nothing, so green from the earlier colour
    // line still holds.
    EXPECT_EQ(twenty[2].colour, kGreen);
    // Names are cut after 30 characters, here including the trailing space.
    EXPECT_STREQ(twenty[2].name, "name that is much longer than ");
    EXPECT_TRUE(SEGMENTS_getList(3).empty() && SEGMENTS_getList(2).empty());

    // Columns by span and overlap; ranges that only touch stand in column 0.
    EXPECT_EQ(describe(SEGMENTS_getList(7)),
              "210000-211000 c0 A;211000-212000 c0 touches A;210500-210700 c1 B;210600-210800 c2 C;");
    // The second file starts with yellow again.
    ASSERT_EQ(SEGMENTS_getList(9).size(), 1u);
    EXPECT_EQ(SEGMENTS_getList(9)[0].colour, kYellow);

    // Load without free adds again; free and load gives the same lists back.
    SEGMENTS_load();
    EXPECT_EQ(SEGMENTS_getList(9).size(), 2u);
    SEGMENTS_free();
    SEGMENTS_load();
    EXPECT_EQ(SEGMENTS_getList(9).size(), 1u);
    // Band indexes outside the table give an empty list, so callers may pass them.
    EXPECT_TRUE(SEGMENTS_getList(-1).empty() && SEGMENTS_getList(28).empty());
}

TEST_F(BandFiles, FilesStopAtTheFirstEmptyKeyAndOnlyContestBandsAreKept)
{
    extra("a.txt", "14345 - 14355\tx\n1810 - 1820\tlow\n");
    // File0 stays unset, so reading ends before File1 is reached and both lists remain empty.
    key("Segments", 1, "a.txt");
    key("Markers", 1, "a.txt");
    SEGMENTS_load();
    MARKERS_load();
    // The argument is in 100 Hz units: 18100 is 1810.0 kHz, the start of the second line in a.txt.
    const int topBand = TOOLS_getBandFromFrequency(18100);
    EXPECT_TRUE(SEGMENTS_getList(topBand).empty());
    EXPECT_TRUE(MARKERS_getList(topBand).empty());
    EXPECT_EQ(SEGMENTS_loadFile("missing.txt"), 1);
    EXPECT_EQ(MARKERS_loadFile("missing.txt"), 1);

    // The rules are swapped for a single-band contest. The earlier load added nothing, so the
    // counts below come from the next load alone.
    RULES_destroy();
    ASSERT_EQ(RULES_create(QX_CONTEST_ARRL_160, QX_MODECATEGORY_MIXED), 1);
    key("Segments", 0, "a.txt");
    SEGMENTS_load();
    EXPECT_TRUE(SEGMENTS_getList(5).empty());
    // With File0 set, File1 (the same file) is read after it.
    ASSERT_EQ(SEGMENTS_getList(topBand).size(), 2u);
    EXPECT_EQ(SEGMENTS_getList(topBand)[0].low, 18100u);
}

TEST_F(BandFiles, MarkerLinesColoursAndLocators)
{
    extra("Marks.txt", "14195 DXPED JO60\n"
                       "# BACKGROUND red\n"
                       "# TEXT blue\n"
                       "14025=ABCDEFGHIJKLMNOPQRST\t0123456789012345678901234567890123456789\n"
                       "# BACKGROUND = green\n"
                       "14030 beacon at jn58td\n"
                       "14031 near io91wm here\n"
                       "14032 short JO6\n"
                       "14195\n"
                       "1234567 far away\n");
    extra("second.txt", "21010 S\n");
    key("Markers", 0, "MARKS.TXT");
    key("Markers", 1, "second.txt");
    MARKERS_load();

    const BandmapList& twenty = MARKERS_getList(5);
    // Markers keep file order, not frequency order. The bare 14195 and the 1234567 line add
    // nothing here, which leaves five.
    ASSERT_EQ(twenty.size(), 5u);
    const tagBANDMAP_SPOT& dxped = *twenty[0];
    EXPECT_EQ(dxped.dwFrequency, 141950u);
    EXPECT_STREQ(dxped.szCall, "DXPED");
    EXPECT_STREQ(dxped.szComment, "JO60");
    EXPECT_EQ(dxped.nBand, 5);
    EXPECT_EQ(dxped.nMode, 1);
    EXPECT_EQ(dxped.nOrigin, SPOT_ORIGIN_MARKER);
    // For a marker nSunrise holds the background colour and nSunset the text colour. Without a
    // colour line before it, a marker is black on green.
    EXPECT_EQ(uint32_t(dxped.nSunrise), kGreen);
    EXPECT_EQ(uint32_t(dxped.nSunset), kBlack);
    // JN58TD (Munich) to the centre of JO60: some 300 km to the north-east.
    int bearing = 0, distance = 0;
    // JO60 names a whole square, so the expected values are taken from LL, a subsquare at its
    // middle.
    LOCATOR_distanceAndBearingFromHome("JO60LL", &bearing, &distance, 0);
    // For a marker nHeading2 holds the distance, not a second heading.
    EXPECT_EQ(dxped.nHeading2, distance);
    EXPECT_EQ(dxped.nHeading, bearing);
    EXPECT_GT(dxped.nHeading2, 200);
    EXPECT_LT(dxped.nHeading2, 400);
    EXPECT_GT(dxped.nHeading, 10);
    EXPECT_LT(dxped.nHeading, 60);

    const tagBANDMAP_SPOT& cut = *twenty[1];
    // The call is cut to 14 characters and the comment to 30. The equals sign and the tab separate
    // fields just as spaces do.
    EXPECT_STREQ(cut.szCall, "ABCDEFGHIJKLMN");
    EXPECT_STREQ(cut.szComment, "012345678901234567890123456789");
    // The line names no mode, yet 14025 gives 0 where 14195 gave 1.
    EXPECT_EQ(cut.nMode, 0);
    EXPECT_EQ(uint32_t(cut.nSunrise), kRed);
    EXPECT_EQ(uint32_t(cut.nSunset), kBlue);
    EXPECT_EQ(cut.nHeading2, 0); // digits only: no locator

    // The station's own subsquare centre gives no bearing; a six-character locator in
    // lower case is found; three characters are never searched.
    EXPECT_EQ(uint32_t(twenty[2]->nSunrise), kRed);
    EXPECT_EQ(twenty[2]->nHeading2, 0);
    EXPECT_GT(twenty[3]->nHeading2, 900);
    EXPECT_STREQ(twenty[4]->szComment, "JO6");
    EXPECT_EQ(twenty[4]->nHeading2, 0);

    ASSERT_EQ(MARKERS_getList(7).size(), 1u);
    // Colours start afresh with each file: red from Marks.txt does not reach second.txt.
    EXPECT_EQ(uint32_t(MARKERS_getList(7)[0]->nSunrise), kGreen);
    EXPECT_STREQ(MARKERS_getList(7)[0]->szComment, "");

    // The references dxped and cut point into these lists and must not be read after this call.
    MARKERS_free();
    EXPECT_TRUE(MARKERS_getList(5).empty());
}

} // namespace
