#include "radio/spot_quality_filter.h"
#include "cluster/spotters_db.h"
#include "cluster_fixture.h"
#include "refdata_scp/loopback_server.h"

using namespace clustertest;

TEST_F(ClusterTest, SpotterDatabasesLoadAndAnswerWithTheNodeSuffixRule)
{
    const std::string extras = QxSettings().GetExtraPath();
    qxtest::writeFile(extras + "RBN_NODES.DAT", "# RELEASE 2026.12.01.01\n! nodes\nDL8LAS-# JO31\nOH6BG-#,KP32AB\n"
                                                "W3LPL-# FM19X\n\nbad\n");
    qxtest::writeFile(extras + "SPOTTERS.DAT", "ja1zz pm95uq extra\nW3LPL-# FM19LG\nK1TTT FN32\nK1TTT FN31\n");
    SPOTTERS_load();
    EXPECT_EQ(SPOTTERS_getCount(0), 2); // the 5-character locator is skipped
    EXPECT_EQ(SPOTTERS_getCount(1), 3);
    EXPECT_EQ(SPOTTERS_getCount(2), -1);
    ASSERT_NE(SPOTTERS_getFileInfo(0), nullptr);
    EXPECT_STREQ(SPOTTERS_getFileInfo(0)->release, "2026.12.01.01");

    const CSpotter* node = SPOTTERS_find("DL8LAS-#");
    ASSERT_NE(node, nullptr);
    double lat = 0, lon = 0;
    LOCATOR_toLatLong("JO31LL", &lat, &lon);
    EXPECT_DOUBLE_EQ(node->dLatitude, lat);
    EXPECT_DOUBLE_EQ(node->dLongitude, lon);
    EXPECT_EQ(node->nReverseBearing, (node->nBearing + 180) % 360);
    EXPECT_GT(node->nDistance, 0);
    // Unknown to the node database: the spotters database answers for the whole call.
    ASSERT_NE(SPOTTERS_find("W3LPL-#"), nullptr);
    EXPECT_STREQ(SPOTTERS_find("W3LPL-#")->szCall, "W3LPL-#");
    ASSERT_NE(SPOTTERS_find("JA1ZZ"), nullptr);
    EXPECT_EQ(SPOTTERS_find("DL8LAS"), nullptr);
    // A call twice keeps its last entry.
    LOCATOR_toLatLong("FN31LL", &lat, &lon);
    EXPECT_DOUBLE_EQ(SPOTTERS_find("K1TTT")->dLatitude, lat);
    SPOTTERS_free();
    EXPECT_EQ(SPOTTERS_getCount(0), 0);
    EXPECT_EQ(SPOTTERS_find("K1TTT"), nullptr);
}

TEST_F(ClusterTest, SpotterDatabaseDownloadsFromTheBaseAddressOnly)
{
    // Without a base address nothing is contacted and the user is told.
    EXPECT_EQ(SPOTTERS_download(1), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(SPOTTERS_download(5), 0);

    qxtest::TempDir served;
    qxtest::writeFile(served.file("SPOTTERS.DAT"), "G4ZFE IO91\n");
    // The server says its port once it listens, so one download is enough however long
    // python takes to start.
    const auto server = fileServer(served.path());
    ASSERT_GT(server->port(), 0) << "the loopback file server never listened";
    QxSettings().WriteSettingStringByName("DxCluster", "SpottersDownloadBase", ("http://127.0.0.1:" + std::to_string(server->port())).c_str());
    ASSERT_EQ(SPOTTERS_download(1), 1) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    EXPECT_EQ(SPOTTERS_getCount(1), 1);
    EXPECT_NE(SPOTTERS_find("G4ZFE"), nullptr);
    SPOTTERS_free();
}

TEST_F(ClusterTest, QualityFilterParsesFormatsAndAccepts)
{
    CSpotQualityFilter f;
    EXPECT_EQ(f.Format(), "----");
    f.Parse("V-B?");
    EXPECT_EQ(f.Format(), "V-B?");
    EXPECT_EQ(f.GetQ(), 0);
    f.Parse("VQ");
    EXPECT_EQ(f.Format(), "----");
    f.Parse("?BQV");
    EXPECT_EQ(f.Format(), "VQB?");
    f.SetQ(0);
    // A CW log: the filter is active.
    ASSERT_EQ(f.IsActive(), 1);
    EXPECT_EQ(f.Accepts('V'), 1);
    EXPECT_EQ(f.Accepts('Q'), 0);
    EXPECT_EQ(f.Accepts(0), 1);
    EXPECT_EQ(f.Accepts('X'), 1);
}

TEST_F(ClusterTest, QualityFilterPassesEverythingInAPhoneContest)
{
    LOG_getHeader()->nModeCategoryId = 1;
    CSpotQualityFilter f;
    f.Parse("----");
    EXPECT_EQ(f.IsActive(), 0);
    EXPECT_EQ(f.Accepts('B'), 1);
}
