// One count in the statistics stores, as every QSO hook makes several: the hourly store
// and the per-country store, under the V/UHF DXpedition log's 17 bands with the
// highest bands taking the counts (the far end of the band list).
#include "rules/contest_ids.h"
#include "rules/rules_access.h"
#include "rules/rules_factory.h"
#include "log/index/stats_data.h"
#include "log/index/stats_dxcc.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kHighBands[] = {23, 24, 25, 26}; // 76G, 122G, 134G, 241G

void BM_StatsDataAdd(benchmark::State& state)
{
    RULES_create(QX_CONTEST_DXPEDITION_VHF, QX_MODECATEGORY_ALL);
    CStatsData hours(2);
    unsigned n = 0;
    for (auto _ : state) {
        hours.Add(int(n % 24), 0, kHighBands[n % 4], int(n % 8), 1);
        ++n;
    }
    benchmark::DoNotOptimize(hours.Get(10, -1, -1));
    RULES_destroy();
}
BENCHMARK(BM_StatsDataAdd);

void BM_StatsDxccAdd(benchmark::State& state)
{
    RULES_create(QX_CONTEST_DXPEDITION_VHF, QX_MODECATEGORY_ALL);
    CStatsDxcc countries;
    unsigned n = 0;
    for (auto _ : state) {
        countries.Add("DL", 1, kHighBands[n % 4], int(n % 8));
        ++n;
    }
    benchmark::DoNotOptimize(countries.GetTotalCount(-1, -1));
    RULES_destroy();
}
BENCHMARK(BM_StatsDxccAdd);

} // namespace
