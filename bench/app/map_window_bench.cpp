// The two map windows as the frame opens them from the Windows menu, painted into an
// image as they paint on the screen:
// - WorldMapPaint: one paint of the world map at zoom 2 (the finished picture copied out
//   of the worker's composite, the sun and the NCDXF beacon with its great-circle paths
//   drawn over it) on the realistic 50,000-QSO CQ WW log. Goal: 5 ms.
// - GridMapLayoutAndPaint: one layout plus paint of the grid-square map of an IARU VHF log
//   of 2,000 QSOs on 2 m (locators over Europe, 500 spots with locators on the band), at
//   the default size (35 x 25 squares at 16 pixels) and as a whole-world map (180 x 180
//   squares at 4). Goal: 50 ms at the default size.
#include "app/ui/main_frame.h"
#include "cluster/spot_store.h"
#include "foundation/frame_messages.h"
#include "log/file/log_file.h"
#include "maps/ui/grid_map_wnd.h"
#include "maps/ui/map_renderer.h"
#include "maps/ui/world_map_wnd.h"
#include "radio/radio_manager.h"
#include "rules/contest_ids.h"
#include "app_session.h"
#include "realistic_log.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kBand2m = 12;
constexpr uint32_t kFreq2m = 1440500; // 100 Hz units

void settle(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void copyText(char* to, size_t size, const std::string& text)
{
    std::memset(to, 0, size);
    std::memcpy(to, text.data(), std::min(size - 1, text.size()));
}

// A six-character locator somewhere between the Canaries and the Urals.
std::string europeanLocator(std::mt19937& random)
{
    std::string l(6, ' ');
    l[0] = char('I' + random() % 4);
    l[1] = char('L' + random() % 5);
    l[2] = char('0' + random() % 10);
    l[3] = char('0' + random() % 10);
    l[4] = char('A' + random() % 24);
    l[5] = char('A' + random() % 24);
    return l;
}

// The realistic log's calls and times, moved to 2 m with serials and locators received.
void writeVhfLog(const std::string& path)
{
    tagLOG_HEADER header = qxbench::realisticHeader("SM5XYZ");
    header.nContestId = QX_CONTEST_IARU_VHF;
    copyText(header.szMyGrid, sizeof header.szMyGrid, "JO89KJ");
    std::vector<tagQSO_v4> qsos = qxbench::realisticQsos(2000);
    std::mt19937 random(2);
    for (size_t i = 0; i < qsos.size(); ++i) {
        tagQSO_v4& q = qsos[i];
        q.nBandID = kBand2m;
        q.dwFrequency = kFreq2m + uint32_t(random() % 2000);
        char rcvd[16];
        std::snprintf(rcvd, sizeof rcvd, "599%03d", int(1 + random() % 999));
        copyText(q.szRcvd, sizeof q.szRcvd, rcvd);
        copyText(q.szRcvd2, sizeof q.szRcvd2, europeanLocator(random));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(qsos.data()), std::streamsize(qsos.size() * sizeof(tagQSO_v4)));
}

void BM_WorldMapPaint(benchmark::State& state)
{
    qxbench::Session& s = qxbench::session();
    s.newLog("0");
    std::unique_ptr<qxui::CQxFrame> started = s.start(state);
    if (!started)
        return;
    qxui::CQxFrame& frame = *started;
    RADIO_setFrequency(141000, 0); // 20 m: the beacon of that band is drawn
    frame.OnCommand(32816);        // Windows > World map
    auto* w = dynamic_cast<CMapWnd*>(frame.GetChildWindow(QX_WND_MAP));
    if (!w || !w->isVisible()) {
        state.SkipWithError("the world map did not open");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(w->Renderer()->OptionsLock());
        tagMAPWND_OPTIONS& o = w->Renderer()->Options();
        o.greyline = o.terminator = o.sun = 1;
        o.ncdxfBcns = 1;
        o.ncdxfShortPath = 1; // paths drawn on every paint, not only when hovered
        o.ncdxfLongPath = 1;
        o.showMySpotters = 1;
        o.mySpottersShortPath = 1;
    }
    while (w->Zoom() < 2)
        w->ZoomIn();
    w->ResizeToMap();
    w->OnBeaconTimer();
    settle([w] { return w->BitmapsReady(); }, 10000);
    if (!w->BitmapsReady()) {
        state.SkipWithError("the worker drew no picture");
        return;
    }
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        w->render(&image);
    state.counters["beacon"] = w->CurrentBeacon();
    state.counters["width"] = w->width();
    frame.CloseLog();
}
BENCHMARK(BM_WorldMapPaint)->Unit(benchmark::kMillisecond);

// Arg: 0 the default size, 1 the whole world at scale 4.
void BM_GridMapLayoutAndPaint(benchmark::State& state)
{
    qxbench::Session& s = qxbench::session();
    writeVhfLog(s.log);
    std::unique_ptr<qxui::CQxFrame> started = s.start(state);
    if (!started)
        return;
    qxui::CQxFrame& frame = *started;
    RADIO_setFrequency(kFreq2m, 0);
    std::mt19937 random(3);
    for (int i = 0; i < 500; ++i) {
        char call[16];
        std::snprintf(call, sizeof call, "SM%d%c%c%c", i % 10, 'A' + (i / 10) % 26, 'A' + (i / 260) % 26, 'A' + i % 7);
        const std::string comment = europeanLocator(random);
        BANDMAP_addSpot(kFreq2m + uint32_t(i) * 4, 0, 0, call, comment.c_str(), "SM5ZZ", "1200z", 0);
    }
    frame.OnCommand(32782); // Windows > Worked grid squares
    auto* w = dynamic_cast<CGridSquareMapWnd*>(frame.GetChildWindow(QX_WND_GRIDSQUAREMAP));
    if (!w || !w->isVisible()) {
        state.SkipWithError("the grid-square map did not open");
        return;
    }
    tagGRIDMAP_SETTINGS settings = w->Settings();
    if (state.range(0) == 1) {
        settings.width = 180;
        settings.height = 180;
        settings.scale = 4;
    }
    w->SetSettings(settings);
    w->resize(w->PictureSize() + QSize(40, 60));
    QApplication::processEvents();
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        w->Layout();
        w->render(&image);
    }
    state.counters["spot_markers"] = w->SpotMarkerCount();
    state.counters["pixels"] = double(w->PictureSize().width()) * w->PictureSize().height();
    frame.CloseLog();
}
BENCHMARK(BM_GridMapLayoutAndPaint)->ArgName("whole_world")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
