// How soon the program shows a frequency the rig was tuned to: the rig moves at a random
// moment, the radio manager polls as the main window's 10 ms timer does, and the time from
// the move until radio 1's frequency is the new one is one sample. Over Hamlib's rigctld
// serving its dummy rig on 127.0.0.1 (the link polls every 100 ms), and over the Kenwood
// driver on a socat pseudo-terminal pair answered by a small scripted rig (a request every
// 20 polls, 200 ms). Reports the samples' p50, p90 and p99 in milliseconds,
// and for the Kenwood rig the mean time between the driver's status requests it saw.
#include "radio_session.h"
#include "app/qx_app.h"
#include "bench_stats.h"
#include "kenwood_rig.h"
#include "platform/post_queue.h"
#include "ports/serial_config.h"
#include "radio/drivers/rigctld/omnirig_link.h"
#include "radio/radio_manager.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kPort = 7;
constexpr int kModelKenwood = 1;
constexpr int kModelRigctld = 6000;
constexpr auto kTick = 10ms;
constexpr auto kGiveUp = 5s;

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms)
{
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

int connectLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(fd);
    return ntohs(a.sin_port);
}

// One command to rigctld and its whole reply; false when none came.
bool askRigctld(int fd, const std::string& command)
{
    const std::string line = "+" + command + "\n";
    if (::write(fd, line.data(), line.size()) != ssize_t(line.size()))
        return false;
    std::string reply;
    while (reply.find("RPRT ") == std::string::npos || reply.back() != '\n') {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0)
            return false;
        char chunk[512];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        reply.append(chunk, size_t(n));
    }
    return true;
}

void usePort(int kind, const std::string& device, int model)
{
    const std::string line = std::to_string(kind) + " 9600 3 0 0 0 0 4 4 0 0 0 \"-empty-\" 7000";
    const std::string com = "COM" + std::to_string(kPort);
    QxApp().WriteSettingStringByName("Interfaces", com.c_str(), line.c_str());
    QxApp().WriteSettingStringByName("SerialDevices", com.c_str(), device.c_str());
    QxApp().WriteSettingStringByName("Interfaces", "RADIO1", std::to_string(model).c_str());
}

void stopRadios()
{
    RADIO_closeAll();
    OMNIRIG_disconnect();
    usePort(0, "", 0);
    platform::takePostedMessages();
}

// Polls as the main window's timer does until radio 1 shows `frequency` (100 Hz units).
bool pollUntilShown(uint32_t frequency)
{
    return waitUntil([&] {
        RADIO_pollAll();
        platform::takePostedMessages();
        return RADIO_getFrequency(0) == frequency;
    });
}

// Each iteration: the rig is moved by `move` (given Hz; it returns the moment the rig holds
// the new frequency) after a random part of two poll intervals, on a thread of its own,
// while this thread polls on the 10 ms timer's beat until radio 1 shows it.
void follow(benchmark::State& state, const std::function<Clock::time_point(uint32_t hz)>& move,
            std::chrono::milliseconds pollInterval)
{
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int64_t> delayUs(0, 2 * std::chrono::microseconds(pollInterval).count());
    std::vector<double> samples;
    uint32_t frequency = 140250;
    for (auto _ : state) {
        frequency = frequency >= 140290 ? 140251 : frequency + 1;
        const auto delay = std::chrono::microseconds(delayUs(random));
        std::atomic<bool> moved{false};
        Clock::time_point movedAt;
        std::thread rig([&] {
            std::this_thread::sleep_for(delay);
            movedAt = move(frequency * 100);
            moved.store(true, std::memory_order_release);
        });
        auto tick = Clock::now();
        const auto giveUp = tick + kGiveUp;
        bool shown = false;
        while (!shown && Clock::now() < giveUp) {
            tick += kTick;
            std::this_thread::sleep_until(tick);
            RADIO_pollAll();
            platform::takePostedMessages();
            shown = moved.load(std::memory_order_acquire) && RADIO_getFrequency(0) == frequency;
        }
        const auto shownAt = Clock::now();
        rig.join();
        if (!shown) {
            state.SkipWithError("the rig's new frequency was never shown");
            break;
        }
        samples.push_back(std::chrono::duration<double, std::milli>(shownAt - movedAt).count());
    }
    state.counters["p50_ms"] = qxbench::percentile(samples, 0.50);
    state.counters["p90_ms"] = qxbench::percentile(samples, 0.90);
    state.counters["p99_ms"] = qxbench::percentile(samples, 0.99);
    state.counters["poll_ms"] = double(pollInterval.count());
}

void BM_RigFollowRigctld(benchmark::State& state)
{
    radiobench::session();
    const std::string log = radiobench::session().folder + "/rigctld.log";
    const int port = freeLoopbackPort();
    qxbench::Spawned server({"rigctld", "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port)}, log);
    int knob = -1;
    if (!server.ok() || !waitUntil([&] { return (knob = connectLoopback(port)) >= 0; })) {
        state.SkipWithError("rigctld did not start");
        return;
    }
    // The operator's hand on the rig: a second client of the same server.
    askRigctld(knob, "V VFOA");
    askRigctld(knob, "S 0 VFOA");
    askRigctld(knob, "M CW 500");
    askRigctld(knob, "F 14025000");
    usePort(0, "", kModelRigctld);
    QxApp().WriteSettingStringByName("RADIO1", "RigctldHost", "127.0.0.1");
    QxApp().WriteSettingStringByName("RADIO1", "RigctldPort", std::to_string(port).c_str());
    OMNIRIG_connect();
    RADIO_openAll();
    if (!pollUntilShown(140250)) {
        state.SkipWithError("the rig was never followed");
    } else {
        follow(
            state,
            [&](uint32_t hz) {
                askRigctld(knob, "F " + std::to_string(hz));
                return Clock::now();
            },
            100ms);
    }
    stopRadios();
    ::close(knob);
}
BENCHMARK(BM_RigFollowRigctld)->Iterations(qxbench::iterations(300))->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RigFollowKenwood(benchmark::State& state)
{
    radiobench::session();
    const qxbench::PtyPair pair(radiobench::session().folder);
    if (!pair.ok()) {
        state.SkipWithError("no pseudo-terminal pair");
        return;
    }
    qxbench::KenwoodRig rig(pair.ends()[1]);
    usePort(DEVICE_KIND_RADIO1, pair.ends()[0], kModelKenwood);
    RADIO_openAll();
    if (!rig.ok() || !pollUntilShown(140250))
        state.SkipWithError("the rig was never followed");
    else {
        follow(state, [&](uint32_t hz) { return rig.Tune(hz); }, 200ms);
        state.counters["request_ms"] = rig.RequestInterval();
    }
    stopRadios();
}
BENCHMARK(BM_RigFollowKenwood)->Iterations(qxbench::iterations(200))->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
