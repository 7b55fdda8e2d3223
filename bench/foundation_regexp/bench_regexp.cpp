// Cluster-style lines through the regular-expression engine: an anchored spot pattern with
// groups (as the cluster parser reads a spot), an unanchored search for frequency and call
// anywhere in a line, and a pattern with many ways to split its subject. Time per line is
// the "per_line" counter.
#include "foundation/regexp/reg_exp.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 100000;

const std::vector<std::string>& spotLines()
{
    static const std::vector<std::string> lines = [] {
        static const char* spotters[] = {"K1ABC", "DL1XYZ-#", "W3LPL-2", "EA8/OH2BH", "JA1ZLO-@", "VE7CC"};
        static const char* calls[] = {"DL1XYZ", "EA8/DL1ABC", "VP2V/K1XX", "3D2AG/P", "R1FJ", "TO5A", "K5ZD"};
        static const char* comments[] = {"CQ", "5NN TU", "FT8 -12 dB 1234 Hz", "up 2", "", "CQ WW DX contest", "QSX 14195"};
        static const int kHz[] = {1825, 3505, 7012, 10106, 14025, 18075, 21074, 24915, 28490, 50313, 144300};
        std::mt19937 random(20240601);
        std::vector<std::string> out;
        out.reserve(kLines);
        char buffer[160];
        for (int i = 0; i < kLines; ++i) {
            unsigned r = unsigned(random());
            if (r % 10 == 0) {
                std::snprintf(buffer, sizeof buffer, "WWV de W0MU <%02u>:   SFI=%u, A=%u, K=%u, No Storms -> No Storms", r % 24,
                              60 + r % 200, r % 40, r % 9);
            } else {
                std::snprintf(buffer, sizeof buffer, "DX de %-10s%8d.%u  %-13s%-30s %02u%02uZ", 
                              (std::string(spotters[r % 6]) + ":").c_str(), kHz[(r >> 4) % 11] + int(r % 7),
                              (r >> 8) % 10, calls[(r >> 12) % 7], comments[(r >> 16) % 7], (r >> 20) % 24, (r >> 24) % 60);
            }
            out.emplace_back(buffer);
        }
        return out;
    }();
    return lines;
}

void runLines(benchmark::State& state, const char* pattern)
{
    const auto& lines = spotLines();
    CRegExp re(pattern);
    long matched = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            if (re.Match(line)) {
                ++matched;
                benchmark::DoNotOptimize(re.GetGroupStart(1));
            }
        }
    }
    state.counters["matched_lines"] = double(matched) / double(state.iterations());
    state.counters["per_line"] = benchmark::Counter(double(lines.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}

void BM_SpotPatternAnchored(benchmark::State& state)
{
    runLines(state, "^DX de (\\j+):\\b*(\\e+)\\b+(\\h+)\\b*(.*)\\b(\\d\\d\\d\\d)Z");
}
BENCHMARK(BM_SpotPatternAnchored)->Unit(benchmark::kMillisecond);

void BM_FrequencyAndCallAnywhere(benchmark::State& state)
{
    runLines(state, "\\b(\\d+\\.\\d)\\b+(\\k+)");
}
BENCHMARK(BM_FrequencyAndCallAnywhere)->Unit(benchmark::kMillisecond);

// Nested choices over a long run of one letter: exponential for a plain backtracking
// walk, bounded here by the failure memo.
void BM_ManyWaysToSplit(benchmark::State& state)
{
    CRegExp re("(a|aa)*(a|aa)*b");
    std::string subject = std::string(std::size_t(state.range(0)), 'a') + "cb";
    for (auto _ : state)
        benchmark::DoNotOptimize(re.Match(subject));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ManyWaysToSplit)->RangeMultiplier(4)->Range(16, 1024)->Complexity();

} // namespace
