// The world map's render cycle on the shipped outline at zoom 2 (640 x 320), step by step
// as the worker runs it, and the copy the window's paint makes of the finished picture.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <mutex>

#include "foundation/ui/dib.h"
#include "maps/greyline.h"
#include "maps/map_data.h"
#include "maps/ui/map_renderer.h"

namespace {

constexpr int kBenchZoom = 2;
constexpr int64_t kBenchInstant = 1718971200; // 2024-06-21 12:00 UTC

struct RenderBenchMap {
    const tagMAP_RECORD* records = nullptr;
    int count = 0;
    CDib base, mask, composite;
    RenderBenchMap()
    {
        if (MAP_loadMapDataFrom(QX_MAP_DTA))
            count = MAP_getMapData(&records);
        for (CDib* dib : {&base, &mask, &composite})
            dib->Create(320 * kBenchZoom, 160 * kBenchZoom);
        MAPRENDER_drawBaseMap(base, kBenchZoom, MAPWND_STYLES[0], records, count);
        GREYLINE_computeAt(kBenchInstant);
        MAPRENDER_drawNightMask(mask, kBenchZoom, false, kBenchInstant);
        MAPRENDER_compose(composite, base, mask, tagMAPWND_OPTIONS{});
    }
};

RenderBenchMap& renderBenchMap()
{
    static RenderBenchMap map;
    return map;
}

void BM_BaseMapZoom2(benchmark::State& state)
{
    RenderBenchMap& m = renderBenchMap();
    if (!m.count) {
        state.SkipWithError("MAP.DTA missing");
        return;
    }
    for (auto _ : state) {
        MAPRENDER_drawBaseMap(m.base, kBenchZoom, MAPWND_STYLES[0], m.records, m.count);
        benchmark::DoNotOptimize(m.base.Row(0));
    }
}
BENCHMARK(BM_BaseMapZoom2)->Unit(benchmark::kMillisecond);

void BM_NightMaskWithFillZoom2(benchmark::State& state)
{
    RenderBenchMap& m = renderBenchMap();
    int64_t t = kBenchInstant;
    for (auto _ : state) {
        state.PauseTiming();
        GREYLINE_computeAt(t);
        state.ResumeTiming();
        MAPRENDER_drawNightMask(m.mask, kBenchZoom, false, t);
        benchmark::DoNotOptimize(m.mask.Row(0));
        t += 7 * 3600 + 120; // the line elsewhere each time
    }
}
BENCHMARK(BM_NightMaskWithFillZoom2)->Unit(benchmark::kMillisecond);

// Everything one picture costs the worker after a style or zoom change: base map, grey
// line, night mask, copy and blend.
void BM_FullRenderCycleZoom2(benchmark::State& state)
{
    RenderBenchMap& m = renderBenchMap();
    int64_t t = kBenchInstant;
    std::mutex compositeLock;
    for (auto _ : state) {
        MAPRENDER_drawBaseMap(m.base, kBenchZoom, MAPWND_STYLES[0], m.records, m.count);
        GREYLINE_computeAt(t);
        MAPRENDER_drawNightMask(m.mask, kBenchZoom, false, t);
        {
            std::lock_guard<std::mutex> lock(compositeLock);
            MAPRENDER_compose(m.composite, m.base, m.mask, tagMAPWND_OPTIONS{});
        }
        benchmark::DoNotOptimize(m.composite.Row(0));
        t += 7 * 3600 + 120;
    }
}
BENCHMARK(BM_FullRenderCycleZoom2)->Unit(benchmark::kMillisecond);

// The window's paint: the whole picture copied under the lock onto the off-screen client
// area, with halftoning.
void BM_PaintImageCopyZoom2(benchmark::State& state)
{
    RenderBenchMap& m = renderBenchMap();
    QImage client(320 * kBenchZoom, 160 * kBenchZoom, QImage::Format_RGB32);
    CDrawDib drawDib;
    drawDib.Open();
    std::mutex compositeLock;
    for (auto _ : state) {
        QPainter p(&client);
        std::lock_guard<std::mutex> lock(compositeLock);
        drawDib.Draw(&p, 0, 0, client.width(), client.height(), m.composite.Image(), 0, 0, client.width(),
                     client.height(), CDrawDib::DDF_HALFTONE);
    }
    benchmark::DoNotOptimize(client.constBits());
}
BENCHMARK(BM_PaintImageCopyZoom2)->Unit(benchmark::kMicrosecond);

} // namespace
