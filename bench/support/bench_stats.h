// How a benchmark of a first-time cost (a load, an open, a start) reports: its runs
// repeated, only the aggregates shown, the minimum among them beside the median. Its name
// says whether each run is cold (first in a fresh process) or warm (again in the same one).
// Also the percentile of a set of samples that benchmarks of a distribution report.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace qxbench {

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
    b->Repetitions(9)->ComputeStatistics("min", minimum)->ReportAggregatesOnly(true);
}

} // namespace qxbench
