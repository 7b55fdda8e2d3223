// The dupe sheet under a realistic 50,000-QSO log (bench/support), its QSOs added one by
// one as a log loads, one QSO then inserted at index 0 (every index shifts), and the
// dupe look-up the entry line makes while a call is typed. Beside it the index of a zone
// tracker, whose few keys hold long lists, filled as the same log loads.
#include "bench_stats.h"
#include "log/index/check_log_data.h"
#include "log/index/dupe_sheet.h"
#include "log/store/qso_record.h"
#include "realistic_log.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kQsos = 50000;
// The realistic log: MASTER.SCP calls, most worked once, the busy ones on several bands,
// and a few dupes.
std::vector<tagQSO_v4> makeLog() { return qxbench::realisticQsos(kQsos); }

void loadLog(std::vector<tagQSO_v4>& log)
{
    DUPE_init(0, 1);
    for (int i = 0; i < kQsos; ++i)
        DUPE_addQso(i, &log[size_t(i)], 0, 1);
}

void BM_Load50000QsosWarm(benchmark::State& state)
{
    std::vector<tagQSO_v4> log = makeLog();
    for (auto _ : state) {
        loadLog(log);
        benchmark::ClobberMemory();
        state.PauseTiming();
        DUPE_free();
        state.ResumeTiming();
    }
    state.counters["time_per_qso"] =
        benchmark::Counter(double(kQsos), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_Load50000QsosWarm)->Apply(qxbench::repeatForMinAndMedian)->Unit(benchmark::kMillisecond);

// Each QSO filed under its CQ zone (the received exchange after the report), with the
// look-up of the zone's first QSO on its band that a load makes for the new-zone mark.
void BM_ZoneIndexLoad50000Qsos(benchmark::State& state)
{
    const std::vector<tagQSO_v4> log = makeLog();
    for (auto _ : state) {
        auto index = std::make_unique<CCheckLogData>();
        index->Init(0, 1, 2, 0);
        for (int i = 0; i < kQsos; ++i) {
            const tagQSO_v4& q = log[size_t(i)];
            benchmark::DoNotOptimize(
                index->AppendAndFind(q.szRcvd + 3, i, q.nModeID, q.nBandID, q.szStationName, q.wLogId, q.dwUniqueID));
        }
        state.PauseTiming(); // freed untimed, as the dupe sheet above
        index.reset();
        state.ResumeTiming();
    }
    state.counters["time_per_qso"] =
        benchmark::Counter(double(kQsos), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ZoneIndexLoad50000Qsos)->Apply(qxbench::repeatForMinAndMedian)->Unit(benchmark::kMillisecond);

void BM_InsertAtIndex0Of50000(benchmark::State& state)
{
    std::vector<tagQSO_v4> log = makeLog();
    tagQSO_v4 first = log[0];
    std::strcpy(first.szLoggedCall, "ZZ9ZZZ");
    first.dwUniqueID = kQsos + 1;
    for (auto _ : state) {
        state.PauseTiming();
        loadLog(log);
        state.ResumeTiming();
        benchmark::DoNotOptimize(DUPE_addQso(0, &first, 1, 0));
        state.PauseTiming();
        DUPE_free();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertAtIndex0Of50000)->Unit(benchmark::kMicrosecond)->Iterations(qxbench::iterations(20));

void BM_DupeLookupAt50000(benchmark::State& state)
{
    std::vector<tagQSO_v4> log = makeLog();
    loadLog(log);
    std::vector<tagQSO_v4> typed(log.begin(), log.begin() + 1000);
    for (size_t i = 0; i < typed.size(); i += 2)
        typed[i].szLoggedCall[1] = 'Q'; // half of them not yet worked
    size_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(DUPE_findQso(&typed[n++ % typed.size()]));
    DUPE_free();
}
BENCHMARK(BM_DupeLookupAt50000)->Unit(benchmark::kMicrosecond);

} // namespace
