// One small log of the French and field-day rule sets written as Cabrillo, ADIF and text
// files, byte for byte against files under tests/data/output (QX_UPDATE_GOLDEN=1 rewrites
// them; review the difference before committing). The claimed score in the Cabrillo file
// is the score of the summary, and the REF log carries the working conditions the
// configuration's dialog gave as "RIG:" lines.
#include "west_eu_log_fixture.h"

#include "output/makelog.h"
#include "output/output_fields.h"
#include "rules/config/config_dialog_hooks.h"
#include "rules/contest_ids.h"

namespace {

using namespace westeutest;

struct WestEuFamilyLog {
    const char* name;
    int contest, modeCategory;
    const char* call;
    const char* sent;
    std::vector<Qso> qsos;
    int score;
};

std::vector<WestEuFamilyLog> westEuFamilyLogs()
{
    return {
        // F6ABC 75: 6, DL1ABC 1, FM5ABC FM: 15, K1ABC on 15 m 2: 24 x (2 countries + 2 departments) = 96.
        {"ref_hf", QX_CONTEST_REF_HF, 0, "F5XYZ", "75",
         {{"F6ABC", B20, CW, 140255, "59975", 0},
          {"DL1ABC", B20, CW, 140300, "599001", 4},
          {"FM5ABC", B20, CW, 140350, "599FM", 9},
          {"K1ABC", B15, CW, 210250, "599002", 12}},
         96},
        // F5ABC/P 4, G4ABC 2, JA1ABC/P on 40 m 6: 12 x 3 countries = 36.
        {"iaru_fd_r1", QX_CONTEST_IARU_FD_R1_GENERIC, 0, "DL1XYZ/P", "001",
         {{"F5ABC/P", B20, CW, 140255, "599001", 0},
          {"G4ABC", B20, CW, 140300, "599002", 4},
          {"JA1ABC/P", B40, CW, 70250, "599003", 9}},
         36},
    };
}

using WestEuGolden = WestEuLog;

TEST_F(WestEuGolden, EachRuleSetWritesItsCabrilloAdifAndTextFiles)
{
    CONTESTCFG_setWorkingConditionsRunner([](const std::string&) { return std::string("TS-590 100 W\nDipole 20 m\n\nVertical 15 m"); });
    const std::vector<int> textFields = {0, 1, 7, 8, 10, 9, 17, 12, 18, 19, 46, 24, 25, 45, 26, 31, 13};
    for (const WestEuFamilyLog& f : westEuFamilyLogs()) {
        SCOPED_TRACE(f.name);
        Station s;
        s.call = f.call;
        s.sent = f.sent;
        s.contest = f.contest;
        s.modeCategory = f.modeCategory;
        openPatched(s, f.qsos, {}, std::string(f.name) + ".qx4");
        EXPECT_EQ(score(), f.score);
        const std::string base = dir.file(f.name);
        tagADIF_OPTIONS adif;
        tagCABRILLO_OPTIONS cabrillo;
        cabrillo.bCertificate = 1;
        tagTEXT_OPTIONS text {&textFields, 0, 0};
        MAKELOG_do(base, MAKELOG_CABRILLO | MAKELOG_ADIF | MAKELOG_TEXT, &adif, nullptr, nullptr, &cabrillo, &text,
                   nullptr, nullptr);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
        for (const char* ext : {".log", ".adi", ".txt"})
            qxtest::expectGoldenFile(base + ext, std::string(f.name) + ext);
        const std::string written = qxtest::readFile(base + ".log");
        EXPECT_NE(written.find("CLAIMED-SCORE: " + std::to_string(f.score) + "\r\n"), std::string::npos);
        const bool ref = f.contest == QX_CONTEST_REF_HF;
        EXPECT_EQ(written.find("RIG: TS-590 100 W\r\nRIG: Dipole 20 m\r\nRIG: \r\nRIG: Vertical 15 m\r\n") !=
                      std::string::npos,
                  ref);
        LOG_openLog("", 1);
    }
    // A cancelled dialog (an empty text) gives no "RIG:" line.
    CONTESTCFG_setWorkingConditionsRunner([](const std::string&) { return std::string(); });
    Station s;
    s.contest = QX_CONTEST_REF_HF;
    s.sent = "75";
    openPatched(s, westEuFamilyLogs()[0].qsos, {}, "ref_empty.qx4");
    tagCABRILLO_OPTIONS cabrillo;
    MAKELOG_do(dir.file("ref_empty"), MAKELOG_CABRILLO, nullptr, nullptr, nullptr, &cabrillo, nullptr, nullptr,
               nullptr);
    EXPECT_EQ(qxtest::readFile(dir.file("ref_empty.log")).find("RIG:"), std::string::npos);
    CONTESTCFG_setWorkingConditionsRunner(nullptr);
}

} // namespace
