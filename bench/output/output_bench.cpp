// Writing the Cabrillo file and the ADIF file of an open 50,000-QSO CQ WW DX log, each on
// its own; the log is opened once with the real country file.
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/log_file.h"
#include "log/log_open.h"
#include "log/progress_callback.h"
#include "output/makelog.h"
#include "output/output_text.h"
#include "output/output_log_fixture.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

struct OpenLog {
    qxtest::TempDir dir;
    bool open = false;
    OpenLog()
    {
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        SETTINGS_initNames();
        QxApp().InitPaths("-n");
        QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0);
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        LOG_setProgressCallback(nullptr);
        static const char* const kPrefixes[] = {"DL", "K", "JA", "G", "UA", "I", "EA", "VE", "PY", "VK", "SP", "OK"};
        static const char* const kZones[] = {"14", "05", "25", "14", "16", "15", "14", "04", "11", "30", "15", "15"};
        static const int kBands[] = {1, 2, 3, 5, 7, 9};
        static const uint32_t kFrequencies[] = {0, 18200, 35200, 70200, 0, 140200, 0, 210200, 0, 280200};
        std::vector<outtest::Qso> qsos;
        uint32_t seed = 4711;
        for (int i = 0; i < 50000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const int entity = int(seed >> 8) % 12, band = kBands[(seed >> 16) % 6];
            std::string call = std::string(kPrefixes[entity]) + char('0' + (seed >> 20) % 10)
                               + char('A' + (seed >> 4) % 26) + char('A' + (seed >> 24) % 26);
            qsos.push_back({call, band, 0, kFrequencies[band] + (seed % 300), std::string("599") + kZones[entity],
                            i / 20, i % 3 ? "F6ABC" : ""});
        }
        outtest::Station station;
        qxtest::writeFile(dir.file("BIG.qx4"), outtest::logBytes(station, qsos));
        open = LOG_openLog(dir.file("BIG.qx4"), 1) == 1 && LOG_getQsoCount() == 50000;
    }
    ~OpenLog() { LOG_openLog("", 1); }
};

OpenLog& bigLog()
{
    static OpenLog log;
    return log;
}

void write(benchmark::State& state, uint32_t flags)
{
    OpenLog& log = bigLog();
    if (log.open == false) {
        state.SkipWithError("the log did not open");
        return;
    }
    tagADIF_OPTIONS adif;
    tagCABRILLO_OPTIONS cabrillo;
    for (auto _ : state)
        MAKELOG_do(log.dir.file("OUT"), flags, &adif, nullptr, nullptr, &cabrillo, nullptr, nullptr, nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()) * 50000);
}

void BM_Cabrillo50k(benchmark::State& state) { write(state, MAKELOG_CABRILLO); }
void BM_Adif50k(benchmark::State& state) { write(state, MAKELOG_ADIF); }

} // namespace

BENCHMARK(BM_Cabrillo50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Adif50k)->Unit(benchmark::kMillisecond);
