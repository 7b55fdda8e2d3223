// The rate window's whole computation (every pane's figures) on a 50,000-QSO log, with the
// cursor at the end and in the middle: it runs on every refresh after Enter. Before timing,
// the figures are checked against a plain walk over every QSO.
#include "realistic_log.h"
#include "rules/rules_tables.h"
#include "windows/rates/rate_figures.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const std::vector<tagQSO_v4>& benchLog()
{
    static const std::vector<tagQSO_v4> qsos = qxbench::realisticQsos(qxbench::kLargeLog);
    return qsos;
}

tagRATE_INPUT benchInput(int cursor)
{
    const std::vector<tagQSO_v4>& qsos = benchLog();
    tagRATE_INPUT in;
    in.count = int(qsos.size());
    in.cursor = cursor;
    in.now = qsos.back().lgmtTime + 30;
    in.qso = [&qsos](int i) -> const tagQSO_v4* { return i >= 0 && i < int(qsos.size()) ? &qsos[size_t(i)] : nullptr; };
    in.isOwnCall = [](const tagQSO_v4&) { return false; };
    in.unit = RATE_UNIT_QSO_POINTS;
    in.category = QX_CATEGORY_MULTI_TWO;
    in.qsyLimit = 8;
    in.lastChangeLines = true;
    in.lastChangeModes = true;
    return in;
}

// The plain walk: every QSO from the cursor down, no early stop.
bool matchesPlainWalk(const tagRATE_INPUT& in, const tagRATE_FIGURES& f)
{
    double lastHour = 0;
    int sinceHour = 0;
    int buckets[RATE_BUCKETS] = {};
    const int64_t top = f.refTime - f.refTime % 3600;
    for (int i = in.cursor < in.count ? in.cursor : in.count - 1; i >= 0; --i) {
        const tagQSO_v4& q = *in.qso(i);
        if (q.lgmtTime <= 0)
            continue;
        if (f.lastTime - q.lgmtTime <= 3600)
            lastHour += q.nPoints;
        if (q.lgmtTime >= top)
            ++sinceHour;
        const int64_t age = f.refTime - q.lgmtTime;
        if (age >= 0 && age < int64_t(in.shiftMinutes + RATE_BUCKETS) * 60)
            for (int k = 0; k < RATE_BUCKETS; ++k)
                if (age / 60 - in.shiftMinutes <= k && k <= age / 60)
                    ++buckets[k];
    }
    if (lastHour != f.lastHour || sinceHour != f.sinceHour)
        return false;
    for (int k = 0; k < RATE_BUCKETS; ++k)
        if (buckets[k] != f.bucketCount[k])
            return false;
    return true;
}

void BM_RateFigures(benchmark::State& state)
{
    const int count = int(benchLog().size());
    const int cursor = state.range(0) == 0 ? count : count / 2;
    const tagRATE_INPUT in = benchInput(cursor);
    tagRATE_FIGURES f;
    RATE_compute(in, f);
    if (!matchesPlainWalk(in, f)) {
        state.SkipWithError("figures differ from the plain walk");
        return;
    }
    for (auto _ : state) {
        RATE_compute(in, f);
        benchmark::DoNotOptimize(f.lastHour);
    }
}
BENCHMARK(BM_RateFigures)->Arg(0)->Arg(1)->ArgNames({"middle"})->Unit(benchmark::kMicrosecond);

} // namespace
