// One small SAC log and one RDXC log written as Cabrillo files, byte for byte against
// files under tests/data/output (QX_UPDATE_GOLDEN=1 rewrites them; review the difference
// before committing). The claimed score in the Cabrillo file is the score of the summary.
#include "nordic_cis_log_fixture.h"

#include "output/makelog.h"
#include "rules/contest_ids.h"

namespace {

using namespace nctest;

std::vector<RescoreCase> nordicCisFamilyLogs()
{
    return {
        // 8 points x 4 prefixes = 32.
        {"sac",
         station("K1XYZ", "001", QX_CONTEST_SAC, 0),
         {{"OH1AA", B40, CW, 70255, "599001", 0},
          {"OH1AA", B20, CW, 140250, "599002", 4},
          {"SM5CC", B20, CW, 140300, "599003", 9},
          {"SM5CC", B40, CW, 70300, "599004", 12},
          {"DL1ABC", B20, CW, 140350, "599005", 15}},
         {3, 1, 1, 3, 0},
         32,
         {}},
        // 25 points x (3 countries + 2 oblasts) = 125.
        {"rdxc",
         station("DL1XYZ", "001", QX_CONTEST_RDXC, 0),
         {{"UA3ABC", B20, CW, 140255, "599MA", 0},
          {"UA9ABC", B20, CW, 140300, "599SV", 4},
          {"K1ABC", B15, CW, 210250, "599002", 9}},
         {10, 10, 5},
         125,
         {}},
    };
}

using NordicCisGolden = NordicCisLog;

TEST_F(NordicCisGolden, EachLogWritesItsCabrilloFile)
{
    for (const RescoreCase& f : nordicCisFamilyLogs()) {
        SCOPED_TRACE(f.name);
        openPatched(f.own, f.qsos, {}, std::string(f.name) + ".qx4");
        EXPECT_EQ(points(), f.points);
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
