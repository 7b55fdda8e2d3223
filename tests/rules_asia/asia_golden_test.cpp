// One small log of each island and Asian rule set written as Cabrillo, ADIF and text files,
// byte for byte against files under tests/data/output (QX_UPDATE_GOLDEN=1 rewrites them;
// review the difference before committing). The claimed score in the Cabrillo file is
// the score of the summary.
#include "../rules_na/na_log_fixture.h"

#include "output/makelog.h"
#include "output/output_fields.h"
#include "rules/contest_ids.h"

#include <cstdlib>

namespace {

using namespace natest;

struct AsiaFamilyLog {
    const char* name;
    int contest, modeCategory;
    const char* call;
    const char* sent;
    std::vector<Qso> qsos;
    int score;
};

std::vector<AsiaFamilyLog> asiaFamilyLogs()
{
    return {
        // EI2AA 15, F5AA 2, EI2AA on 40 m 15: 32 x 2 references = 64.
        {"iota", QX_CONTEST_IOTA, 0, "DL1XYZ", "DX",
         {{"EI2AA", B20, CW, 140255, "599001", 0, "", 0, "EU115"},
          {"F5AA", B20, CW, 140300, "599002", 4},
          {"EI2AA", B40, CW, 70250, "599003", 9, "", 0, "EU115"}},
         64},
        // DL1ABC 3, BY1AA 1, W1AW on 10 m 6: 10 x 3 countries = 30.
        {"all_asian", QX_CONTEST_ALL_ASIAN, 0, "JA1XYZ", "45",
         {{"DL1ABC", B20, CW, 140255, "59940", 0},
          {"BY1AA", B20, CW, 140300, "59933", 4},
          {"W1AW", B10, CW, 280250, "59960", 9}},
         30},
        // JA1ABC 1 (13), JA2ABC on 80 m 2 (20): 3 x 2 = 6.
        {"jidx", QX_CONTEST_JIDX, 0, "DL1XYZ", "14",
         {{"JA1ABC", B20, CW, 140255, "59913", 0}, {"JA2ABC", B80, CW, 35250, "59920", 4}},
         6},
        // OH1AA 11: 13, K1ABC 30: 2: 15 x 2 ages = 30.
        {"yota", QX_CONTEST_YOTA, 0, "DL1XYZ", "30",
         {{"OH1AA", B20, CW, 140255, "59911", 0}, {"K1ABC", B20, CW, 140300, "59930", 4}},
         30},
    };
}

using AsiaGolden = NaLog;

TEST_F(AsiaGolden, EachRuleSetWritesItsCabrilloAdifAndTextFiles)
{
    qxtest::writeFile(QxApp().GetCountryFilesPath() + "IOTA.DAT", "EU-005 Great Britain\nEU-115 Ireland\n");
    qxtest::writeFile(QxApp().GetCountryFilesPath() + "CTY_OBL.DAT",
                      "Irkutsk: 18: 32: AS: 52.0: -104.0: -8.0: IR:\n    UA0S;\n");
    const std::vector<int> textFields = {0, 1, 7, 8, 10, 9, 17, 12, 18, 19, 46, 24, 25, 45, 26, 31, 13};
    for (const AsiaFamilyLog& f : asiaFamilyLogs()) {
        SCOPED_TRACE(f.name);
        Station s;
        s.call = f.call;
        s.sent = f.sent;
        s.contest = f.contest;
        s.modeCategory = f.modeCategory;
        openPatched(s, f.qsos, {}, std::string(f.name) + ".qx4");
        tagSUMMARY_CELL cell;
        for (int row = 0; RULES_getSummaryCell(row, 0, &cell, 0) >= 0; ++row)
            for (int column = 1; RULES_getSummaryCell(row, column, &cell, 0) >= 0; ++column) {
            }
        EXPECT_EQ(POINTS_getExtra(), f.score);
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
        EXPECT_NE(qxtest::readFile(base + ".log").find("CLAIMED-SCORE: " + std::to_string(f.score) + "\r\n"),
                  std::string::npos);
        LOG_openLog("", 1);
    }
}

} // namespace
