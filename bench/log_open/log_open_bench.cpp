// Opening a 50,000-QSO CQ WW DX log from a cold start of the log module: the header, the
// rule set, the real country file, every record read and counted into the country index,
// the dupe sheet, the zone tracker, the points and the operating time.
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/log_file.h"
#include "log/log_open.h"
#include "log/progress_callback.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A contest-like log: many distinct calls over about sixty entities, the big ones worked
// most, each station on one to three bands.
std::vector<lifecycle::Qso> contestQsos(int count)
{
    struct Entity {
        const char* prefix;
        const char* zone;
        int weight;
    };
    static const Entity kEntities[] = {
        {"K", "05", 40}, {"W", "04", 40}, {"DL", "14", 30}, {"I", "15", 20}, {"EA", "14", 15}, {"G", "14", 15},
        {"JA", "25", 20}, {"UA", "16", 20}, {"UA9", "17", 8}, {"SP", "15", 12}, {"OK", "15", 10}, {"PA", "14", 10},
        {"ON", "14", 8}, {"OH", "15", 6}, {"SM", "14", 8}, {"LY", "15", 5}, {"YL", "15", 4}, {"ES", "15", 4},
        {"HA", "15", 6}, {"YO", "20", 5}, {"LZ", "20", 5}, {"S5", "15", 4}, {"9A", "15", 5}, {"UR", "16", 10},
        {"VE", "04", 8}, {"PY", "11", 8}, {"LU", "13", 5}, {"CE", "12", 3}, {"ZS", "38", 2}, {"VK", "30", 4},
        {"ZL", "32", 2}, {"BY", "24", 3}, {"HL", "25", 3}, {"VU", "22", 2}, {"4X", "20", 2}, {"EW", "16", 3},
        {"OE", "15", 4}, {"HB", "14", 4}, {"LA", "14", 3}, {"OZ", "14", 3}, {"CT", "14", 3}, {"EI", "14", 2},
        {"GM", "14", 3}, {"GW", "14", 2}, {"SV", "20", 3}, {"TA", "20", 2}, {"4Z", "20", 1}, {"A6", "21", 1},
        {"XE", "06", 2}, {"KP4", "08", 1}, {"CO", "08", 1}, {"HK", "09", 1}, {"YV", "09", 1}, {"OA", "10", 1},
        {"ZP", "11", 1}, {"CX", "13", 1}, {"5B", "20", 1}, {"9K", "21", 1}, {"UN", "17", 2}, {"4L", "21", 1},
    };
    static const int kBands[] = {1, 2, 3, 5, 7, 9};
    int total = 0;
    for (const Entity& e : kEntities)
        total += e.weight;
    std::vector<lifecycle::Qso> out;
    uint32_t seed = 4711;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < count; ++i) {
        int pick = int(next() >> 8) % total;
        const Entity* e = kEntities;
        while (pick >= e->weight)
            pick -= (e++)->weight;
        std::string call = e->prefix;
        call += char('0' + (next() >> 20) % 10);
        for (int n = 0; n < 1 + int((next() >> 12) % 3); ++n)
            call += char('A' + (next() >> 16) % 26);
        out.push_back({call, kBands[(next() >> 9) % 6], e->zone, lifecycle::kStart + 2 * i, uint32_t(i + 1)});
    }
    return out;
}

void BM_OpenCqwwLog50k(benchmark::State& state)
{
    qxtest::TempDir dir;
    setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
    SETTINGS_initNames();
    QxApp().InitPaths("-n");
    QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0);
    qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat", qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    LOG_setProgressCallback(nullptr);
    const std::string path = dir.file("CQWW50K.qx4");
    qxtest::writeFile(path, lifecycle::cqwwLog(contestQsos(50000)));
    for (auto _ : state) {
        if (!LOG_openLog(path, 1))
            state.SkipWithError("the log did not open");
        state.PauseTiming();
        LOG_openLog("", 1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 50000);
}
BENCHMARK(BM_OpenCqwwLog50k)->Unit(benchmark::kMillisecond);

} // namespace
