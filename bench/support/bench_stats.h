// How a benchmark of a first-time cost (a load, an open, a start) reports: its runs
// repeated, only the aggregates shown, the minimum among them beside the median. Its name
// says whether each run is cold (first in a fresh process) or warm (again in the same one).
// Also the percentile of a set of samples that benchmarks of a distribution report.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace qxbench {

// A smoke run (QX_BENCH_SMOKE set, as the test command runs every benchmark once so that
// none rots): one iteration and one repetition of each, no figure read from it.
inline bool smokeRun()
{
    static const bool on = std::getenv("QX_BENCH_SMOKE") != nullptr;
    return on;
}

// For ->Iterations(qxbench::iterations(n)): n, or 1 in a smoke run.
inline int64_t iterations(int64_t n) { return smokeRun() ? 1 : n; }

// For ->Apply(qxbench::sizes<10000, 50000, 200000>): each size (of a log, say) an argument,
// the smallest first; a smoke run takes the smallest only, the larger ones adding nothing
// but the time to build and run them.
template <int64_t Smallest, int64_t... Larger>
void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(Smallest);
    if (!smokeRun())
        (b->Arg(Larger), ...);
}

inline double minimum(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// The sample at fraction p (0.5 the median, 0.99) of the sorted samples, the nearest rank;
// 0 without samples.
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// For BENCHMARK(...)->Apply(qxbench::repeatForMinAndMedian).
inline void repeatForMinAndMedian(benchmark::internal::Benchmark* b)
{
    b->Repetitions(smokeRun() ? 1 : 9)->ComputeStatistics("min", minimum)->ReportAggregatesOnly(true);
}

} // namespace qxbench
