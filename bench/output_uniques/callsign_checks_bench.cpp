// The uniques report and the distinct callsigns count over an open realistic 50,000-QSO
// CQ WW DX log, the N+1 candidates searched against the log and the full MASTER.SCP.
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/log_file.h"
#include "log/log_open.h"
#include "log/progress_callback.h"
#include "log/qso_record.h"
#include "output/log_check/distinct_calls.h"
#include "output/log_check/uniques_report.h"
#include "realistic_log.h"
#include "refdata/scp/scp_files.h"
#include "refdata/scp/scp_search.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Shared fixture: a scratch data root, the open log and the filled check-partial stores. open
// stays true only if each of the checked steps succeeded, and both benchmarks skip otherwise.
struct OpenLog {
    qxtest::TempDir dir;
    bool open = false;
    OpenLog()
    {
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        SETTINGS_initNames();
        QxApp().InitPaths("-n");
        QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0);
        // Both reference files are copied before the calls that follow: cty.dat before the log
        // opens, MASTER.SCP before SCP_open.
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(QxSettings().GetDatabasePath() + "MASTER.SCP",
                          qxtest::readFile("/usr/share/hamradio-files/MASTER.SCP"));
        LOG_setProgressCallback(nullptr);
        qxbench::writeRealisticLog(dir.file("BIG.qx4"), qxbench::kLargeLog);
        // The literal must equal kLargeLog, or open becomes false and nothing is measured.
        open = LOG_openLog(dir.file("BIG.qx4"), 1) == 1 && LOG_getQsoCount() == 50000;
        // As the program starts a log: the stores, then the log's calls in them.
        SCP_open();
        for (int i = 0; open && i < LOG_getQsoCount(); ++i)
            SCP_addLogCall(LOG_getQso(i)->szLoggedCall);
        // An empty master file also clears open, which skips the distinct count as well as the
        // uniques.
        open = open && SCP_getMasterFileCount() > 0;
        SCP_setNp1LimitSearches(0);
    }
    // Runs at program exit, since the only instance is static. The body executes before dir is
    // destroyed, so the log is let go while its folder still exists.
    ~OpenLog()
    {
        SCP_close();
        LOG_openLog("", 1);
    }
};

OpenLog& bigLog()
{
    // Built on the first call, which each benchmark makes before its timed loop, so the setup cost
    // stays out of the results.
    static OpenLog log;
    return log;
}

void BM_Uniques50k(benchmark::State& state)
{
    if (!bigLog().open) {
        state.SkipWithError("the log did not open");
        return;
    }
    // Declared outside the loop, so each pass hands the same rows object to UNIQUES_build and the
    // counter reports its size after the last one.
    tagUNIQUES_ROWS rows;
    for (auto _ : state)
        UNIQUES_build(int(state.range(0)), UNIQUES_SEARCH_BOTH, nullptr, rows, [] {});
    UNIQUES_clear();
    state.counters["uniques"] = double(rows.size());
}

void BM_DistinctCallsigns50k(benchmark::State& state)
{
    if (!bigLog().open) {
        state.SkipWithError("the log did not open");
        return;
    }
    tagDISTINCT_CALLS calls;
    for (auto _ : state)
        DISTINCT_count(calls, [] {});
    state.counters["distinct"] = double(calls.byCallsign.size());
}

} // namespace

// Registers two runs, with range(0) as 0 and then 1, passed as the first argument of
// UNIQUES_build.
BENCHMARK(BM_Uniques50k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctCallsigns50k)->Unit(benchmark::kMillisecond);
