// One small log of each North-American rule set written as Cabrillo, ADIF and text files,
// byte for byte against files under tests/data/output (QX_UPDATE_GOLDEN=1 rewrites them;
// review the difference before committing). The claimed score in the Cabrillo file is
// the score of the summary.
#include "na_log_fixture.h"

#include "output/makelog.h"
#include "output/output_fields.h"
#include "rules/contest_ids.h"

#include <cstdlib>

namespace {

using namespace natest;


// One row of the table. The name does triple duty: trace label, name of the .qx4 log, and base
// name of the expected files, so it has to be unique, and renaming a row means renaming its three
// expected files.
struct NaFamilyLog {
    const char* name;
    int contest, modeCategory;
    const char* call;
    const char* sent;
    // Order matters, because patches address a QSO by its index here. Frequencies are in units of
    // 100 Hz: 70740 is 7.074 MHz.
    std::vector<Qso> qsos;
    // Written over the finished log bytes, at offsets counted from the start of the header (qso
    // -1) or of the QSO's own record.
    std::vector<Patch> patches;
    int score;
    // Last and defaulted, so a row may stop at its score. Only arrl_fd sets it: CW 2 + SSB 1 + FT8
    // 2 = 5 points, doubled to 10.
    int power = 0;
};

std::vector<NaFamilyLog> naFamilyLogs()
{
    // Sweepstakes counts a station once whatever the band, so the second W1AW adds nothing: 3 QSOs
    // x 2 points x 3 sections = 18. In arrl_ru W1AW repeats on the same band: 3 points x 3
    // multipliers = 9. In rac, 10 + 20 + 2 = 32 points x 2 provinces = 64.
    return {
        {"arrl_ss", QX_CONTEST_ARRL_SWEEPSTAKES, 0, "K1ABC", "CT",
         {{"W1AW", B20, CW, 140255, "CT", 0, "", 0, "72"},
          {"K2AA", B40, CW, 70250, "ENY", 4, "", 0, "88"},
          {"W1AW", B40, CW, 70260, "CT", 9, "", 0, "72"},
          {"VE3AA", B20, CW, 140350, "ONE", 15, "", 0, "65"}},
         {precedence(0, "A"), precedence(1, "B"), precedence(2, "A"), precedence(3, "M"), {-1, 9087, "72"},
          {0, 61, "12"}, {1, 61, "345"}, {2, 61, "12"}, {3, 61, "7"}},
         18},
        {"arrl_fd", QX_CONTEST_ARRL_FD, 2, "K1ABC", "EMA",
         {{"W1AW", B20, CW, 140255, "1D", 0, "", 0, "CT"},
          {"W1AW", B20, SSB, 142500, "1D", 4, "", 0, "CT"},
          {"K2AA", B40, FT8, 70740, "3A", 9, "", 0, "ENY"}},
         {fieldDayClass("2A")},
         10, 1},
        {"arrl_ru", QX_CONTEST_ARRL_RU, 3, "K1ABC", "CT",
         {{"W1AW", B20, RTTY, 140855, "599CT", 0},
          {"DL1AB", B20, RTTY, 140900, "599001", 4},
          {"VE3AA", B40, RTTY, 70850, "599ON", 9},
          {"W1AW", B20, RTTY, 140860, "599CT", 15}},
         {},
         9},
        {"naqp", QX_CONTEST_NAQP, 0, "K1ABC", "BOB CT",
         {{"W1AW", B20, CW, 140255, "CT", 0, "", 0, "HIRAM"},
          {"XE1AA", B20, CW, 140300, "XE", 4, "", 0, "JUAN"},
          {"VE3AA", B40, CW, 70250, "ON", 9, "", 0, "JOE"}},
         {},
         9},
        {"na_sprint", QX_CONTEST_NA_SPRINT, 0, "K1ABC", "BOB CT",
         {{"W1AW", B20, CW, 140255, "CT", 0, "", 0, "HIRAM"},
          {"VE3AA", B40, CW, 70250, "ON", 4, "", 0, "JOE"},
          {"XE1AA", B80, CW, 35250, "XE", 9, "", 0, "JUAN"}},
         {},
         9},
        {"rac", QX_CONTEST_RAC_DAY, 2, "VE3XYZ", "ON",
         {{"VE3AAA", B20, CW, 140255, "599ON", 0},
          {"VE7RAC", B20, SSB, 142500, "59BC", 4},
          {"K1ABC", B20, CW, 140300, "599001", 9}},
         {},
         64},
        {"tx_qp", QX_CONTEST_QP_TX, 0, "N5XYZ", "BRA",
         {{"DL1ABC", B20, CW, 140255, "599DX", 0},
          {"W1AW", B20, CW, 140300, "599CT", 4},
          {"K5ABC", B40, CW, 70250, "599DAL", 9}},
         {},
         27},
    };
}

using NaGolden = NaLog;

TEST_F(NaGolden, EachRuleSetWritesItsCabrilloAdifAndTextFiles)
{
    const std::vector<int> textFields = {0, 1, 7, 8, 10, 9, 17, 12, 18, 19, 46, 24, 25, 45, 26, 31, 13};
    for (const NaFamilyLog& f : naFamilyLogs()) {
        SCOPED_TRACE(f.name);
        Station s;
        s.call = f.call;
        s.sent = f.sent;
        s.contest = f.contest;
        s.modeCategory = f.modeCategory;
        s.power = f.power;
        openPatched(s, f.qsos, f.patches, std::string(f.name) + ".qx4");
        tagSUMMARY_CELL cell;
        // The loops are run for their side effect: producing the cells in row order stores the
        // total that POINTS_getExtra returns below. A negative result ends a row or the table.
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
        // The message is evaluated only on failure, so front() is not called on an empty list.
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
        for (const char* ext : {".log", ".adi", ".txt"})
            qxtest::expectGoldenFile(base + ext, std::string(f.name) + ext);
        // Ties the file to the table's score even when the expected files are being rewritten. The
        // line end stops 9 from matching 90.
        EXPECT_NE(qxtest::readFile(base + ".log").find("CLAIMED-SCORE: " + std::to_string(f.score) + "\r\n"),
                  std::string::npos);
        LOG_openLog("", 1);
    }
}

} // namespace
