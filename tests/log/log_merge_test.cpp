// Merging three stations' copies of one CQ WW log on disk: every QSO once in the master,
// sorted by time, its header kept and its old bytes in the ".BAK"; the conflicts between
// differing copies in "<master>.merge", by time and by station, appended merge after
// merge; and the files that must not be read or written.
#include "housekeeping_fixture.h"

#include "log/housekeeping/log_merge.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace housekeeping;

namespace {

// Shared identities (unique id, log id 7, station name), missing QSOs, a copy stamped
// seconds later within the same minute, a copy a minute later, a band changed.
const Rec a1 {"DL1AB", 0, 1, kStart, "STN1"};
const Rec a2 {"K1ZZ", 0, 2, kStart + 120, "STN1"};
const Rec a3 {"JA1XY", 0, 1, kStart + 60, "STN2", 5, "25"};
const Rec a4 {"G3ABC", 0, 3, kStart + 300, "STN1"};
const Rec b2 {"K1ZZ", 0, 2, kStart + 170, "STN1"};         // a2 50 s later: same minute
const Rec b4 {"VK2AB", 0, 2, kStart + 240, "STN2", 5, "30"}; // not in the master
const Rec b5 {"G3ABC", 0, 3, kStart + 360, "STN1"};        // a4 a minute later
const Rec c2 {"PY2AA", 0, 1, kStart + 180, "STN3", 5, "11"}; // only in C
const Rec c0 {"ZZ0ZZ", 0, 9, 0, "STN3"};                   // never stored: ignored
const Rec c4 {"VK2AB", 0, 2, kStart + 240, "STN2", 7, "30"}; // b4 on another band

const std::string kConflictA4 = "QSO: STN1       2025/11/28 00:05    20   CW G3ABC          599        59914       [MASTER]\n"
                                "QSO: STN1       2025/11/28 00:06    20   CW G3ABC          599        59914       [B.qx4]\n"
                                "\n";
const std::string kConflictB4 = "QSO: STN2       2025/11/28 00:04    20   CW VK2AB          599        59930       [MASTER]\n"
                                "QSO: STN2       2025/11/28 00:04    15   CW VK2AB          599        59930       [C.qx4]\n"
                                "\n";

struct MergeLogs : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string a = dir.file("A.qx4"), b = dir.file("B.qx4"), c = dir.file("C.qx4");

    void writeStations()
    {
        qxtest::writeFile(a, logOf({a1, a2, a3, a4}));
        qxtest::writeFile(b, logOf({a1, b2, a3, b4, b5}, lifecycle::cqwwHeader("F5XYZ", "JN18AA")));
        qxtest::writeFile(c, logOf({b5, c2, c0, c4}));
    }
};

} // namespace

TEST_F(MergeLogs, EveryQsoOnceSortedByTimeAndConflictsByTimeThenByStation)
{
    writeStations();
    const std::string oldMaster = qxtest::readFile(a);
    CLogMerge merge;
    int steps = 0;
    ASSERT_TRUE(merge.Run({a, b, c}, [&steps] { ++steps; }));
    EXPECT_EQ(steps, 3 + 2);

    // The kept copy of each QSO is the one met first; the header is the master's own.
    EXPECT_EQ(qxtest::readFile(a), logOf({a1, a3, a2, c2, b4, a4}));
    EXPECT_EQ(qxtest::readFile(dir.file("A.BAK")), oldMaster);
    EXPECT_EQ(merge.ConflictsFilePath(), dir.file("A.merge"));
    EXPECT_EQ(qxtest::readFile(dir.file("A.merge")), "Conflicts ordered by time\n\n" + kConflictB4 + kConflictA4 +
                                                         "Conflicts ordered by station\n\n" + kConflictA4 + kConflictB4);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Merging log reveals one or more conflicts,\n which were consigned in the file\n" + dir.file("A.merge"));

    // A second merge of the same master appends its own blocks; the master stays the same.
    const std::string merged = qxtest::readFile(a);
    const std::string firstBlocks = qxtest::readFile(dir.file("A.merge"));
    ASSERT_TRUE(CLogMerge().Run({a, b, c}));
    EXPECT_EQ(qxtest::readFile(a), merged);
    EXPECT_EQ(qxtest::readFile(dir.file("A.merge")), firstBlocks + firstBlocks);
}

TEST_F(MergeLogs, IdenticalCopiesGiveNoConflictAndNoFile)
{
    qxtest::writeFile(a, logOf({a2, a1}));
    qxtest::writeFile(b, logOf({a1, b2}));
    ASSERT_TRUE(CLogMerge().Run({a, b}));
    EXPECT_EQ(qxtest::readFile(a), logOf({a1, a2}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("A.merge")));
    EXPECT_TRUE(boxes.boxes.empty());
}

// A master alone is sorted by time; two of its records with one identity leave one QSO
// and a conflict, and the file holds exactly the header and the merged records.
TEST_F(MergeLogs, MasterAloneIsSortedAndShortenedToItsQsos)
{
    qxtest::writeFile(a, logOf({a4, a1, b5, a2}));
    CLogMerge merge;
    ASSERT_TRUE(merge.Run({a}));
    EXPECT_EQ(qxtest::readFile(a), logOf({a1, a2, a4}));
    ASSERT_EQ(merge.Conflicts().size(), 1u);
    EXPECT_EQ(merge.Conflicts()[0].fileName, "A.qx4");
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// Ties of time are broken by serial number sent, callsign, band and mode; equal keys keep
// the order they were read in.
TEST_F(MergeLogs, SortKeysAfterTheTime)
{
    Rec x1 {"W1AW", 0, 11, kStart, "STN1", 9};
    Rec x2 {"W1AW", 0, 12, kStart, "STN1", 7};
    Rec x3 {"K1ZZ", 0, 13, kStart, "STN1", 9};
    Rec x4 {"K1ZZ", 0, 14, kStart, "STN1", 9};
    std::string bytes = logOf({x1, x2, x3, x4});
    lifecycle::putValue<int32_t>(bytes, kHeader + 0 * kRecord, 2); // x1 sent serial 2
    qxtest::writeFile(a, bytes);
    ASSERT_TRUE(CLogMerge().Run({a}));
    const std::vector<std::string> records = recordsOf(qxtest::readFile(a));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0], recordOf(x3));
    EXPECT_EQ(records[1], recordOf(x4));
    EXPECT_EQ(records[2], recordOf(x2));
    EXPECT_EQ(records[3], bytes.substr(kHeader, kRecord));
}

// A master that is not a log of this version is refused by name before anything is
// copied or written; another such file stops the reading there, as an unreadable one does.
TEST_F(MergeLogs, FilesOfOtherVersionsAreRefusedByName)
{
    writeStations();
    std::string v3 = qxtest::readFile(b);
    lifecycle::putText(v3, 0, "3.50.0\0\0\0\0");
    const std::string old = dir.file("old.qx4");
    qxtest::writeFile(old, v3);

    EXPECT_FALSE(CLogMerge().Run({old, a}));
    EXPECT_EQ(qxtest::readFile(old), v3);
    EXPECT_FALSE(std::filesystem::exists(dir.file("old.BAK")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find(old + "\n\nis not a log of this version"), std::string::npos);

    boxes.boxes.clear();
    ASSERT_TRUE(CLogMerge().Run({a, old, c}));
    EXPECT_EQ(qxtest::readFile(a), logOf({a1, a3, a2, a4}));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_NE(boxes.boxes[0].text.find(old), std::string::npos);
    EXPECT_EQ(boxes.boxes[1].text, "Unexpected error in CMergeDlg::OnOK()");
}

// The merged master cannot be written (its temporary name is too long): the master stays
// as it was, with its ".BAK" made, and the failure is told.
TEST_F(MergeLogs, FailedRewriteLeavesTheMasterUntouched)
{
    writeStations();
    const std::string master = dir.file("L." + std::string(248, 'x'));
    const std::string old = qxtest::readFile(a);
    qxtest::writeFile(master, old);
    EXPECT_FALSE(CLogMerge().Run({master, b, c}));
    EXPECT_EQ(qxtest::readFile(master), old);
    EXPECT_EQ(qxtest::readFile(dir.file("L.BAK")), old);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "[CMergeDlg::OnOK]\nProblem opening file, cause:\nFile name too long\n\n" + master);
}
