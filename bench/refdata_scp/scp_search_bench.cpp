// Check-partial and N+1 searches per keystroke over the real master file and a log of
// 50,000 QSOs: fragments of 2 to 8 characters typed from known calls. Each run reports
// the median and the 99th percentile of one keystroke in microseconds. The 2-character
// check-partial also runs over logs of 10,000 and 200,000 QSOs: its cost grows with the
// log's distinct calls. Also the reading of the master file after a log's open, in the
// pieces the main window runs between keys: the longest piece is how long a key waits.
#include "app/qx_app.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"
#include "platform/post_queue.h"
#include "realistic_log.h"
#include "refdata/scp/scp_files.h"
#include "refdata/scp/scp_search.h"

#include "bench_stats.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Fixture {
    std::string root;
    std::vector<std::string> calls;
    std::vector<std::string> typed; // calls the fragments are typed from
    int logQsos = 0;

    Fixture()
    {
        std::string folder = qxbench::scratchBase() + "/qx_scp_bench_XXXXXX";
        root = std::string(mkdtemp(folder.data())) + "/";
        SETTINGS_initNames();
        QxApp().SetDataRoot(root);
        std::ifstream in("/usr/share/hamradio-files/MASTER.SCP");
        std::ofstream out(QxApp().GetDatabasePath() + "MASTER.SCP");
        std::string line;
        while (std::getline(in, line)) {
            out << line << '\n';
            if (!line.empty() && line[0] != '#' && line.rfind("VER", 0) != 0)
                calls.push_back(line);
        }
        out.close();

        useLog(qxbench::kLargeLog);
        std::mt19937 random(20240115);
        std::uniform_int_distribution<size_t> pick(0, calls.size() - 1);
        for (int i = 0; i < 300; ++i)
            typed.push_back(calls[pick(random)]);
    }
    // The files opened again with the calls of a realistic log of that many QSOs.
    void useLog(int qsos)
    {
        if (qsos == logQsos)
            return;
        SCP_close();
        tagSCP_OPEN_PLAN plan = SCP_planFromRules();
        plan.folder = QxApp().GetDatabasePath();
        SCP_openWith(plan);
        SCP_setMinChars(2);
        SCP_setLimitSearches(0);
        SCP_setNp1LimitSearches(0);
        SCP_setNp1CapacityProvider([] { return 60; });
        SCP_setNp1WindowActive(1);
        for (const tagQSO_v4& q : qxbench::realisticQsos(qsos))
            SCP_addLogCall(q.szLoggedCall);
        logQsos = qsos;
    }
    ~Fixture()
    {
        SCP_close();
        std::string command = "rm -rf '" + root + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", root.c_str());
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

std::vector<std::string> fragments(size_t length)
{
    std::vector<std::string> out;
    for (const std::string& call : fixture().typed)
        if (call.size() >= length)
            out.push_back(call.substr(0, length));
    return out;
}

void report(benchmark::State& state, std::vector<double>& samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["keystrokes"] = double(samples.size());
}

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// CPU time of the calling thread: the work itself, whatever else the machine runs.
double threadCpuMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

void reportCpu(benchmark::State& state, std::vector<double>& samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["cpu_p50_us"] = samples[samples.size() / 2];
    state.counters["cpu_p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

void BM_CheckPartialKeystroke(benchmark::State& state)
{
    fixture().useLog(int(state.range(1)));
    const std::vector<std::string> texts = fragments(size_t(state.range(0)));
    std::vector<double> samples, cpu;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            SCP_startSearch("", 0, 0); // a different text each time: no skipped search
            const double cpuStart = threadCpuMicroseconds();
            const auto start = Clock::now();
            SCP_startSearch(text.c_str(), 0, 0);
            samples.push_back(microsecondsSince(start));
            cpu.push_back(threadCpuMicroseconds() - cpuStart);
        }
    }
    report(state, samples);
    reportCpu(state, cpu);
}

void BM_Np1Keystroke(benchmark::State& state)
{
    fixture().useLog(qxbench::kLargeLog);
    const std::vector<std::string> texts = fragments(size_t(state.range(0)));
    std::vector<double> samples;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            SCP_requestNp1("", 0, 0);
            while (!SCP_isNp1Settled())
                std::this_thread::yield();
            const auto start = Clock::now();
            SCP_requestNp1(text.c_str(), 0, 0);
            while (!SCP_isNp1Settled())
                std::this_thread::yield();
            samples.push_back(microsecondsSince(start));
        }
    }
    report(state, samples);
}

// The steps the N+1 thread runs for one request, run here on the benchmark's thread.
void BM_Np1StepsOfOneKeystroke(benchmark::State& state)
{
    fixture().useLog(qxbench::kLargeLog);
    const std::vector<std::string> texts = fragments(size_t(state.range(0)));
    std::vector<double> cpu;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            const double cpuStart = threadCpuMicroseconds();
            SCP_clearNp1Results();
            if (text.size() >= 3)
                SCP_addResult(text.c_str());
            SCP_np1SearchLog(text.c_str());
            SCP_np1SearchContest(text.c_str());
            SCP_np1SearchMaster(text.c_str());
            cpu.push_back(threadCpuMicroseconds() - cpuStart);
        }
    }
    reportCpu(state, cpu);
}

// A log's calls read in one go, as an open reads them, into stores opened anew with the
// master file: the time the loading thread spends from the first call to the end of the load
// (load_ms), and from there until a check-partial search has answered (search_ms: it
// waits for whatever indexing of the calls is still going on).
void BM_LogCallsReadInOneGo(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<std::string> calls;
    for (const tagQSO_v4& q : qxbench::realisticQsos(int(state.range(0))))
        calls.emplace_back(q.szLoggedCall);
    tagSCP_OPEN_PLAN plan = SCP_planFromRules();
    plan.folder = QxApp().GetDatabasePath();
    std::vector<double> load, search;
    for (auto _ : state) {
        SCP_openWith(plan);
        const auto start = Clock::now();
        SCP_beginLogLoad();
        for (const std::string& call : calls)
            SCP_addLogCall(call.c_str());
        SCP_endLogLoad();
        const auto loaded = Clock::now();
        SCP_startSearch(calls.front().substr(0, 3).c_str(), 0, 0);
        load.push_back(std::chrono::duration<double, std::milli>(loaded - start).count());
        search.push_back(std::chrono::duration<double, std::milli>(Clock::now() - loaded).count());
    }
    SCP_close();
    f.logQsos = 0; // the searches' stores are opened again
    std::sort(load.begin(), load.end());
    std::sort(search.begin(), search.end());
    state.counters["load_ms"] = load[load.size() / 2];
    state.counters["search_ms"] = search[search.size() / 2];
}

// The master file read after the open as the main window reads it: each posted piece run
// as it comes, until the searches see the file. longest_step_ms is the longest piece (a
// key typed meanwhile waits that long; it includes the time the thread waited for a core),
// longest_step_cpu_ms the most processor time one piece took, total_ms the time from the
// open until the file is searched, ui_cpu_ms the processor time of all pieces, steps the
// pieces run; medians over the runs, and the longest piece of all.
void BM_DeferredMasterReadingSteps(benchmark::State& state)
{
    Fixture& f = fixture();
    tagSCP_OPEN_PLAN plan = SCP_planFromRules();
    plan.folder = QxApp().GetDatabasePath();
    std::vector<double> longest, longestCpu, total, uiCpu, steps;
    double worst = 0;
    SCP_setDeferredLoading(true);
    for (auto _ : state) {
        platform::discardPostedMessages(QXM_SCP_LOAD_STEP, QXM_SCP_LOAD_STEP);
        const auto start = Clock::now();
        SCP_openWith(plan);
        double slowest = 0, slowestCpu = 0, cpu = 0;
        int pieces = 0;
        while (SCP_isLoading()) {
            for (const platform::PostedMessage& m : platform::takePostedMessages()) {
                if (m.message != QXM_SCP_LOAD_STEP)
                    continue;
                const double cpuStart = threadCpuMicroseconds();
                const auto begin = Clock::now();
                SCP_continueLoading(unsigned(m.wParam));
                slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
                const double pieceCpu = (threadCpuMicroseconds() - cpuStart) / 1000;
                slowestCpu = std::max(slowestCpu, pieceCpu);
                cpu += pieceCpu;
                ++pieces;
            }
        }
        total.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        longest.push_back(slowest);
        longestCpu.push_back(slowestCpu);
        uiCpu.push_back(cpu);
        steps.push_back(pieces);
        worst = std::max(worst, slowest);
    }
    SCP_setDeferredLoading(false);
    SCP_close();
    f.logQsos = 0; // the searches' stores are opened again
    state.counters["longest_step_ms"] = qxbench::percentile(longest, 0.5);
    state.counters["longest_step_max_ms"] = worst;
    state.counters["longest_step_cpu_ms"] = qxbench::percentile(longestCpu, 0.5);
    state.counters["ui_cpu_ms"] = qxbench::percentile(uiCpu, 0.5);
    state.counters["total_ms"] = qxbench::percentile(total, 0.5);
    state.counters["steps"] = qxbench::percentile(steps, 0.5);
}

} // namespace

BENCHMARK(BM_DeferredMasterReadingSteps)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(15));
BENCHMARK(BM_LogCallsReadInOneGo)->Arg(qxbench::kLargeLog)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(15));

// Arguments: the fragment's length, the log's QSOs.
BENCHMARK(BM_CheckPartialKeystroke)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int length = 2; length <= 8; ++length)
            b->Args({length, qxbench::kLargeLog});
        b->Args({2, 10000});
        if (!qxbench::smokeRun())
            b->Args({2, 200000});
    })
    ->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(3));
BENCHMARK(BM_Np1Keystroke)->DenseRange(2, 8)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(3));
BENCHMARK(BM_Np1StepsOfOneKeystroke)->DenseRange(2, 8)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(3));
