// The QSO storage: a whole log's block and the small blocks the entry line takes, records
// keeping their place and content, and a whole log's block serving the next log.
#include "log/store/qso_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t kWholeLog = 20000; // a block mapped on its own

void fill(tagQSO_v4* records, size_t count, uint32_t first)
{
    for (size_t i = 0; i < count; ++i) {
        std::memset(&records[i], 0, sizeof records[i]);
        records[i].dwUniqueID = first + uint32_t(i);
    }
}

} // namespace

TEST(QsoPool, RecordsKeepTheirPlaceAndAWholeLogsBlockServesTheNextLog)
{
    CQsoPool pool;
    tagQSO_v4* log = pool.Reserve(kWholeLog + 1);
    fill(log, kWholeLog, 1);
    pool.Commit(kWholeLog);
    tagQSO_v4* entry = pool.Allocate();
    EXPECT_EQ(entry, log + kWholeLog) << "the entry QSO right after the log";
    EXPECT_EQ(entry->dwUniqueID, 0u) << "allocated zeroed";
    std::vector<tagQSO_v4*> more;
    for (int i = 0; i < 5000; ++i)
        more.push_back(pool.Allocate()); // beyond the block: new blocks, the old records stay
    for (size_t i = 0; i < kWholeLog; ++i)
        ASSERT_EQ(log[i].dwUniqueID, i + 1);
    pool.Release(more[10]);
    EXPECT_EQ(pool.Allocate(), more[10]) << "a released record is taken again first";

    // The next log of about the same size finds the block in place; each record it is
    // given is written over, and an allocated one is zero again.
    pool.Clear();
    tagQSO_v4* next = pool.Reserve(kWholeLog - 100);
    EXPECT_EQ(next, log);
    fill(next, kWholeLog - 100, 50000);
    pool.Commit(kWholeLog - 100);
    tagQSO_v4* nextEntry = pool.Allocate();
    EXPECT_EQ(nextEntry->dwUniqueID, 0u);
    EXPECT_EQ(next[0].dwUniqueID, 50000u);

    // A log far smaller does not keep the big block resident, nor does a larger one fit it.
    pool.Clear();
    tagQSO_v4* small = pool.Reserve(kWholeLog / 3);
    fill(small, kWholeLog / 3, 7);
    pool.Commit(kWholeLog / 3);
    EXPECT_EQ(small[kWholeLog / 3 - 1].dwUniqueID, 7 + kWholeLog / 3 - 1);
    pool.Clear();
    tagQSO_v4* large = pool.Reserve(3 * kWholeLog);
    fill(large, 3 * kWholeLog, 1);
    pool.Commit(3 * kWholeLog);
    EXPECT_EQ(large[3 * kWholeLog - 1].dwUniqueID, 3 * kWholeLog);
}

// The block made ahead on its own thread is the one the log's read is given; one made for
// a log never read (an opening that failed) is freed or serves later, never lost in use.
TEST(QsoPool, ABlockPreparedAheadServesTheReadAndOneNeverTakenIsSafe)
{
    CQsoPool pool;
    pool.Prepare(kWholeLog + 1);
    pool.Clear(); // a read clears the pool before it reserves
    tagQSO_v4* log = pool.Reserve(kWholeLog + 1);
    fill(log, kWholeLog, 1);
    pool.Commit(kWholeLog);
    EXPECT_EQ(pool.Allocate(), log + kWholeLog);
    EXPECT_EQ(log[kWholeLog - 1].dwUniqueID, kWholeLog);

    // Asked again for a log the kept block serves: nothing new is made.
    pool.Clear();
    pool.Prepare(kWholeLog - 100);
    EXPECT_EQ(pool.Reserve(kWholeLog - 100), log);

    // A larger log's block prepared, then the opening fails before the read; a small log
    // read next; the pool ends with a block still being made.
    pool.Clear();
    pool.Prepare(3 * kWholeLog);
    pool.Clear();
    tagQSO_v4* small = pool.Reserve(100);
    fill(small, 100, 9);
    pool.Commit(100);
    EXPECT_EQ(small[99].dwUniqueID, 108u);
    CQsoPool ending;
    ending.Prepare(kWholeLog);
}
