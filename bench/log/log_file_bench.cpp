// Loading a realistic 50,000-QSO log into memory (without the recount) and writing it whole;
// the load also of 10,000 and 200,000 QSOs, to show it grows in step with the log.
#include "bench_stats.h"
#include "log/file/log_file.h"
#include "log/log_load.h"
#include "realistic_log.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {
constexpr int kQsos = 50000;

// A realistic log file of that many records (kQsos by default) in a folder of its own,
// removed at exit.
struct BenchLog {
    std::string folder, path;
    explicit BenchLog(int qsos)
    {
        std::string pattern = qxbench::scratchBase() + "/qx_bench_log_XXXXXX";
        folder = ::mkdtemp(pattern.data());
        path = folder + "/BENCH.qx4";
        qxbench::writeRealisticLog(path, qsos);
    }
    ~BenchLog() { std::filesystem::remove_all(folder); }
};

BenchLog& benchLog(int qsos = kQsos)
{
    static std::map<int, std::unique_ptr<BenchLog>> logs;
    std::unique_ptr<BenchLog>& log = logs[qsos];
    if (!log)
        log = std::make_unique<BenchLog>(qsos);
    return *log;
}

void BM_LoadLogWarm(benchmark::State& state)
{
    const int qsos = int(state.range(0));
    const std::string& path = benchLog(qsos).path;
    for (auto _ : state) {
        LOG_setFilePath(path);
        if (!LOG_loadHeader() || !LOG_loadQSOs())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(LOG_getQsoCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * LOG_recordOffset(qsos));
    state.counters["qsos"] = LOG_getQsoCount();
    state.counters["us_per_qso"] = benchmark::Counter(double(state.iterations()) * qsos * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    LOG_closeFile();
}
BENCHMARK(BM_LoadLogWarm)
    ->Apply(qxbench::sizes<10000, kQsos, 200000>)
    ->Apply(qxbench::repeatForMinAndMedian)
    ->Unit(benchmark::kMillisecond);

// The floor of the load: the same bytes read into memory from the same allocator, nothing
// done per record.
void BM_ReadFileOnlyWarm(benchmark::State& state)
{
    const std::string& path = benchLog().path;
    const size_t size = size_t(LOG_recordOffset(kQsos));
    for (auto _ : state) {
        std::unique_ptr<char[]> buffer(new char[size]);
        FILE* f = std::fopen(path.c_str(), "rb");
        const size_t got = std::fread(buffer.get(), 1, size, f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_ReadFileOnlyWarm)->Apply(qxbench::repeatForMinAndMedian)->Unit(benchmark::kMillisecond);

void BM_SaveLog(benchmark::State& state)
{
    LOG_setFilePath(benchLog().path);
    LOG_loadHeader();
    LOG_loadQSOs();
    for (auto _ : state) {
        if (!LOG_saveLog())
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * LOG_recordOffset(kQsos));
    LOG_closeFile();
}
BENCHMARK(BM_SaveLog)->Unit(benchmark::kMillisecond);
} // namespace
