// The EU DX anchor log and a UFT HF log written as Cabrillo files, byte for byte against
// files under tests/data/output (QX_UPDATE_GOLDEN=1 rewrites them; review the difference
// before committing). The claimed score in the Cabrillo file is the score of the summary.
#include "eu_club_log_fixture.h"

#include "output/makelog.h"
#include "rules/contest_ids.h"

namespace {

using namespace euclubtest;

std::vector<RescoreCase> euClubFamilyLogs()
{
    return {
        // 29 points x (5 countries + 3 regions) = 232.
        {"eudx",
         station("DL1XYZ", "DE05", QX_CONTEST_EU_DX, 0),
         {{"DL2ABC", B20, CW, 140255, "599DE12", 0},
          {"F5ABC", B20, CW, 140300, "599FR03", 4},
          {"UA3ABC", B20, CW, 140350, "599001", 9},
          {"K1ABC", B20, CW, 140400, "599002", 12},
          {"F5ABC", B40, CW, 70250, "599FR03", 15}},
         {1, 10, 3, 5, 10},
         232,
         {}},
        // 41 points x 4 members = 164.
        {"uft",
         station("DL1XYZ", "NM", QX_CONTEST_UFT_HF, 0),
         {{"F8UFT", B20, CW, 140255, "5991", 0},
          {"F5ABC", B20, CW, 140300, "599123", 4},
          {"K1ABC", B20, CW, 140350, "599456", 9},
          {"G4ABC", B20, CW, 140400, "599NM", 12},
          {"F5ABC", B40, CW, 70250, "599123", 15}},
         {20, 5, 10, 1, 5},
         164,
         {}},
    };
}

using EuClubGolden = EuClubLog;

TEST_F(EuClubGolden, EachLogWritesItsCabrilloFile)
{
    for (const RescoreCase& f : euClubFamilyLogs()) {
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
