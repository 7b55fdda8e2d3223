// Writing the Cabrillo file and the ADIF file of an open realistic 50,000-QSO CQ WW DX log,
// each on its own; the log is opened once with the real country file.
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/log_file.h"
#include "log/log_open.h"
#include "log/progress_callback.h"
#include "output/makelog.h"
#include "output/output_text.h"
#include "realistic_log.h"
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
        qxbench::writeRealisticLog(dir.file("BIG.qx4"), qxbench::kLargeLog);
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
