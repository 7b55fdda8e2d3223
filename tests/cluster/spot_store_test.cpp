#include "cluster_fixture.h"
#include "cluster/packet_stream.h"

#include "foundation/settings_store.h"
#include "log/entry/entry_store.h"
#include "log/file/log_file.h"
#include "network/lan_frame.h"
#include "network/protocol.h"
#include "foundation/sun_state.h"
#include "radio/radio_manager.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"

using namespace clustertest;
using Strings = std::vector<std::string>;

TEST_F(ClusterTest, SpotsArePlacedReplacedAndDroppedByTolerance)
{
    EXPECT_EQ(BANDMAP_getSpotBandwidth(0), 400);  // CW: tolerance 2 (200 Hz)
    EXPECT_EQ(BANDMAP_getSpotBandwidth(1), 1000); // the rest: 5
    EXPECT_EQ(BANDMAP_getSpotBandwidth(-1), 1000);

    // The same call and mode 3 kHz away replaces the first spot, in the list and in the
    // announcements.
    ASSERT_TRUE(cluster(140200, "JA1AA"));
    ASSERT_TRUE(cluster(140230, "JA1AA"));
    EXPECT_EQ(calls(B20), Strings({"JA1AA"}));
    EXPECT_EQ(BANDMAP_getBandList(B20)[0]->dwFrequency, 140230u);
    EXPECT_EQ(DXANN_getList().size(), 1u);
    // 100 Hz from another call replaces it (CW); 300 Hz away both stay, by frequency.
    ASSERT_TRUE(cluster(140231, "VK2AA"));
    EXPECT_EQ(calls(B20), Strings({"VK2AA"}));
    ASSERT_TRUE(cluster(140228, "ZS6AA"));
    EXPECT_EQ(calls(B20), Strings({"ZS6AA", "VK2AA"}));
    // SSB spots are 500 Hz wide: 400 Hz away replaces.
    ASSERT_TRUE(cluster(141900, "PY2AA", "DL1ZZ", 1));
    ASSERT_TRUE(cluster(141904, "LU1AA", "DL1ZZ", 1));
    EXPECT_EQ(calls(B20), Strings({"ZS6AA", "VK2AA", "LU1AA"}));

    // A still-needed local spot keeps its place against a cluster spot of the same call
    // within tolerance + 1, and against another call within tolerance.
    ASSERT_TRUE(BANDMAP_addSpot(140300, 0, 0, "W6ZZ", "", "F5XYZ", "1200z", 0));
    ASSERT_TRUE(cluster(140303, "W6ZZ"));
    ASSERT_TRUE(cluster(140301, "K7AA"));
    ASSERT_NE(find("W6ZZ"), nullptr);
    EXPECT_EQ(find("W6ZZ")->nOrigin, SPOT_ORIGIN_LOCAL);
    EXPECT_EQ(find("W6ZZ")->dwFrequency, 140300u);
    EXPECT_EQ(find("K7AA"), nullptr);
    EXPECT_EQ(DXANN_getList().size(), BANDMAP_getBandList(B20).size());

    // Not a contest band (60 m), a mode outside the table, an empty call: nothing stored.
    EXPECT_EQ(cluster(53570, "G4AA"), 0);
    EXPECT_EQ(cluster(140100, "G4AA", "DL1ZZ", 8), 0);
    EXPECT_EQ(cluster(140100, ""), 0);
    // A QSX frequency on another band is dropped.
    ASSERT_TRUE(cluster(70100, "EA8AA", "DL1ZZ", 0, "", 140100));
    EXPECT_EQ(find("EA8AA")->dwQsxFrequency, 0u);
    ASSERT_TRUE(cluster(70150, "EA9AA", "DL1ZZ", 0, "", 70190));
    EXPECT_EQ(find("EA9AA")->dwQsxFrequency, 70190u);
}

TEST_F(ClusterTest, OriginQualityAndCleanTexts)
{
    // Through the cluster module: while the log is open it holds the value read at opening.
    PACKET_setLocalSkimmers("OH6BG-# DL8LAS-#");
    struct Case {
        const char* call;
        const char* spotter;
        const char* comment;
        int origin;
        char quality;
        int rank;
    } cases[] = {
        {"JA1AA", "DL1ZZ", "", SPOT_ORIGIN_CLUSTER, 0, 0},
        {"JA2AA", "W3LPL-#", "CW 12 dB 24 WPM CQ V", SPOT_ORIGIN_SKIMMER, 'V', 1},
        {"JA3AA", "DL8LAS-#", "CW 12 dB 24 WPM CQ ?", SPOT_ORIGIN_LOCAL, '?', 4},
        {"JA4AA", "F5XYZ-#", "RTTY 5 dB 45 BPS CQ B", SPOT_ORIGIN_LOCAL, 'B', 3},
        {"JA5AA", "F5XYZ", "CW 12 dB 24 WPM CQ V ", SPOT_ORIGIN_LOCAL, 0, 0},
        {"JA6AA", "W3LPL-#", "CW 12 dB 24 WPM CQ Q", SPOT_ORIGIN_SKIMMER, 'Q', 2},
    };
    uint32_t f = 140010;
    for (const Case& c : cases) {
        ASSERT_TRUE(cluster(f += 10, c.call, c.spotter, 0, c.comment)) << c.call;
        const tagBANDMAP_SPOT* s = find(c.call);
        ASSERT_NE(s, nullptr) << c.call;
        EXPECT_EQ(s->nOrigin, c.origin) << c.call;
        EXPECT_EQ(s->cQuality, c.quality) << c.call;
        EXPECT_EQ(s->byQualityRank, c.rank) << c.call;
        EXPECT_STREQ(s->szTime, "1200z");
    }
    // Control bytes from the cluster or the LAN never reach the record.
    ASSERT_TRUE(BANDMAP_addSpot(140500, 0, 0, "DL1\nAB", "UP 2\r\nX", "G4\tZZ", "1201z", 0));
    const tagBANDMAP_SPOT* s = find("DL1 AB");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->szComment, "UP 2  X");
    EXPECT_STREQ(s->szSpotter, "G4 ZZ");
}

TEST_F(ClusterTest, ClassificationFollowsTheLogAndReclassifiesOnStore)
{
    // ZL is not in the log: a new QSO, a new country and a new zone (32) on 20 m.
    ASSERT_TRUE(cluster(140250, "ZL1AA"));
    tagBANDMAP_SPOT* zl = find("ZL1AA");
    ASSERT_NE(zl, nullptr);
    EXPECT_EQ(zl->bNewQso, 1);
    EXPECT_EQ(zl->bMult1, 1);
    EXPECT_EQ(zl->bMult2, 1);
    EXPECT_EQ(zl->nPriority, 26);
    EXPECT_EQ(zl->nPoints, 3);
    EXPECT_GT(zl->nSunrise, 0);
    EXPECT_GT(zl->nSunset, 0);
    EXPECT_NE(zl->nHeading, 0);
    EXPECT_EQ((zl->nHeading + 180) % 360, zl->nHeading2 % 360);
    EXPECT_EQ(zl->nOrigin, SPOT_ORIGIN_CLUSTER);

    // A call already worked on the band is no new QSO and no multiplier.
    std::string worked;
    for (int i = 0; i < LOG_getQsoCount(); ++i)
        if (LOG_getQso(i)->nBandID == B20 && std::strcmp(LOG_getQso(i)->szLoggedCall, "F5XYZ") != 0) {
            worked = LOG_getQso(i)->szLoggedCall;
            break;
        }
    ASSERT_FALSE(worked.empty());
    ASSERT_TRUE(cluster(140100, worked.c_str()));
    EXPECT_EQ(find(worked.c_str())->bNewQso, 0);
    EXPECT_EQ(find(worked.c_str())->nPriority, 0);

    const tagSPOT_BAND_STATS* st = BANDMAP_getBandStats(B20);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->nSpots, 2);
    EXPECT_EQ(st->nNewQso, 1);
    EXPECT_EQ(st->nMult1, 1);
    EXPECT_EQ(st->nMult2, 1);
    EXPECT_EQ(st->nMultTotal, 2);

    // Storing a QSO with another ZL station on 20 m reclassifies the band: the country and
    // the zone are worked now, the QSO is still new.
    tagQSO_v4* entry = LOG_getQso(LOG_getQsoCount());
    entry->nBandID = B20;
    entry->nModeID = 0;
    entry->dwFrequency = 140260;
    entry->lgmtTime = LOG_getQso(LOG_getQsoCount() - 1)->lgmtTime + 60;
    std::strcpy(entry->szTime, "12:00");
    std::strcpy(entry->szLoggedCall, "ZL2BB");
    std::strcpy(entry->szRstSent, "599");
    std::strcpy(entry->szRcvd, "59932");
    ASSERT_EQ(LOG_storeQso(0), -1);
    zl = find("ZL1AA");
    ASSERT_NE(zl, nullptr);
    EXPECT_EQ(zl->bNewQso, 1);
    EXPECT_EQ(zl->bMult1, 0);
    EXPECT_EQ(zl->bMult2, 0);
    EXPECT_EQ(BANDMAP_getBandStats(B20)->nMult1, 0);
    EXPECT_EQ(BANDMAP_getBandStats(B20)->nNewQso, 1);

    // Deleting the QSOs of a worked call on the band makes its spot a new QSO again.
    ASSERT_EQ(find(worked.c_str())->bNewQso, 0);
    for (int i = LOG_getQsoCount() - 1; i >= 0; --i)
        if (LOG_getQso(i)->nBandID == B20 && worked == LOG_getQso(i)->szLoggedCall)
            LOG_deleteQso(i);
    EXPECT_EQ(find(worked.c_str())->bNewQso, 1);
}

TEST_F(ClusterTest, AgeingByOriginAndDeletion)
{
    const int64_t now = TOOLS_getUtcTime();
    ASSERT_TRUE(cluster(140100, "JA1AA", "DL1ZZ", 0, "", 0, now - 10));
    ASSERT_TRUE(BANDMAP_addSpot(140200, 0, 0, "JA2AA", "", "F5XYZ", "1200z", now - 10));
    ASSERT_TRUE(cluster(140300, "JA3AA", "W3LPL-#", 0, "", 0, now - 10));
    BANDMAP_setClusterSpotLifetime(0);
    BANDMAP_ageSpots();
    EXPECT_EQ(calls(B20), Strings({"JA2AA"}));
    EXPECT_EQ(DXANN_getList().size(), 1u);
    BANDMAP_setLocalSpotsLifetime(0);
    BANDMAP_ageSpots();
    EXPECT_TRUE(calls(B20).empty());
    EXPECT_EQ(BANDMAP_getBandStats(B20)->nSpots, 0);

    // Deletion asks first; a stale pointer is ignored.
    BANDMAP_setClusterSpotLifetime(30);
    ASSERT_TRUE(cluster(140100, "JA1AA"));
    tagBANDMAP_SPOT* s = find("JA1AA");
    boxes.answers = {platform::IDCANCEL, platform::IDOK};
    BANDMAP_deleteSpot(s, 0);
    ASSERT_EQ(find("JA1AA"), s);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Do you really want to delete the spot JA1AA?");
    BANDMAP_deleteSpot(s, 0);
    EXPECT_EQ(find("JA1AA"), nullptr);
    EXPECT_EQ(BANDMAP_isSpot(s), 0);
    BANDMAP_deleteSpot(s, 1); // stale: nothing
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(ClusterTest, GrabsSendTheSpotWithTheirBits)
{
    std::vector<std::pair<uintptr_t, std::string>> grabs;
    BANDMAP_setGrabHandler([&](uintptr_t bits, tagBANDMAP_SPOT* s) { grabs.emplace_back(bits, s->szCall); });
    ASSERT_TRUE(cluster(140100, "ZL1AA"));
    ASSERT_TRUE(cluster(140200, "JA1AA", "W3LPL-#"));
    ASSERT_TRUE(BANDMAP_addSpot(140300, 0, 0, "VK2AA", "", "F5XYZ", "1200z", 0));
    RADIO_setFrequency(140201, 0);
    if (RADIO_getTxFrequency(0) != 140201)
        GTEST_SKIP() << "the radio without CAT keeps no typed frequency here";
    ASSERT_EQ(BANDMAP_grabSpotAtRadio(0), find("JA1AA"));
    EXPECT_EQ(grabs.back(), std::make_pair(uintptr_t(GRAB_AT_RADIO | GRAB_RADIO1 | GRAB_FROM_CLUSTER), std::string("JA1AA")));
    ASSERT_EQ(BANDMAP_grabNextSpotUp(0, 0), find("VK2AA"));
    EXPECT_EQ(grabs.back().first, uintptr_t(GRAB_RADIO1));
    ASSERT_EQ(BANDMAP_grabNextSpotDown(0, 0), find("JA1AA"));
    EXPECT_EQ(grabs.back().first, uintptr_t(GRAB_RADIO1 | GRAB_FROM_CLUSTER));
    RADIO_setFrequency(140150, 0);
    ASSERT_EQ(BANDMAP_grabNextSpotDown(0, 0), find("ZL1AA"));
    RADIO_setFrequency(140340, 0);
    const size_t before = grabs.size();
    EXPECT_EQ(BANDMAP_grabNextSpotUp(0, 1), nullptr); // nothing above: nothing sent
    EXPECT_EQ(grabs.size(), before);
    // By partial call: one match is taken; several go to the chooser.
    EXPECT_EQ(BANDMAP_grabSpotByCall(0, "XX9"), 0);
    EXPECT_EQ(BANDMAP_grabSpotByCall(0, "ZL"), 1);
    EXPECT_EQ(grabs.back().second, "ZL1AA");
    std::vector<std::string> offered;
    BANDMAP_setSpotChooser([&](const std::vector<tagBANDMAP_SPOT*>& spots) {
        for (auto* s : spots)
            offered.push_back(s->szCall);
        return spots.back();
    });
    EXPECT_EQ(BANDMAP_grabSpotByCall(0, "1AA"), 1);
    EXPECT_EQ(offered, Strings({"ZL1AA", "JA1AA"}));
    EXPECT_EQ(grabs.back().second, "JA1AA");
    BANDMAP_setSpotChooser({});
}

TEST_F(ClusterTest, LanBandmapFramesAddAndDeleteLocalSpots)
{
    auto dispatch = [](std::string text) {
        PROTOCOL_seal(text);
        return PROTOCOL_dispatch(text.c_str(), 0);
    };
    EXPECT_EQ(dispatch("BANDMAP: \"MULT\" \"\" 140250 140270 \"DL1ABC\" 0"), 1);
    tagBANDMAP_SPOT* s = find("DL1ABC");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nOrigin, SPOT_ORIGIN_LOCAL);
    EXPECT_EQ(s->dwQsxFrequency, 140270u);
    EXPECT_STREQ(s->szSpotter, "F5XYZ");
    // A mode outside -1..7 is refused; an empty call with mode -1 deletes.
    EXPECT_EQ(dispatch("BANDMAP: \"MULT\" \"\" 140300 0 \"DL2ABC\" 9"), 0);
    EXPECT_EQ(find("DL2ABC"), nullptr);
    EXPECT_EQ(dispatch("BANDMAP: \"MULT\" \"\" 140250 0 \"\" -1"), 1);
    EXPECT_EQ(find("DL1ABC"), nullptr);
}

TEST_F(ClusterTest, CommentSearches)
{
    struct Case {
        const char* comment;
        const char* locator;
    } cases[] = {
        {"JO31 TNX", "JO31"},
        {"kn05ab 599", "KN05AB"},
        {"FN31,5NN", "FN31"},
        {"JN18EU<ES>JO31AA", "JO31AA"}, // the first one is the spotter's
        {"JN18<TR>JO31", "JO31"},
        {"QSX IN JO31AA", ""},
        {"PSE TO KN05", ""},
        {">JO31AA UP", ""},
        {"TNX QSO", ""},
        {"FN31X", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BANDMAP_findLocatorInComment(c.comment), c.locator) << c.comment;
    // Only the first 30 characters are searched.
    EXPECT_EQ(BANDMAP_findLocatorInComment("123456789012345678901234567890 JO31"), "");
    EXPECT_EQ(BANDMAP_findIotaInComment("IOTA EU-005 QRV"), "EU005"); // the log's own form
    EXPECT_EQ(BANDMAP_findIotaInComment("OC 42"), "OC042");
    EXPECT_EQ(BANDMAP_findIotaInComment("EU-0055"), "");
    EXPECT_EQ(BANDMAP_findIotaInComment("NO ISLAND"), "");
}

TEST_F(ClusterTest, SunTimesOfAPolarStationAreUnknownNotGarbage)
{
    // Svalbard has no sunrise in polar night and no sunset under the midnight sun: the
    // sun time is then "--:--", which a spot keeps as 0 (unknown).
    ASSERT_TRUE(cluster(140200, "JW5X"));
    ASSERT_TRUE(cluster(140300, "EA8AA"));
    for (const char* call : {"JW5X", "EA8AA"}) {
        tagCTY_ENTITY e {};
        ASSERT_TRUE(CTY_lookupCallsign(call, &e));
        char rise[8], set[8];
        SUN_formatTime(e.dLatitude, -e.dLongitude, SUN_SUNRISE, rise);
        SUN_formatTime(e.dLatitude, -e.dLongitude, SUN_SUNSET, set);
        const tagBANDMAP_SPOT* s = find(call);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->nSunrise == 0, rise[0] == '-') << call << " " << rise;
        EXPECT_EQ(s->nSunset == 0, set[0] == '-') << call << " " << set;
        EXPECT_GE(s->nSunrise, 0);
        EXPECT_LT(s->nSunrise, 24 * 60);
        EXPECT_GE(s->nSunset, 0);
        EXPECT_LT(s->nSunset, 24 * 60);
    }
}
