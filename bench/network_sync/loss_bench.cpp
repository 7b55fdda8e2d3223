// The shared log under 5 % datagram loss: three stations, each a process of its own
// (qx_sync_station: the core started as the program starts it, its timers on the real
// clock), every one on a UDP port of its own on the loopback, so that none hears another
// directly. A relay in this process copies each datagram a station sends to the other two
// stations' ports and drops 5 % of the copies at random (seeded), as the end-to-end test's
// relay does. The stations start at moments of the seed's within one announcement cycle;
// then the three operators log 100 QSOs each in interleaved bursts of 10 (calls and zones
// from the realistic log, typed on the entry line), and the stations are asked for their
// logs until all three hold the same 300 QSOs, none twice, equal on every field the LAN
// carries. Run it by hand: it takes about three minutes.
//
// Measured per seed: the time from the last QSO stored to the last change that made the
// logs equal (each station stamps its own changes on the machine's monotonic clock), the
// datagrams relayed and dropped (by kind), and the datagrams the kernel dropped on the
// ports (none expected: they would be losses beyond the relay's). Over the 20 seeds: p50,
// p99 and the worst. The seeds run a few at a time: each seed's stations and relay are
// its own, and the figures are seconds, far above what the sharing of the processor adds.
//
// What bounds it: a lost copy of a QSO shows as a gap when the next QSO of its station
// comes in, and is asked for at once (again every 500 ms while it stays lacking; when all
// those requests were lost, again at the station's later QSOs, two rounds at most); a lost
// last QSO shows in the owner's quick announcements of its own log 0.3, 1.2, 2.5, 4, 6 and
// 8.5 s after it stored it. The announcement cycle (one announcement per slow step of 1.2 s, 13 steps
// or 15.6 s for a station with three keys) is the backstop. QX_BENCH_LOSS=20 runs it at
// 20 % loss.
#include "bench_stats.h"
#include "station_process.h"
#include "realistic_log.h"
#include "scratch_folder.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

using qxbench::LogReport;
using qxbench::parseLog;
using qxbench::StationProcess;
using qxbench::kernelDrops;

// A smoke run: one seed, one burst each, the stations started at once.
const int kSeeds = qxbench::smokeRun() ? 1 : 20;
constexpr int kSeedsAtOnce = 4;
constexpr int kStations = 3;
const int kQsosPerStation = qxbench::smokeRun() ? 10 : 100;
constexpr int kBurst = 10;
// The share of copies the relay drops: 5 %, or QX_BENCH_LOSS percent.
double lossRate()
{
    const char* percent = std::getenv("QX_BENCH_LOSS");
    return percent && *percent ? std::clamp(std::atof(percent), 0.0, 90.0) / 100 : 0.05;
}
const double kLoss = lossRate();
// Between two QSOs: a pace no operator keeps, so that a seed takes seconds. The figure
// counts from the last QSO: what it shows is the losses of the last cycle.
constexpr auto kQsoInterval = std::chrono::milliseconds(30);
// The announcement cycle of a station that holds three stations' logs: the step that
// makes the lists, its own log, the two others' and 9 silent steps, at one slow step
// every 1.2 s.
constexpr auto kAnnouncementCycle = std::chrono::milliseconds(13 * 1200);
constexpr auto kStartLimit = std::chrono::seconds(30);
constexpr auto kConvergeLimit = std::chrono::seconds(180);
constexpr auto kLogPollInterval = std::chrono::milliseconds(250);
const char* const kNames[kStations] = {"STN1", "STN2", "STN3"};

// The calls the operators log: distinct stations of the realistic log (a call worked
// twice on one band would be a dupe), each with the CQ zone it sends.
std::vector<std::pair<std::string, std::string>> callsToLog(uint32_t seed, size_t count)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::unordered_set<std::string> seen;
    for (int size = int(count) * 2; out.size() < count; size *= 2) {
        out.clear();
        seen.clear();
        for (const tagQSO_v4& q : qxbench::realisticQsos(size, seed)) {
            const std::string call = q.szLoggedCall;
            if (!seen.insert(call).second)
                continue;
            out.emplace_back(call, std::string(q.szRcvd).substr(3));
            if (out.size() == count)
                break;
        }
    }
    return out;
}

// What the relay did with the copies of one kind of message.
struct KindCount {
    int64_t relayed = 0, dropped = 0;
};

// The lossy relay: holds the stations' ports (bound first, shared with the stations
// through address reuse), copies each datagram a station sends to the other stations'
// ports on the loopback broadcast address, dropping kLoss of the copies.
class LossyRelay {
public:
    explicit LossyRelay(uint32_t seed) : m_random(seed)
    {
        for (int i = 0; i < kStations; ++i) {
            m_listen[i] = openSocket(0);
            sockaddr_in a{};
            socklen_t length = sizeof a;
            ::getsockname(m_listen[i], reinterpret_cast<sockaddr*>(&a), &length);
            m_ports[i] = ntohs(a.sin_port);
        }
        m_out = openSocket(-1);
        sockaddr_in a{};
        socklen_t length = sizeof a;
        ::getsockname(m_out, reinterpret_cast<sockaddr*>(&a), &length);
        m_outPort = ntohs(a.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~LossyRelay()
    {
        m_stop = true;
        m_thread.join();
        for (int fd : m_listen)
            ::close(fd);
        ::close(m_out);
    }
    int Port(int station) const { return m_ports[station]; }
    bool Ready() const
    {
        return m_out >= 0 && std::all_of(std::begin(m_listen), std::end(m_listen), [](int fd) { return fd >= 0; });
    }
    // Read once the relay has stopped or while the counts do not matter to the reader.
    std::map<std::string, KindCount> Counts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_counts;
    }

private:
    // port 0: a listener on a free port of every address, shared; -1: the sender, on
    // 127.0.0.1.
    static int openSocket(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1, bytes = 4 << 20;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        if (port == 0) {
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
            a.sin_addr.s_addr = htonl(INADDR_ANY);
        } else {
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        }
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    static std::string kindOf(const char* data, size_t size)
    {
        const char* colon = static_cast<const char*>(std::memchr(data, ':', std::min<size_t>(size, 16)));
        return colon ? std::string(data, size_t(colon - data)) : std::string("?");
    }

    void Run()
    {
        std::bernoulli_distribution lose(kLoss);
        pollfd fds[kStations];
        for (int i = 0; i < kStations; ++i)
            fds[i] = {m_listen[i], POLLIN, 0};
        char datagram[65536];
        while (!m_stop) {
            if (::poll(fds, kStations, 50) <= 0)
                continue;
            for (int i = 0; i < kStations; ++i) {
                if (!(fds[i].revents & POLLIN))
                    continue;
                for (;;) {
                    sockaddr_in from{};
                    socklen_t length = sizeof from;
                    const ssize_t n = ::recvfrom(m_listen[i], datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &length);
                    if (n < 0)
                        break;
                    if (ntohs(from.sin_port) == m_outPort)
                        continue; // a copy this relay made
                    const std::string kind = kindOf(datagram, size_t(n));
                    for (int other = 0; other < kStations; ++other) {
                        if (other == i)
                            continue;
                        std::lock_guard<std::mutex> lock(m_mutex);
                        KindCount& count = m_counts[kind];
                        if (lose(m_random)) {
                            ++count.dropped;
                            continue;
                        }
                        sockaddr_in to{};
                        to.sin_family = AF_INET;
                        to.sin_port = htons(uint16_t(m_ports[other]));
                        to.sin_addr.s_addr = htonl(0x7FFFFFFF); // 127.255.255.255, the loopback broadcast
                        if (::sendto(m_out, datagram, size_t(n), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == n)
                            ++count.relayed;
                        else
                            ++count.dropped; // counted: a loss the relay did not choose would still be a loss
                    }
                }
            }
        }
    }

    std::mt19937 m_random;
    int m_listen[kStations] = {-1, -1, -1};
    int m_ports[kStations] = {};
    int m_out = -1;
    int m_outPort = 0;
    std::atomic<bool> m_stop {false};
    std::mutex m_mutex;
    std::map<std::string, KindCount> m_counts;
    std::thread m_thread;
};

struct SeedResult {
    uint32_t seed = 0;
    bool converged = false;
    double convergeMs = 0;
    int qsos = 0;
    std::map<std::string, KindCount> counts;
    int64_t kernelDrops = 0;
    int boxes = 0;
    std::string error;
};

// The keys one station holds that another lacks, for the report of a seed that did not
// converge.
std::string differences(StationProcess* stations)
{
    std::vector<std::set<std::string>> keys(kStations);
    for (int i = 0; i < kStations; ++i) {
        std::istringstream in(stations[i].Ask("KEYS"));
        std::string key;
        in >> key;
        while (in >> key)
            keys[size_t(i)].insert(key);
    }
    std::string out;
    for (int i = 0; i < kStations; ++i)
        for (int j = 0; j < kStations; ++j) {
            if (i == j)
                continue;
            std::vector<std::string> lacking;
            std::set_difference(keys[size_t(i)].begin(), keys[size_t(i)].end(), keys[size_t(j)].begin(),
                                keys[size_t(j)].end(), std::back_inserter(lacking));
            if (lacking.empty())
                continue;
            out += std::string(" ") + kNames[j] + " lacks";
            for (size_t k = 0; k < lacking.size() && k < 10; ++k)
                out += " " + lacking[k];
            if (lacking.size() > 10)
                out += " (" + std::to_string(lacking.size()) + " in all)";
            out += ";";
        }
    return out;
}

SeedResult runSeed(uint32_t seed)
{
    SeedResult result;
    result.seed = seed;
    const std::string folder = qxbench::makeScratchFolder("qxloss");
    if (folder.empty()) {
        result.error = "no scratch folder";
        return result;
    }
    std::unique_ptr<LossyRelay> relay = std::make_unique<LossyRelay>(seed);
    std::vector<int> ports;
    for (int i = 0; i < kStations; ++i)
        ports.push_back(relay->Port(i));
    StationProcess stations[kStations];
    const auto finish = [&](const std::string& error) {
        result.error = error;
        result.kernelDrops = kernelDrops(ports);
        for (StationProcess& s : stations)
            s.Stop();
        relay.reset();
        std::filesystem::remove_all(folder);
        return result;
    };
    if (!relay->Ready())
        return finish("the relay could not bind its sockets");

    const std::string cty = qxtest::readFile(qxbench::kCtyDatPath);
    for (int i = 0; i < kStations; ++i) {
        const std::string root = folder + kNames[i] + "/root/";
        std::filesystem::create_directories(root + "cfg");
        std::filesystem::create_directories(root + "countryFiles");
        qxtest::writeFile(root + "countryFiles/cty.dat", cty);
        qxtest::writeFile(root + "cfg/qx.ini", "[DataFiles]\nCtyFile=0\n[Options]\nSynLogsDisabled=0\n"
                                               "[Interfaces]\nETHERNET=1 127.255.255.255 " +
                                                   std::to_string(ports[size_t(i)]) + "\n");
        const std::string log = folder + kNames[i] + "/shared.qx4";
        if (!qxbench::writeStationLog(log, kNames[i], {}))
            return finish("the log could not be written");
    }
    // The stations start at moments of the seed's choosing within one announcement cycle,
    // and the operators begin one cycle after the first start: the cycles of the three
    // stations stand in no fixed relation to each other or to the last QSO, as on a real
    // network.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> offsetMs(0, qxbench::smokeRun() ? 0 : int(kAnnouncementCycle.count()) - 1);
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::pair<std::chrono::milliseconds, int>> order;
    for (int i = 0; i < kStations; ++i)
        order.emplace_back(std::chrono::milliseconds(offsetMs(random)), i);
    std::sort(order.begin(), order.end());
    for (const auto& [offset, i] : order) {
        std::this_thread::sleep_until(start + offset);
        const std::string root = folder + kNames[i] + "/root/";
        if (!stations[i].Start(root, folder + kNames[i] + "/shared.qx4"))
            return finish("the station program did not start");
        const std::string ready = stations[i].ReadLine(kStartLimit);
        if (ready.rfind("READY ", 0) != 0)
            return finish(std::string(kNames[i]) + " did not start: " + ready);
    }
    if (!qxbench::smokeRun())
        std::this_thread::sleep_until(start + kAnnouncementCycle);

    // Interleaved bursts: each operator in turn logs kBurst QSOs.
    const auto calls = callsToLog(seed, size_t(kStations * kQsosPerStation));
    int64_t lastStoredNs = 0;
    size_t next = 0;
    for (int round = 0; round < kQsosPerStation / kBurst; ++round)
        for (int i = 0; i < kStations; ++i)
            for (int k = 0; k < kBurst; ++k) {
                const auto& [call, zone] = calls[next++];
                const std::string answer = stations[i].Ask("QSO " + call + " " + zone);
                std::istringstream in(answer);
                std::string word;
                int count = 0;
                int64_t at = 0;
                in >> word >> count >> at;
                if (word != "STORED")
                    return finish(std::string(kNames[i]) + " did not store " + call + ": " + answer);
                lastStoredNs = std::max(lastStoredNs, at);
                std::this_thread::sleep_for(kQsoInterval);
            }
    const int total = kStations * kQsosPerStation;
    result.qsos = total;

    const auto end = std::chrono::steady_clock::now() + kConvergeLimit;
    for (;;) {
        LogReport reports[kStations];
        for (int i = 0; i < kStations; ++i)
            reports[i] = parseLog(stations[i].Ask("LOG"));
        const bool equal = std::all_of(std::begin(reports), std::end(reports), [&](const LogReport& r) {
            return r.qsos == total && r.twice == 0 && r.digest == reports[0].digest;
        });
        result.boxes = 0;
        for (const LogReport& r : reports)
            result.boxes += r.boxes;
        if (std::any_of(std::begin(reports), std::end(reports), [](const LogReport& r) { return r.twice > 0; }))
            return finish("a QSO is twice in a log:" + differences(stations));
        if (equal) {
            int64_t last = 0;
            for (const LogReport& r : reports)
                last = std::max(last, r.lastChangeNs);
            result.converged = true;
            result.convergeMs = double(last - lastStoredNs) / 1e6;
            break;
        }
        if (std::chrono::steady_clock::now() > end) {
            std::string counts;
            for (int i = 0; i < kStations; ++i)
                counts += std::string(" ") + kNames[i] + " " + std::to_string(reports[i].qsos);
            return finish("the logs were not equal after " + std::to_string(kConvergeLimit.count()) + " s:" + counts +
                          ";" + differences(stations));
        }
        std::this_thread::sleep_for(kLogPollInterval);
    }
    result.counts = relay->Counts();
    return finish(result.boxes ? "a station showed a message box" : "");
}

const std::vector<SeedResult>& allSeeds()
{
    static const std::vector<SeedResult> results = [] {
        // A station that ended early must not end the benchmark through its closed pipe.
        std::signal(SIGPIPE, SIG_IGN);
        std::vector<SeedResult> out(kSeeds);
        std::atomic<int> next {0};
        std::vector<std::thread> workers;
        for (int w = 0; w < kSeedsAtOnce; ++w)
            workers.emplace_back([&] {
                for (int i; (i = next++) < kSeeds;)
                    out[size_t(i)] = runSeed(uint32_t(i + 1));
            });
        for (std::thread& t : workers)
            t.join();
        return out;
    }();
    return results;
}

int64_t total(const std::map<std::string, KindCount>& counts, int64_t KindCount::*field, const char* kind = nullptr)
{
    int64_t n = 0;
    for (const auto& [name, count] : counts)
        if (!kind || name == kind)
            n += count.*field;
    return n;
}

// One row per seed: the manual time is the convergence time.
void BM_ConvergeUnderLoss(benchmark::State& state)
{
    const SeedResult& r = allSeeds()[size_t(state.range(0) - 1)];
    for (auto _ : state)
        state.SetIterationTime(r.convergeMs / 1e3);
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    state.counters["converge_ms"] = r.convergeMs;
    state.counters["qsos"] = r.qsos;
    state.counters["relayed"] = double(total(r.counts, &KindCount::relayed));
    state.counters["dropped"] = double(total(r.counts, &KindCount::dropped));
    state.counters["dropped_qso"] = double(total(r.counts, &KindCount::dropped, "ADDQSO"));
    state.counters["dropped_ihave"] = double(total(r.counts, &KindCount::dropped, "IHAVE"));
    state.counters["dropped_needqso"] = double(total(r.counts, &KindCount::dropped, "NEEDQSO"));
    state.counters["kernel_drops"] = double(r.kernelDrops);
}
BENCHMARK(BM_ConvergeUnderLoss)->ArgName("seed")->DenseRange(1, kSeeds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Over every seed that converged: p50, p99 and the worst; the manual time is the p99.
void BM_ConvergeUnderLossSummary(benchmark::State& state)
{
    std::vector<double> times;
    int failed = 0;
    for (const SeedResult& r : allSeeds()) {
        if (r.error.empty())
            times.push_back(r.convergeMs);
        else
            ++failed;
    }
    const double p99 = qxbench::percentile(times, 0.99);
    for (auto _ : state)
        state.SetIterationTime(p99 / 1e3);
    state.counters["seeds"] = double(times.size());
    state.counters["failed"] = failed;
    state.counters["converge_p50_ms"] = qxbench::percentile(times, 0.5);
    state.counters["converge_p99_ms"] = p99;
    state.counters["converge_worst_ms"] = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
    static std::string failure;
    failure = std::to_string(failed) + " seeds did not converge cleanly (see their rows)";
    if (failed)
        state.SkipWithError(failure.c_str());
}
BENCHMARK(BM_ConvergeUnderLossSummary)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
