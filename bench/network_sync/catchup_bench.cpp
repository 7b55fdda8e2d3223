// A station that returns to the shared log after missing 3,000 QSOs, with log
// synchronisation on: two stations, each a process of its own (qx_sync_station: the core
// started as the program starts it, its timers on the real clock), on one UDP port of the
// loopback. STN1 holds the 3,000 QSOs it logged (realistic calls and zones, numbered there)
// and runs; STN2 starts with none of them. Measured: from STN2's start (its READY) until it
// holds every one of them, none twice, equal on every field the LAN carries; reported as
// QSOs per second, beside the datagrams the kernel dropped on the port meanwhile. The
// benchmark fails when the QSOs have not all arrived within the limit.
//
// What bounds it: the requests a station may make, 500 QSOs per 10 s (50 a second), each
// NEEDQSO answered with at most 50 QSOs.
#include "bench_stats.h"
#include "log/store/qso_record.h"
#include "realistic_log.h"
#include "scratch_folder.h"
#include "station_process.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kMissed = qxbench::smokeRun() ? 300 : 3000;
// Far above what the caps allow (60 s for 3,000 at 50 a second): a run that takes this
// long has lost its way.
const auto kCatchUpLimit = std::chrono::seconds(qxbench::smokeRun() ? 120 : 900);
constexpr auto kStartLimit = std::chrono::seconds(30);
constexpr auto kLogPollInterval = std::chrono::milliseconds(250);

int64_t monotonicNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct CatchUp {
    double seconds = 0;
    int held = 0;
    int64_t kernelDrops = 0;
    std::string error;
};

CatchUp runCatchUp()
{
    CatchUp result;
    const std::string folder = qxbench::makeScratchFolder("qxcatchup");
    if (folder.empty()) {
        result.error = "no scratch folder";
        return result;
    }
    const int port = qxtest::freeUdpPort();
    qxbench::StationProcess owner, returning;
    const auto finish = [&](const std::string& error) {
        result.error = error;
        result.kernelDrops = qxbench::kernelDrops({port});
        returning.Stop();
        owner.Stop();
        std::filesystem::remove_all(folder);
        return result;
    };
    if (port == 0)
        return finish("no free UDP port");
    const std::string cty = qxtest::readFile(qxbench::kCtyDatPath);
    const auto prepare = [&](const char* name, const std::vector<tagQSO_v4>& qsos) {
        const std::string root = folder + name + "/root/";
        std::filesystem::create_directories(root + "cfg");
        std::filesystem::create_directories(root + "countryFiles");
        qxtest::writeFile(root + "countryFiles/cty.dat", cty);
        qxtest::writeFile(root + "cfg/qx.ini", "[DataFiles]\nCtyFile=0\n[Options]\nSynLogsDisabled=0\n"
                                               "[Interfaces]\nETHERNET=1 127.255.255.255 " +
                                                   std::to_string(port) + "\n");
        return qxbench::writeStationLog(folder + name + "/shared.qx4", name, qsos);
    };
    // STN1's QSOs, numbered by STN1 itself (the log id of an earlier opening of its log).
    std::vector<tagQSO_v4> logged = qxbench::realisticQsos(kMissed);
    for (tagQSO_v4& q : logged)
        q.byEntryFlags |= QSO_ENTRY_LOCAL_UNIQUE_ID;
    if (!prepare("STN1", logged) || !prepare("STN2", {}))
        return finish("the logs could not be written");

    if (!owner.Start(folder + "STN1/root/", folder + "STN1/shared.qx4"))
        return finish("STN1 did not start");
    if (const std::string ready = owner.ReadLine(kStartLimit); ready.rfind("READY ", 0) != 0)
        return finish("STN1 did not start: " + ready);
    const qxbench::LogReport held = qxbench::parseLog(owner.Ask("LOG"));
    if (held.qsos != kMissed)
        return finish("STN1 did not open its " + std::to_string(kMissed) + " QSOs");

    if (!returning.Start(folder + "STN2/root/", folder + "STN2/shared.qx4"))
        return finish("STN2 did not start");
    if (const std::string ready = returning.ReadLine(kStartLimit); ready.rfind("READY ", 0) != 0)
        return finish("STN2 did not start: " + ready);
    const int64_t startNs = monotonicNs();
    const auto end = std::chrono::steady_clock::now() + kCatchUpLimit;
    for (;;) {
        const qxbench::LogReport r = qxbench::parseLog(returning.Ask("LOG"));
        result.held = r.qsos;
        if (r.twice > 0)
            return finish("a QSO is twice in STN2's log");
        if (r.qsos == kMissed && r.digest == held.digest) {
            result.seconds = double(r.lastChangeNs - startNs) / 1e9;
            break;
        }
        if (std::chrono::steady_clock::now() > end)
            return finish("STN2 holds " + std::to_string(r.qsos) + " of the " + std::to_string(kMissed) +
                          " QSOs after " + std::to_string(kCatchUpLimit.count()) + " s");
        std::this_thread::sleep_for(kLogPollInterval);
    }
    if (const qxbench::LogReport r = qxbench::parseLog(returning.Ask("LOG")); r.boxes)
        return finish("STN2 showed a message box");
    return finish("");
}

void BM_CatchUpOfAReturningStation(benchmark::State& state)
{
    // A station that ended early must not end the benchmark through its closed pipe.
    std::signal(SIGPIPE, SIG_IGN);
    CatchUp r;
    for (auto _ : state) {
        r = runCatchUp();
        state.SetIterationTime(r.seconds);
    }
    state.counters["missed"] = kMissed;
    state.counters["held"] = r.held;
    state.counters["kernel_drops"] = double(r.kernelDrops);
    static std::string error;
    error = r.error;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["catchup_s"] = r.seconds;
    state.counters["qsos_per_s"] = r.seconds > 0 ? kMissed / r.seconds : 0;
}
BENCHMARK(BM_CatchUpOfAReturningStation)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
