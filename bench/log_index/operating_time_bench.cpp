// The operating-time store on realistic logs of 10,000, 50,000 and 200,000 QSOs (their
// times spread over the 48 hours of the contest): the times of a whole log added in order
// as a load adds them, and one QSO received out of order (an hour before the end) added
// and taken out again, as a LAN insert and a time shift do, each with the totals.
#include "bench_stats.h"
#include "log/index/operating_time.h"
#include "log/file/log_accessors.h"
#include "realistic_log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<int64_t> timesOf(int qsos)
{
    std::vector<int64_t> times;
    times.reserve(size_t(qsos));
    for (const tagQSO_v4& q : qxbench::realisticQsos(qsos))
        times.push_back(q.lgmtTime);
    std::sort(times.begin(), times.end());
    return times;
}

void loadTimes(const std::vector<int64_t>& times)
{
    LOG_setMinOffTime(60);
    OPTIME_init(int(times.size()));
    for (int64_t t : times)
        OPTIME_addTime(t, 1);
    OPTIME_compute();
}

void BM_OperatingTimeLoad(benchmark::State& state)
{
    const std::vector<int64_t> times = timesOf(int(state.range(0)));
    for (auto _ : state)
        loadTimes(times);
    state.counters["ns_per_qso"] =
        benchmark::Counter(double(state.iterations()) * double(times.size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["on_minutes"] = OPTIME_getOnTimeMinutes();
    OPTIME_free();
}
BENCHMARK(BM_OperatingTimeLoad)->Apply(qxbench::sizes<10000, 50000, 200000>)->Unit(benchmark::kMillisecond);

void BM_OperatingTimeOutOfOrderQso(benchmark::State& state)
{
    const std::vector<int64_t> times = timesOf(int(state.range(0)));
    loadTimes(times);
    const int64_t late = times.back() - 3600 + 7;
    for (auto _ : state) {
        OPTIME_addTime(late, 0);
        OPTIME_removeTime(late, 1);
    }
    state.counters["time_count"] = OPTIME_getTimeCount();
    OPTIME_free();
}
BENCHMARK(BM_OperatingTimeOutOfOrderQso)->Apply(qxbench::sizes<10000, 50000, 200000>)->Unit(benchmark::kMicrosecond);

} // namespace
