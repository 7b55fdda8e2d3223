// Small logs of the German and British rule sets written as Cabrillo files, byte for byte
// against files under tests/data/output (QX_UPDATE_GOLDEN=1 rewrites them; review the
// difference before committing). The claimed score is the score of the summary.
#include "idg_log_fixture.h"

#include "output/makelog.h"
#include "output/output_fields.h"
#include "rules/contest_ids.h"

namespace {

using namespace idgtest;

struct IdgFamilyLog {
    const char* name;
    Station own;
    std::vector<Qso> qsos;
    int score;
};

using IdgGolden = IdgLog;

TEST_F(IdgGolden, WagAndRsgb160WriteTheirCabrilloFiles)
{
    const IdgFamilyLog logs[] = {
        // DL1AAA F12 3, DL3CCC B20 3, DL1AAA on 40 m 3: 9 x 3 districts = 27.
        {"wag",
         station("G3XYZ", "001", QX_CONTEST_WAG, 0),
         {{"DL1AAA", B20, CW, 140255, "599F12", 0},
          {"DL3CCC", B20, CW, 140300, "599B20", 4},
          {"DL1AAA", B40, CW, 70250, "599F12", 9}},
         27},
        // DL1ABC CW 8, G4AAA CW SK 8, G4BBB CW SK 3, DL1ABC SSB 8: 27.
        {"rsgb_160",
         station("G3XYZ", "OX", QX_CONTEST_RSGB_160, 2),
         {{"DL1ABC", B160, CW, 18250, "599001", 0},
          {"G4AAA", B160, CW, 18300, "599002", 4, "", 0, "SK"},
          {"G4BBB", B160, CW, 18350, "599003", 9, "", 0, "SK"},
          {"DL1ABC", B160, SSB, 18500, "59004", 14}},
         27},
    };
    for (const IdgFamilyLog& f : logs) {
        SCOPED_TRACE(f.name);
        openPatched(f.own, f.qsos, {}, std::string(f.name) + ".qx4");
        EXPECT_EQ(score(), f.score) << scoreText;
        const std::string base = dir.file(f.name);
        tagCABRILLO_OPTIONS cabrillo;
        cabrillo.bCertificate = 1;
        MAKELOG_do(base, MAKELOG_CABRILLO, nullptr, nullptr, nullptr, &cabrillo, nullptr, nullptr, nullptr);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
        qxtest::expectGoldenFile(base + ".log", std::string(f.name) + ".log");
        EXPECT_NE(qxtest::readFile(base + ".log").find("CLAIMED-SCORE: " + std::to_string(f.score) + "\r\n"),
                  std::string::npos);
        LOG_openLog("", 1);
    }
}

} // namespace
