// Side by side with TLF (an outside curses contest logger, Debian package tlf, 1.4.1): its
// start with a CQ WW log of 19,900 QSOs against our warm open of the same QSOs.
// - The QSOs are the realistic ones of bench/support with the default seed, cut to the
//   4,900 busiest stations: TLF keeps at most 5,000 calls (and 20,000 log lines) in fixed
//   arrays and overruns them, crashing, past that. Our open of the uncut log of the same
//   size runs beside it.
// - TLF runs in its own folder with a minimal CQ WW set-up (no rig, keyer, cluster, LAN or
//   sound), in a pseudo-terminal of 80x25 with TERM=xterm, in a network namespace of its
//   own where the system allows one; its start is timed from its exec to its logging
//   screen: the score window, the last QSO of the log in the last-QSOs window and the
//   cursor in the call field. TLF's start includes a fixed pause of about a second after
//   it has shown the station's details; read_ms is the time to those details, right
//   after it has read the log.
// - Checked at every start: the per-band QSO counts of TLF's score window are the log's,
//   and TLF left the log as written (it rewrites a log whose lines it does not take as
//   its own).
// Skips (reported as an error, exit code 0) where tlf is not installed.
// To look at TLF on the log by hand: `bench_tlf_compare --qx-write-tlf FOLDER` writes its
// set-up and log there; `cd FOLDER && tlf -n`.
#include "bench_main.h"
#include "bench_stats.h"
#include "log/log_open.h"
#include "log/store/qso_record.h"
#include "log_open_root.h"
#include "platform/memory_pages.h"
#include "realistic_log.h"
#include "scratch_folder.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kQsos = 19900;
constexpr int kMostCalls = 4900;
constexpr const char* kOwnCall = "F5XYZ";
constexpr int kStartTimeoutSeconds = 60;

// TLF's band column, in the order of its score window's band table.
struct TlfBand {
    int bandId;
    const char* text;
};
constexpr TlfBand kTlfBands[] = {{1, "160"}, {2, " 80"}, {3, " 40"}, {5, " 20"}, {7, " 15"}, {9, " 10"}};
using BandCounts = std::array<int, std::size(kTlfBands)>;

// The QSO number as TLF fills its four columns: the thousands as one character, past '9'
// from 10,000 on.
std::string tlfQsoNumber(int number)
{
    return {char('0' + number / 1000), char('0' + number / 100 % 10), char('0' + number / 10 % 10), char('0' + number % 10)};
}

// The log as TLF writes it: a line of 87 characters per QSO. Columns from 0: band 0-2, mode
// 3-5, date and time 7-21, QSO number 23-26, call 29-43, RST sent and received 44-53, the
// exchange (the zone) 54-67, the country new on its band 68-72, the zone new on its band
// 73-74, points 76-77, frequency in kHz 80-86. CQ WW points from F: 0 in France, 1 in
// Europe, 3 beyond; a dupe 0 and no multiplier.
std::string tlfLog(const std::vector<tagQSO_v4>& qsos, BandCounts& perBand)
{
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const qxbench::CtyFacts own = qxbench::ctyFactsOf(kOwnCall);
    std::set<std::pair<std::string, int>> worked, countries;
    std::set<std::pair<int, int>> zones;
    perBand.fill(0);
    std::string log;
    log.reserve(qsos.size() * 88);
    int number = 0;
    for (const tagQSO_v4& q : qsos) {
        ++number;
        const auto band = std::find_if(std::begin(kTlfBands), std::end(kTlfBands), [&](const TlfBand& b) { return b.bandId == q.nBandID; });
        if (band == std::end(kTlfBands))
            continue;
        const int bandIndex = int(band - std::begin(kTlfBands));
        ++perBand[size_t(bandIndex)];
        const std::string call = q.szLoggedCall;
        const qxbench::CtyFacts facts = qxbench::ctyFactsOf(call);
        const int zone = std::atoi(q.szRcvd + 3);
        const bool dupe = !worked.emplace(call, bandIndex).second;
        const int points = dupe || facts.prefix == own.prefix ? 0 : facts.continent == own.continent ? 1 : 3;

        std::string line = band->text;
        line += "CW ";
        const time_t t = time_t(q.lgmtTime);
        std::tm utc {};
        gmtime_r(&t, &utc);
        char text[64];
        std::snprintf(text, sizeof text, " %02d-%s-%02d %02d:%02d ", utc.tm_mday, kMonths[utc.tm_mon], utc.tm_year % 100,
                      utc.tm_hour, utc.tm_min);
        line += text;
        line += tlfQsoNumber(number);
        line += "  ";
        line += call;
        line.resize(44, ' ');
        std::snprintf(text, sizeof text, "%-3.3s  %-3.3s  %02d", q.szRstSent, q.szRcvd, zone);
        line += text;
        line.resize(68, ' ');
        if (!dupe && !facts.prefix.empty() && countries.emplace(facts.prefix, bandIndex).second)
            line += facts.prefix.substr(0, 5);
        line.resize(73, ' ');
        if (!dupe && zones.emplace(zone, bandIndex).second) {
            std::snprintf(text, sizeof text, "%02d", zone);
            line += text;
        }
        line.resize(76, ' ');
        std::snprintf(text, sizeof text, "%2d", points);
        line += text;
        line.resize(80, ' ');
        std::snprintf(text, sizeof text, "%7.1f", q.dwFrequency / 10.0);
        line += text;
        line.resize(87, ' ');
        log += line;
        log += '\n';
    }
    return log;
}

// TLF's folder: its set-up, the installed CQ WW rules (log cqww.log) and our call, nothing
// it would talk to; and the log. An empty .paras tells it that it has started there
// before: its first start in a folder shows its licence for 5 seconds. False when the
// log was not written whole.
bool writeTlfFolder(const std::string& folder, const std::string& log)
{
    qxtest::writeFile(folder + "logcfg.dat", "RULES=cqww\nCALL=" + std::string(kOwnCall) + "\n");
    qxtest::writeFile(folder + ".paras", "");
    qxtest::writeFile(folder + "cqww.log", log);
    std::error_code error;
    return std::filesystem::file_size(folder + "cqww.log", error) == log.size() && !error;
}

// The comparison's files, written once: TLF's folder and our log of the same QSOs; also
// our log of the uncut QSOs.
struct Files {
    std::string folder, tlfFolder, ourLog, ourUncutLog, tlfLogBytes, lastCall, error;
    BandCounts perBand {};
    std::vector<double> ourOpenMs; // each of our timed warm opens of ourLog

    Files()
    {
        folder = qxbench::makeScratchFolder("qx-tlf-compare");
        if (folder.empty()) {
            error = "no scratch folder";
            return;
        }
        tlfFolder = folder + "tlf/";
        std::filesystem::create_directories(tlfFolder);
        qxbench::makeLogOpenRoot(folder + "xdg");
        const std::vector<tagQSO_v4> qsos = qxbench::realisticQsos(kQsos, qxbench::kDefaultSeed, kMostCalls);
        lastCall = qsos.back().szLoggedCall;
        tlfLogBytes = tlfLog(qsos, perBand);
        ourLog = folder + "CQWW" + std::to_string(kQsos) + "-tlf.qx4";
        ourUncutLog = folder + "CQWW" + std::to_string(kQsos) + ".qx4";
        if (!writeTlfFolder(tlfFolder, tlfLogBytes)
            || !qxbench::writeStationLog(ourLog, "STN1", qsos) || !qxbench::writeRealisticLog(ourUncutLog, kQsos))
            error = "the logs could not be written";
    }
    ~Files()
    {
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
};

Files& files()
{
    static Files f;
    return f;
}

// One warm open of ours, in milliseconds; -1 when the log did not open.
double ourWarmOpenMs(const std::string& path)
{
    LOG_openLog("", 1);
    const auto start = Clock::now();
    const bool ok = qxbench::openLogAsTheProgramDoes(path);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return ok ? ms : -1;
}

// Our warm open of the QSOs TLF reads (mostCalls 4,900) or of the uncut ones (0). Also
// reports the raw read of the same file (raw_read_ms) and how many times that the open
// took (x_raw_read).
void BM_OpenLogWarm(benchmark::State& state)
{
    Files& f = files();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const bool cut = state.range(1) != 0;
    const std::string& path = cut ? f.ourLog : f.ourUncutLog;
    if (ourWarmOpenMs(path) < 0) { // the warm-up
        state.SkipWithError("the log did not open");
        return;
    }
    const double rawMs = qxbench::rawReadMilliseconds(path);
    double openMs = 0;
    for (auto _ : state) {
        const double ms = ourWarmOpenMs(path);
        if (ms < 0) {
            state.SkipWithError("the log did not open");
            break;
        }
        state.SetIterationTime(ms / 1000);
        openMs += ms;
        if (cut)
            f.ourOpenMs.push_back(ms);
    }
    LOG_openLog("", 1);
    state.SetItemsProcessed(int64_t(state.iterations()) * kQsos);
    state.counters["raw_read_ms"] = rawMs;
    if (rawMs > 0 && state.iterations() > 0)
        state.counters["x_raw_read"] = openMs / double(state.iterations()) / rawMs;
}
BENCHMARK(BM_OpenLogWarm)
    ->Apply([](benchmark::internal::Benchmark* b) {
        b->Args({kQsos, kMostCalls});
        if (!qxbench::smokeRun())
            b->Args({kQsos, 0});
    })
    ->Iterations(1)
    ->Apply(qxbench::repeatForMinAndMedian)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The median of our warm opens of TLF's QSOs; measured here when BM_OpenLogWarm was
// filtered out.
double ourMedianOpenMs()
{
    Files& f = files();
    if (f.ourOpenMs.empty()) {
        if (ourWarmOpenMs(f.ourLog) < 0)
            return -1;
        for (int i = 0; i < (qxbench::smokeRun() ? 1 : 9); ++i) {
            const double ms = ourWarmOpenMs(f.ourLog);
            if (ms < 0)
                return -1;
            f.ourOpenMs.push_back(ms);
        }
        LOG_openLog("", 1);
    }
    return qxbench::percentile(f.ourOpenMs, 0.5);
}

// The tlf program on PATH; empty when there is none.
std::string tlfProgram()
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string program = (folder.empty() ? "." : folder) + "/tlf";
        if (::access(program.c_str(), X_OK) == 0)
            return program;
    }
    return {};
}

// The six numbers after "QSO's" in TLF's score window as the terminal shows them: digits
// and spaces, a repeat of the previous character (ESC [ n b) read as such, other
// sequences left out.
bool screenBandCounts(const std::string& screen, size_t from, BandCounts& counts)
{
    const size_t at = screen.find("QSO's", from);
    if (at == std::string::npos)
        return false;
    std::string text;
    for (size_t i = at + 5; i < screen.size() && text.size() < 64;) {
        const char c = screen[i];
        if (c == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
            size_t end = i + 2;
            while (end < screen.size() && (std::isdigit(static_cast<unsigned char>(screen[end])) || screen[end] == ';'))
                ++end;
            if (end >= screen.size())
                break;
            if (screen[end] == 'b' && !text.empty())
                text.append(size_t(std::atoi(screen.c_str() + i + 2)), text.back());
            else if (screen[end] != 'm')
                break; // a move: the line ends
            i = end + 1;
        } else if (c == ' ' || std::isdigit(static_cast<unsigned char>(c))) {
            text += c;
            ++i;
        } else {
            break;
        }
    }
    std::istringstream numbers(text);
    for (int& n : counts)
        if (!(numbers >> n))
            return false;
    return true;
}

struct TlfStart {
    double readyMs = -1; // exec to the logging screen
    double readMs = -1;  // exec to the station's details, after the log was read
    BandCounts counts {};
    std::string error;
};

double msSince(const timespec& from)
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - from.tv_sec) * 1e3 + double(now.tv_nsec - from.tv_nsec) / 1e6;
}

// Ends TLF: SIGTERM, then SIGKILL when it has not gone in two seconds.
void endTlf(pid_t pid)
{
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TlfStart startTlf(const std::string& program, const std::string& folder, const std::string& lastCall)
{
    TlfStart result;
    int execTime[2];
    if (::pipe2(execTime, O_CLOEXEC) != 0) {
        result.error = "no pipe";
        return result;
    }
    winsize size {};
    size.ws_row = 25; // TLF asks for at least 80x25
    size.ws_col = 80;
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
    if (pid == 0) {
        ::close(execTime[0]);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::setenv("TERM", "xterm", 1);
        ::unsetenv("ESCDELAY");
        // Nothing in the set-up talks to the network; a namespace of its own (only a
        // loopback, down) makes sure, where the system lets us make one.
        (void)::unshare(CLONE_NEWNET);
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if (::write(execTime[1], &now, sizeof now) != ssize_t(sizeof now))
            ::_exit(126);
        ::execl(program.c_str(), "tlf", "-n", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(execTime[1]);
    if (pid < 0) {
        ::close(execTime[0]);
        result.error = "forkpty failed";
        return result;
    }
    timespec execAt {};
    const bool gotExecTime = ::read(execTime[0], &execAt, sizeof execAt) == ssize_t(sizeof execAt);
    ::close(execTime[0]);
    if (!gotExecTime) {
        endTlf(pid);
        ::close(terminal);
        result.error = "tlf did not start";
        return result;
    }

    std::string screen;
    size_t detailsAt = std::string::npos;
    const auto deadline = Clock::now() + std::chrono::seconds(kStartTimeoutSeconds);
    char buffer[65536];
    while (Clock::now() < deadline) {
        pollfd p {terminal, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0) {
            result.error = "tlf ended before its logging screen showed (a crash on a log it cannot hold?)";
            break;
        }
        const double ms = msSince(execAt);
        const size_t searchFrom = screen.size() > 64 ? screen.size() - 64 : 0;
        screen.append(buffer, size_t(n));
        if (screen.find("repair", searchFrom) != std::string::npos) {
            result.error = "TLF does not take the log's lines as its own: it offers to repair them";
            break;
        }
        if (detailsAt == std::string::npos && (detailsAt = screen.find("My Zone", searchFrom)) != std::string::npos)
            result.readMs = ms;
        if (detailsAt == std::string::npos)
            continue;
        // The logging screen: the score window, then the last QSO in the last-QSOs
        // window, then the cursor put in the call field (row 13, column 30).
        const size_t score = screen.find("Score:", detailsAt);
        const size_t last = score == std::string::npos ? score : screen.find(" " + lastCall + " ", score);
        if (last != std::string::npos && screen.find("\x1b[13;30H", last) != std::string::npos) {
            result.readyMs = ms;
            if (!screenBandCounts(screen, detailsAt, result.counts))
                result.error = "no QSO counts in TLF's score window";
            break;
        }
    }
    if (result.readyMs < 0 && result.error.empty())
        result.error = "TLF's logging screen did not show in time";
    endTlf(pid);
    ::close(terminal);
    return result;
}

// TLF's start with the 19,900 QSOs, from its exec to its logging screen. Counters: read_ms,
// exec to the end of its log read; our_open_ms, the median of our warm opens of the same
// QSOs; x_our_open, this start in those (the median row: median over median).
void BM_TlfStart(benchmark::State& state)
{
    const std::string program = tlfProgram();
    if (program.empty()) {
        qxbench::skipWithout(state, "tlf is not installed (Debian package tlf): nothing to compare with");
        return;
    }
    Files& f = files();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const double ourMs = ourMedianOpenMs();
    if (ourMs <= 0) {
        state.SkipWithError("our log did not open");
        return;
    }
    TlfStart last;
    for (auto _ : state) {
        last = startTlf(program, f.tlfFolder, f.lastCall);
        if (!last.error.empty()) {
            state.SkipWithError(last.error.c_str());
            return;
        }
        if (last.counts != f.perBand) {
            state.SkipWithError("TLF's score window shows other QSO counts than the log holds");
            return;
        }
        state.SetIterationTime(last.readyMs / 1000);
    }
    if (qxtest::readFile(f.tlfFolder + "cqww.log") != f.tlfLogBytes) {
        state.SkipWithError("TLF rewrote the log: it did not take its lines as its own");
        return;
    }
    int qsos = 0;
    for (const int n : last.counts)
        qsos += n;
    state.counters["qsos_shown"] = qsos;
    state.counters["read_ms"] = last.readMs;
    state.counters["our_open_ms"] = ourMs;
    state.counters["x_our_open"] = last.readyMs / ourMs;
}
BENCHMARK(BM_TlfStart)
    ->Iterations(1)
    ->Apply(qxbench::repeatForMinAndMedian)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    platform::preferLargeHeapPages(); // the heap as the program's start-up sets it up
    APP_installWiring();
    if (argc == 3 && std::strcmp(argv[1], "--qx-write-tlf") == 0) {
        const std::string folder = std::string(argv[2]) + "/";
        std::filesystem::create_directories(folder);
        BandCounts perBand {};
        return writeTlfFolder(folder, tlfLog(qxbench::realisticQsos(kQsos, qxbench::kDefaultSeed, kMostCalls), perBand)) ? 0 : 1;
    }
    const int failed = qxbench::runBenchmarks(argc, argv);
    LOG_openLog("", 1);
    return failed;
}
