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
#include "far_qso_frame.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A sealed QSO frame as the far station ("MULT") sends it when it logs a QSO.
std::string qsoFrame(int serial) { return qxtest::farQsoFrame("MULT", serial, 1700000000 + serial); }

// The far station's frames made before its thread starts: making one signs it by setting this
// station's own name for a moment, and a frame of the far station's name read while it is set
// reads as this station's own echo and is ignored.
std::vector<std::string> qsoFrames(int count)
{
    std::vector<std::string> frames;
    for (int serial = 1; serial <= count; ++serial)
        frames.push_back(qsoFrame(serial));
    return frames;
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
        std::string pattern = qxbench::scratchBase() + "/qxbench-XXXXXX";
        dir = ::mkdtemp(pattern.data());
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

using Clock = std::chrono::steady_clock;

// The QSOs a far station sent, each stamped as it went, and how long each waited for its
// dispatch here (frames of one sender are dispatched in the order sent).
struct QsoWaits {
    std::mutex mutex;
    std::deque<Clock::time_point> sentAt;
    std::vector<double> waitsMs;
    uint64_t counted = 0;

    uint64_t notSent = 0;
    // A datagram the sender's own system refused (its buffer full) never left: no QSO of
    // the receiver's to lose.
    void send(CEtherNetwork& carrier, const std::string& frame)
    {
        std::lock_guard lock(mutex);
        const auto at = Clock::now();
        if (carrier.SendFrame(frame.c_str(), frame.size() + 1))
            sentAt.push_back(at);
        else
            ++notSent;
    }
    // delivered: how many of them were dispatched so far.
    void take(uint64_t delivered)
    {
        std::lock_guard lock(mutex);
        for (; counted < delivered && !sentAt.empty(); ++counted) {
            waitsMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt.front()).count());
            sentAt.pop_front();
        }
    }
    double maxMs() const { return waitsMs.empty() ? 0 : *std::max_element(waitsMs.begin(), waitsMs.end()); }
};

// Polls this station's LAN as the main window does, when the socket is readable and on
// its 100 ms tick, until duration has passed since start; afterPoll runs after each poll.
void pollAsTheWindowDoes(Clock::time_point start, Clock::duration duration, const std::function<void()>& afterPoll)
{
    auto tick = start;
    const int fd = NETWORK_getUdpTransport()->GetSocket();
    while (Clock::now() - start < duration) {
        const auto untilTick = std::chrono::duration_cast<std::chrono::milliseconds>(tick - Clock::now()).count();
        if (untilTick <= 0)
            tick += std::chrono::milliseconds(100);
        else
            waitReadable(fd, int(untilTick));
        NETWORK_poll();
        afterPoll();
    }
}

// A device floods the port with 200 junk datagrams a second (a thousand bytes with bit 7
// set each) for 30 seconds while another station logs four QSOs a second. This station
// polls as the main window does: when the socket is readable, and on its 100 ms tick.
// Figures: the longest and the median wait of a QSO from its send to its dispatch, and
// the resident memory after the first and the last 5 seconds of the flood.
void BM_QsoWaitUnderJunkFlood(benchmark::State& state)
{
    const auto duration = std::chrono::seconds(qxbench::smokeRun() ? 2 : 30);
    for (auto _ : state) {
        Lan lan;
        CEtherNetwork device;
        device.Open("127.255.255.255", lan.port);
        NETWORK_resetDropCounts();
        QsoWaits qsos;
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
        const std::vector<std::string> frames = qsoFrames(4 * int(duration.count()) + 8);
        std::thread station([&] {
            size_t serial = 0;
            for (auto next = start; !stop && serial < frames.size(); next += std::chrono::milliseconds(250)) {
                std::this_thread::sleep_until(next);
                qsos.send(lan.far, frames[serial++]);
            }
        });
        long rssEarly = 0;
        pollAsTheWindowDoes(start, duration, [&] {
            qsos.take(NETWORK_getDropCounts().accepted);
            if (rssEarly == 0 && Clock::now() - start > std::chrono::seconds(5 < duration.count() ? 5 : 1))
                rssEarly = residentKb();
        });
        stop = true;
        flood.join();
        station.join();
        state.counters["qsos"] = double(qsos.waitsMs.size());
        state.counters["qsos_lost"] = double(qsos.sentAt.size());
        state.counters["junk_datagrams"] = double(junkSent.load());
        state.counters["max_wait_ms"] = qsos.maxMs();
        state.counters["median_wait_ms"] = qxbench::percentile(qsos.waitsMs, 0.5);
        state.counters["rss_early_kB"] = double(rssEarly);
        state.counters["rss_end_kB"] = double(residentKb());
    }
}
BENCHMARK(BM_QsoWaitUnderJunkFlood)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

namespace {

// Another station floods the port with valid station status frames, 10,000 a second (64
// stations' worth, ten every millisecond), while the far station sends QSOs as fast as
// the argument says (per second). This station polls as the main window does: when the
// socket is readable, and on its 100 ms tick. Figures: QSO frames delivered per second,
// the QSOs lost, their longest wait from send to dispatch, and what the flood cost (status
// frames given up for QSOs, datagrams the system's buffer lost).
void BM_QsosDeliveredUnderStatusFlood(benchmark::State& state)
{
    const auto duration = std::chrono::seconds(qxbench::smokeRun() ? 2 : 20);
    const int qsosPerSecond = int(state.range(0));
    std::vector<std::string> statuses;
    for (int i = 0; i < 64; ++i) {
        std::string text = "STATUS: \"S" + std::to_string(i) + "\" \"\" 0 5 0 0 " + std::to_string(140000 + i) +
                           " \"0\" 0 \"0\" 0 \"OP\"";
        PROTOCOL_seal(text);
        statuses.push_back(text);
    }
    for (auto _ : state) {
        Lan lan;
        CEtherNetwork flooder;
        flooder.Open("127.255.255.255", lan.port);
        NETWORK_resetDropCounts();
        QsoWaits qsos;
        std::atomic<bool> stop{false};
        std::atomic<long> statusSent{0}, qsosSent{0};
        const auto start = Clock::now();
        std::thread flood([&] {
            size_t next = 0;
            for (auto at = start; !stop; at += std::chrono::milliseconds(1)) {
                std::this_thread::sleep_until(at);
                for (int i = 0; i < 10; ++i, ++next) {
                    const std::string& f = statuses[next % statuses.size()];
                    flooder.SendFrame(f.c_str(), f.size() + 1);
                }
                statusSent += 10;
            }
        });
        const std::vector<std::string> frames = qsoFrames(qsosPerSecond * int(duration.count() + 2));
        std::thread station([&] {
            size_t serial = 0;
            const auto period = std::chrono::microseconds(1000000 / std::max(qsosPerSecond, 1));
            for (auto at = start; !stop && serial < frames.size(); at += period) {
                std::this_thread::sleep_until(at);
                qsos.send(lan.far, frames[serial++]);
                ++qsosSent;
            }
        });
        pollAsTheWindowDoes(start, duration, [&] { qsos.take(NETWORK_getDropCounts().acceptedQsos); });
        stop = true;
        flood.join();
        station.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // What is still on its way or queued arrives late, not lost.
        const int fd = NETWORK_getUdpTransport()->GetSocket();
        while (waitReadable(fd, 200) || NETWORK_getUdpTransport()->QueuedFrames() > 0)
            NETWORK_poll();
        qsos.take(NETWORK_getDropCounts().acceptedQsos);
        const NETWORK_DROP_COUNTS after = NETWORK_getDropCounts();
        state.counters["qsos_delivered_per_s"] = double(qsos.waitsMs.size()) / seconds;
        state.counters["qsos_sent"] = double(qsosSent.load());
        state.counters["qsos_lost"] = double(qsos.sentAt.size());
        state.counters["qsos_not_sent"] = double(qsos.notSent);
        state.counters["status_per_s"] = double(statusSent.load()) / seconds;
        state.counters["status_given_up"] = double(after.chatterDropped);
        state.counters["datagrams_lost"] = double(after.overflow);
        state.counters["max_wait_ms"] = qsos.maxMs();
        state.counters["median_wait_ms"] = qxbench::percentile(qsos.waitsMs, 0.5);
        // A figure of a run that lost QSOs is no figure of QSOs winning over the flood.
        if (!qsos.sentAt.empty()) {
            const std::string why = std::to_string(qsos.sentAt.size()) + " of " + std::to_string(qsosSent.load()) +
                                    " QSOs lost (" + std::to_string(after.overflow) + " datagrams lost by the system)";
            state.SkipWithError(why.c_str());
        }
    }
}
BENCHMARK(BM_QsosDeliveredUnderStatusFlood)->ArgName("qsos_per_s")->Arg(10)->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
