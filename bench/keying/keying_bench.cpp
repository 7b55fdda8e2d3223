// Key-edge jitter of the keying thread: a long message keyed at 40 WPM on the CW line of a
// port on a pseudo-terminal, every edge timestamped by a recording line driver. Each
// interval is compared with the nearest whole number of dits (30 ms); p50 and p99 of the
// deviation are reported, with and without real-time priority for the keying thread.
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_engine.h"
#include "network/network_transport.h"
#include "ports/ports_config.h"
#include "ports/serial_config.h"
#include "ports/serial_line_driver.h"

#include "bench_stats.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using BenchClock = std::chrono::steady_clock;

// Edges go into a preallocated table: the keying thread never waits on the reader.
class EdgeClock : public CSerialLineDriver {
public:
    EdgeClock() : m_cw(1 << 16) {}
    bool SetLine(int, Line line, bool) override
    {
        const auto now = BenchClock::now();
        if (line == LINE_RTS) {
            m_ptt.fetch_add(1, std::memory_order_release);
            return true;
        }
        const size_t n = m_cwCount.load(std::memory_order_relaxed);
        if (n < m_cw.size()) {
            m_cw[n] = now;
            m_cwCount.store(n + 1, std::memory_order_release);
        }
        return true;
    }
    void clear()
    {
        m_cwCount.store(0);
        m_ptt.store(0);
    }
    size_t pttEdges() const { return m_ptt.load(std::memory_order_acquire); }
    std::vector<BenchClock::time_point> cw() const
    {
        return {m_cw.begin(), m_cw.begin() + long(m_cwCount.load(std::memory_order_acquire))};
    }

private:
    std::vector<BenchClock::time_point> m_cw;
    std::atomic<size_t> m_cwCount{0}, m_ptt{0};
};

void BM_KeyEdgeJitter(benchmark::State& state)
{
    std::string root = qxbench::scratchBase() + "/qx-keying-bench-XXXXXX";
    if (!mkdtemp(root.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    SETTINGS_initNames();
    QxApp().SetDataRoot(std::string(root) + "/");
    QxApp().WriteSettingStringByName("SerialDevices", "COM2", ptsname(master));
    QxApp().WriteSettingStringByName("Interfaces", "COM2", "10 9600 3 0 0 0 0 2 1 0 0 0 \"-empty-\" 7000");
    QxSettings().WriteSettingInt(SECTION_Interfaces, KEY_Interfaces_PTTOnDelay, 0);
    EdgeClock edges;
    CSerialLineDriver* previous = SERIAL_setLineDriver(&edges);
    MORSE_setRealtimeWanted(int(state.range(0)));
    NETWORK_openPorts("", 0);
    MORSE_setSpeed(40);
    const int dit = MORSE_getDitMs();
    // A smoke run keys a word, not the whole exchange at the keying speed.
    const std::string message = qxbench::smokeRun() ? "CQ" : "CQ CQ TEST F5XYZ F5XYZ TEST 5NN 14 599 001 TU QRZ? DL1ABC 73";
    std::vector<double> deviations;
    for (auto _ : state) {
        edges.clear();
        MORSE_sendText(0, message, 0);
        while (edges.pttEdges() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto cw = edges.cw();
        for (size_t i = 1; i < cw.size(); ++i) {
            const double ms = std::chrono::duration<double, std::milli>(cw[i] - cw[i - 1]).count();
            deviations.push_back(std::fabs(ms - std::round(ms / dit) * dit));
        }
    }
    state.counters["realtime"] = MORSE_hasRealtimePriority();
    NETWORK_closePorts(0);
    SERIAL_setLineDriver(previous);
    close(master);
    std::filesystem::remove_all(root);
    if (deviations.empty())
        return;
    std::sort(deviations.begin(), deviations.end());
    auto at = [&](double p) { return deviations[std::min(deviations.size() - 1, size_t(p * double(deviations.size())))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = deviations.back();
}

} // namespace

BENCHMARK(BM_KeyEdgeJitter)->Arg(1)->Arg(0)->Iterations(qxbench::iterations(3))->Unit(benchmark::kMillisecond)->UseRealTime();
