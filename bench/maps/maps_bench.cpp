// The world map's render-cycle work that does not need a picture: the grey line and the
// outline walk of the shipped MAP.DTA at zoom 2.
#include <benchmark/benchmark.h>

#include <vector>

#include "maps/geo_path.h"
#include "maps/greyline.h"
#include "maps/map_data.h"

namespace {

void BM_GreylineCompute(benchmark::State& state)
{
    int64_t t = 1718971200; // 2024-06-21 12:00 UTC
    for (auto _ : state) {
        GREYLINE_computeAt(t);
        benchmark::DoNotOptimize(GREYLINE_getSunPosition()->latitude);
        // Two minutes further on for each pass, so every pass computes a different instant: 12:00,
        // 12:02, 12:04 and so on.
        t += 120;
    }
}
BENCHMARK(BM_GreylineCompute)->Unit(benchmark::kMicrosecond);

void BM_OutlineWalkZoom2(benchmark::State& state)
{
    // Loaded once before the timed loop, so the figure holds the walk alone and not the reading of
    // the file.
    if (!MAP_loadMapDataFrom(QX_MAP_DTA)) {
        state.SkipWithError("MAP.DTA missing");
        return;
    }
    const tagMAP_RECORD* records = nullptr;
    int count = MAP_getMapData(&records);
    MapOutlineWalk walk = MAP_worldWalk(2);
    for (auto _ : state) {
        size_t points = 0;
        // The callback only adds up the pixels handed to it, which keeps its own share of the time
        // small.
        MAP_walkOutline(records, count, walk, [&points](int, const std::vector<MapPixel>& p) { points += p.size(); });
        benchmark::DoNotOptimize(points);
    }
    MAP_freeMapData();
}
BENCHMARK(BM_OutlineWalkZoom2)->Unit(benchmark::kMillisecond);

void BM_LongPath(benchmark::State& state)
{
    for (auto _ : state) {
        // The long path takes the short path's points, so both are built in each pass and the time
        // covers the pair.
        CGeoPathSP sp({48.1, 11.6}, {-33.9, 151.2});
        CGeoPathLP lp({48.1, 11.6}, {-33.9, 151.2}, &sp.Points());
        benchmark::DoNotOptimize(lp.Points().size());
    }
}
BENCHMARK(BM_LongPath)->Unit(benchmark::kMicrosecond);

} // namespace
