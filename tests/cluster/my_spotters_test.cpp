// The stations that spotted the own call (F5XYZ in JN18EU): entries per band and mode
// from spots that went through the spot store, positions from spotter database files
// the test writes and from the real country file, strengths from the comment rules, the
// aggregator's areas held back while skimmers are heard, ageing and lifetime changes on
// an injected clock, the current cell from the radio, paths and tool tips.
#include "cluster/my_spotters.h"
#include "cluster/spotters_db.h"
#include "cluster_fixture.h"

#include "foundation/frame_messages.h"
#include "log/file/log_accessors.h"
#include "maps/geo_path.h"
#include "radio/radio_manager.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"

#include <cmath>
#include <ctime>

using namespace clustertest;

namespace {

constexpr int kCw = 0, kSsb = 1, kRtty = 2;

class MySpottersTest : public ClusterTest {
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        base = int64_t(std::time(nullptr));
        MYSPOTTERS_setClock([this] { return base + offset; });
        const std::string extras = QxSettings().GetExtraPath();
        qxtest::writeFile(extras + "RBN_NODES.DAT", "DL8LAS-# JO31\n");
        qxtest::writeFile(extras + "SPOTTERS.DAT", "DL1ZZ JO62QM\nNA FN20\nEU JN48\n");
        reopen();
        tuneTo(140250, kCw);
    }
    void TearDown() override
    {
        MYSPOTTERS_setClock({});
        ClusterTest::TearDown();
    }
    // The radio the map follows; skips when the radio keeps no typed frequency.
    void tuneTo(uint32_t frequency, int mode)
    {
        RADIO_setFrequency(frequency, 0);
        RADIO_setMode(mode, TOOLS_getBandFromFrequency(frequency), 0);
        int band = 0, cellMode = 0;
        MYSPOTTERS_getCurrentCell(band, cellMode);
        if (band != TOOLS_getBandFromFrequency(frequency))
            GTEST_SKIP() << "the radio without CAT keeps no typed frequency here";
    }
    // A live spot of the own call.
    static void spotted(const char* spotter, const char* comment = "", int mode = kCw, uint32_t f = 140250)
    {
        ASSERT_TRUE(BANDMAP_addSpot(f, 0, mode, "F5XYZ", comment, spotter, "1200Z", 0));
    }
    static std::vector<CSpotted*> entries()
    {
        std::vector<CSpotted*> out;
        for (MySpottersPosition at = MYSPOTTERS_getHeadPosition(); at;)
            out.push_back(MYSPOTTERS_getNext(at));
        return out;
    }
    static std::vector<std::string> keys()
    {
        std::vector<std::string> out;
        for (const CSpotted* e : entries())
            out.push_back(e->Key());
        return out;
    }
    static std::string tip(const CSpotted* e)
    {
        std::string text;
        MYSPOTTERS_getSpotterInfoText(e, text);
        return text;
    }

    int64_t base = 0;
    int64_t offset = 0;
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(MySpottersTest, CommentRulesGiveTheFirstMatchingStrength)
{
    const struct {
        const char* comment;
        int strength;
    } cases[] = {
        {"CW 23 DB 27 WPM CQ", 23}, {"cw 23 dB 27 wpm cq", 23}, {"CW -3DB Q:9", -3}, {"RTTY + 5 DB", 5},
        {"RTTY 12 dB 45 BPS", 12},  {"fb sigs", 36},             {"very loud", 72},   {"BOOMING", 72},
        {"loud", 54},               {"59+", 72},                 {"5NN TU", 54},      {"599", 54},
        {"579", 42},                {"tnx 5/7", 42},             {"TU", 0},           {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MYSPOTTERS_commentStrength(c.comment), c.strength) << c.comment;
}

TEST_F(MySpottersTest, OneEntryPerSpotterWithPositionFromTheDatabasesOrTheCountry)
{
    spotted("DL1ZZ", "599");
    spotted("DL1ZZ", "5NN TU"); // the same spotter again: one entry, the newer comment
    spotted("JA1ZZ", "cw 23 dB 27 wpm cq");
    spotted("F6ABC"); // the own country: placed at its centre without a distance
    spotted("DL1ZZ", "", kCw, 70250); // another band: its own cell
    EXPECT_EQ(MYSPOTTERS_getCount(), 3);
    EXPECT_EQ(keys(), Strings({"DL1ZZ", "JA1ZZ", "F6ABC"}));
    const std::vector<CSpotted*> e = entries();

    const CSpotted& dl = *e[0];
    EXPECT_STREQ(dl.szComment, "5NN TU");
    EXPECT_EQ(dl.nStrength, 54);
    EXPECT_EQ(dl.bHuman, 1);
    EXPECT_EQ(dl.dwFrequency, 140250u);
    const CSpotter* db = SPOTTERS_find("DL1ZZ");
    ASSERT_NE(db, nullptr);
    EXPECT_DOUBLE_EQ(dl.dLatitude, db->dLatitude);
    EXPECT_DOUBLE_EQ(dl.dLongitude, db->dLongitude);
    EXPECT_EQ(dl.nDistance, db->nDistance);
    EXPECT_EQ(dl.nShortPathBearing, db->nBearing);
    EXPECT_EQ(dl.nLongPathBearing, db->nReverseBearing);
    EXPECT_EQ(dl.nReverseBearing, db->nBearingBack);

    // Unknown to the databases: the country's position, east positive, with the distance
    // and bearings worked out from it.
    const CSpotted& ja = *e[1];
    tagCTY_ENTITY japan {};
    ASSERT_TRUE(CTY_lookupCallsign("JA1ZZ", &japan));
    EXPECT_DOUBLE_EQ(ja.dLatitude, japan.dLatitude);
    EXPECT_DOUBLE_EQ(ja.dLongitude, -japan.dLongitude);
    EXPECT_GT(ja.nDistance, 9000);
    EXPECT_LT(ja.nDistance, 10500);
    EXPECT_GT(ja.nShortPathBearing, 0);
    EXPECT_LT(ja.nShortPathBearing, 90);
    EXPECT_EQ(ja.nLongPathBearing, (ja.nShortPathBearing + 180) % 360);
    EXPECT_GT(ja.nReverseBearing, 270); // from Japan, France lies to the north-west
    EXPECT_EQ(ja.nStrength, 23);
    EXPECT_STREQ(ja.szComment, "cw 23 dB 27 wpm cq"); // the stored comment keeps its case

    const CSpotted& f = *e[2];
    EXPECT_EQ(f.nShortPathBearing, 0);
    EXPECT_EQ(tip(&f), "F6ABC\n14025.0\n"); // no distance line without both bearings

    // Spots the store keeps out of the table: another call, the own call spotted by itself.
    ASSERT_TRUE(BANDMAP_addSpot(140260, 0, kCw, "DL1AB", "", "DL1ZZ", "1200Z", 0));
    ASSERT_TRUE(BANDMAP_addSpot(140270, 0, kCw, "F5XYZ", "", "F5XYZ", "1200Z", 0));
    EXPECT_EQ(MYSPOTTERS_getCount(), 3);
}

TEST_F(MySpottersTest, AggregatedAreasAreHeldBackWhileASkimmerWasHeardRecently)
{
    spotted(MYSPOTTERS_AGGREGATOR_NODE, "Heard in NA and EU");
    spotted(MYSPOTTERS_AGGREGATOR_NODE, "Heard in NA and EU"); // the same areas again replace theirs
    const std::string node = MYSPOTTERS_AGGREGATOR_NODE;
    EXPECT_EQ(keys(), Strings({node + "/NA", node + "/EU"}));
    const std::vector<CSpotted*> e = entries();
    EXPECT_EQ(tip(e[0]).rfind(node + " (NA)\n14025.0\nHeard in NA and EU\n", 0), 0u) << tip(e[0]);
    EXPECT_EQ(tip(e[1]).rfind(node + " (EU)\n", 0), 0u);
    // The areas are placed from the spotters database.
    EXPECT_DOUBLE_EQ(e[0]->dLatitude, SPOTTERS_find("NA")->dLatitude);
    EXPECT_DOUBLE_EQ(e[1]->dLongitude, SPOTTERS_find("EU")->dLongitude);

    // A live CW skimmer spot of the own call: reports by area are ignored for 300 seconds.
    spotted("DL8LAS-#", "CW 18 dB 26 WPM CQ");
    spotted(MYSPOTTERS_AGGREGATOR_NODE, "Heard in AS");
    EXPECT_EQ(keys(), Strings({node + "/NA", node + "/EU", "DL8LAS-#"}));
    EXPECT_EQ(entries()[2]->bHuman, 0);
    EXPECT_EQ(entries()[2]->nStrength, 18);
    offset = 300;
    MYSPOTTERS_age();
    spotted(MYSPOTTERS_AGGREGATOR_NODE, "Heard in AS");
    EXPECT_EQ(MYSPOTTERS_getCount(), 3);
    offset = 301;
    MYSPOTTERS_age();
    spotted(MYSPOTTERS_AGGREGATOR_NODE, "Heard in AS");
    EXPECT_EQ(keys(), Strings({node + "/NA", node + "/EU", "DL8LAS-#", node + "/AS"}));
    // A comment the node does not write that way is an ordinary spot of the node.
    spotted(MYSPOTTERS_AGGREGATOR_NODE, "Heard nowhere");
    EXPECT_EQ(keys().back(), node);
}

TEST_F(MySpottersTest, EntriesAgeAndTheLifetimeChangesAgeOrReload)
{
    EXPECT_EQ(MYSPOTTERS_getLifetime(), 600);
    platform::takePostedMessages();
    spotted("DL1ZZ");
    // A spot of the current cell asks the map to repaint.
    const auto posted = platform::takePostedMessages();
    EXPECT_NE(std::find_if(posted.begin(), posted.end(),
                           [](const auto& m) { return m.message == platform::WM_APP && m.wParam == QX_WND_MAP; }),
              posted.end());
    // Spots read back (not written to the spot file again) with their own times; one older
    // than the lifetime is not taken.
    ASSERT_TRUE(BANDMAP_addSpot(140240, 0, kCw, "F5XYZ", "", "JA1ZZ", "1200Z", base + 120));
    ASSERT_TRUE(BANDMAP_addSpot(140230, 0, kCw, "F5XYZ", "", "K1ZZ", "1200Z", base - 601));
    EXPECT_EQ(keys(), Strings({"DL1ZZ", "JA1ZZ"}));

    offset = 420; // DL1ZZ is 7 minutes old, JA1ZZ 5
    MYSPOTTERS_age();
    EXPECT_EQ(MYSPOTTERS_getCount(), 2);
    MYSPOTTERS_setLifetime(6); // shorter: ages at once
    EXPECT_EQ(MYSPOTTERS_getLifetime(), 360);
    EXPECT_EQ(keys(), Strings({"JA1ZZ"}));
    EXPECT_NE(qxtest::readFile(QxSettings().GetIniPath()).find("MySpottersLifetime=6"), std::string::npos);
    offset = 661;
    MYSPOTTERS_age(); // the minute tick: JA1ZZ is past 6 minutes now
    EXPECT_EQ(MYSPOTTERS_getCount(), 0);

    // Longer: the spot file is read again and the spot of the own call it holds comes back.
    MYSPOTTERS_setLifetime(12);
    EXPECT_EQ(MYSPOTTERS_getLifetime(), 720);
    EXPECT_EQ(keys(), Strings({"DL1ZZ"}));
    EXPECT_NE(find("F5XYZ"), nullptr);

    // With spot logging off the file is not read back.
    MYSPOTTERS_setLifetime(1);
    EXPECT_EQ(MYSPOTTERS_getCount(), 0);
    DXANN_setLoggingDisabled(1);
    MYSPOTTERS_setLifetime(30);
    DXANN_setLoggingDisabled(0);
    EXPECT_EQ(MYSPOTTERS_getCount(), 0);

    // Without a table: nothing is held and the default lifetime answers.
    MYSPOTTERS_free();
    EXPECT_EQ(MYSPOTTERS_getLifetime(), 600);
    EXPECT_EQ(MYSPOTTERS_getCount(), 0);
    EXPECT_EQ(MYSPOTTERS_getHeadPosition(), 0u);
    MYSPOTTERS_setLifetime(5);
    spotted("DL1ZZ");
    MYSPOTTERS_age();
}

TEST_F(MySpottersTest, TheCurrentCellFollowsTheRadioAndRttyContestsReadSsbAsRtty)
{
    spotted("DL1ZZ", "RTTY 12 dB 45 BPS", kRtty);
    spotted("JA1ZZ", "59", kSsb);
    tuneTo(140250, kSsb);
    EXPECT_EQ(keys(), Strings({"JA1ZZ"}));
    tuneTo(140250, kRtty);
    EXPECT_EQ(keys(), Strings({"DL1ZZ"}));

    // The same log as an RTTY contest: the radio in USB shows the RTTY list.
    std::string header = lifecycle::cqwwHeader();
    lifecycle::putValue<int32_t>(header, 380, 3);
    qxtest::writeFile(path(), lifecycle::cqwwLog(lifecycle::cqwwQsos(10), header));
    reopen();
    tuneTo(140250, kSsb);
    int band = 0, mode = 0;
    MYSPOTTERS_getCurrentCell(band, mode);
    EXPECT_EQ(band, B20);
    EXPECT_EQ(mode, kRtty);
    EXPECT_EQ(keys(), Strings({"DL1ZZ"})); // read back from the spot file
}

TEST_F(MySpottersTest, PathsAreSharedPerSpotterAndTipsShowKmOrMiles)
{
    spotted("JA1ZZ", "599");
    spotted("JA1ZZ", "599", kCw, 70250);
    spotted("F6ABC");
    CSpotted* ja = entries()[0];
    // The long path first: it builds the short one it needs.
    const CGeoPathLP* longPath = MYSPOTTERS_getLongPaths(ja);
    const CGeoPathSP* shortPath = MYSPOTTERS_getShortPaths(ja);
    ASSERT_NE(longPath, nullptr);
    ASSERT_NE(shortPath, nullptr);
    EXPECT_GT(shortPath->Points().size(), 10u);
    EXPECT_GT(longPath->Points().size(), shortPath->Points().size());
    double homeLat = 0, homeLon = 0;
    LOCATOR_getHomePosition(&homeLat, &homeLon);
    EXPECT_NEAR(shortPath->Points().front().latitude, homeLat, 0.01);
    EXPECT_NEAR(shortPath->Points().front().longitude, homeLon, 0.01);
    EXPECT_NEAR(shortPath->Points().back().latitude, ja->dLatitude, 0.01);
    EXPECT_NEAR(shortPath->Points().back().longitude, ja->dLongitude, 0.01);
    // The own country's spotter sits at its centre, with a path to it.
    EXPECT_NE(MYSPOTTERS_getShortPaths(entries()[1]), nullptr);
    // The same spotter on 40 m shares the paths.
    tuneTo(70250, kCw);
    CSpotted* ja40 = entries()[0];
    EXPECT_NE(ja40, ja);
    EXPECT_EQ(MYSPOTTERS_getShortPaths(ja40), shortPath);
    EXPECT_EQ(MYSPOTTERS_getLongPaths(ja40), longPath);

    const std::string km = tip(ja40);
    char expected[96];
    std::snprintf(expected, sizeof expected, "JA1ZZ\n7025.0\n599\n%d km SP %d\xB0 LP %d\xB0", ja40->nDistance,
                  ja40->nShortPathBearing, ja40->nLongPathBearing);
    EXPECT_EQ(km, expected);
    LOG_setDistancesInMiles(1);
    std::snprintf(expected, sizeof expected, "JA1ZZ\n7025.0\n599\n%ld mi SP %d\xB0 LP %d\xB0",
                  std::lround(ja40->nDistance * 0.621371192237334), ja40->nShortPathBearing, ja40->nLongPathBearing);
    EXPECT_EQ(tip(ja40), expected);
    LOG_setDistancesInMiles(0);
}
