// One small SAC log and one RDXC log written as Cabrillo files, byte for byte against
// files under tests/data/output (QX_UPDATE_GOLDEN=1 rewrites them; review the difference
// before committing). The claimed score in the Cabrillo file is the score of the summary.
#include "nordic_cis_log_fixture.h"

#include "output/makelog.h"
#include "rules/contest_ids.h"

namespace {

using namespace nctest;

struct NordicCisFamilyLog {
    const char* name;
    int contest, modeCategory;
    const char* call;
    const char* sent;
    std::vector<Qso> qsos;
    int score;
};

std::vector<NordicCisFamilyLog> nordicCisFamilyLogs()
{
    return {
        // OH1AA 3 and 1, SM5CC 1 and 3, DL1ABC 0: 8 x 4 prefixes = 32.
        {"sac", QX_CONTEST_SAC, 0, "K1XYZ", "001",
         {{"OH1AA", B40, CW, 70255, "599001", 0},
          {"OH1AA", B20, CW, 140250, "599002", 4},
          {"SM5CC", B20, CW, 140300, "599003", 9},
          {"SM5CC", B40, CW, 70300, "599004", 12},
          {"DL1ABC", B20, CW, 140350, "599005", 15}},
         32},
        // UA3ABC MA 10, UA9ABC SV 10, K1ABC 5: 25 x (3 countries + 2 oblasts) = 125.
        {"rdxc", QX_CONTEST_RDXC, 0, "DL1XYZ", "001",
         {{"UA3ABC", B20, CW, 140255, "599MA", 0},
          {"UA9ABC", B20, CW, 140300, "599SV", 4},
          {"K1ABC", B15, CW, 210250, "599002", 9}},
         125},
    };
}

using NordicCisGolden = NordicCisLog;

TEST_F(NordicCisGolden, EachLogWritesItsCabrilloFile)
{
    for (const NordicCisFamilyLog& f : nordicCisFamilyLogs()) {
        SCOPED_TRACE(f.name);
        Station s;
        s.call = f.call;
        s.sent = f.sent;
        s.contest = f.contest;
        s.modeCategory = f.modeCategory;
        openPatched(s, f.qsos, {}, std::string(f.name) + ".qx4");
        EXPECT_EQ(score(), f.score);
        const std::string base = dir.file(f.name);
        tagCABRILLO_OPTIONS cabrillo;
        cabrillo.bCertificate = 1;
        MAKELOG_do(base, MAKELOG_CABRILLO, nullptr, nullptr, nullptr, &cabrillo, nullptr, nullptr, nullptr);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
        qxtest::expectGoldenFile(base + ".log", std::string(f.name) + ".log");
        const std::string written = qxtest::readFile(base + ".log");
        EXPECT_NE(written.find("CLAIMED-SCORE: " + std::to_string(f.score) + "\r\n"), std::string::npos);
        LOG_openLog("", 1);
    }
}

} // namespace
