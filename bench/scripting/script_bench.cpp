// The script bindings on the key path: a key among 256 bindings that none of them holds
// (what every typed character costs), and one press of a bound key whose short script is
// read, compiled and run, on the state of an open log.
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/log_open.h"
#include "log/store/progress_callback.h"
#include "realistic_log.h"
#include "scripting/lua_engine.h"
#include "scripting/script_bindings.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// A small log opened with 256 bindings, the last one bound to F12 with a short script.
struct ScriptBenchData {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    ScriptBenchData()
    {
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        SETTINGS_initNames();
        QxApp().InitPaths("-n");
        LOG_setProgressCallback(nullptr);
        QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0);
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat", qxtest::readFile(qxbench::kCtyDatPath));
        const std::string log = dir.file("bench.qx4");
        qxbench::writeRealisticLog(log, 1000);
        LOG_openLog(log, 1);
        const std::string scripts = QxSettings().GetScriptPath();
        qxtest::writeFile(scripts + "short.qxs",
                          "local count = (pressed or 0) + 1\npressed = count\nif qxKey == 'F12' then return 0 end\n"
                          "return -1\n");
        for (int i = 0; i < 255; ++i) {
            const std::string name = "s" + std::to_string(i);
            qxtest::writeFile(scripts + name + ".qxs", "return 0");
            SCRIPTS_addBinding(name, 2000 + i, 4, "", "");
        }
        SCRIPTS_addBinding("short", 379, 0, "", "");
    }
    ~ScriptBenchData() { LOG_openLog("", 1); }
};

ScriptBenchData& data()
{
    static ScriptBenchData d;
    return d;
}

void BM_UnboundKeyAmong256Bindings(benchmark::State& state)
{
    data();
    int sum = 0;
    for (auto _ : state) {
        sum += SCRIPTS_runForKey('a', 0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_UnboundKeyAmong256Bindings);

void BM_ShortBoundScript(benchmark::State& state)
{
    data();
    int sum = 0;
    for (auto _ : state) {
        sum += SCRIPTS_runForKey(379, 0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ShortBoundScript)->Unit(benchmark::kMicrosecond);

} // namespace
