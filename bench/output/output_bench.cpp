// Writing the Cabrillo file and the ADIF file of an open realistic 50,000-QSO CQ WW DX log,
// each on its own, reading a 2,000-row log-check report against it, the log checks (bad
// exchanges, the three QSY-rule checks) and the callsign checks (uniques against the log and
// the full MASTER.SCP, distinct callsigns); the log is opened once with the real country file.
#include "app/qx_app.h"
#include "bench_stats.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/log_open.h"
#include "log/store/progress_callback.h"
#include "log/store/qso_record.h"
#include "output/log_check/bad_exchanges_check.h"
#include "output/log_check/distinct_calls.h"
#include "output/log_check/lcr_report.h"
#include "output/log_check/qsy_rules_check.h"
#include "output/log_check/uniques_report.h"
#include "output/makelog.h"
#include "output/output_text.h"
#include "realistic_log.h"
#include "refdata/scp/scp_files.h"
#include "refdata/scp/scp_search.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

// A smoke run (the test command's) goes through the same steps on the 5,000-QSO log: the
// uniques alone take seconds on the large one.
const int kQsos = qxbench::smokeRun() ? qxbench::kSmallLog : qxbench::kLargeLog;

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
        qxbench::writeRealisticLog(dir.file("BIG.qx4"), kQsos);
        open = LOG_openLog(dir.file("BIG.qx4"), 1) == 1 && LOG_getQsoCount() == kQsos;
    }
    ~OpenLog()
    {
        SCP_close();
        LOG_openLog("", 1);
    }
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
    state.SetItemsProcessed(int64_t(state.iterations()) * kQsos);
}

// The sponsor's report: every 25th QSO of the log, rows taken alternately from the second
// and the first half so that each row's search wraps around the log.
std::string reportOf2000Rows()
{
    std::string report = "*********** Unique Calls ***********\n\n";
    const int count = LOG_getQsoCount();
    for (int k = 0; k < 2000; ++k) {
        const int index = ((k % 2 ? k / 2 : 1000 + k / 2) * 25) % count;
        const tagQSO_v4* q = LOG_getQso(index);
        const std::time_t when = std::time_t(q->lgmtTime);
        std::tm t {};
        gmtime_r(&when, &t);
        char line[160];
        std::snprintf(line, sizeof line, " %u CW %04d-%02d-%02d %02d%02d F5XYZ 599 14 %s 599 15 0 x\n",
                      unsigned(q->dwFrequency / 10), t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                      q->szLoggedCall);
        report += line;
    }
    return report + "\n";
}

void BM_LcrParse2000RowsAgainst50k(benchmark::State& state)
{
    OpenLog& log = bigLog();
    if (log.open == false) {
        state.SkipWithError("the log did not open");
        return;
    }
    const std::string path = log.dir.file("report.txt");
    qxtest::writeFile(path, reportOf2000Rows());
    double linked = 0;
    for (auto _ : state) {
        CLcrReport report;
        report.Parse(path);
        linked = 0;
        for (uint32_t n : report.RowQsos())
            linked += n != 0;
    }
    state.counters["rows_linked"] = linked;
}

// The log checks of Tools > Check log over the whole log, without their dialogs.
void check(benchmark::State& state, const std::function<size_t()>& run)
{
    if (bigLog().open == false) {
        state.SkipWithError("the log did not open");
        return;
    }
    size_t findings = 0;
    for (auto _ : state)
        findings = run();
    state.counters["findings"] = double(findings);
}

void BM_BadExchanges50k(benchmark::State& state)
{
    check(state, [] { return BADEXCH_checkLog(false).size(); });
}
void BM_QsyMinTime50k(benchmark::State& state)
{
    check(state, [] { return QSYRULES_checkLog(QSYRULES_MIN_TIME).size(); });
}
void BM_QsyPerHour50k(benchmark::State& state)
{
    check(state, [] { return QSYRULES_checkLog(QSYRULES_PER_HOUR).size(); });
}
void BM_QsyMultStation50k(benchmark::State& state)
{
    check(state, [] { return QSYRULES_checkLog(QSYRULES_MULT_STATION).size(); });
}

// The check-partial stores as the program builds them when a log starts: the master file,
// then the log's calls.
bool openCheckPartial()
{
    OpenLog& log = bigLog();
    if (!log.open)
        return false;
    static bool built = false;
    if (!built) {
        built = true;
        qxtest::writeFile(QxSettings().GetDatabasePath() + "MASTER.SCP",
                          qxtest::readFile("/usr/share/hamradio-files/MASTER.SCP"));
        SCP_open();
        for (int i = 0; i < LOG_getQsoCount(); ++i)
            SCP_addLogCall(LOG_getQso(i)->szLoggedCall);
        SCP_setNp1LimitSearches(0);
    }
    return SCP_getMasterFileCount() > 0;
}

// Arg: the hide flag.
void BM_Uniques50k(benchmark::State& state)
{
    if (!openCheckPartial()) {
        state.SkipWithError("the log or the master file did not open");
        return;
    }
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

void BM_Cabrillo50k(benchmark::State& state) { write(state, MAKELOG_CABRILLO); }
void BM_Adif50k(benchmark::State& state) { write(state, MAKELOG_ADIF); }

} // namespace

BENCHMARK(BM_Cabrillo50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Adif50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LcrParse2000RowsAgainst50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BadExchanges50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QsyMinTime50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QsyPerHour50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QsyMultStation50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Uniques50k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctCallsigns50k)->Unit(benchmark::kMillisecond);
