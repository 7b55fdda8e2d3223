// The spot store on a realistic 50,000-QSO CQ WW log (bench/support) opened as the program
// opens it with the real country file: 20,000 cluster spots added over every band with
// their classification (goal: under 50 us a spot), the reclassification of a band that
// holds 2,000 spots (it follows every Enter; goal: under 10 ms), and reading a full spot
// file when the log opens.
#include "app/qx_app.h"
#include "cluster/spot_store.h"
#include "foundation/band_utils.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/log_file.h"
#include "log/log_open.h"
#include "log/progress_callback.h"
#include "realistic_log.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int kBands[] = {1, 2, 3, 5, 7, 9};
const uint32_t kLow[] = {0, 18000, 35000, 70000, 0, 140000, 0, 210000, 0, 280000};

struct CqwwLog {
    qxtest::TempDir dir;
    std::string path;
    std::vector<std::string> calls;
    bool opened = false;
    CqwwLog()
    {
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        SETTINGS_initNames();
        QxApp().InitPaths("-n");
        LOG_setProgressCallback(nullptr);
        QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0);
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat", qxtest::readFile(qxbench::kCtyDatPath));
        path = dir.file("CQWW.qx4");
        opened = qxbench::writeRealisticLog(path, qxbench::kLargeLog) && LOG_openLog(path, 1) == 1;
        for (const tagQSO_v4& q : qxbench::realisticQsos(4000, 777))
            calls.push_back(q.szLoggedCall);
    }
};

CqwwLog& cqwwLog()
{
    static CqwwLog log;
    return log;
}

// Spot i: a call of the pool on one of the six bands, 500 Hz apart.
void addSpot(int i)
{
    const auto& calls = cqwwLog().calls;
    const int band = kBands[i % 6];
    const uint32_t f = kLow[band] + uint32_t((i / 6) % 2000) * 5 + 1;
    BANDMAP_addSpot(f, 0, 0, calls[size_t(i) % calls.size()].c_str(), "CQ", "DL1ZZ", "1200z", 0);
}

void BM_AddClusterSpots(benchmark::State& state)
{
    if (!cqwwLog().opened) {
        state.SkipWithError("log not opened");
        return;
    }
    constexpr int kSpots = 20000;
    for (auto _ : state) {
        state.PauseTiming();
        BANDMAP_reload();
        std::remove(BANDMAP_getSpotPath().c_str());
        state.ResumeTiming();
        for (int i = 0; i < kSpots; ++i)
            addSpot(i);
    }
    state.counters["per_spot"] =
        benchmark::Counter(double(kSpots), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddClusterSpots)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReclassifyBand2000(benchmark::State& state)
{
    if (!cqwwLog().opened) {
        state.SkipWithError("log not opened");
        return;
    }
    BANDMAP_deleteAllSpots();
    BANDMAP_initBands();
    for (int i = 0; i < 2000; ++i)
        BANDMAP_addSpot(280000 + uint32_t(i) * 3, 0, 0, cqwwLog().calls[size_t(i)].c_str(), "", "DL1ZZ", "1200z",
                        TOOLS_getUtcTime() - 60);
    for (auto _ : state)
        BANDMAP_reclassifyBand(0, 9);
    state.counters["spots"] = double(BANDMAP_getBandList(9).size());
}
BENCHMARK(BM_ReclassifyBand2000)->Unit(benchmark::kMillisecond);

void BM_LoadFullSpotFile(benchmark::State& state)
{
    if (!cqwwLog().opened) {
        state.SkipWithError("log not opened");
        return;
    }
    BANDMAP_reload();
    std::remove(BANDMAP_getSpotPath().c_str());
    for (int i = 0; i < 3000; ++i)
        addSpot(i);
    for (auto _ : state)
        BANDMAP_reload();
    state.counters["spots"] = double(BANDMAP_getBandList(5).size());
}
BENCHMARK(BM_LoadFullSpotFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
