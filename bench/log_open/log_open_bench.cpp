// Opening a realistic CQ WW DX log (bench/support) with the real country file: the header,
// the rule set, every record read and counted into the country index, the dupe sheet, the
// zone tracker, the points and the operating time, until the log is ready to type in; and
// reading the real MASTER.SCP into the check-partial stores, which the program does after
// the open (the warm open reports that too, as scp_files_ms). Every case is repeated and
// reports its minimum and median:
// - Warm: again in a process that has opened the same log before;
// - Cold: the first time in a fresh process (this program run again with --qx-cold), which
//   also reports the process's peak resident memory after it.
// Beside them, two parts of the open's count on their own, the log open: its QSOs filed
// again into a fresh dupe sheet, and into a fresh zone tracker (the zone's look-up in the
// rule set with it), as the load files them.
// To profile one cold open by hand: `bench_log_open --qx-write-log 50000 FILE` writes the
// log, and `bench_log_open --qx-cold open FILE` (XDG_DATA_HOME naming a data root with
// the country file) opens it once.
#include "log/file/log_file.h"
#include "log/index/dupe_sheet.h"
#include "log/index/zone_tracker.h"
#include "log/log_open.h"
#include "platform/memory_pages.h"
#include "bench_main.h"
#include "bench_stats.h"
#include "log_open_root.h"
#include "realistic_log.h"
#include "refdata/scp/scp_files.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// One data root with the real country file and MASTER.SCP, and the realistic logs of every
// size, written once.
struct Data {
    qxtest::TempDir dir;
    std::map<int, std::string> logs;
    bool scpWritten = false;
    Data()
    {
        qxbench::makeLogOpenRoot(dir.path() + "xdg");
    }
    const std::string& log(int qsos)
    {
        std::string& path = logs[qsos];
        if (path.empty()) {
            path = dir.file("CQWW" + std::to_string(qsos) + ".qx4");
            qxbench::writeRealisticLog(path, qsos);
        }
        return path;
    }
    std::string scpFolder()
    {
        const std::string folder = dir.file("scp/");
        if (!scpWritten) {
            std::filesystem::create_directories(folder);
            qxtest::writeFile(folder + "MASTER.SCP", qxtest::readFile(qxbench::kMasterScpPath));
            scpWritten = true;
        }
        return folder;
    }
};

Data& data()
{
    static Data d;
    return d;
}

tagSCP_OPEN_PLAN masterOnlyPlan(const std::string& folder)
{
    tagSCP_OPEN_PLAN plan = SCP_planFromRules();
    plan.folder = folder;
    plan.contestFileId.clear();
    return plan;
}

// What a child measures: one first open of the log, or one first read of MASTER.SCP.
struct ChildResult {
    double seconds = -1;
    long peakKb = 0, baselineKb = 0;
};

// The peak resident size of this process image (VmHWM: unlike getrusage, not carried
// over from the forked parent through exec).
long peakRssKb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    long kb = 0;
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    if (f)
        std::fclose(f);
    return kb;
}

// In the child: times the cost and prints "seconds peak-kB baseline-kB".
int runChild(const std::string& what, const std::string& argument)
{
    qxbench::initLogOpenSettings();
    const long baseline = peakRssKb();
    const Clock::time_point start = Clock::now();
    bool ok = false;
    if (what == "open") {
        ok = qxbench::openLogAsTheProgramDoes(argument) && LOG_getQsoCount() > 0;
    } else if (what == "scp") {
        SCP_setDeferredLoading(false);
        SCP_openWith(masterOnlyPlan(argument));
        ok = SCP_getMasterFile(-1, -1) && SCP_getMasterFile(-1, -1)->callsigns > 0;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%.9f %ld %ld\n", ok ? seconds : -1.0, peakRssKb(), baseline);
    std::fflush(stdout);
    std::_Exit(0); // the teardown is not part of the cost
}

ChildResult inChild(const std::string& what, const std::string& argument)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::execl("/proc/self/exe", "bench_log_open", "--qx-cold", what.c_str(), argument.c_str(), nullptr);
        std::_Exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildResult r;
    if (std::sscanf(out.c_str(), "%lf %ld %ld", &r.seconds, &r.peakKb, &r.baselineKb) != 3)
        r.seconds = -1;
    return r;
}

// Also reports the raw read of the same file (raw_read_ms), how many times that the open
// took (x_raw_read), and the reading of MASTER.SCP that follows the open (scp_files_ms).
void BM_OpenLogWarm(benchmark::State& state)
{
    const int qsos = int(state.range(0));
    const std::string& path = data().log(qsos);
    if (!qxbench::openLogAsTheProgramDoes(path)) { // the warm-up
        state.SkipWithError("the log did not open");
        return;
    }
    SCP_finishLoading();
    const double rawMs = qxbench::rawReadMilliseconds(path);
    double openMs = 0, filesMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LOG_openLog("", 1);
        state.ResumeTiming();
        const auto start = Clock::now();
        if (!qxbench::openLogAsTheProgramDoes(path))
            state.SkipWithError("the log did not open");
        const auto ready = Clock::now();
        state.PauseTiming();
        SCP_finishLoading();
        filesMs += std::chrono::duration<double, std::milli>(Clock::now() - ready).count();
        state.ResumeTiming();
        openMs += std::chrono::duration<double, std::milli>(ready - start).count();
    }
    LOG_openLog("", 1);
    state.SetItemsProcessed(int64_t(state.iterations()) * qsos);
    state.counters["raw_read_ms"] = rawMs;
    if (state.iterations() > 0)
        state.counters["scp_files_ms"] = filesMs / double(state.iterations());
    if (rawMs > 0 && state.iterations() > 0)
        state.counters["x_raw_read"] = openMs / double(state.iterations()) / rawMs;
}
BENCHMARK(BM_OpenLogWarm)
    ->Apply(qxbench::sizes<qxbench::kSmallLog, qxbench::kMediumLog, qxbench::kLargeLog, qxbench::kHugeLog>)
    ->Iterations(1)
    ->Apply(qxbench::repeatForMinAndMedian)
    ->Unit(benchmark::kMillisecond);

// The open log's QSOs filed again into a fresh index by `file`, each iteration.
template <class Init, class File> void fileOpenLogAgain(benchmark::State& state, Init init, File file)
{
    const int qsos = int(state.range(0));
    if (!qxbench::openLogAsTheProgramDoes(data().log(qsos))) {
        state.SkipWithError("the log did not open");
        return;
    }
    SCP_finishLoading();
    for (auto _ : state) {
        init();
        for (int i = 0; i < qsos; ++i)
            file(i, LOG_getQso(i));
    }
    LOG_openLog("", 1);
    state.SetItemsProcessed(int64_t(state.iterations()) * qsos);
}

void BM_DupeSheetOfOpenLog(benchmark::State& state)
{
    fileOpenLogAgain(
        state, [] { DUPE_init(0, 1); }, [](int i, tagQSO_v4* q) { DUPE_addQso(i, q, 0, 1); });
}
BENCHMARK(BM_DupeSheetOfOpenLog)->Arg(qxbench::kLargeLog)->Apply(qxbench::repeatForMinAndMedian)->Unit(benchmark::kMillisecond);

void BM_ZoneTrackerOfOpenLog(benchmark::State& state)
{
    fileOpenLogAgain(
        state, [] { ZONE_init(0, 1); }, [](int i, tagQSO_v4* q) { ZONE_addQso(i, q, 0, 1); });
}
BENCHMARK(BM_ZoneTrackerOfOpenLog)->Arg(qxbench::kLargeLog)->Apply(qxbench::repeatForMinAndMedian)->Unit(benchmark::kMillisecond);

void BM_OpenLogCold(benchmark::State& state)
{
    const int qsos = int(state.range(0));
    const std::string path = data().log(qsos);
    ChildResult r;
    for (auto _ : state) {
        r = inChild("open", path);
        if (r.seconds < 0) {
            state.SkipWithError("the log did not open in the child");
            return;
        }
        state.SetIterationTime(r.seconds);
    }
    state.counters["peak_rss_MiB"] = double(r.peakKb) / 1024;
    state.counters["rss_before_open_MiB"] = double(r.baselineKb) / 1024;
}
BENCHMARK(BM_OpenLogCold)
    ->Arg(qxbench::kLargeLog)
    ->Iterations(1)
    ->Apply(qxbench::repeatForMinAndMedian)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_LoadMasterScpWarm(benchmark::State& state)
{
    const tagSCP_OPEN_PLAN plan = masterOnlyPlan(data().scpFolder());
    SCP_setDeferredLoading(false);
    SCP_openWith(plan);
    int calls = 0;
    for (auto _ : state) {
        SCP_openWith(plan);
        state.PauseTiming();
        calls = SCP_getMasterFile(-1, -1) ? SCP_getMasterFile(-1, -1)->callsigns : 0;
        SCP_close();
        state.ResumeTiming();
    }
    state.counters["calls"] = calls;
}
BENCHMARK(BM_LoadMasterScpWarm)
    ->Iterations(1)
    ->Apply(qxbench::repeatForMinAndMedian)
    ->Unit(benchmark::kMillisecond);

void BM_LoadMasterScpCold(benchmark::State& state)
{
    const std::string folder = data().scpFolder();
    for (auto _ : state) {
        const ChildResult r = inChild("scp", folder);
        if (r.seconds < 0) {
            state.SkipWithError("MASTER.SCP did not load in the child");
            return;
        }
        state.SetIterationTime(r.seconds);
    }
}
BENCHMARK(BM_LoadMasterScpCold)
    ->Iterations(1)
    ->Apply(qxbench::repeatForMinAndMedian)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    platform::preferLargeHeapPages(); // the heap as the program's start-up sets it up
    APP_installWiring();
    if (argc == 4 && std::strcmp(argv[1], "--qx-cold") == 0)
        return runChild(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--qx-write-log") == 0)
        return qxbench::writeRealisticLog(argv[3], std::atoi(argv[2])) ? 0 : 1;
    return qxbench::runBenchmarks(argc, argv);
}
