// Loading a realistic 50,000-QSO log into memory (without the recount) and writing it whole.
#include "bench_stats.h"
#include "log/file/log_file.h"
#include "realistic_log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {
constexpr int kQsos = 50000;

// A realistic log file of kQsos records in a folder of its own, removed at exit.
struct BenchLog {
    std::string folder, path;
    BenchLog()
    {
        char pattern[] = "/tmp/qx_bench_log_XXXXXX";
        folder = ::mkdtemp(pattern);
        path = folder + "/BENCH.qx4";
        qxbench::writeRealisticLog(path, kQsos);
    }
    ~BenchLog() { std::filesystem::remove_all(folder); }
};

BenchLog& benchLog()
{
    static BenchLog log;
    return log;
}

void BM_LoadLogWarm(benchmark::State& state)
{
    const std::string& path = benchLog().path;
    for (auto _ : state) {
        LOG_setFilePath(path);
        if (!LOG_loadHeader() || !LOG_loadQSOs())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(LOG_getQsoCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * LOG_recordOffset(kQsos));
    state.counters["qsos"] = LOG_getQsoCount();
    LOG_closeFile();
}
BENCHMARK(BM_LoadLogWarm)->Apply(qxbench::repeatForMinAndMedian)->Unit(benchmark::kMillisecond);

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
