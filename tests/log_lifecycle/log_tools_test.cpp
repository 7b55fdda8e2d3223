/*
 * Checks the log tools on three levels: comparing two QSO records, building names from a header
 * and patterns, and describing an open log. The first two tests work on zeroed structures filled
 * by hand and open no log. The last writes a log file and opens it first, because the title and
 * worked-bands calls take no log argument.
 */
#include "cqww_log_fixture.h"

#include "log/store/log_header.h"
#include "log/log_tools.h"

#include <unistd.h>

using namespace lifecycle;

TEST(LogTools, QsoDiffersOnlyInTheMembersAnEditOrThePeersChange)
{
    tagQSO_v4 a {};
    std::strcpy(a.szLoggedCall, "DL1AB");
    struct Case {
        const char* what;
        void (*change)(tagQSO_v4&);
        int differs;
    };
    // The last row writes index 10, past the terminator of "DL1AB" at index 5, so a plain byte
    // comparison of the records would fail it.
    const Case cases[] = {
        {"call", [](tagQSO_v4& q) { q.szLoggedCall[0] = 'K'; }, 1},
        {"time", [](tagQSO_v4& q) { q.lgmtTime = 5; }, 1},
        {"flags", [](tagQSO_v4& q) { q.dwFlags = 1; }, 1},
        {"operator", [](tagQSO_v4& q) { q.szOperator[0] = 'X'; }, 1},
        {"log id", [](tagQSO_v4& q) { q.wLogId = 2; }, 1},
        {"misc info 2", [](tagQSO_v4& q) { q.szMiscInfo2[0] = 'X'; }, 1},
        {"points", [](tagQSO_v4& q) { q.nPoints = 3; }, 0},
        {"entity", [](tagQSO_v4& q) { q.nEntity = 3; }, 0},
        {"carets", [](tagQSO_v4& q) { q.abyCaret[2] = 3; }, 0},
        {"guessed", [](tagQSO_v4& q) { q.dwGuessed = 3; }, 0},
        {"bytes after the text", [](tagQSO_v4& q) { q.szLoggedCall[10] = 'Z'; }, 0},
    };
    for (const Case& c : cases) {
        tagQSO_v4 b = a;
        c.change(b);
        EXPECT_EQ(TOOLS_qsoDiffers(&a, &b), c.differs) << c.what;
    }
    EXPECT_EQ(TOOLS_qsoDiffers(&a, &a), 0);
}

TEST(LogTools, FileNamesFromTheirPatterns)
{
    tagLOG_HEADER h {};
    std::strcpy(h.szMyCall, "F/QQ1XYZ");
    std::strcpy(h.szStationName, "STN1");
    h.nContestId = 400;
    h.nModeCategoryId = 2;
    std::string file = "unchanged", folder = "unchanged";
    TOOLS_formatFileName(nullptr, file, folder, "%C", "%C");
    EXPECT_EQ(file, "unchanged");
    // The slash in F/QQ1XYZ cannot stay in a name: %L turns it into "_", %l into "-".
    TOOLS_formatFileName(&h, file, folder, "%C-%M_%S@%L", "%C_%l");
    EXPECT_EQ(file, "DXPED-HF-MIXED_STN1@F_QQ1XYZ.qx4");
    EXPECT_EQ(folder, "DXPED-HF_F-QQ1XYZ");
    h.nContestId = 200;
    TOOLS_formatFileName(&h, file, folder, "%C-%M", "%y");
    EXPECT_EQ(file, "CQ-WW-MIXED.qx4"); // the stem's trailing "-" goes
    const time_t now = time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    char year[8];
    // tm_year counts from 1900, so 2025 is 125 and gives "25".
    std::snprintf(year, sizeof year, "%02d", utc.tm_year % 100);
    EXPECT_EQ(folder, year);
}

TEST_F(LifecycleTest, TitleAndWorkedBandsOfTheOpenLog)
{
    // Bands 5, 9 and 3 come out as 20, 10 and 40; DL1AB's second QSO on band 5 adds nothing.
    std::vector<Qso> qsos = {{"DL1AB", 5, "14", kStart, 1}, {"DL1AB", 9, "14", kStart + 60, 2},
                             {"K1ZZ", 3, "05", kStart + 120, 3}, {"DL1AB", 5, "14", kStart + 180, 4}};
    qxtest::writeFile(path(), cqwwLog(qsos));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    std::string title;
    TOOLS_getLogTitle(title);
    EXPECT_EQ(title, "CQ WW DX CW 2025 @F5XYZ");

    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const bool written = TOOLS_writeWorkedBandsByCall();
    // Restored before the result is asserted, so a failed write cannot leave later tests in the
    // temporary directory.
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_TRUE(written);
    EXPECT_EQ(qxtest::readFile(path("WORKED_ZONES_BY_CALL.TXT")), "DL1AB 20 10\nK1ZZ 40\n");
}
