#include "log/index/stats_data.h"
#include "log/index/stats_dxcc.h"

#include "index_test_log.h"

#include <gtest/gtest.h>

namespace {

TEST(StatsData, RowsCellsAndDays)
{
    CStatsData stats(2);
    EXPECT_EQ(stats.GetLastRow(), 47);
    stats.Add(0, 2, 5, 0, 1); // row 48 lies past two days
    EXPECT_EQ(stats.Get(48, -1, -1), 0);
    EXPECT_EQ(stats.GetCumulative(48, -1, -1), 0);

    stats.Add(5, 0, 5, 0, 1);
    stats.Add(5, 0, 5, 1, 1);
    stats.Add(7, 1, 3, 0, 2);
    struct Case {
        int row, band, mode, get, cumulative;
    };
    for (const Case& c : std::initializer_list<Case> {
             {5, -1, -1, 2, 2}, {5, 5, -1, 2, 2}, {5, -1, 0, 1, 1}, {5, 5, 1, 1, 1}, {5, 3, -1, 0, 0},
             {10, -1, -1, 0, 2}, {31, -1, -1, 2, 4}, {31, 3, 0, 2, 2}, {47, -1, 0, 0, 3}, {-1, -1, -1, 0, 0}}) {
        EXPECT_EQ(stats.Get(c.row, c.band, c.mode), c.get) << c.row << " " << c.band << " " << c.mode;
        EXPECT_EQ(stats.GetCumulative(c.row, c.band, c.mode), c.cumulative) << c.row << " " << c.band << " " << c.mode;
    }

    // Hours, days, bands and modes from damaged records are ignored, never written; a day
    // whose hours pass an int's range must not wrap around into the table (2^32 + 8 hours).
    for (auto [hour, day, band, mode] : std::initializer_list<std::array<int, 4>> {
             {-1, 0, 5, 0}, {24 * 400, 0, 5, 0}, {1, 0, 28, 0}, {1, 0, -7, 0}, {1, 0, 5, 8}, {1, 0, 5, -2}, {1, -3, 5, 0},
             {1, 178956971, 5, 0}, {1, 1378411436, 5, 0}, {1, -1378411436, 5, 0}})
        stats.Add(hour, day, band, mode, 100);
    EXPECT_EQ(stats.GetCumulative(47, -1, -1), 4);
    EXPECT_EQ(stats.Get(1, 28, -1), 0);

    stats.Remove(5, 0, 5, 1, 1);
    EXPECT_EQ(stats.Get(5, -1, -1), 1);
    stats.SetDays(20);
    EXPECT_EQ(stats.GetLastRow(), 359);
    stats.Add(23, 14, 5, 0, 1);
    EXPECT_EQ(stats.Get(359, -1, -1), 1);
    stats.Reset();
    EXPECT_EQ(stats.GetCumulative(359, -1, -1), 0);
}

TEST(StatsDxcc, KeysGroupsAndTotals)
{
    ScopedIndexRules rules;
    CStatsDxcc stats;
    EXPECT_EQ(stats.GetGroupCount(), 7);
    stats.Add("DL", 1, 5, 0);
    stats.Add("DL", 1, 3, 1);
    stats.Add("K", 2, 5, 0);
    stats.Add("KC4", 7, 5, 0); // no Antarctic group without country overrides
    stats.Add("DL", 1, 40, 0);
    EXPECT_EQ(stats.GetGroupCount(1, -1, -1), 2);
    EXPECT_EQ(stats.GetGroupCount(1, 5, -1), 1);
    EXPECT_EQ(stats.GetGroupCount(1, -1, 1), 1);
    EXPECT_EQ(stats.GetTotalCount(5, 0), 2);
    EXPECT_EQ(stats.GetTotalCount(-1, -1), 3);
    EXPECT_EQ(stats.GetCount(stats.GetKeyCounts("DL", 1), 3, 1), 1);

    stats.Remove("K", 2, 5, 0);
    EXPECT_EQ(stats.GetKeyCounts("K", 2), nullptr);
    stats.Add("K", 2, 3, 0);
    EXPECT_EQ(stats.GetCount(stats.GetKeyCounts("K", 2), 5, 0), 0);
    EXPECT_EQ(stats.GetCount(stats.GetKeyCounts("K", 2), -1, -1), 1);
    stats.Remove("JA", 5, 5, 0);
    EXPECT_EQ(stats.GetTotalCount(-1, -1), 3);

    rules->bCountryOverrides = 1;
    CStatsDxcc withAntarctica;
    withAntarctica.Add("KC4", 7, 5, 0);
    EXPECT_EQ(withAntarctica.GetGroupCount(7, -1, -1), 1);
}

// Keys that share their first characters, or are too long to be remembered by their text,
// each keep their own counts, however their adds and removals interleave.
TEST(StatsDxcc, KeysSharingTheirStartKeepTheirOwnCounts)
{
    ScopedIndexRules rules;
    CStatsDxcc stats;
    const char* const keys[] = {"ABCDEFGH1", "ABCDEFGH2", "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPR", "ABCDEFGHIJKLMNO", ""};
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 6; ++k)
            for (int n = 0; n <= k; ++n)
                stats.Add(keys[k], 1, 5, 0);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(stats.GetCount(stats.GetKeyCounts(keys[k], 1), -1, -1), 3 * (k + 1)) << keys[k];

    // A key's last QSO removed and the key added again: it starts afresh, the others stand.
    for (int k = 0; k < 6; k += 2) {
        for (int n = 0; n < 3 * (k + 1); ++n)
            stats.Remove(keys[k], 1, 5, 0);
        EXPECT_EQ(stats.GetKeyCounts(keys[k], 1), nullptr) << keys[k];
        stats.Add(keys[k], 1, 3, 0);
        stats.Add(keys[k + 1], 1, 3, 0);
    }
    for (int k = 0; k < 6; ++k) {
        const CStatsDxcc::Counts* counts = stats.GetKeyCounts(keys[k], 1);
        EXPECT_EQ(stats.GetCount(counts, -1, -1), k % 2 ? 3 * (k + 1) + 1 : 1) << keys[k];
        EXPECT_EQ(stats.GetCount(counts, 3, 0), 1) << keys[k];
    }
    EXPECT_EQ(stats.GetGroupCount(1, -1, -1), 1 + 1 + 1 + 7 + 13 + 19);
}

} // namespace
