/*
 * Draws the world map in steps that each feed the next: base map, night mask, then the composite
 * that joins them, repeated by a worker thread. Black in the mask has two roles, as night or
 * terminator colour and as the wall that stops the flood fill. Setters called from outside only
 * change atomics under the wake lock and notify; the worker picks the changes up at its next
 * cycle. Start launches the thread, but nothing is drawn before SetPainted, and Stop must have
 * joined the thread before Start can launch another.
 */
#include "maps/ui/map_renderer.h"

#include "foundation/band_utils.h"
#include "maps/greyline.h"
#include "maps/map_data.h"

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <algorithm>
#include <chrono>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Red goes in the low byte: (122, 221, 255) packs to 0x00FFDD7A, and mapColor takes it apart in
// the same order.
constexpr uint32_t mapRgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

QColor mapColor(uint32_t colorref) { return QColor(int(colorref & 0xFF), int(colorref >> 8 & 0xFF), int(colorref >> 16 & 0xFF)); }

constexpr uint32_t kTerminatorYellow = mapRgb(255, 255, 0);
// Just short of the poles, so the point projects onto the picture's top or bottom row.
constexpr double kNearPole = 89.99999999;
// Below normal: a little nicer than the UI thread, not starved on a busy machine.
constexpr int kRenderNice = 2;

bool mapSunUp(int64_t utc, double longitude, double latitude)
{
    return GREYLINE_sunAltitudeAt(utc, longitude, latitude) > 0;
}

// Only the three colour bytes of the four-byte pixel count; the fourth is neither tested here nor
// changed by mapSetBlack.
inline bool mapIsBlack(const uint8_t* pixel) { return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0; }

inline void mapSetBlack(uint8_t* pixel) { pixel[0] = pixel[1] = pixel[2] = 0; }

} // namespace

const tagMAPWND_STYLE MAPWND_STYLES[MAPWND_STYLE_COUNT] = {
    {mapRgb(122, 221, 255), mapRgb(160, 220, 160), mapRgb(122, 221, 255)},
    {mapRgb(255, 255, 255), mapRgb(220, 220, 203), mapRgb(255, 255, 255)},
    {mapRgb(180, 180, 175), mapRgb(140, 140, 140), mapRgb(180, 180, 175)},
    {mapRgb(102, 102, 102), mapRgb(90, 90, 84), mapRgb(102, 102, 102)},
    {mapRgb(25, 26, 26), mapRgb(51, 51, 50), mapRgb(25, 26, 26)},
};

void MAPRENDER_drawOutline(QImage& image, const MapOutlineWalk& walk, const QColor& land, const QColor& lake,
                           const tagMAP_RECORD* records, int count)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    const QBrush landBrush(land), lakeBrush(lake);
    std::vector<QPoint> points;
    MAP_walkOutline(records, count, walk, [&](int brush, const std::vector<MapPixel>& polygon) {
        // One vector serves all polygons, so its storage is reused between callbacks.
        points.clear();
        for (const MapPixel& m : polygon)
            points.emplace_back(m.x, m.y);
        p.setBrush(brush == MAP_BRUSH_LAKE ? lakeBrush : landBrush);
        p.drawPolygon(points.data(), int(points.size()));
    });
}

void MAPRENDER_drawBaseMap(CDib& base, int zoom, const tagMAPWND_STYLE& style, const tagMAP_RECORD* records,
                           int count)
{
    if (base.IsEmpty())
        return;
    QImage& image = base.Image();
    image.fill(mapColor(style.sea));
    MAPRENDER_drawOutline(image, MAP_worldWalk(zoom), mapColor(style.land), mapColor(style.lake), records, count);
}

// Black doubles as the visited mark: painted pixels become walls, so the loop ends without a
// separate visited map.
int MAPRENDER_floodFill(CDib& dib, int x, int y)
{
    const int width = dib.Width(), height = dib.Height();
    if (x < 0 || y < 0 || x >= width || y >= height || mapIsBlack(dib.Row(y) + size_t(x) * 4))
        return 0;
    // Scanline fill: each popped seed paints its whole run, then seeds one point per
    // unpainted run of the rows above and below.
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        uint8_t* row = dib.Row(sy);
        // Another run may have painted this seed after it was pushed.
        if (mapIsBlack(row + size_t(sx) * 4))
            continue;
        int left = sx, right = sx;
        while (left > 0 && !mapIsBlack(row + size_t(left - 1) * 4))
            --left;
        while (right + 1 < width && !mapIsBlack(row + size_t(right + 1) * 4))
            ++right;
        for (int i = left; i <= right; ++i)
            mapSetBlack(row + size_t(i) * 4);
        // Rows outside the picture are skipped, and there is no wrap at the sides. If the painted
        // run spans columns 3 to 7 and the next row is black only at 5, seeds go in at 3 and 6.
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= height)
                continue;
            const uint8_t* next = dib.Row(ny);
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool open = !mapIsBlack(next + size_t(i) * 4);
                if (open && !inRun)
                    seeds.emplace_back(i, ny);
                // Remembering the previous pixel gives one seed per open stretch instead of one
                // per pixel.
                inRun = open;
            }
        }
    }
    return 1;
}

void MAPRENDER_drawNightMask(CDib& mask, int zoom, bool terminatorOnly, int64_t utcSeconds)
{
    if (mask.IsEmpty())
        return;
    QImage& image = mask.Image();
    // The fill spreads over anything not black, so it needs a white ground with no trace of the
    // previous mask.
    image.fill(Qt::white);
    std::vector<QPoint> line;
    line.reserve(361);
    bool touchesTop = false;
    for (int longitude = -180; longitude <= 180; ++longitude) {
        const MapPixel m = MAP_worldProject(longitude, GREYLINE_getLatitude(longitude), zoom);
        if (longitude > -180 && m.y <= 0)
            touchesTop = true;
        line.emplace_back(m.x, m.y);
    }
    {
        // The inner scope ends the painter before the fill touches the pixels directly. Smoothing
        // stays off because grey edge pixels would not count as black and the fill could leak
        // through the line.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 1));
        p.drawPolyline(line.data(), int(line.size()));
    }
    if (terminatorOnly)
        return;

    // The antipode of a lit point is dark, so the second seed is night whenever the first
    // is day.
    double seedLon = -90, seedLat = 50;
    if (mapSunUp(utcSeconds, seedLon, seedLat)) {
        seedLon = 90;
        seedLat = -50;
    }
    MapPixel seed = MAP_worldProject(seedLon, seedLat, zoom);
    // Zero means the seed's pixel is already black or outside the picture, so nothing was filled.
    if (!MAPRENDER_floodFill(mask, seed.x, seed.y)) {
        // The seed sat on the line: try beside it, on its dark side.
        seedLon += 10;
        if (mapSunUp(utcSeconds, seedLon, seedLat)) {
            // Moves to the antipode: from -80, 50 to 100, -50, or from 100, -50 to -80, 50. The
            // sign test keeps the longitude within -180 to 180.
            seedLon += seedLon < 0 ? 180 : -180;
            seedLat = -seedLat;
        }
        seed = MAP_worldProject(seedLon, seedLat, zoom);
        MAPRENDER_floodFill(mask, seed.x, seed.y);
    }
    if (touchesTop) {
        // A line running along the top or bottom edge cuts the night into pieces.
        for (int longitude : {-180, 0, 179}) {
            double latitude = kNearPole;
            if (mapSunUp(utcSeconds, longitude, latitude)) {
                latitude = -kNearPole;
                if (mapSunUp(utcSeconds, longitude, latitude))
                    continue;
            }
            const MapPixel cap = MAP_worldProject(longitude, latitude, zoom);
            MAPRENDER_floodFill(mask, cap.x, cap.y);
        }
    }
}

void MAPRENDER_compose(CDib& composite, const CDib& base, const CDib& mask, const tagMAPWND_OPTIONS& options)
{
    // Starting from a fresh copy of the base removes the previous night or line.
    composite.CopyFrom(base);
    if (!options.greyline)
        return;
    // The mask must hold the line alone here; with a filled mask the whole night would turn
    // yellow.
    if (options.terminator)
        composite.PaintWhereBlack(mask, kTerminatorYellow);
    else
        composite.BlendFrom(mask, std::clamp(options.nightOpacity, 0, 255));
}

CMapRenderer::CMapRenderer(const tagMAP_RECORD* records, int count, int zoom)
    : m_records(records), m_count(count), m_zoom(std::clamp(zoom, 1, 2))
{
}

CMapRenderer::~CMapRenderer() { Stop(); }

void CMapRenderer::Start(QObject* target, std::function<void()> pictureReady)
{
    // A second call while the thread exists changes nothing. The target, the callback and the
    // cleared stop flag are set before the thread is created, so it sees them from its first step.
    if (m_thread.joinable())
        return;
    m_target = target;
    m_pictureReady = std::move(pictureReady);
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

void CMapRenderer::Stop()
{
    {
        // Setting the flag under the wake lock closes the gap between the worker's test and its
        // sleep, where a notification would otherwise be lost.
        std::lock_guard<std::mutex> wake(m_wakeLock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CMapRenderer::SetPainted()
{
    if (m_painted)
        return; // every paint calls this
    {
        std::lock_guard<std::mutex> wake(m_wakeLock);
        m_painted = true;
    }
    m_wake.notify_all();
}

void CMapRenderer::SetZoom(int zoom)
{
    m_zoom = std::clamp(zoom, 1, 2);
    // Makes BitmapsReady false at once, even before the worker has woken.
    m_ready = false;
    RequestRedraw();
}

void CMapRenderer::RequestRedraw(bool styleChanged)
{
    {
        std::lock_guard<std::mutex> wake(m_wakeLock);
        // A plain request never clears the flag, so a style change still pending is kept.
        if (styleChanged)
            m_styleChanged = true;
        m_redraw = true;
    }
    m_wake.notify_all();
}

bool CMapRenderer::waitFor(int milliseconds, const std::atomic<bool>& flag)
{
    std::unique_lock<std::mutex> wake(m_wakeLock);
    // The condition is tested before sleeping, so a flag set during drawing ends the wait
    // immediately. The result is false only when the time ran out with neither flag set.
    return m_wake.wait_for(wake, std::chrono::milliseconds(milliseconds), [&] { return m_stop || flag; });
}

void CMapRenderer::run()
{
    // On Linux the thread id limits the change to this thread; a starting nice value of 0 becomes
    // 2.
    setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), getpriority(PRIO_PROCESS, 0) + kRenderNice);
    {
        std::unique_lock<std::mutex> wake(m_wakeLock);
        m_wake.wait(wake, [&] { return m_stop || m_painted; });
    }
    for (;;) {
        if (m_stop)
            return;
        // One copy of the zoom serves the whole cycle, so sizes and projection agree even if
        // SetZoom runs meanwhile.
        const int zoom = m_zoom;
        bool rebuilt = false;
        // The second test covers a SetZoom that lands during a rebuild: m_ready is set again
        // below, but the built zoom differs from the new one, so the next cycle rebuilds.
        if (!m_ready || m_builtZoom != zoom) {
            const int width = 320 * zoom, height = 160 * zoom;
            // The new picture is blank until composed: the window paints grey meanwhile,
            // not the blank (black) picture a slow machine would show for long.
            m_composedZoom = 0;
            m_baseMap.Create(width, height);
            m_nightMask.Create(width, height);
            {
                // The window may be copying the old picture right now.
                std::lock_guard<std::mutex> composite(m_compositeLock);
                m_composite.Create(width, height);
            }
            m_builtZoom = zoom;
            m_ready = true;
            rebuilt = true;
        }
        // Cleared before drawing, so a change made meanwhile is drawn next cycle.
        if (m_styleChanged.exchange(false) || rebuilt) {
            tagMAPWND_STYLE style;
            {
                std::lock_guard<std::mutex> options(m_optionsLock);
                // The style is copied under the lock and drawn after its release, so the slow
                // drawing does not block the options. An index outside 0 to 4 is clamped to the
                // nearest style.
                style = MAPWND_STYLES[std::clamp(m_options.style, 0, MAPWND_STYLE_COUNT - 1)];
            }
            MAPRENDER_drawBaseMap(m_baseMap, zoom, style, m_records, m_count);
        }
        // One instant for the whole picture: the line and the fill's seeds agree.
        const int64_t now = TOOLS_getUtcTime();
        {
            std::lock_guard<std::mutex> greyline(m_greylineLock);
            GREYLINE_computeAt(now);
        }
        // The mask and the blend follow the same options even when the dialog changes
        // them meanwhile (it then asks for the next picture).
        tagMAPWND_OPTIONS options;
        {
            std::lock_guard<std::mutex> lock(m_optionsLock);
            options = m_options;
        }
        MAPRENDER_drawNightMask(m_nightMask, zoom, options.greyline && options.terminator, now);
        {
            // Held for the composing alone, so the window can still copy the old picture while the
            // base and mask are drawn.
            std::lock_guard<std::mutex> composite(m_compositeLock);
            MAPRENDER_compose(m_composite, m_baseMap, m_nightMask, options);
        }
        // Set only after composing; if the zoom changed meanwhile, the values differ and
        // BitmapsReady stays false.
        m_composedZoom = zoom;
        if (m_target && m_pictureReady)
            QMetaObject::invokeMethod(m_target, m_pictureReady, Qt::QueuedConnection);
        waitFor(kRenderPeriodMs, m_redraw);
        // Cleared after the wait and before the next cycle reads any settings, so a request
        // arriving later survives to cut the next wait short.
        m_redraw.exchange(false);
    }
}
