// The sequence registry and the run lists of announcements, over records of our own: the
// numbering, a slot keeping its first QSO, a record leaving the log, the own numbering's
// error reported once, and run lists split over several announcements, with the
// corrections of the QSOs each covers.
#include "log/store/edit_stamp.h"
#include "network/qso_wire.h"
#include "log/store/qso_record.h"
#include "network/log_sync.h"
#include "network/sequence_id.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

struct SequenceRegistry : ::testing::Test {
    qxtest::MessageBoxRecorder boxes;
    std::deque<tagQSO_v4> records;

    void SetUp() override { SYNC_init("STN1", 7); }
    void TearDown() override { SYNC_free(); }
    const tagQSO_v4* record()
    {
        records.emplace_back();
        return &records.back();
    }
};

TEST_F(SequenceRegistry, NumbersKeysAndKeepsTheFirstQsoOfASlot)
{
    EXPECT_EQ(SYNC_getOwnKey(), "STN1@7");
    // Storing a new QSO locally on an empty key gives it number 1, then 2.
    EXPECT_EQ(SYNC_registerQso("STN1", 7, record(), 0), 1u);
    EXPECT_EQ(SYNC_registerQso("STN1", 7, record(), 0), 2u);
    EXPECT_EQ(SYNC_findStationKey("STN1@7"), 1);

    const tagQSO_v4* first = record();
    EXPECT_EQ(SYNC_registerQso("STN2", 3, first, 7), 7u);
    EXPECT_EQ(SYNC_registerQso("STN2", 3, record(), 7), 7u);
    EXPECT_EQ(SYNC_findQso("STN2@3", 7, -1), first);
    EXPECT_EQ(SYNC_findQso("STN2", 7, 3), first);
    EXPECT_EQ(SYNC_getLastSequence("STN2", 3), 7u);
    const auto keys = SYNC_listKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].key, "STN2@3");
    EXPECT_EQ(keys[1].count, 1u) << "the second QSO under number 7 is not counted";
    EXPECT_EQ(SYNC_findStationKey("STN2@3"), 0) << "received, not numbered here";

    // Numbers from frames: below 1, beyond the array, unknown keys find nothing.
    for (int64_t n : {int64_t(-1), int64_t(0), int64_t(8), int64_t(1) << 40})
        EXPECT_EQ(SYNC_findQso("STN2@3", n, -1), nullptr) << n;
    EXPECT_EQ(SYNC_findQso("NOBODY@1", 1, -1), nullptr);

    // A record leaving the log empties its slot.
    SYNC_forgetQso(first);
    EXPECT_EQ(SYNC_findQso("STN2@3", 7, -1), nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
}

// A whole log's records, announced first, then many of them leaving in a scattered
// order: each one empties its own slot and no other.
TEST_F(SequenceRegistry, ManyRecordsLeaveEachItsOwnSlot)
{
    constexpr uint32_t kQsos = 20000;
    SYNC_expectQsos(kQsos / 2); // fewer than come: the room grows
    std::vector<const tagQSO_v4*> held(kQsos + 1, nullptr);
    for (uint32_t n = 1; n <= kQsos; ++n) {
        held[n] = record();
        ASSERT_EQ(SYNC_registerQso(n % 3 ? "STN3" : "STN4", 7, held[n], n), n);
    }
    for (uint32_t n = 1; n <= kQsos; ++n)
        if (n % 7 == 0 || n % 11 == 3) {
            SYNC_forgetQso(held[n]);
            SYNC_forgetQso(held[n]); // a second time: nothing left to empty
            held[n] = nullptr;
        }
    for (uint32_t n = 1; n <= kQsos; ++n)
        ASSERT_EQ(SYNC_findQso(n % 3 ? "STN3@7" : "STN4@7", n, -1), held[n]) << n;
    // The emptied numbers take new records again, which leave as well.
    for (uint32_t n = 7; n <= kQsos; n += 7) {
        held[n] = record();
        SYNC_registerQso(n % 3 ? "STN3" : "STN4", 7, held[n], n);
    }
    for (uint32_t n = 7; n <= kQsos; n += 7)
        ASSERT_EQ(SYNC_findQso(n % 3 ? "STN3@7" : "STN4@7", n, -1), held[n]) << n;
    for (uint32_t n = 14; n <= kQsos; n += 14)
        SYNC_forgetQso(held[n]);
    for (uint32_t n = 7; n <= kQsos; n += 7)
        ASSERT_EQ(SYNC_findQso(n % 3 ? "STN3@7" : "STN4@7", n, -1), n % 14 ? held[n] : nullptr) << n;
    EXPECT_TRUE(boxes.boxes.empty());
}

// Records side by side as a log's block holds them, more than were expected, with records
// elsewhere in between: each one, in the expected room or past it, empties its own slot.
TEST_F(SequenceRegistry, RecordsOfABlockLeaveEachItsOwnSlot)
{
    constexpr uint32_t kQsos = 3000;
    std::vector<tagQSO_v4> block(kQsos + 1);
    SYNC_expectQsos(kQsos / 2);
    std::vector<const tagQSO_v4*> held(kQsos + 1, nullptr);
    for (uint32_t n = 1; n <= kQsos; ++n) {
        held[n] = n % 5 == 0 ? record() : &block[n];
        ASSERT_EQ(SYNC_registerQso("STN3", 7, held[n], n), n);
    }
    for (uint32_t n = 1; n <= kQsos; n += 3) {
        SYNC_forgetQso(held[n]);
        held[n] = nullptr;
    }
    SYNC_forgetQso(&block[0]); // never registered: nothing to empty
    for (uint32_t n = 1; n <= kQsos; ++n)
        ASSERT_EQ(SYNC_findQso("STN3@7", n, -1), held[n]) << n;
    // A new log opening forgets the records of the last.
    SYNC_init("STN1", 7);
    SYNC_forgetQso(&block[2]);
    EXPECT_EQ(SYNC_findQso("STN3@7", 2, -1), nullptr);
}

TEST_F(SequenceRegistry, AGapOrDuplicateInTheOwnNumberingIsReportedOnce)
{
    SYNC_registerQso("STN1", 7, record(), 1);
    SYNC_registerQso("STN1", 7, record(), 3); // 2 is missing
    SYNC_registerQso("STN1", 7, record(), 3);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "An error of synchronization was detected in the LOG.\nThis machine will not be able "
                                   "to serve the external requests of synchronization.");
    EXPECT_EQ(SYNC_isErrorShown(), 1);
    // Another station's numbering, or an earlier log id of this one, is not checked.
    SYNC_registerQso("STN2", 7, record(), 5);
    SYNC_registerQso("STN1", 6, record(), 9);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    // A new log opening checks again.
    SYNC_init("STN1", 8);
    EXPECT_EQ(SYNC_isErrorShown(), 0);
}

TEST_F(SequenceRegistry, RunListsCoverTheArrayAndContinueWhereTheyStopped)
{
    // 1..30 with 5 and 6 missing.
    for (uint32_t n = 1; n <= 30; ++n)
        if (n != 5 && n != 6)
            SYNC_registerQso("STN2", 3, record(), n);
    std::string text;
    EXPECT_EQ(SYNC_buildRunList("STN2@3", 0, text), 0);
    EXPECT_EQ(text, "1 1 4-2-24");
    EXPECT_EQ(SYNC_buildRunList("NOBODY@1", 0, text), -1);

    // Alternating held and missing numbers: each announcement stays short and the next
    // starts where the last stopped, with that number's own state.
    for (uint32_t n = 1; n <= 400; n += 2)
        SYNC_registerQso("STN3", 1, record(), n);
    int continuation = 1;
    uint32_t covered = 0;
    int announcements = 0;
    while (true) {
        const int start = continuation;
        continuation = SYNC_buildRunList("STN3@1", continuation, text);
        ASSERT_GE(continuation, 0);
        ++announcements;
        EXPECT_LE(text.size(), 60u) << text;
        ASSERT_EQ(text.rfind(std::to_string(start) + (start % 2 ? " 1 " : " 0 "), 0), 0u) << text;
        // Sum of the runs: the numbers this announcement covers.
        const std::string runs = text.substr(text.find(' ', text.find(' ') + 1) + 1);
        for (size_t p = 0; p < runs.size();) {
            const size_t dash = runs.find('-', p);
            covered += uint32_t(std::stoul(runs.substr(p, dash - p)));
            p = dash == std::string::npos ? runs.size() : dash + 1;
        }
        if (continuation == 0)
            break;
        EXPECT_EQ(uint32_t(continuation), covered + 1);
    }
    EXPECT_GT(announcements, 3);
    EXPECT_EQ(covered, 399u);
}

TEST_F(SequenceRegistry, AnnouncementsTellTheCorrectionsOfTheQsosTheyCover)
{
    // 1..300 held, every third corrected: far more corrections than one announcement tells.
    std::vector<uint32_t> stamps(301, 0);
    for (uint32_t n = 1; n <= 300; ++n) {
        records.emplace_back();
        if (n % 3 == 0)
            records.back().dwEditStamp = stamps[n] = (n % 7 + 1) << QSO_EDIT_STAMP_COUNT_SHIFT | (n & 0xFF);
        SYNC_registerQso("STN2", 3, &records.back(), n);
    }
    int continuation = 1;
    uint32_t covered = 0, told = 0;
    int announcements = 0;
    do {
        std::string text;
        const int start = continuation;
        continuation = SYNC_buildRunList("STN2@3", continuation, text);
        ASSERT_GE(continuation, 0);
        ++announcements;
        // "start 1 runs/number.stamp,...": one token of runs and corrections, short enough
        // for the field a receiver reads it into.
        ASSERT_EQ(text.rfind(std::to_string(start) + " 1 ", 0), 0u) << text;
        const std::string token = text.substr(text.find(' ', text.find(' ') + 1) + 1);
        EXPECT_LE(token.size(), 200u) << text;
        const size_t mark = token.find(SYNC_EDIT_LIST_MARK);
        ASSERT_NE(mark, std::string::npos) << text;
        const uint32_t length = uint32_t(std::stoul(token.substr(0, mark)));
        // Every corrected QSO the runs cover is told, with its stamp, and no other.
        std::vector<std::string> expected;
        for (uint32_t n = uint32_t(start); n < uint32_t(start) + length; ++n)
            if (stamps[n])
                expected.push_back(QSOWIRE_toldStamp(n, records[n - 1]));
        std::string joined;
        for (const std::string& e : expected)
            joined += (joined.empty() ? "" : ",") + e;
        EXPECT_EQ(token.substr(mark + 1), joined) << text;
        told += uint32_t(expected.size());
        covered += length;
        if (continuation) {
            EXPECT_EQ(uint32_t(continuation), covered + 1);
        }
    } while (continuation != 0);
    EXPECT_GT(announcements, 3);
    EXPECT_EQ(covered, 300u);
    EXPECT_EQ(told, 100u);
}

} // namespace
