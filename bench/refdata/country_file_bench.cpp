// Callsign resolution against the real country file: every call of MASTER.SCP (in its
// alphabetical order), and the calls of a 50,000-QSO contest log in the order a log load
// meets them; and the time to load that file.
#include "bench_stats.h"
#include "log/store/qso_record.h"
#include "realistic_log.h"
#include "refdata/country_file.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kCty = "/usr/share/hamradio-files/cty.dat";
const char* const kMasterScp = "/usr/share/hamradio-files/MASTER.SCP";

// Drops trailing carriage returns and spaces, skips blank lines and # comments, and cuts each call
// to 13 characters. A file that cannot be opened gives an empty list, not an error, and the
// "calls" counter then shows 0.
std::vector<std::string> loadCalls()
{
    std::vector<std::string> calls;
    std::ifstream in(kMasterScp);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            calls.push_back(line.substr(0, 13));
    }
    return calls;
}

// A new CCty on every pass keeps one load from profiting from the tables of the last; its
// destruction is therefore part of the measured time.
void BM_LoadCountryFileWarm(benchmark::State& state)
{
    for (auto _ : state) {
        CCty cty;
        benchmark::DoNotOptimize(cty.Load(kCty, 1));
    }
}
BENCHMARK(BM_LoadCountryFileWarm)->Apply(qxbench::repeatForMinAndMedian)->Unit(benchmark::kMillisecond);

void BM_ResolveMasterScp(benchmark::State& state)
{
    CCty cty;
    if (cty.Load(kCty, 1) <= 0) {
        state.SkipWithError("country file not loaded");
        return;
    }
    const auto calls = loadCalls();
    int resolved = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter tells what one pass resolved, whatever the number of
        // iterations.
        resolved = 0;
        for (const auto& call : calls) {
            tagCTY_ENTITY e;
            resolved += cty.Lookup(call.c_str(), &e, 1);
            benchmark::DoNotOptimize(e);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * calls.size());
    state.counters["calls"] = static_cast<double>(calls.size());
    state.counters["resolved"] = resolved;
}
BENCHMARK(BM_ResolveMasterScp)->Unit(benchmark::kMillisecond);

void BM_ResolveLogCalls(benchmark::State& state)
{
    CCty cty;
    if (cty.Load(kCty, 1) <= 0) {
        state.SkipWithError("country file not loaded");
        return;
    }
    // The calls are pulled out of the QSO records before timing starts, so the loop walks plain
    // strings. Stations worked more than once stay in the list as often as they were logged.
    std::vector<std::string> calls;
    for (const tagQSO_v4& q : qxbench::realisticQsos(qxbench::kLargeLog))
        calls.push_back(q.szLoggedCall);
    for (auto _ : state) {
        for (const auto& call : calls) {
            tagCTY_ENTITY e;
            benchmark::DoNotOptimize(cty.LookupEntity(call, &e));
            // The filled entity is kept alive as well as the return value, so the work of writing
            // it cannot be optimised away.
            benchmark::DoNotOptimize(e);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * calls.size());
}
BENCHMARK(BM_ResolveLogCalls)->Unit(benchmark::kMillisecond);

} // namespace
