// Two small logs of this family written as Cabrillo files, byte for byte against files
// under tests/data/output (QX_UPDATE_GOLDEN=1 rewrites them; review the difference before
// committing): OK/OM DX in the Cabrillo 2 form and Croatian DX in the Cabrillo 3 form. The
// claimed score is the score of the summary.
#include "ce_eu_log_fixture.h"

#include "output/makelog.h"
#include "rules/contest_ids.h"

namespace {

using namespace ceeutest;

struct CeEuFamilyLog {
    const char* name;
    int contest;
    const char* call;
    const char* sent;
    std::vector<Qso> qsos;
    int score;
};

std::vector<CeEuFamilyLog> ceEuFamilyLogs()
{
    return {
        // OK2ABC APA 2, OM3ABC BAA 3, DL1ABC 3, K1ABC 5, OK2ABC on 40 m 2: 15 x (5 countries
        // + 3 districts) = 120.
        {"okom_dx", QX_CONTEST_OKOMDXC, "OK1XYZ", "APB",
         {{"OK2ABC", B20, CW, 140250, "599APA", 0},
          {"OM3ABC", B20, CW, 140300, "599BAA", 2},
          {"DL1ABC", B20, CW, 140350, "599001", 4},
          {"K1ABC", B20, CW, 140400, "599002", 6},
          {"OK2ABC", B40, CW, 70250, "599APA", 8}},
         120},
        // 9A1AA ZG 02:00 12, 9A2BB ST 12:00 6, F5ABC 27 05:00 2, K1ABC 08 23:30 8: 28 x 4 = 112.
        {"croatian_dx", QX_CONTEST_CROATIAN_DX, "DL1XYZ", "28",
         {{"9A1AA", B160, CW, 18250, "599ZG", 120},
          {"9A2BB", B20, CW, 140250, "599ST", 720},
          {"F5ABC", B80, CW, 35250, "59927", 300},
          {"K1ABC", B40, CW, 70250, "59908", 1410}},
         112},
    };
}

using CeEuGolden = CeEuLog;

TEST_F(CeEuGolden, EachLogWritesItsCabrilloFile)
{
    for (const CeEuFamilyLog& f : ceEuFamilyLogs()) {
        SCOPED_TRACE(f.name);
        Station s;
        s.call = f.call;
        s.sent = f.sent;
        s.contest = f.contest;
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
