// How a benchmark of a first-time cost (a load, an open, a start) reports: its runs
// repeated, only the aggregates shown, the minimum among them beside the median. Its name
// says whether each run is cold (first in a fresh process) or warm (again in the same one).
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace qxbench {

inline double minimum(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// For BENCHMARK(...)->Apply(qxbench::repeatForMinAndMedian).
inline void repeatForMinAndMedian(benchmark::internal::Benchmark* b)
{
    b->Repetitions(9)->ComputeStatistics("min", minimum)->ReportAggregatesOnly(true);
}

} // namespace qxbench
