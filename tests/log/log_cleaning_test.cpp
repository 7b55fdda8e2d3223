// Cleaning log files on disk: what each choice leaves out or changes, in the old order
// with the header unchanged, the counts and the report; the ".BAK" copy of the old file;
// and the failures that must leave the log as it was.
#include "housekeeping_fixture.h"

#include "foundation/file_utils.h"
#include "log/housekeeping/log_cleaning.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace housekeeping;

namespace {

// Own call F5XYZ. The overlaps of the choices: an own-call dupe, an own-call 0-point QSO,
// /QRP suffixes of several lengths and cases.
const std::vector<Rec> kLog = {
    {"DL1AB"},                                    // 0 kept by every choice
    {"F5XYZ", QSO_FLAG_DUPE, 2},                   // 1 with myself and a dupe
    {"K1ZZ", QSO_FLAG_DUPE, 3},                    // 2 dupe
    {"F5XYZ", QSO_FLAG_NOT_COUNTED, 4},            // 3 with myself, 0 points
    {"XQ1ZZ", QSO_FLAG_NOT_COUNTED, 5},            // 4 0 points
    {"DL1ABC/QRP", 0, 6},                          // 5 loses /QRP
    {"G3ABC/QRP", QSO_FLAG_NOT_COUNTED, 7},        // 6 0 points; 9 characters: keeps 5
    {"AB/QRP", 0, 8},                              // 7 exactly 6 characters: stays
    {"G3ABC/qrp", 0, 9},                           // 8 lower case: stays
    {"F5XYZ/P", 0, 10},                            // 9 not the own call
};

struct CleanLog : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string log = dir.file("CQWW.qx4");

    // The expected file: the header and the chosen records of kLog, a call changed where
    // given.
    std::string expected(const std::vector<int>& kept, const std::map<int, std::string>& calls = {})
    {
        std::string bytes = lifecycle::cqwwHeader();
        for (int i : kept) {
            std::string r = recordOf(kLog[size_t(i)]);
            if (auto c = calls.find(i); c != calls.end()) {
                std::fill_n(r.begin() + offsetof(tagQSO_v4, szLoggedCall), 14, '\0');
                lifecycle::putText(r, offsetof(tagQSO_v4, szLoggedCall), c->second);
            }
            bytes += r;
        }
        return bytes;
    }
};

} // namespace

TEST_F(CleanLog, EachChoiceLeavesOutItsQsosInOrderCountsThemAndReports)
{
    struct Case {
        const char* name;
        tagCLEANLOG_CHOICES choices;
        std::vector<int> kept;
        std::map<int, std::string> calls;
        const char* report;
    };
    const std::map<int, std::string> stripped = {{5, "DL1ABC"}, {6, "G3ABC"}};
    const Case cases[] = {
        {"myself and dupes: an own-call dupe counts as myself", {1, 1, 0, 0}, {0, 4, 5, 6, 7, 8, 9}, {},
         "2 QSO with my own callsign deleted.\n"
         "1 duplicate QSO deleted.\n"
         "Would you like to load this file?"},
        {"myself alone", {0, 1, 0, 0}, {0, 2, 4, 5, 6, 7, 8, 9}, {},
         "2 QSO with my own callsign deleted.\nWould you like to load this file?"},
        {"0 points alone keeps the own-call 0-point QSO", {0, 0, 0, 1}, {0, 1, 2, 3, 5, 7, 8, 9}, {},
         "2 0 points QSO deleted.\nWould you like to load this file?"},
        {"/QRP alone", {0, 0, 1, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, stripped,
         "2 callsign(s) /QRP modified.\nWould you like to load this file?"},
        {"all four, the report in its order", {1, 1, 1, 1}, {0, 5, 7, 8, 9}, stripped,
         "2 QSO with my own callsign deleted.\n"
         "1 duplicate QSO deleted.\n"
         "2 0 points QSO deleted.\n"
         "1 callsign(s) /QRP modified.\n"
         "Would you like to load this file?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A partial record at the end is no QSO: it goes.
        const std::string old = logOf(kLog) + std::string(100, 'Z');
        qxtest::writeFile(log, old);
        tagCLEANLOG_COUNTS counts;
        ASSERT_TRUE(LOG_cleanLogFile(log, c.choices, counts));
        EXPECT_EQ(qxtest::readFile(log), expected(c.kept, c.calls));
        EXPECT_EQ(qxtest::readFile(dir.file("CQWW.BAK")), old);
        EXPECT_EQ(CLEANLOG_reportText(c.choices, counts), c.report);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    }
}

TEST_F(CleanLog, QrpChoiceWithNothingToChangeReportsZero)
{
    const std::string old = logOf({{"DL1AB"}, {"AB/QRP", 0, 2}});
    qxtest::writeFile(log, old);
    const tagCLEANLOG_CHOICES choices {0, 0, 1, 0};
    tagCLEANLOG_COUNTS counts;
    ASSERT_TRUE(LOG_cleanLogFile(log, choices, counts));
    EXPECT_EQ(qxtest::readFile(log), old);
    EXPECT_EQ(CLEANLOG_reportText(choices, counts), "0 callsign(s) /QRP modified.\nWould you like to load this file?");
}

TEST_F(CleanLog, NothingTickedDoesNothingAndCopiesNothing)
{
    const std::string old = logOf(kLog);
    qxtest::writeFile(log, old);
    tagCLEANLOG_COUNTS counts;
    EXPECT_FALSE(LOG_cleanLogFile(log, {}, counts));
    EXPECT_EQ(qxtest::readFile(log), old);
    EXPECT_FALSE(std::filesystem::exists(dir.file("CQWW.BAK")));
    EXPECT_TRUE(boxes.boxes.empty());
}

// Files that are not logs of this version are refused by name, never read as this layout.
TEST_F(CleanLog, OlderShortAndForeignFilesAreRefusedByName)
{
    std::string v3 = logOf(kLog);
    lifecycle::putText(v3, 0, "3.50.0\0\0\0\0");
    const std::string cases[] = {v3, std::string(500, '\0'), "hello, not a log\n" + std::string(kHeader, 'x')};
    for (const std::string& old : cases) {
        boxes.boxes.clear();
        qxtest::writeFile(log, old);
        tagCLEANLOG_COUNTS counts;
        EXPECT_FALSE(LOG_cleanLogFile(log, {1, 1, 1, 1}, counts));
        EXPECT_EQ(qxtest::readFile(log), old);
        EXPECT_FALSE(std::filesystem::exists(dir.file("CQWW.BAK")));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find(log), std::string::npos);
        EXPECT_NE(boxes.boxes[0].text.find("not a log of this version"), std::string::npos);
    }
    boxes.boxes.clear();
    tagCLEANLOG_COUNTS counts;
    EXPECT_FALSE(LOG_cleanLogFile(dir.file("missing.qx4"), {1, 0, 0, 0}, counts));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Error opening file " + dir.file("missing.qx4") + ".\n\nOperation canceled!");
}

// The ".BAK" copy fails (its temporary name is too long for the file system): the log is
// left alone, and the older ".BAK" beside it is neither used nor changed.
TEST_F(CleanLog, FailedBackupCopyStopsBeforeTheLogIsTouched)
{
    const std::string name(243, 'c'); // no extension: ".BAK" is appended
    const std::string path = dir.file(name);
    const std::string old = logOf(kLog);
    const std::string olderBackup = logOf({{"OLD1"}});
    qxtest::writeFile(path, old);
    qxtest::writeFile(TOOLS_getBackupPath(path), olderBackup);
    tagCLEANLOG_COUNTS counts;
    EXPECT_FALSE(LOG_cleanLogFile(path, {1, 1, 1, 1}, counts));
    EXPECT_EQ(qxtest::readFile(path), old);
    EXPECT_EQ(qxtest::readFile(TOOLS_getBackupPath(path)), olderBackup);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("[TOOLS_copyFileToBackup]"), std::string::npos);
}

// The cleaned file cannot be made (its temporary name is too long, the ".BAK" name is
// short): the log stays byte for byte as it was and the failure is told.
TEST_F(CleanLog, FailedRewriteLeavesTheLogUntouched)
{
    const std::string path = dir.file("L." + std::string(248, 'x'));
    const std::string old = logOf(kLog);
    qxtest::writeFile(path, old);
    tagCLEANLOG_COUNTS counts;
    EXPECT_FALSE(LOG_cleanLogFile(path, {1, 1, 1, 1}, counts));
    EXPECT_EQ(qxtest::readFile(path), old);
    EXPECT_EQ(qxtest::readFile(dir.file("L.BAK")), old);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Error opening file " + path + ".\n\nOperation canceled!");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}
