// The WinKey driver's turn-around: the bench plays the chip on the master side of a
// pseudo-terminal that the driver opened as its WinKey port. It answers the echo test and
// the host open, then for a long message echoes each character it gets and times how long
// the next one takes to come back: the pseudo-terminal both ways, the port's reader waking
// on the data, the callback and the sender. That bounds the time from an echo reaching the
// reader callback to the next byte written; p50 and p99 are reported in microseconds.
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_engine.h"
#include "keying/winkey/winkey_port.h"
#include "network/network_transport.h"

#include "bench_stats.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using BenchClock = std::chrono::steady_clock;

// Reads one byte within the time; -1 when none came.
int readByte(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0)
        return -1;
    uint8_t b = 0;
    return ::read(fd, &b, 1) == 1 ? b : -1;
}

void BM_WinkeyEchoToNextByte(benchmark::State& state)
{
    std::string root = qxbench::scratchBase() + "/qx-winkey-bench-XXXXXX";
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (!mkdtemp(root.data()) || master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    SETTINGS_initNames();
    QxApp().SetDataRoot(std::string(root) + "/");
    QxApp().WriteSettingStringByName("SerialDevices", "COM2", ptsname(master));
    QxApp().WriteSettingStringByName("Interfaces", "COM2", "11 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000");

    // The chip's side of the opening: answer the echo test and the host open.
    std::atomic<bool> answered{false};
    std::thread chip([&] {
        int last = -1;
        const auto end = BenchClock::now() + std::chrono::seconds(5);
        while (BenchClock::now() < end && !answered.load()) {
            const int b = readByte(master, 10);
            if (b < 0)
                continue;
            if (last == 0x04 && b == 0x55) {
                const uint8_t u = 0x55;
                (void)::write(master, &u, 1);
            } else if (last == 0x00 && b == 0x02) {
                const uint8_t v = 23;
                (void)::write(master, &v, 1);
                answered.store(true);
            }
            last = b;
        }
    });
    NETWORK_openPorts("", 0);
    chip.join();
    if (WINKEYPORT_getState() != WINKEYPORT_RUNNING) {
        NETWORK_closePorts(0);
        state.SkipWithError("the WinKey did not start");
        return;
    }
    while (readByte(master, 50) >= 0) {
    }

    std::vector<double> us;
    const std::string message(400, 'E');
    for (auto _ : state) {
        MORSE_sendText(0, message);
        int b = 0;
        // Up to the first character of the message.
        while ((b = readByte(master, 1000)) >= 0 && b != 'E') {
        }
        for (size_t i = 1; i < message.size() && b >= 0; ++i) {
            const uint8_t echo = uint8_t(b);
            const auto t0 = BenchClock::now();
            (void)::write(master, &echo, 1);
            while ((b = readByte(master, 1000)) >= 0 && b != 'E') {
            }
            us.push_back(std::chrono::duration<double, std::micro>(BenchClock::now() - t0).count());
        }
        const uint8_t echo = 'E';
        (void)::write(master, &echo, 1);
        while (readByte(master, 50) >= 0) {
        }
    }
    NETWORK_closePorts(0);
    ::close(master);
    std::filesystem::remove_all(root);
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["max_us"] = us.back();
}
BENCHMARK(BM_WinkeyEchoToNextByte)->Iterations(qxbench::iterations(3))->Unit(benchmark::kMillisecond);

} // namespace
