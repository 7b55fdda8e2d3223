// Whole-file housekeeping on realistic logs: cleaning a 50,000-QSO log with every choice
// ticked, and merging three stations' 20,000-QSO copies of one 30,000-QSO contest (each
// copy misses a third of the QSOs, one in 500 of the second copy's QSOs is a minute off).
#include "bench_stats.h"
#include "log/housekeeping/log_cleaning.h"
#include "log/housekeeping/log_merge.h"
#include "platform/message_box.h"
#include "realistic_log.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A smoke run (the test command's) cleans and merges a tenth of the logs.
const int kCleanQsos = qxbench::smokeRun() ? qxbench::kLargeLog / 10 : qxbench::kLargeLog;
const int kContestQsos = qxbench::smokeRun() ? 3000 : 30000;

// Makes a new folder for each call, so the caller has to remove it. mkdtemp fills in the X's in
// place, which is why the pattern is a writable string.
std::string benchFolder()
{
    std::string pattern = qxbench::scratchBase() + "/qx_bench_housekeeping_XXXXXX";
    return ::mkdtemp(pattern.data());
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds a log image in memory: one header, then the records back to back in their in-memory
// layout. The benchmarks keep these bytes and rewrite the files from them.
std::string logBytes(const std::vector<tagQSO_v4>& qsos)
{
    const tagLOG_HEADER header = qxbench::realisticHeader();
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(qsos.data()), qsos.size() * sizeof(tagQSO_v4));
    return bytes;
}

// Each message box is answered with the default button its flags name, so no dialog can hold up a
// run.
void quietBoxes()
{
    platform::setMessageBoxHandler([](const std::string&, const std::string&, unsigned flags) {
        return platform::defaultButton(flags);
    });
}

void BM_CleanLog50k(benchmark::State& state)
{
    quietBoxes();
    const std::string folder = benchFolder();
    const std::string path = folder + "/CLEAN.qx4";
    std::vector<tagQSO_v4> qsos = qxbench::realisticQsos(kCleanQsos);
    // Marks indexes 0, 97, 194 and so on. The two step sizes overlap rarely: index 19206 (97 *
    // 198, and 5 + 211 * 91) is the first to get both flags.
    for (size_t i = 0; i < qsos.size(); i += 97)
        qsos[i].dwFlags |= QSO_FLAG_DUPE;
    for (size_t i = 5; i < qsos.size(); i += 211)
        qsos[i].dwFlags |= QSO_FLAG_NOT_COUNTED;
    const std::string bytes = logBytes(qsos);
    const tagCLEANLOG_CHOICES choices {1, 1, 1, 1};
    for (auto _ : state) {
        state.PauseTiming();
        // Every pass starts from the same marked log, put back off the clock; otherwise later
        // passes would clean a file already cleaned.
        writeBytes(path, bytes);
        state.ResumeTiming();
        tagCLEANLOG_COUNTS counts;
        if (!LOG_cleanLogFile(path, choices, counts))
            state.SkipWithError("cleaning failed");
        benchmark::DoNotOptimize(counts.dupes);
    }
    state.counters["qsos"] = double(qsos.size());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CleanLog50k)->Unit(benchmark::kMillisecond);

void BM_MergeThree20k(benchmark::State& state)
{
    quietBoxes();
    const std::string folder = benchFolder();
    const std::vector<tagQSO_v4> all = qxbench::realisticQsos(kContestQsos);
    std::vector<std::string> files, copies;
    for (int station = 0; station < 3; ++station) {
        std::vector<tagQSO_v4> copy;
        // Station 0 lacks QSOs 0, 3, 6, station 1 lacks 1, 4, 7, and so on, so each QSO is in
        // exactly two of the copies.
        for (size_t i = 0; i < all.size(); ++i)
            if (int(i % 3) != station)
                copy.push_back(all[i]);
        if (station == 1)
            for (size_t i = 0; i < copy.size(); i += 500) {
                // In 20,000 records the step of 500 changes 40. Index 500 of this copy is contest
                // QSO 750, whose unchanged twin is in the third copy.
                copy[i].lgmtTime += 60;
                copy[i].szTime[4] = copy[i].szTime[4] == '9' ? '0' : char(copy[i].szTime[4] + 1);
            }
        files.push_back(folder + "/STN" + std::to_string(station + 1) + ".qx4");
        copies.push_back(logBytes(copy));
        writeBytes(files.back(), copies.back());
    }
    size_t merged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Only the first station's file and STN1.merge are reset between passes; the other two
        // files are written once, during the setup.
        writeBytes(files[0], copies[0]);
        std::filesystem::remove(folder + "/STN1.merge");
        state.ResumeTiming();
        CLogMerge merge;
        if (!merge.Run(files))
            state.SkipWithError("merge failed");
        merged = merge.Qsos().size();
    }
    state.counters["qsos"] = double(merged);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MergeThree20k)->Unit(benchmark::kMillisecond);

} // namespace
