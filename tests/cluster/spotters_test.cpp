#include "radio/spot_quality_filter.h"
#include "cluster/spotters_db.h"
#include "cluster_fixture.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace clustertest;

namespace {

int freeTcpPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

} // namespace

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
    const int port = freeTcpPort();
    ASSERT_GT(port, 0);
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("python3", "python3", "-m", "http.server", "--bind", "127.0.0.1", "--directory", served.path().c_str(),
               std::to_string(port).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    QxSettings().WriteSettingStringByName("DxCluster", "SpottersDownloadBase",
                                          ("http://127.0.0.1:" + std::to_string(port)).c_str());
    int ok = 0;
    for (int attempt = 0; attempt < 50 && !ok; ++attempt) {
        usleep(100000);
        boxes.answers.clear();
        ok = SPOTTERS_download(1);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    ASSERT_EQ(ok, 1);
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
