// The radio window's spot list on a busy band: 2,000 spots of one band filtered, marked and
// sorted as every paint of the List tab does (goal: under 5 ms a paint).
#include "radio/bandmap_spot.h"
#include "radio/spot_list.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Frequencies climb without a repeat from 140000 to 142998 (i = 1999 gives 5997 / 2 = 2998), so
// the band is handed over already in frequency order. Calls do repeat: digit and letter come round
// together after 130 spots, so spot 130 is K0ABA again, as spot 0 was.
std::vector<std::unique_ptr<tagBANDMAP_SPOT>> busyBand()
{
    std::vector<std::unique_ptr<tagBANDMAP_SPOT>> band;
    for (int i = 0; i < 2000; ++i) {
        auto s = std::make_unique<tagBANDMAP_SPOT>();
        std::memset(s.get(), 0, sizeof *s);
        s->dwFrequency = 140000 + uint32_t(i) * 3 / 2;
        std::snprintf(s->szCall, sizeof s->szCall, "K%dAB%c", i % 10, 'A' + (i * 7) % 26);
        s->nOrigin = i % 5 == 0 ? SPOT_ORIGIN_LOCAL : SPOT_ORIGIN_SKIMMER;
        s->cQuality = "VQB?"[i % 4];
        s->byQualityRank = uint8_t(1 + i % 4);
        s->nPriority = (i * 13) % 5;
        s->nPoints = i % 3;
        s->nHeading = (i * 37) % 360;
        // 7919 shares no factor with 3600, so the 2,000 times all differ and lie scattered within
        // one hour.
        s->lgmtTime = 1700000000 + (i * 7919) % 3600;
        s->bNewQso = i % 3 != 0;
        band.push_back(std::move(s));
    }
    return band;
}

// Both VFO frequencies fall exactly on a spot: 141000 is spot 667 (2001 / 2 = 1000) and 141500 is
// spot 1000.
tagSPOTLIST_INPUT busyInput()
{
    tagSPOTLIST_INPUT in;
    in.radioFrequency = 141000;
    in.otherVfoFrequency = 141500;
    in.modeAt = [](uint32_t f) { return f < 140700 ? 0 : 2; };
    in.bandwidth = [](int mode) { return mode == 2 ? 500 : 1000; };
    in.isSpot = [](const void*) { return true; };
    return in;
}

void BM_ListBuildByMultType(benchmark::State& state)
{
    const auto band = busyBand();
    const tagSPOTLIST_INPUT in = busyInput();
    CSpotList list;
    // The same four characters that busyBand deals out in cQuality.
    list.filter.Parse("VQB?");
    list.options.order = 3;
    list.options.localSpotsOnTop = true;
    for (auto _ : state) {
        list.Build(band, in);
        benchmark::DoNotOptimize(list.rows.data());
    }
}
BENCHMARK(BM_ListBuildByMultType)->Unit(benchmark::kMillisecond);

// Leaves order and localSpotsOnTop at the defaults of CSpotList, on the same band and input as the
// benchmark above.
void BM_ListBuildInFrequencyOrder(benchmark::State& state)
{
    const auto band = busyBand();
    const tagSPOTLIST_INPUT in = busyInput();
    CSpotList list;
    list.filter.Parse("VQB?");
    for (auto _ : state) {
        list.Build(band, in);
        benchmark::DoNotOptimize(list.rows.data());
    }
}
BENCHMARK(BM_ListBuildInFrequencyOrder)->Unit(benchmark::kMillisecond);

} // namespace
