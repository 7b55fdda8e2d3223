// What crash safety costs on the realistic 50,000-QSO CQ WW log (bench/support) opened as
// the program opens it, in a folder under $TMPDIR (or /tmp): Enter up to the record
// synced to the disk (p50 and p99),
// the disk's own cost of appending 544 bytes and syncing them (the floor under Enter),
// one received QSO inserted in the middle of the log, and the time shift over all QSOs.
#include "bench_main.h"
#include <memory>
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "log/entry/entry_store.h"
#include "log/file/log_file.h"
#include "log/log_open.h"
#include "log/log_recount.h"
#include "log/store/progress_callback.h"
#include "platform/message_box.h"
#include "realistic_log.h"

#include "bench_stats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kQsos = qxbench::kLargeLog;
// Typed QSOs come after the realistic log's last one.
constexpr int64_t kStart = qxbench::kContestStart + qxbench::kContestSeconds;

struct Session {
    std::string folder, log;
    Session()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qx_bench_durable_XXXXXX";
        folder = ::mkdtemp(pattern.data());
        setenv("XDG_DATA_HOME", (folder + "/xdg").c_str(), 1);
        platform::setMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
        QxApp().InitPaths("-n");
        QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0);
        std::filesystem::copy_file("/usr/share/hamradio-files/cty.dat", QxApp().GetCountryFilesPath() + "cty.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        LOG_setProgressCallback(nullptr);
        log = folder + "/CQWW.qx4";
        qxbench::writeRealisticLog(log, kQsos);
        LOG_openLog(log, 1);
    }
    ~Session()
    {
        LOG_openLog("", 1);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Ended by main, before the statics the log writes to at its close.
std::unique_ptr<Session>& heldSession()
{
    static std::unique_ptr<Session> s;
    return s;
}

Session& session()
{
    if (!heldSession())
        heldSession() = std::make_unique<Session>();
    return *heldSession();
}

void endSession() { heldSession().reset(); }

void percentiles(benchmark::State& state, std::vector<double>& micros)
{
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

double microsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// A QSO stored from the entry line up to its record synced to the disk: the store of a
// typed QSO (here the second radio's road, which appends a copy to the log: the count,
// the recount, the write and its fdatasync).
void BM_EnterToDurableRecord(benchmark::State& state)
{
    session();
    std::vector<double> micros;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tagQSO_v4 q {};
        LOG_initQsoRecord(&q, 0, INITQSO_CLEAR_ALL, -1, -1);
        std::snprintf(q.szLoggedCall, sizeof q.szLoggedCall, "W%dX%c%c", n % 10, 'A' + (n / 10) % 26, 'A' + (n / 260) % 26);
        std::strcpy(q.szRcvd, "59914");
        std::strcpy(q.szTime, "12:00");
        q.lgmtTime = kStart + n;
        ++n;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int stored = LOG_addQso(&q, 1, 1);
        micros.push_back(microsSince(t0));
        if (stored != 1) {
            state.SkipWithError("not stored");
            break;
        }
    }
    percentiles(state, micros);
}
BENCHMARK(BM_EnterToDurableRecord)->Unit(benchmark::kMicrosecond)->Iterations(qxbench::iterations(500));

// Writing back the moved tail of a 50,000-QSO log from the middle on (half the records):
// what the insert pays for being all or nothing and on the disk, without its recount.
void BM_FlushHalfTheLog(benchmark::State& state)
{
    session();
    for (auto _ : state) {
        LOG_saveQso(LOG_getQsoCount() / 2, nullptr, 1);
        if (LOG_flushQso() != 0) {
            state.SkipWithError("not written");
            break;
        }
    }
}
BENCHMARK(BM_FlushHalfTheLog)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(20));

// The disk alone: 544 bytes appended to a file beside the log and fdatasync'ed.
void BM_RawAppendAndFdatasync(benchmark::State& state)
{
    const std::string path = session().folder + "/raw.bin";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    char record[544] = {};
    std::vector<double> micros;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (::write(fd, record, sizeof record) != ssize_t(sizeof record) || ::fdatasync(fd) != 0)
            state.SkipWithError("write failed");
        micros.push_back(microsSince(t0));
    }
    ::close(fd);
    ::unlink(path.c_str());
    percentiles(state, micros);
}
BENCHMARK(BM_RawAppendAndFdatasync)->Unit(benchmark::kMicrosecond)->Iterations(qxbench::iterations(500));

// A QSO received from another station, older than half the log: inserted in time order,
// the moved tail journaled, rewritten and synced before the call returns.
void BM_InsertReceivedQsoInTheMiddle(benchmark::State& state)
{
    session();
    uint32_t unique = 1;
    for (auto _ : state) {
        tagQSO_v4 q = *LOG_getQso(LOG_getQsoCount() / 2);
        std::strcpy(q.szLoggedCall, "OK1RX");
        std::strcpy(q.szStationName, "STN2");
        q.dwUniqueID = unique++;
        q.lgmtTime -= 1;
        if (LOG_addQso(&q, 0, 0) != 1) {
            state.SkipWithError("not inserted");
            break;
        }
    }
    state.counters["qsos"] = LOG_getQsoCount();
}
BENCHMARK(BM_InsertReceivedQsoInTheMiddle)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(20));

// The log of that many QSOs opened as the program opens it, in the session's folder (the
// session's own 50,000-QSO log when that is the size), unless it is the one open.
void openSized(int qsos)
{
    static int open = kQsos;
    Session& s = session();
    if (open == qsos)
        return;
    const std::string path = qsos == kQsos ? s.log : s.folder + "/CQWW" + std::to_string(qsos) + ".qx4";
    if (qsos != kQsos && !std::filesystem::exists(path))
        qxbench::writeRealisticLog(path, qsos);
    LOG_openLog(path, 1);
    open = qsos;
}

// The time shift over every QSO of a 10,000, 50,000 and 200,000-QSO log: the dated copy,
// the recount of each QSO and one journaled write of all records.
void BM_TimeShiftOverTheWholeLog(benchmark::State& state)
{
    const int qsos = int(state.range(0));
    openSized(qsos);
    int64_t sign = 1;
    for (auto _ : state) {
        tagTIME_SHIFT shift;
        shift.seconds = 60 * sign;
        shift.local = true;
        sign = -sign;
        if (LOG_applyTimeShift(shift) < qsos) {
            state.SkipWithError("not shifted");
            break;
        }
    }
    state.counters["us_per_qso"] = benchmark::Counter(double(state.iterations()) * qsos * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (const auto& e : std::filesystem::directory_iterator(session().folder))
        if (e.path().filename().string().rfind("CQWW", 0) == 0 && e.path().filename().string().find('_') != std::string::npos)
            std::filesystem::remove(e.path()); // the dated copies
    openSized(kQsos);
}
BENCHMARK(BM_TimeShiftOverTheWholeLog)
    ->Apply(qxbench::sizes<10000, kQsos, 200000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qxbench::iterations(3));

} // namespace

QX_BENCH_MAIN(endSession)
