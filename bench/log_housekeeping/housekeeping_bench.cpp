// What the operator feels of the backup and the archive: the snapshot of a realistic
// 50,000-QSO log that the user-interface thread takes before the writer thread starts
// (the goal is under 10 ms), and the longest time between two progress pumps while a
// 300 MB recording goes into the archive stored (the goal is under 100 ms).
#include "log/housekeeping/archive.h"
#include "log/housekeeping/backup.h"
#include "log/file/log_file.h"
#include "log/log_load.h"
#include "realistic_log.h"

#include "bench_stats.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kQsos = qxbench::kLargeLog;
// 300 * 1,048,576 = 314,572,800 bytes.
constexpr size_t kRecordingBytes = size_t(300) << 20;

struct HousekeepingFolder {
    std::string folder;
    HousekeepingFolder()
    {
        std::string pattern = qxbench::scratchBase() + "/qx_bench_housekeeping_XXXXXX";
        folder = ::mkdtemp(pattern.data());
        // The closing slash lets callers append a file name directly.
        folder += '/';
    }
    ~HousekeepingFolder() { std::filesystem::remove_all(folder); }
};

// Created on first use and shared by both benchmarks; the static's destructor deletes the folder
// with all its files at program exit.
HousekeepingFolder& benchFolder()
{
    static HousekeepingFolder folder;
    return folder;
}

void BM_BackupSnapshot(benchmark::State& state)
{
    const std::string log = benchFolder().folder + "BENCH.qx4";
    if (!qxbench::writeRealisticLog(log, kQsos)) {
        state.SkipWithError("no log");
        return;
    }
    // The log has to be loaded first: BACKUP_start is given only the destination, not which log to
    // copy.
    LOG_setFilePath(log);
    if (!LOG_loadHeader() || !LOG_loadQSOs()) {
        state.SkipWithError("load failed");
        return;
    }
    const std::string backup = benchFolder().folder + "BENCH.qx4.bak";
    for (auto _ : state) {
        if (BACKUP_start(backup.c_str(), nullptr) != 1)
            state.SkipWithError("no backup started");
        // The wait for the writer thread is off the clock, so only the start call is measured. It
        // also keeps one pass's writer from running into the next pass.
        state.PauseTiming();
        BACKUP_waitForWriter();
        state.ResumeTiming();
    }
    state.counters["qsos"] = LOG_getQsoCount();
    LOG_closeFile();
}
BENCHMARK(BM_BackupSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArchiveStoredRecordingLongestPumpGap(benchmark::State& state)
{
    const std::string recording = benchFolder().folder + "BENCH-1.mp3";
    // The recording stays in the shared folder, so a repeated call of this function reuses it.
    if (!std::filesystem::exists(recording)) {
        FILE* f = std::fopen(recording.c_str(), "wb");
        std::string chunk(1 << 20, '\0');
        // Multiplies first, then shifts, and keeps the low byte: i = 1 gives 324027, stored as
        // 0xBB. The filler is therefore not one repeated value. The same 1 MiB chunk is then
        // written 300 times.
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = char(i * 2654435761u >> 13);
        for (size_t written = 0; f && written < kRecordingBytes; written += chunk.size())
            std::fwrite(chunk.data(), 1, chunk.size(), f);
        if (f)
            std::fclose(f);
    }
    using Clock = std::chrono::steady_clock;
    // Both totals live outside the loop: the longest gap is the worst over all passes, and the
    // pumps add up.
    double longest = 0;
    int pumps = 0;
    for (auto _ : state) {
        CZipWriter zip;
        const std::string zipPath = benchFolder().folder + "BENCH.zip";
        if (!zip.Create(zipPath)) {
            state.SkipWithError("no archive");
            return;
        }
        // The first gap counts from here, just before the file is added, to the first call of the
        // hook.
        Clock::time_point last = Clock::now();
        // Each call measures the time since the previous one and then restarts the clock. The hook
        // holds references to these locals, so they must outlive the addition.
        zip.SetProgressHook([&] {
            const Clock::time_point now = Clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            ++pumps;
        });
        if (zip.AddFile(recording, "BENCH/BENCH-1.mp3") != 0)
            state.SkipWithError("addition failed");
        zip.Close();
        std::filesystem::remove(zipPath);
    }
    state.counters["longest_gap_ms"] = longest;
    // kAvgIterations divides the sum by the passes: 900 pumps in 3 passes show as 300.
    state.counters["pumps"] = benchmark::Counter(pumps, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kRecordingBytes));
}
BENCHMARK(BM_ArchiveStoredRecordingLongestPumpGap)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(3))->UseRealTime();

} // namespace
