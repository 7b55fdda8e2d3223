#include "cqww_log_fixture.h"

#include "station/entry_state.h"
#include "log/file/log_accessors.h"
#include "log/log_recount.h"

#include <algorithm>
#include <iterator>

using namespace lifecycle;

namespace {

tagQSO_v4 remoteQso(const char* call, int64_t time, const char* station, uint32_t unique)
{
    tagQSO_v4 q {};
    std::strcpy(q.szLoggedCall, call);
    q.nBandID = 5;
    q.lgmtTime = time;
    std::strcpy(q.szTime, "00:00");
    std::strcpy(q.szRcvd, "59914");
    std::strcpy(q.szStationName, station);
    q.wLogId = 3;
    q.dwUniqueID = unique;
    q.dwFrequency = 140200;
    return q;
}

std::vector<std::string> calls()
{
    std::vector<std::string> out;
    for (int i = 0; i < LOG_getQsoCount(); ++i)
        out.push_back(LOG_getQso(i)->szLoggedCall);
    return out;
}

} // namespace

TEST_F(LifecycleTest, ReceivedQsosLandInTimeAndSequenceOrderAndTheCursorFollows)
{
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(10))); // one QSO a minute from kStart
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    ASSERT_EQ(LOG_getCursorIndex(), 10);

    tagQSO_v4 older = remoteQso("DL1AB", kStart + 60 * 4 + 30, "STN2", 5);
    ASSERT_EQ(LOG_addQso(&older, 0, 0), 1);
    EXPECT_STREQ(LOG_getQso(5)->szStationName, "STN2");
    EXPECT_EQ(LOG_getCursorIndex(), 11); // still on the entry QSO

    // The same station's earlier sequence number arrives later, with a later time: it
    // still goes before its successor.
    tagQSO_v4 earlierNumber = remoteQso("G3ABC", kStart + 60 * 6 + 30, "STN2", 3);
    ASSERT_EQ(LOG_addQso(&earlierNumber, 0, 0), 1);
    EXPECT_STREQ(LOG_getQso(5)->szLoggedCall, "G3ABC");
    EXPECT_STREQ(LOG_getQso(6)->szLoggedCall, "DL1AB");

    // Known already: not added again.
    EXPECT_EQ(LOG_addQso(&older, 0, 0), 0);
    EXPECT_EQ(LOG_getQsoCount(), 12);

    // Each insertion is on the disk when it returns: the file holds the order.
    EXPECT_EQ(LOG_getLowestChangedIndex(), -1);
    const std::vector<std::string> inMemory = calls();
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_EQ(calls(), inMemory);
}

// A station that joins late receives the log in one batch: its view shows the QSOs that
// arrived above the entry line at once, the entry line on the bottom row.
TEST_F(LifecycleTest, ALateJoinersViewFillsWithTheQsosItReceives)
{
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(0)));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    ASSERT_EQ(LOG_getCursorIndex(), 0);
    ASSERT_EQ(LOG_getCursorRow(), 0);
    const char* const received[] = {"DL1AB", "G3ABC", "F6XYZ", "EA3AAA", "OH2BH", "I2XYZ", "SM5AAA",
                                    "OK1AB", "PA3ABC", "ON4XYZ", "HB9AAA", "OE1XYZ"};
    LOG_beginReceivedBatch();
    for (uint32_t i = 0; i < std::size(received); ++i) {
        tagQSO_v4 q = remoteQso(received[i], kStart + 60 * int64_t(i), "STN2", i + 1);
        ASSERT_EQ(LOG_addQso(&q, 0, 0), 1);
    }
    LOG_endReceivedBatch();
    ASSERT_EQ(LOG_getQsoCount(), 12);
    EXPECT_EQ(LOG_getCursorIndex(), 12); // on the entry QSO
    // Ten rows: nine received QSOs and the entry line.
    EXPECT_EQ(LOG_getCursorRow(), 9);
    EXPECT_STREQ(LOG_getQso(LOG_getCursorIndex() - LOG_getCursorRow())->szLoggedCall, "EA3AAA");
}

TEST_F(LifecycleTest, BulkChangesShiftTimesAndReplaceOperators)
{
    std::vector<Qso> qsos = cqwwQsos(6);
    qsos[5].time = kStart + 23 * 3600 + 30 * 60; // 23:30
    qxtest::writeFile(path(), cqwwLog(qsos));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);

    tagTIME_SHIFT shift;
    shift.seconds = 3600;
    shift.first = 5;
    shift.local = true;
    EXPECT_EQ(LOG_applyTimeShift(shift), 1);
    EXPECT_EQ(LOG_getQso(5)->lgmtTime, kStart + 24 * 3600 + 30 * 60);
    EXPECT_STREQ(LOG_getQso(5)->szTime, "00:30");

    tagOPERATOR_CORRECTION correction;
    correction.newOperator = "F5ABCDEFG"; // longer than the field
    correction.first = 1;
    correction.last = 3;
    correction.local = true;
    EXPECT_EQ(LOG_applyOperatorCorrection(correction), 3);
    correction.oldOperator = "F5ABCDE";
    correction.newOperator = "";
    correction.first = 0;
    correction.last = -1;
    EXPECT_EQ(LOG_applyOperatorCorrection(correction), 3);

    // Both went to the file.
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_STREQ(LOG_getQso(5)->szTime, "00:30");
    for (int i = 0; i < LOG_getQsoCount(); ++i)
        EXPECT_STREQ(LOG_getQso(i)->szOperator, "");
}

TEST_F(LifecycleTest, DeletingTheLastQsoClearsTheRestoreCopyAndOthersFillIt)
{
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(4)));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    const std::string third = LOG_getQso(2)->szLoggedCall;
    LOG_deleteQso(1);
    EXPECT_EQ(std::string(LOG_getSavedEntry()->szLoggedCall), third);
    LOG_deleteQso(LOG_getQsoCount() - 1);
    EXPECT_EQ(LOG_getSavedEntry()->szLoggedCall[0], '\0');
    EXPECT_EQ(LOG_getQsoCount(), 2);
    EXPECT_EQ(LOG_getCursorIndex(), 2);
}

TEST_F(LifecycleTest, RemoteUpdatesFindTheirQsoByIdentity)
{
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(4)));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    tagQSO_v4 old = *LOG_getQso(2);
    tagQSO_v4 updated = old;
    std::strcpy(updated.szLoggedCall, "W1AW");
    LOG_applyRemoteUpdate(&old, &updated);
    EXPECT_STREQ(LOG_getQso(2)->szLoggedCall, "W1AW");
    // An identity that no longer matches is dropped.
    std::strcpy(updated.szLoggedCall, "K1ZZ");
    LOG_applyRemoteUpdate(&old, &updated);
    EXPECT_STREQ(LOG_getQso(2)->szLoggedCall, "W1AW");
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_STREQ(LOG_getQso(2)->szLoggedCall, "W1AW");
}

TEST_F(LifecycleTest, SerialNumbersFollowTheNumberingMode)
{
    qxtest::writeFile(path(), cqwwLog({}));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    LOG_getHeader()->nSerialMode = 3;
    LOG_getHeader()->nCategoryId = 3; // series told apart by station-flags bit 1
    struct Step {
        uint8_t stationFlags;
        int serial;
    };
    const Step steps[] = {{0, 1}, {2, 2}, {0, 3}, {2, 4}, {0, 5}, {0, 7}, {2, 6}};
    int64_t time = kStart;
    for (const Step& s : steps) {
        tagQSO_v4* entry = LOG_getQso(LOG_getQsoCount());
        entry->byStationFlags = s.stationFlags;
        EXPECT_EQ(LOG_getNextSerial(LOG_getQsoCount(), -1), s.serial);
        tagQSO_v4 q = remoteQso("DL1AB", time += 60, "STN1", 0);
        q.byStationFlags = s.stationFlags;
        q.nSerialSent = s.serial;
        ASSERT_EQ(LOG_addQso(&q, 1, 1), 1);
    }
}
