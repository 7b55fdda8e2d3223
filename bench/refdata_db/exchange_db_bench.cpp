// The exchange database of a large contest: loading 50,000 calls (with no rule set, and
// with a rule set checking each exchange against the real country file), then exact
// look-ups and the partial searches of the check-partial window.
#include "app/qx_app.h"
#include "bench_stats.h"
#include "foundation/settings_store.h"
#include "realistic_log.h"
#include "refdata/country_resolver.h"
#include "refdata/exchange_db.h"
#include "rules/current_rules.h"
#include "rules/rules.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kCalls = 50000;

// Builds the data folder, country file and BENCH.DTB once for all benchmarks here. The random seed
// is fixed, so each run on the same MASTER.SCP writes the same database.
struct Fixture {
    std::string root;
    std::vector<std::string> calls;

    Fixture()
    {
        std::string folder = qxbench::scratchBase() + "/qx_bench_dtb_XXXXXX";
        root = std::string(mkdtemp(folder.data())) + "/";
        SETTINGS_initNames();
        QxApp().SetDataRoot(root);
        std::filesystem::copy_file("/usr/share/hamradio-files/cty.dat", QxApp().GetCountryFilesPath() + "cty.dat");

        // Real calls: 50,000 of the installed MASTER.SCP, spread over the whole file.
        const std::vector<std::string>& known = qxbench::masterScpCalls();
        std::mt19937 random(7);
        std::string bytes;
        for (int i = 0; i < kCalls && !known.empty(); ++i) {
            // Steps evenly through the list: with 100,000 known calls, i = 25,000 takes number
            // 50,000. Multiplying as size_t matters, since the product would overflow an int. A
            // list shorter than 50,000 yields some calls more than once.
            const std::string& call = known[size_t(i) * known.size() / kCalls];
            calls.push_back(call);
            // A zero-filled record of fixed size, with the call at offset 0 and the exchange, 1 to
            // 40, at offset 14. Each replace swaps equal lengths, so the record size holds.
            std::string record(DTB_RECORD_SIZE, '\0');
            record.replace(0, calls.back().size(), calls.back());
            const std::string exchange = std::to_string(1 + random() % 40);
            record.replace(14, exchange.size(), exchange);
            bytes += record;
        }
        std::ofstream(QxApp().GetDatabasePath() + "BENCH.DTB", std::ios::binary) << bytes;
    }
    ~Fixture() { std::filesystem::remove_all(root); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Called only for its side effect, fixture() puts the file in place. DTB_free runs inside the
// loop, so its time counts too and every load starts from nothing.
void BM_LoadWithoutRuleSetWarm(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        DTB_load("BENCH");
        benchmark::DoNotOptimize(DTB_getRelevantCount());
        DTB_free();
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_LoadWithoutRuleSetWarm)->Apply(qxbench::repeatForMinAndMedian)->Unit(benchmark::kMillisecond);

void BM_LoadCheckedByRuleSetWarm(benchmark::State& state)
{
    fixture();
    // The rule set and the country file must both be in place before DTB_load, which checks each
    // exchange against them. Both are released after the loop, so the benchmarks that follow run
    // without a rule set again.
    RULES_setCurrent(std::make_unique<CRules>());
    CTY_init(0, 0, 1, "cty.dat");
    for (auto _ : state) {
        DTB_load("BENCH");
        benchmark::DoNotOptimize(DTB_getRelevantCount());
        DTB_free();
    }
    CTY_free();
    RULES_destroy();
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_LoadCheckedByRuleSetWarm)->Apply(qxbench::repeatForMinAndMedian)->Unit(benchmark::kMillisecond);

void BM_ExactLookup(benchmark::State& state)
{
    Fixture& f = fixture();
    DTB_load("BENCH");
    char out[8];
    size_t i = 0;
    for (auto _ : state) {
        // Every other look-up asks for a call the database does not hold.
        const std::string& call = f.calls[i % f.calls.size()];
        // Even i asks for the call with an X appended, odd i for the call itself.
        benchmark::DoNotOptimize(DTB_lookup((i & 1) ? call.c_str() : (call + "X").c_str(), out, 0));
        ++i;
    }
    DTB_free();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExactLookup);

void BM_PartialSearch(benchmark::State& state)
{
    Fixture& f = fixture();
    DTB_load("BENCH");
    size_t i = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 50,000, so the stride visits every call once before any comes
        // round again, and neighbouring searches use unrelated calls.
        const std::string& call = f.calls[(i * 7919) % f.calls.size()];
        // Searches for up to three characters from the second on: K1ABC gives 1AB. The last
        // argument is the 20 set by Arg below.
        DTB_searchPartial(call.substr(1, 3).c_str(), "", int(state.range(0)));
        benchmark::DoNotOptimize(DTB_getUniqueListCount());
        ++i;
    }
    DTB_free();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PartialSearch)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace
