// Band plans in the settings file of the test's own data root: plan 0 made from the
// built-in segments or from MODE.DAT, an older plan 0 brought up to 60 m, the settings
// lines written, and the mode of a frequency for the contest's bands and modes only.
// Pass frequencies over the contest's band and mode lists.
#include "radio_test_fixture.h"

#include "foundation/band_utils.h"
#include "platform/ini_store.h"
#include "radio/band_plan.h"
#include "radio/pass_freq.h"
#include "rules/contest_ids.h"
#include "rules/current_rules.h"
#include "rules/rules_access.h"
#include "rules/rules_factory.h"
#include "rules/rules_tables.h"
#include "test_support.h"

using namespace qxtest;

namespace {

class BandPlans : public RadioTest {
protected:
    void TearDown() override
    {
        BANDPLAN_unloadCurrentPlan();
        PASSFREQ_reset();
        RULES_destroy();
        RadioTest::TearDown();
    }
    std::string plan0(const char* key) { return setting("BandPlan0", key, "<none>"); }
    std::string iniText() { return readFile(QxApp().GetIniPath()); }
};

TEST_F(BandPlans, FirstUseMakesTheDefaultPlanFromTheBuiltInSegments)
{
    EXPECT_EQ(BANDPLAN_readTitle(0), "");
    CBandPlan plan;
    EXPECT_EQ(plan.Load(0), 0);
    EXPECT_EQ(plan.GetTitle(), "Default");
    EXPECT_EQ(plan0("Title"), "Default");
    EXPECT_EQ(plan0("BandPlanAsFilter"), "0");
    EXPECT_EQ(plan0("B05"), "140000-141000 141000-143500 140700-141000 0-0 0-0 0-0 0-0 0-0");
    // 60 m has CW and SSB, no RTTY; the second 17 m RTTY range replaced the first.
    EXPECT_EQ(plan0("B27"), "53515-53540 53540-53655 0-0 0-0 0-0 0-0 0-0 0-0");
    EXPECT_EQ(plan0("B06"), "180680-181000 181100-181680 180680-181680 0-0 0-0 0-0 0-0 0-0");
    // Bands without any segment have no key; 70 MHz RTTY is kept, 10 GHz SSB too.
    EXPECT_EQ(plan0("B00"), "<none>");
    EXPECT_EQ(plan0("B13"), "<none>");
    EXPECT_EQ(plan0("B11"), "700000-701500 701500-704000 702600-703000 0-0 0-0 0-0 0-0 0-0");
    ASSERT_NE(plan.GetSegment(20, 1), nullptr);
    EXPECT_EQ(plan.GetSegment(20, 1)->low, 103680000u);
    EXPECT_EQ(plan.GetSegment(28, 0), nullptr);
    EXPECT_EQ(plan.GetSegment(5, 8), nullptr);

    // What was written reads back the same.
    CBandPlan again;
    EXPECT_EQ(again.Load(0), 0);
    for (int band = 0; band < BANDPLAN_BANDS; ++band) {
        for (int mode = 0; mode < BANDPLAN_MODES; ++mode) {
            const tagBAND_SEGMENT* a = plan.GetSegment(band, mode);
            const tagBAND_SEGMENT* b = again.GetSegment(band, mode);
            ASSERT_EQ(a == nullptr, b == nullptr) << band << " " << mode;
            if (a) {
                EXPECT_TRUE(a->low == b->low && a->high == b->high) << band << " " << mode;
            }
        }
    }
}

TEST_F(BandPlans, AnOlderDefaultPlanGainsSixtyMetresAndIsSavedAtOnce)
{
    writeFile(QxApp().GetIniPath(), "[BandPlan0]\nTitle=Mine\nBandPlanAsFilter=1\nB05=140000-140500 0-0 140800-141000\n");
    platform::clearProfileCache();
    CBandPlan plan;
    EXPECT_EQ(plan.Load(0), 0);
    EXPECT_EQ(plan.GetTitle(), "Mine");
    EXPECT_EQ(plan.IsFilter(), 1);
    EXPECT_EQ(plan0("B27"), "53515-53540 53540-53655 0-0 0-0 0-0 0-0 0-0 0-0");
    EXPECT_EQ(plan0("B05"), "140000-140500 0-0 140800-141000 0-0 0-0 0-0 0-0 0-0");
    EXPECT_EQ(plan0("BandPlanAsFilter"), "1");
    EXPECT_EQ(plan0("B07"), "<none>");

    // Another plan without a 60 m line stays as it is.
    writeFile(QxApp().GetIniPath(), iniText() + "[BandPlan3]\nTitle=Three\nB05=140000-140100\n");
    platform::clearProfileCache();
    CBandPlan three;
    EXPECT_EQ(three.Load(3), 0);
    EXPECT_EQ(three.GetSegment(BAND_60M, 0), nullptr);
    EXPECT_EQ(setting("BandPlan3", "B27", "<none>"), "<none>");
}

TEST_F(BandPlans, MissingPlanGivesPlanZeroAndPlanNumbersAboveNineChangeNothing)
{
    CBandPlan plan;
    EXPECT_EQ(plan.Load(4), 1);
    EXPECT_EQ(plan.GetTitle(), "Default");
    ASSERT_NE(plan.GetSegment(5, 0), nullptr);
    plan.SetTitle("Kept");
    EXPECT_EQ(plan.Load(10), 1);
    EXPECT_EQ(plan.GetTitle(), "Kept");
    plan.Save(10);
    EXPECT_EQ(iniText().find("BandPlan10"), std::string::npos);

    // A band whose modes are all empty is no key; an empty title removes the plan.
    plan.SetTitle("Two");
    plan.ClearSegment(5, 0);
    plan.ClearSegment(5, 1);
    plan.ClearSegment(5, 2);
    plan.Save(2);
    EXPECT_EQ(setting("BandPlan2", "Title"), "Two");
    EXPECT_EQ(setting("BandPlan2", "B05", "<none>"), "<none>");
    EXPECT_NE(setting("BandPlan2", "B07", "<none>"), "<none>");
    plan.SetTitle("");
    plan.Save(2);
    EXPECT_EQ(BANDPLAN_readTitle(2), "");
    EXPECT_EQ(setting("BandPlan2", "B07", "<none>"), "<none>");
}

TEST_F(BandPlans, ModeDatIsReadWhateverTheCaseOfItsName)
{
    writeFile(QxApp().GetCfgPath() + "mode.dat",
              "# bands by mode\n"
              "14000-14350\n"       // before any section: no mode, ignored
              "[cw]\n"
              "1800-1840 first\n"
              "14000-14070\n"
              "14000-14100\n"       // replaces the line before
              "14000 - 14050\n"     // blanks around the dash: only \"14000\" counts
              "7290-14100\n"        // across two bands: not stored
              "\r\n"
              "[RTTY] comment\n"
              "14070.5-14099.5\n"
              "[Ft8]\n"
              "14074-14077\n"
              "[XYZ]\n"
              "21000-21100\n");     // an unknown header keeps the section before
    CBandPlan plan;
    EXPECT_EQ(plan.LoadModeDat(), 0);
    const auto seg = [&](int band, int mode) {
        const tagBAND_SEGMENT* s = plan.GetSegment(band, mode);
        return s ? std::to_string(s->low) + "-" + std::to_string(s->high) : std::string("none");
    };
    EXPECT_EQ(seg(1, 0), "18000-18400");
    EXPECT_EQ(seg(5, 0), "140000-141000");
    EXPECT_EQ(seg(5, 1), "none");
    EXPECT_EQ(seg(3, 0), "none");
    EXPECT_EQ(seg(5, 2), "140705-140995");
    EXPECT_EQ(seg(5, 6), "140740-140770");
    EXPECT_EQ(seg(7, 6), "210000-211000");

    // Plan 0 made from it has no built-in segment.
    EXPECT_EQ(plan.Load(0), 0);
    EXPECT_EQ(plan0("B05"), "140000-141000 0-0 140705-140995 0-0 0-0 0-0 140740-140770 0-0");
    EXPECT_EQ(plan0("B09"), "<none>");
    EXPECT_EQ(plan0("B27"), "<none>");
}

TEST_F(BandPlans, ModeOfAFrequencyAnswersForTheContestsBandsAndModesOnly)
{
    EXPECT_EQ(BANDPLAN_getModeOfFrequency(140800), -1); // no plan loaded
    writeFile(QxApp().GetIniPath(), "[BandPlan1]\nTitle=Test\n"
                                    "B05=140000-141000 141000-143500 140700-141000\nB11=700000-701500\n");
    platform::clearProfileCache();
    ASSERT_EQ(RULES_create(QX_CONTEST_CQWW_DX, QX_MODECATEGORY_MIXED), 1);
    EXPECT_EQ(BANDPLAN_loadCurrentPlan(1), 0);
    struct Case {
        uint32_t frequency;
        int mode;
    } cases[] = {
        {140800, 0},  // CW and RTTY overlap: the lower mode index
        {142000, 1},  // SSB
        {143600, -1}, // in no band
        {700500, -1}, // 4 m is not a CQ WW band
        {0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BANDPLAN_getModeOfFrequency(c.frequency), c.mode) << c.frequency;

    // An RTTY contest has no CW: the RTTY segment answers.
    RULES_destroy();
    ASSERT_EQ(RULES_create(QX_CONTEST_CQWW_DX, QX_MODECATEGORY_RTTY), 1);
    EXPECT_EQ(BANDPLAN_getModeOfFrequency(140800), 2);
    EXPECT_EQ(BANDPLAN_getModeOfFrequency(140500), -1);

    BANDPLAN_select(7); // not saved: plan 0, made now
    EXPECT_EQ(BANDPLAN_readTitle(0), "Default");
    EXPECT_EQ(BANDPLAN_getModeOfFrequency(140750), 2);
    BANDPLAN_unloadCurrentPlan();
    EXPECT_EQ(BANDPLAN_getModeOfFrequency(140750), -1);
    EXPECT_EQ(BANDPLAN_isFilter(), 0);
}

TEST_F(BandPlans, PassFrequenciesFollowTheContestsBandsAndModes)
{
    ASSERT_EQ(RULES_create(QX_CONTEST_CQWW_DX, QX_MODECATEGORY_MIXED), 1);
    QxApp().WriteSettingStringByName("PassFreq", "B7M1", "213000");
    QxApp().WriteSettingStringByName("PassFreq", "B5M0", "14050x"); // not a number: the default
    PASSFREQ_load();
    struct Case {
        int band, mode;
        uint32_t frequency;
    } cases[] = {
        {2, 0, 35400}, {3, 0, 70350}, {5, 0, 140900}, {2, 1, 37950}, {3, 1, 70950}, {5, 1, 143400},
        {7, 1, 213000}, {10, 0, 0}, {5, 2, 0}, {5, 8, 0}, {5, -1, 0}, {BAND_60M, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PASSFREQ_getFrequency(c.band, c.mode), c.frequency) << c.band << " " << c.mode;

    PASSFREQ_setFrequency(7, 0, 210250);
    EXPECT_EQ(PASSFREQ_getFrequency(7, 0), 210250u);
    EXPECT_EQ(setting("PassFreq", "B7M0"), "210250");
    PASSFREQ_setFrequency(10, 0, 500500); // not a contest band: nothing
    EXPECT_EQ(setting("PassFreq", "B10M0", "<none>"), "<none>");

    // The dialog's text: kHz on a contest band, stored under the band typed.
    EXPECT_EQ(PASSFREQ_applyText("21025", 0), 1);
    EXPECT_EQ(setting("PassFreq", "B7M0"), "210250");
    EXPECT_EQ(PASSFREQ_applyText("", 0), 0);
    EXPECT_EQ(PASSFREQ_applyText("0", 0), 0);
    platform::takePostedMessages();
    EXPECT_EQ(PASSFREQ_applyText("50100", 0), 0); // 6 m is no CQ WW band
    EXPECT_EQ(setting("PassFreq", "B10M0", "<none>"), "<none>");

    PASSFREQ_reset();
    EXPECT_EQ(PASSFREQ_getFrequency(5, 0), 0u);
    PASSFREQ_add(0, 5, -1);
    EXPECT_EQ(PASSFREQ_getFrequency(RULES_getBand(0), 0), 140900u);
}

TEST_F(BandPlans, FtEightAndFtFourKeepOneEntryPerBandInTheirSharedList)
{
    ASSERT_EQ(RULES_create(QX_CONTEST_DXPEDITION_HF, QX_MODECATEGORY_ALL), 1);
    ASSERT_TRUE(RULES_isContestMode(6) && RULES_isContestMode(7));
    ASSERT_GE(RULES_getBandCount(), 3);
    QxApp().WriteSettingStringByName("PassFreq", "B7M7", "210800");
    PASSFREQ_load();
    // Every band of the contest still finds its own entry after both modes were listed.
    for (int p = 0; p < RULES_getBandCount(); ++p) {
        const int band = RULES_getBand(p);
        const uint32_t expected = band == 7 ? 210800 : PASSFREQ_getDefault(band, 6);
        EXPECT_EQ(PASSFREQ_getFrequency(band, 6), expected) << band;
        EXPECT_EQ(PASSFREQ_getFrequency(band, 7), expected) << band;
    }
    // A change under FT8 is what the next opening reads for both.
    PASSFREQ_setFrequency(5, 6, 140800);
    PASSFREQ_load();
    EXPECT_EQ(PASSFREQ_getFrequency(5, 7), 140800u);
    EXPECT_EQ(PASSFREQ_getFrequency(5, 6), 140800u);
}

} // namespace
