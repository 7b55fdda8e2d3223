// The check windows' per-keystroke work on a realistic 50,000-QSO CQ WW log (bench/support)
// opened as the program opens it with the real country file: the check-call grid, the
// check-country rows (CQ WW layout with footer and sun charts), and the check-partial
// cells' log tests (in-log count and dupe test of each of 60 shown calls drawn from
// MASTER.SCP). Each runs on every accepted character; goal: under 1 ms each.
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/index/dupe_sheet.h"
#include "log/file/log_file.h"
#include "log/log_open.h"
#include "log/store/progress_callback.h"
#include "realistic_log.h"
#include "refdata/country_resolver.h"
#include "test_support.h"
#include "windows/check/check_call_grid.h"
#include "windows/check/check_country_rows.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct CheckLog {
    qxtest::TempDir dir;
    bool opened = false;
    std::vector<tagQSO_v4> probes;
    CheckLog()
    {
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        SETTINGS_initNames();
        QxApp().InitPaths("-n");
        LOG_setProgressCallback(nullptr);
        QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0);
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat", qxtest::readFile(qxbench::kCtyDatPath));
        const std::string path = dir.file("CQWW.qx4");
        opened = qxbench::writeRealisticLog(path, qxbench::kLargeLog) && LOG_openLog(path, 1) == 1;
        // Calls as typed: the log's busiest calls and calls not in the log.
        for (const tagQSO_v4& q : qxbench::realisticQsos(200, 4242)) {
            tagQSO_v4 p {};
            std::memcpy(p.szLoggedCall, q.szLoggedCall, sizeof p.szLoggedCall);
            std::memcpy(p.szRcvd, q.szRcvd, sizeof p.szRcvd);
            p.nBandID = q.nBandID;
            CTY_fillEntityFields(&p);
            probes.push_back(p);
        }
    }
};

CheckLog& checkLog()
{
    static CheckLog log;
    return log;
}

void BM_CheckCallGrid(benchmark::State& state)
{
    CheckLog& log = checkLog();
    if (!log.opened) {
        state.SkipWithError("log not opened");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const tagQSO_v4& p = log.probes[i++ % log.probes.size()];
        checkcall::Grid g = checkcall::CHECKCALL_build(&p, p.nBandID, 0);
        benchmark::DoNotOptimize(g.worked);
    }
}
BENCHMARK(BM_CheckCallGrid)->Unit(benchmark::kMicrosecond);

void BM_CheckCountryRows(benchmark::State& state)
{
    CheckLog& log = checkLog();
    if (!log.opened) {
        state.SkipWithError("log not opened");
        return;
    }
    checkcountry::Environment env;
    env.now = qxbench::kContestStart + 86400;
    checkcountry::CHECKCTRY_homeSun(env.homeSunrise, env.homeSunset);
    size_t i = 0;
    for (auto _ : state) {
        const tagQSO_v4& p = log.probes[i++ % log.probes.size()];
        checkcountry::Content c = checkcountry::CHECKCTRY_build(&p, env);
        benchmark::DoNotOptimize(c.rows.size());
    }
}
BENCHMARK(BM_CheckCountryRows)->Unit(benchmark::kMicrosecond);

void BM_CheckPartialCellTests(benchmark::State& state)
{
    CheckLog& log = checkLog();
    if (!log.opened) {
        state.SkipWithError("log not opened");
        return;
    }
    const std::vector<std::string>& scp = qxbench::masterScpCalls();
    size_t start = 0;
    for (auto _ : state) {
        tagQSO_v4 scratch {};
        scratch.nBandID = 5;
        std::strcpy(scratch.szRcvd, "599");
        int shown = 0;
        for (size_t k = 0; k < 60; ++k) {
            const std::string& call = scp[(start + k * 97) % scp.size()];
            std::strncpy(scratch.szLoggedCall, call.c_str(), sizeof scratch.szLoggedCall - 1);
            if (DUPE_countQsosWithCall(scratch.szLoggedCall) > 0)
                shown += DUPE_isDupeBefore(&scratch, LOG_getQsoCount()) ? 2 : 1;
        }
        start += 13;
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_CheckPartialCellTests)->Unit(benchmark::kMicrosecond);

} // namespace
