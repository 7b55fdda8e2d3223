// The spot store on a realistic 50,000-QSO CQ WW log (bench/support) opened as the program
// opens it with the real country file: 20,000 cluster spots added over every band with
// their classification (goal: under 50 us a spot), the reclassification of a band that
// holds 2,000 spots (it follows every Enter; goal: under 10 ms), reading a full spot
// file when the log opens, the cluster parser over 100,000 mixed lines in 255-byte chunks
// (goal: a chunk well under 1 ms) and the reload of a 6 MB packet log.
#include "app/qx_app.h"
#include "cluster/packet_stream.h"
#include "cluster/spot_store.h"
#include "foundation/band_utils.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/log_open.h"
#include "log/store/progress_callback.h"
#include "realistic_log.h"
#include "test_support.h"

#include "bench_stats.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Five benchmarks drive the spot store and the packet text code on one shared log, which cqwwLog()
// builds on first use and keeps until the process ends. Each benchmark checks opened first and
// reports an error instead of timing a log that did not open. The stores are reached through free
// functions and outlive a benchmark, so each one prepares its own spots or text before the timed
// work. addSpot() and clusterText() follow the same frequency plan.
const int kBands[] = {1, 2, 3, 5, 7, 9};
// Indexed by band number, in tenths of a kHz: entry 5 is 140000, or 14,000.0 kHz. The zeros fill
// the bands that kBands leaves out, so a band added there needs its entry here.
const uint32_t kLow[] = {0, 18000, 35000, 70000, 0, 140000, 0, 210000, 0, 280000};

struct CqwwLog {
    // Declared first because path and the constructor's settings all lie inside this folder.
    qxtest::TempDir dir;
    std::string path;
    std::vector<std::string> calls;
    bool opened = false;
    CqwwLog()
    {
        // Set before InitPaths, so that a path derived from the XDG data folder falls in the
        // temporary one.
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        SETTINGS_initNames();
        QxApp().InitPaths("-n");
        LOG_setProgressCallback(nullptr);
        QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0);
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat", qxtest::readFile(qxbench::kCtyDatPath));
        path = dir.file("CQWW.qx4");
        // The log is opened only if it was written; a failure of either step leaves opened false.
        opened = qxbench::writeRealisticLog(path, qxbench::kLargeLog) && LOG_openLog(path, 1) == 1;
        for (const tagQSO_v4& q : qxbench::realisticQsos(4000, 777))
            calls.push_back(q.szLoggedCall);
    }
};

CqwwLog& cqwwLog()
{
    static CqwwLog log;
    return log;
}

// Spot i: a call of the pool on one of the six bands, 500 Hz apart.
void addSpot(int i)
{
    // The band changes with every spot and the frequency moves up after six: spot 0 is 18001 on
    // band 1, spot 6 is 18006. The step wraps at 2000, so spot 12000 is on the frequency of spot 0
    // again.
    const auto& calls = cqwwLog().calls;
    const int band = kBands[i % 6];
    const uint32_t f = kLow[band] + uint32_t((i / 6) % 2000) * 5 + 1;
    BANDMAP_addSpot(f, 0, 0, calls[size_t(i) % calls.size()].c_str(), "CQ", "DL1ZZ", "1200z", 0);
}

void BM_AddClusterSpots(benchmark::State& state)
{
    if (!cqwwLog().opened) {
        state.SkipWithError("log not opened");
        return;
    }
    constexpr int kSpots = 20000;
    for (auto _ : state) {
        // Emptying the store is kept out of the time, so an iteration measures just the 20,000
        // additions.
        state.PauseTiming();
        BANDMAP_reload();
        std::remove(BANDMAP_getSpotPath().c_str());
        state.ResumeTiming();
        for (int i = 0; i < kSpots; ++i)
            addSpot(i);
    }
    // The two flags turn the count into time per spot: an iteration of one second gives 1 s /
    // 20,000 = 50 us.
    state.counters["per_spot"] =
        benchmark::Counter(double(kSpots), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddClusterSpots)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(2));

void BM_ReclassifyBand2000(benchmark::State& state)
{
    if (!cqwwLog().opened) {
        state.SkipWithError("log not opened");
        return;
    }
    // The library may call this function several times while it looks for an iteration count, so
    // each call clears the spots and builds the band again.
    BANDMAP_deleteAllSpots();
    BANDMAP_initBands();
    // Spots stand 300 Hz apart, from 28,000.0 to 28,599.7 kHz. The pool is indexed without
    // wrapping here, so it must hold at least 2000 calls.
    for (int i = 0; i < 2000; ++i)
        BANDMAP_addSpot(280000 + uint32_t(i) * 3, 0, 0, cqwwLog().calls[size_t(i)].c_str(), "", "DL1ZZ", "1200z",
                        TOOLS_getUtcTime() - 60);
    for (auto _ : state)
        BANDMAP_reclassifyBand(0, 9);
    state.counters["spots"] = double(BANDMAP_getBandList(9).size());
}
BENCHMARK(BM_ReclassifyBand2000)->Unit(benchmark::kMillisecond);

void BM_LoadFullSpotFile(benchmark::State& state)
{
    if (!cqwwLog().opened) {
        state.SkipWithError("log not opened");
        return;
    }
    BANDMAP_reload();
    std::remove(BANDMAP_getSpotPath().c_str());
    // Six bands share the 3000 spots, 500 each; band 5 gets spots 3, 9 and so on up to 2997.
    for (int i = 0; i < 3000; ++i)
        addSpot(i);
    for (auto _ : state)
        BANDMAP_reload();
    // Read after the last reload, so it shows what came back for band 5.
    state.counters["spots"] = double(BANDMAP_getBandList(5).size());
}
BENCHMARK(BM_LoadFullSpotFile)->Unit(benchmark::kMillisecond);

// Cluster text as a node sends it: spots, announcements, WWV, chatter.
std::string clusterText(int lines)
{
    const auto& calls = cqwwLog().calls;
    std::string text;
    // A spot line takes 77 characters with its line end as long as the call fits its 13 columns.
    char line[128];
    for (int i = 0; i < lines; ++i) {
        const int band = kBands[i % 6];
        const double khz = double(kLow[band] + uint32_t((i / 6) % 2000) * 5 + 1) / 10.0;
        switch (i % 4) {
        case 0:
        case 1:
            std::snprintf(line, sizeof line, "DX de %-9s %8.1f  %-13s%-30s %04dZ\r\n", "DL1ZZ:", khz,
                          calls[size_t(i) % calls.size()].c_str(), i % 8 ? "CQ" : "CW 21 dB 25 WPM CQ", 1200);
            break;
        case 2:
            std::snprintf(line, sizeof line, "ALL de N2CALL: contest traffic number %d\r\n", i);
            break;
        default:
            std::snprintf(line, sizeof line, "WWV de W1AW <18>:   SFI=150, A=7, K=2, No Storms\r\n");
        }
        text += line;
    }
    return text;
}

void BM_ParseClusterLines(benchmark::State& state)
{
    if (!cqwwLog().opened) {
        state.SkipWithError("log not opened");
        return;
    }
    constexpr int kLines = 100000;
    const std::string text = clusterText(kLines);
    PACKET_setLoggingDisabled(1);
    size_t chunks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BANDMAP_reload();
        state.ResumeTiming();
        // Chunks are cut by size alone, so a line can begin in one and end in the next. The last
        // chunk is shorter, as substr stops at the end of the text.
        for (size_t at = 0; at < text.size(); at += PACKET_READ_SIZE) {
            PACKET_processLine(text.substr(at, PACKET_READ_SIZE).c_str());
            ++chunks;
        }
    }
    // Set back because the switch would otherwise stay on for the benchmarks that follow.
    PACKET_setLoggingDisabled(0);
    state.counters["per_line"] =
        benchmark::Counter(double(kLines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // chunks adds up over all iterations, while the rate flag multiplies by the iterations itself.
    // Dividing first gives the chunks of one pass: 4000 after two passes become 2000.
    state.counters["per_chunk"] =
        benchmark::Counter(double(chunks) / double(state.iterations()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseClusterLines)->Unit(benchmark::kMillisecond)->Iterations(qxbench::iterations(2));

void BM_ReloadPacketLog6MB(benchmark::State& state)
{
    if (!cqwwLog().opened) {
        state.SkipWithError("log not opened");
        return;
    }
    {
        // The inner block closes the stream, so the whole file is written out before the first
        // load. Its 60,000 rows of 107 to 111 bytes make about 6.6 MB.
        std::ofstream out(PACKET_getFileName(), std::ios::binary | std::ios::trunc);
        const std::string row(99, 'a');
        for (int i = 0; i < 60000; ++i)
            out << "line " << i << " " << row << "\n";
    }
    for (auto _ : state)
        PACKET_loadText();
    state.counters["lines"] = double(PACKET_getLastTrafficIndex() + 1);
}
BENCHMARK(BM_ReloadPacketLog6MB)->Unit(benchmark::kMillisecond);

} // namespace

