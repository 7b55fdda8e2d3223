// qx left alone: started as main starts it (this program run again with --qx-idle) on the
// realistic 50,000-QSO log with the default windows of a new log (arg 0) or with every
// information window (arg 1), no radio, keyer or cluster configured. Once it has settled,
// the context switches of all its threads (voluntary and not, from /proc) are counted over
// 20 s: each is a wake-up that keeps the processor out of its deep idle states, and the
// count, unlike a time, does not move with the machine's load. Goal: 5 a second at most
// (a bare Qt program's floor is none).
#include "foundation/frame_messages.h"
#include "bench_stats.h"
#include "qx_child.h"
#include "realistic_log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <thread>

namespace {

struct Switches {
    long long all = 0, main = 0;
    int threads = 0;
};

// The switches of every thread of the process so far (a thread that ended is not counted).
Switches contextSwitches(pid_t pid)
{
    Switches s;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    if (!dir)
        return s;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        FILE* f = std::fopen((tasks + "/" + entry->d_name + "/status").c_str(), "r");
        if (!f)
            continue;
        long long count = 0;
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long long n = 0;
            if (std::sscanf(line, "voluntary_ctxt_switches: %lld", &n) == 1 ||
                std::sscanf(line, "nonvoluntary_ctxt_switches: %lld", &n) == 1)
                count += n;
        }
        std::fclose(f);
        s.all += count;
        ++s.threads;
        if (std::to_string(pid) == entry->d_name)
            s.main = count;
    }
    ::closedir(dir);
    return s;
}

std::string everyWindow()
{
    std::string every;
    for (int i = 0; i < QX_WND_COUNT; ++i)
        every += std::to_string(i) + " ";
    return every;
}

void BM_IdleContextSwitches(benchmark::State& state)
{
    static const std::string every = everyWindow();
    qxbench::StartData data(qxbench::kLargeLog, state.range(0) ? every.c_str() : "0 1 2 4 5 6");
    const bool smoke = qxbench::smokeRun();
    const auto settle = std::chrono::milliseconds(smoke ? 200 : 5000);
    const auto window = std::chrono::milliseconds(smoke ? 500 : 20000);
    const double seconds = std::chrono::duration<double>(window).count();
    Switches before, after;
    for (auto _ : state) {
        qxbench::Child child(data, {"/proc/self/exe", "--qx-idle", data.log});
        if (!child.waitReady()) {
            state.SkipWithError("qx did not come up with the log open");
            return;
        }
        // The check-partial files are read after the first paint, the map drawn once.
        std::this_thread::sleep_for(settle);
        before = contextSwitches(child.pid());
        std::this_thread::sleep_for(window);
        after = contextSwitches(child.pid());
        state.SetIterationTime(seconds);
    }
    state.counters["per_s"] = double(after.all - before.all) / seconds;
    state.counters["main_per_s"] = double(after.main - before.main) / seconds;
    state.counters["threads"] = after.threads;
}
BENCHMARK(BM_IdleContextSwitches)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
