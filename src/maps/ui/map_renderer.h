// The world map's picture, drawn off the UI thread: a worker keeps three bitmaps of
// 320 x 160 x zoom pixels (the base map of sea, land and lakes; the night mask; and the
// composite the window copies when it paints), renews them every two minutes or at once
// on request, and tells the window through a call queued to the UI thread. The window
// shares the options block, the zoom and three locks with it; the worker takes the
// options lock alone and never inside another lock.
#pragma once
#include "foundation/ui/dib.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

struct tagMAP_RECORD;
struct MapOutlineWalk;
class QColor;
class QImage;

// A colour style: sea, land and lake as COLORREF (0x00BBGGRR).
struct tagMAPWND_STYLE {
    uint32_t sea;
    uint32_t land;
    uint32_t lake;
};

inline constexpr int MAPWND_STYLE_COUNT = 5;
// "Standard", "Very light", "Light", "Dark", "Very dark".
extern const tagMAPWND_STYLE MAPWND_STYLES[MAPWND_STYLE_COUNT];

// The map window's display options, 14 values of 32 bits in their settings order.
struct tagMAPWND_OPTIONS {
    int32_t greyline = 1;
    int32_t terminator = 0;
    int32_t sun = 0;
    int32_t nightOpacity = 128; // 0..255 out of 256
    int32_t style = 0;          // 0..4
    int32_t showMySpotters = 0;
    int32_t mySpottersShortPath = 2;
    int32_t mySpottersLongPath = 0;
    int32_t mySpottersPathsSameColorAsMarkers = 0;
    int32_t mySpottersDifferentiationHumanAndSkimmers = 0;
    int32_t ncdxfBcns = 0;
    int32_t ncdxfShortPath = 2;
    int32_t ncdxfLongPath = 0;
    int32_t ncdxfPathsSameColorAsMarkers = 0;
};
static_assert(sizeof(tagMAPWND_OPTIONS) == 14 * 4);

// The picture's steps, each on its own bitmap, callable on any thread.
// The outline's land and lakes over what the image holds, with one-pixel black edges;
// both maps draw their coasts with it.
void MAPRENDER_drawOutline(QImage& image, const MapOutlineWalk& walk, const QColor& land, const QColor& lake,
                           const tagMAP_RECORD* records, int count);
// Sea, then the outline's land and lakes with one-pixel black edges.
void MAPRENDER_drawBaseMap(CDib& base, int zoom, const tagMAPWND_STYLE& style, const tagMAP_RECORD* records,
                           int count);
// White day, black night and terminator line, from the grey-line table computed for the
// time given (the seeds of the fill ask the sun at that same time). With terminatorOnly
// only the line is drawn.
void MAPRENDER_drawNightMask(CDib& mask, int zoom, bool terminatorOnly, int64_t utcSeconds);
// Paints black from (x, y) over every pixel reached without crossing black, four ways.
// 0 when the point lies outside or is black already.
int MAPRENDER_floodFill(CDib& dib, int x, int y);
// The base map with the night blended in at the options' opacity, or with the terminator
// painted yellow, or alone when the grey line is off.
void MAPRENDER_compose(CDib& composite, const CDib& base, const CDib& mask, const tagMAPWND_OPTIONS& options);

class CMapRenderer {
public:
    // The outline records stay the caller's (the map module's) and must outlive the worker.
    // A picture is renewed at least this often.
    static constexpr int kRenderPeriodMs = 120000;

    CMapRenderer(const tagMAP_RECORD* records, int count, int zoom);
    ~CMapRenderer();
    CMapRenderer(const CMapRenderer&) = delete;
    CMapRenderer& operator=(const CMapRenderer&) = delete;

    // Starts the worker below normal priority. Each new picture queues pictureReady on the
    // target's thread (the UI thread); the target must outlive the worker (Stop first), and
    // a call still queued when the target goes is dropped with it.
    void Start(QObject* target, std::function<void()> pictureReady);
    // Asks the worker to end and waits for it (a cycle under way is finished first).
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // The window has painted once: the worker starts drawing (it sleeps until then).
    void SetPainted();
    bool HasPainted() const { return m_painted; }
    // False until the first picture at the current zoom; the window paints grey meanwhile.
    bool BitmapsReady() const { return m_ready && m_builtZoom == m_zoom && m_composedZoom == m_zoom; }
    int Zoom() const { return m_zoom; }
    // 1 or 2: new bitmaps and a new picture at once.
    void SetZoom(int zoom);
    // A new picture at once, and with styleChanged a new base map first.
    void RequestRedraw(bool styleChanged = false);

    // The composite is read and written only under CompositeLock; the sun position only
    // under GreylineLock; the options only under OptionsLock, never taken before the others.
    std::mutex& CompositeLock() { return m_compositeLock; }
    const CDib& Composite() const { return m_composite; }
    std::mutex& GreylineLock() { return m_greylineLock; }
    std::mutex& OptionsLock() { return m_optionsLock; }
    tagMAPWND_OPTIONS& Options() { return m_options; }

private:
    void run();
    bool waitFor(int milliseconds, const std::atomic<bool>& flag);

    const tagMAP_RECORD* m_records;
    int m_count;
    CDib m_composite, m_nightMask, m_baseMap;
    tagMAPWND_OPTIONS m_options;
    std::mutex m_compositeLock, m_greylineLock, m_optionsLock;
    std::atomic<int> m_zoom;
    std::atomic<int> m_builtZoom{0};
    std::atomic<bool> m_ready{false};
    // The zoom of the picture composed last; 0 while new bitmaps wait for their first.
    std::atomic<int> m_composedZoom{0};
    std::atomic<bool> m_painted{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_redraw{false};
    std::atomic<bool> m_styleChanged{false};
    // Wakes the worker's waits at once when a flag is set.
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    QObject* m_target = nullptr;
    std::function<void()> m_pictureReady;
    std::thread m_thread;
};
