// LAN throughput and latency on loopback: frames per second through build + seal + send
// + receive + checksum + dispatch, the time one QSO frame takes from the sending
// station's send to the receiving station's dispatch, and how long QSOs wait while junk
// floods the port.
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "network/network_trace.h"
#include "bench_stats.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A sealed QSO frame as the far station ("MULT") sends it when it logs a QSO.
std::string qsoFrame(int serial)
{
    tagQSO_v4 q{};
    q.nSerialSent = serial;
    q.nBandID = 5;
    q.lgmtTime = 1700000000 + serial;
    q.dwFrequency = 140250;
    q.dwUniqueID = uint32_t(serial);
    q.wLogId = 1234;
    std::strcpy(q.szLoggedCall, "DL1ABC");
    std::strcpy(q.szRstSent, "599");
    std::strcpy(q.szRcvd, "599015");
    std::strcpy(q.szStationName, "MULT");
    std::strcpy(q.szOperator, "F5ABC");
    const std::string own = PROTOCOL_getOwnStationName();
    PROTOCOL_setOwnStationName("MULT");
    std::string frame;
    PROTOCOL_formatAddQso(frame, q, nullptr);
    PROTOCOL_setOwnStationName(own.c_str());
    return frame;
}

int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(fd);
    return ntohs(a.sin_port);
}

bool waitReadable(int fd, int milliseconds)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, milliseconds) == 1;
}

// This process's LAN ("RUN") on loopback, with a far station ("MULT") on the same port.
struct Lan {
    std::string dir;
    int port = 0;
    CEtherNetwork far;
    Lan()
    {
        char pattern[] = "/tmp/qxbench-XXXXXX";
        dir = ::mkdtemp(pattern);
        port = freePort();
        SETTINGS_initNames();
        QxApp().SetIniPath(dir + "/qx.ini");
        QxApp().WriteSettingStringByName("Interfaces", "ETHERNET", ("1 127.255.255.255 " + std::to_string(port)).c_str());
        std::strcpy(LOG_getHeader()->szStationName, "RUN");
        NETWORK_openPorts((dir + "/c.qx4").c_str(), 0);
        far.Open("127.255.255.255", port);
        drain(10);
    }
    ~Lan()
    {
        NETWORK_closePorts(0);
        QxApp().SetIniPath("");
        std::filesystem::remove_all(dir);
    }
    // Reads whatever is waiting on both sockets (the far station hears its own frames).
    void drain(int waitMilliseconds = 0)
    {
        char buffer[NETWORK_POLL_BUFFER];
        while (waitReadable(NETWORK_getUdpTransport()->GetSocket(), waitMilliseconds))
            NETWORK_poll();
        while (waitReadable(far.GetSocket(), waitMilliseconds) || far.ReceiveFrame(buffer, sizeof buffer))
            far.ReceiveFrame(buffer, sizeof buffer);
    }
    // Takes frames until n were taken.
    void take(int n)
    {
        int taken = 0;
        while (taken < n) {
            if (!waitReadable(NETWORK_getUdpTransport()->GetSocket(), 1000))
                break;
            taken += NETWORK_poll();
        }
    }
};

void BM_FrameBuildCheckDispatch(benchmark::State& state)
{
    PROTOCOL_setOwnStationName("RUN");
    int serial = 0;
    for (auto _ : state) {
        std::string frame = qsoFrame(++serial);
        benchmark::DoNotOptimize(NETWORK_checkChecksum(frame.c_str()) && PROTOCOL_dispatch(frame.c_str(), 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameBuildCheckDispatch);

// Bursts of 10 QSO frames (one poll's worth) from the far station to this station.
void BM_LoopbackFramesPerSecond(benchmark::State& state)
{
    Lan lan;
    int serial = 0;
    const int burst = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < burst; ++i) {
            std::string frame = qsoFrame(++serial);
            lan.far.SendFrame(frame.c_str(), frame.size() + 1);
        }
        lan.take(burst);
        state.PauseTiming();
        lan.drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(BM_LoopbackFramesPerSecond)->Arg(10)->UseRealTime();

// One QSO frame from the far station's send to the end of this station's dispatch,
// this station waking on the socket (not on the 100 ms timer tick).
void BM_QsoFrameLatency(benchmark::State& state)
{
    Lan lan;
    int serial = 0;
    for (auto _ : state) {
        std::string frame = qsoFrame(++serial);
        lan.far.SendFrame(frame.c_str(), frame.size() + 1);
        lan.take(1);
        state.PauseTiming();
        lan.drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QsoFrameLatency)->UseRealTime();

// The same across two threads, as two stations run: the sender stamps the time, the
// receiving thread polls on readiness and records send-to-dispatch time.
void BM_QsoFrameLatencyAcrossThreads(benchmark::State& state)
{
    Lan lan;
    std::atomic<bool> stop{false};
    std::atomic<int64_t> sentAt{0}, latencyNs{0};
    std::atomic<int> received{0};
    const int fd = NETWORK_getUdpTransport()->GetSocket();
    std::thread receiver([&] {
        while (!stop.load()) {
            if (!waitReadable(fd, 20))
                continue;
            if (NETWORK_poll() > 0) {
                const int64_t now = std::chrono::steady_clock::now().time_since_epoch().count();
                latencyNs.store(now - sentAt.load());
                received.fetch_add(1);
            }
        }
    });
    int serial = 0;
    double total = 0;
    for (auto _ : state) {
        std::string frame = qsoFrame(++serial);
        const int before = received.load();
        sentAt.store(std::chrono::steady_clock::now().time_since_epoch().count());
        lan.far.SendFrame(frame.c_str(), frame.size() + 1);
        while (received.load() == before)
            std::this_thread::yield();
        total += double(latencyNs.load());
        state.PauseTiming();
        char buffer[NETWORK_POLL_BUFFER];
        while (waitReadable(lan.far.GetSocket(), 0) || lan.far.ReceiveFrame(buffer, sizeof buffer))
            lan.far.ReceiveFrame(buffer, sizeof buffer);
        state.ResumeTiming();
    }
    stop = true;
    receiver.join();
    state.counters["send_to_dispatch_us"] = total / double(state.iterations()) / 1000.0;
}
BENCHMARK(BM_QsoFrameLatencyAcrossThreads)->UseRealTime();

// Resident memory of this process in kB.
long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// A device floods the port with 200 junk datagrams a second (a thousand bytes with bit 7
// set each) for 30 seconds while another station logs four QSOs a second. This station
// polls as the main window does: when the socket is readable, and on its 100 ms tick.
// Figures: the longest and the median wait of a QSO from its send to its dispatch, and
// the resident memory after the first and the last 5 seconds of the flood.
void BM_QsoWaitUnderJunkFlood(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto duration = std::chrono::seconds(qxbench::smokeRun() ? 2 : 30);
    for (auto _ : state) {
        Lan lan;
        CEtherNetwork device;
        device.Open("127.255.255.255", lan.port);
        NETWORK_resetDropCounts();
        std::mutex mutex;
        std::deque<Clock::time_point> sentAt;
        std::atomic<bool> stop{false};
        std::atomic<long> junkSent{0};
        const auto start = Clock::now();
        std::thread flood([&] {
            const std::string junk(1000, '\xC1');
            for (auto next = start; !stop; next += std::chrono::milliseconds(5)) {
                std::this_thread::sleep_until(next);
                device.SendFrame(junk.data(), junk.size());
                ++junkSent;
            }
        });
        std::thread station([&] {
            int serial = 0;
            for (auto next = start; !stop; next += std::chrono::milliseconds(250)) {
                std::this_thread::sleep_until(next);
                const std::string frame = qsoFrame(++serial);
                std::lock_guard lock(mutex);
                sentAt.push_back(Clock::now());
                lan.far.SendFrame(frame.c_str(), frame.size() + 1);
            }
        });
        std::vector<double> waitsMs;
        long rssEarly = 0;
        uint64_t accepted = 0;
        auto tick = start;
        const int fd = NETWORK_getUdpTransport()->GetSocket();
        while (Clock::now() - start < duration) {
            const auto untilTick = std::chrono::duration_cast<std::chrono::milliseconds>(tick - Clock::now()).count();
            if (untilTick <= 0)
                tick += std::chrono::milliseconds(100);
            else
                waitReadable(fd, int(untilTick));
            NETWORK_poll();
            const uint64_t now = NETWORK_getDropCounts().accepted;
            std::lock_guard lock(mutex);
            for (; accepted < now && !sentAt.empty(); ++accepted) {
                waitsMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt.front()).count());
                sentAt.pop_front();
            }
            if (rssEarly == 0 && Clock::now() - start > std::chrono::seconds(5 < duration.count() ? 5 : 1))
                rssEarly = residentKb();
        }
        stop = true;
        flood.join();
        station.join();
        state.counters["qsos"] = double(waitsMs.size());
        state.counters["qsos_lost"] = double(sentAt.size());
        state.counters["junk_datagrams"] = double(junkSent.load());
        state.counters["max_wait_ms"] = waitsMs.empty() ? 0 : *std::max_element(waitsMs.begin(), waitsMs.end());
        state.counters["median_wait_ms"] = qxbench::percentile(waitsMs, 0.5);
        state.counters["rss_early_kB"] = double(rssEarly);
        state.counters["rss_end_kB"] = double(residentKb());
    }
}
BENCHMARK(BM_QsoWaitUnderJunkFlood)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
