// qx left alone: started as main starts it (this program run again with --qx-idle) on the
// realistic 50,000-QSO log with the default windows of a new log (arg 0) or with every
// information window (arg 1), no radio, keyer or cluster configured. Once it has settled,
// the context switches of all its threads (voluntary and not, from /proc) are counted over
// 20 s: each is a wake-up that keeps the processor out of its deep idle states, and the
// count, unlike a time, does not move much with the machine's load. Goal: 5 a second at
// most (a bare Qt program's floor is none); with a radio, no more than its poll needs. The
// voluntary ones (a thread that waits for something) are the program's own; the others are
// the scheduler taking the processor away, which a loaded machine adds. Run it under X
// (DISPLAY and QT_QPA_PLATFORM=xcb set) for the cost of drawing on a real server.
#include "foundation/frame_messages.h"
#include "bench_stats.h"
#include "kenwood_rig.h"
#include "ports/serial_config.h"
#include "qx_child.h"
#include "realistic_log.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

struct Switches {
    long long all = 0, main = 0, voluntary = 0, mainVoluntary = 0;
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
        long long count = 0, voluntary = 0;
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long long n = 0;
            if (std::sscanf(line, "voluntary_ctxt_switches: %lld", &n) == 1) {
                count += n;
                voluntary = n;
            } else if (std::sscanf(line, "nonvoluntary_ctxt_switches: %lld", &n) == 1) {
                count += n;
            }
        }
        std::fclose(f);
        s.all += count;
        s.voluntary += voluntary;
        ++s.threads;
        if (std::to_string(pid) == entry->d_name) {
            s.main = count;
            s.mainVoluntary = voluntary;
        }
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

struct Idle {
    double seconds = 0, perSecond = 0, mainPerSecond = 0, voluntaryPerSecond = 0, mainVoluntaryPerSecond = 0;
    int threads = 0;
};

// qx started on `data` and left alone: its switches a second once settled; false (and the
// benchmark skipped) when it did not come up.
bool measureIdle(benchmark::State& state, const qxbench::StartData& data, Idle& idle,
                 const std::function<void()>& windowStarts = {}, const std::function<void()>& windowEnds = {})
{
    const bool smoke = qxbench::smokeRun();
    const auto settle = std::chrono::milliseconds(smoke ? 200 : 5000);
    const auto window = std::chrono::milliseconds(smoke ? 500 : 20000);
    const double seconds = std::chrono::duration<double>(window).count();
    for (auto _ : state) {
        qxbench::Child child(data, {"/proc/self/exe", "--qx-idle", data.log});
        if (!child.waitReady()) {
            state.SkipWithError("qx did not come up with the log open");
            return false;
        }
        // The check-partial files are read after the first paint, the map drawn once.
        std::this_thread::sleep_for(settle);
        const Switches before = contextSwitches(child.pid());
        if (windowStarts)
            windowStarts();
        std::this_thread::sleep_for(window);
        const Switches after = contextSwitches(child.pid());
        if (windowEnds)
            windowEnds();
        idle = {seconds,
                double(after.all - before.all) / seconds,
                double(after.main - before.main) / seconds,
                double(after.voluntary - before.voluntary) / seconds,
                double(after.mainVoluntary - before.mainVoluntary) / seconds,
                after.threads};
        state.SetIterationTime(seconds);
    }
    state.counters["per_s"] = idle.perSecond;
    state.counters["main_per_s"] = idle.mainPerSecond;
    state.counters["voluntary_per_s"] = idle.voluntaryPerSecond;
    state.counters["main_voluntary_per_s"] = idle.mainVoluntaryPerSecond;
    state.counters["threads"] = idle.threads;
    return true;
}

void BM_IdleContextSwitches(benchmark::State& state)
{
    static const std::string every = everyWindow();
    const qxbench::StartData data(qxbench::kLargeLog, state.range(0) ? every.c_str() : "0 1 2 4 5 6");
    Idle idle;
    measureIdle(state, data, idle);
}
BENCHMARK(BM_IdleContextSwitches)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The same with radio 1 configured: a Kenwood rig on a socat pseudo-terminal pair answering
// the driver's status requests. The floor is what the poll needs: its 10 ms passes on the
// main thread, and for each request the port's reader thread woken by the answer; the
// counters say how many requests the rig saw a second.
void BM_IdleContextSwitchesRadio(benchmark::State& state)
{
    // socat's log, removed at the end.
    struct Folder {
        std::string path;
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    std::string pattern = qxbench::scratchBase() + "/qx_bench_rig_XXXXXX";
    const Folder folder{::mkdtemp(pattern.data())};
    const qxbench::PtyPair pair(folder.path);
    if (!pair.ok()) {
        state.SkipWithError("no pseudo-terminal pair");
        return;
    }
    qxbench::KenwoodRig rig(pair.ends()[1]);
    const std::string settings = "[Interfaces]\nCOM7=" + std::to_string(DEVICE_KIND_RADIO1) +
                                 " 9600 3 0 0 0 0 4 4 0 0 0 \"-empty-\" 7000\nRADIO1=1\n[SerialDevices]\nCOM7=" +
                                 pair.ends()[0] + "\n";
    const qxbench::StartData data(qxbench::kLargeLog, "0 1 2 4 5 6", settings);
    Idle idle;
    int64_t requests = 0;
    if (measureIdle(
            state, data, idle, [&] { requests = rig.Requests(); }, [&] { requests = rig.Requests() - requests; }))
        state.counters["requests_per_s"] = double(requests) / idle.seconds;
}
BENCHMARK(BM_IdleContextSwitchesRadio)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
