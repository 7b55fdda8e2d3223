// The world map's picture: the night mask against the sun's altitude at fixed instants
// over a year, the blend and the terminator on the shipped outline, and the render worker
// as the map window drives it (first paint, zoom, options, stop). The pictures are saved
// beside the test as PNG.
#include "maps/greyline.h"
#include "maps/map_data.h"
#include "maps/ui/map_renderer.h"
#include "test_support.h"
#include "ui_start.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>

namespace {

// A stop finishes the cycle under way (its time is the machine's) but never waits for the
// next picture's period: a stop that did would take the whole period.
constexpr auto kStopBound = std::chrono::milliseconds(CMapRenderer::kRenderPeriodMs / 4);

int64_t mapUtc(int year, int month, int day, int hour, int minute)
{
    struct tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return static_cast<int64_t>(timegm(&t));
}

uint32_t pixelAt(const CDib& dib, double longitude, double latitude, int zoom)
{
    const MapPixel p = MAP_worldProject(longitude, latitude, zoom);
    return dib.Pixel(p.x, p.y);
}

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kYellow = 0xFFFF00;

void savePicture(const CDib& dib, const char* name)
{
    EXPECT_TRUE(dib.Image().save(QStringLiteral(QX_TEST_OUTPUT "/") + QLatin1String(name), "PNG")) << name;
}

class MapRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = qxtest::startQx(dir.path());
        ASSERT_TRUE(frame);
        count = MAP_getMapData(&records);
        ASSERT_GT(count, 1000);
    }
    qxtest::TempDir dir;
    std::unique_ptr<qxui::CQxFrame> frame;
    const tagMAP_RECORD* records = nullptr;
    int count = 0;
};

TEST(MapNightMask, NightIsBlackWhereTheSunIsDownAtEveryInstantOfTheYear)
{
    // Equinoxes and solstices (where the line runs along the picture's edges or bends
    // round a pole) and ordinary days, at several hours, at both zooms.
    const int64_t instants[] = {
        mapUtc(2024, 3, 20, 3, 6),  mapUtc(2024, 3, 20, 12, 0), mapUtc(2024, 6, 20, 20, 51),
        mapUtc(2024, 6, 21, 0, 0),  mapUtc(2024, 9, 22, 12, 44), mapUtc(2024, 9, 23, 18, 0),
        mapUtc(2024, 12, 21, 9, 20), mapUtc(2025, 1, 15, 6, 30), mapUtc(2025, 5, 5, 15, 15),
        mapUtc(2025, 8, 1, 23, 59), mapUtc(2025, 11, 11, 11, 11), mapUtc(2026, 2, 28, 17, 45),
        mapUtc(2026, 4, 10, 1, 0), mapUtc(2026, 10, 30, 7, 0)};
    for (int zoom : {1, 2}) {
        CDib mask;
        ASSERT_EQ(mask.Create(320 * zoom, 160 * zoom), 1);
        for (int64_t t : instants) {
            SCOPED_TRACE(::testing::Message() << "zoom " << zoom << " at " << t);
            GREYLINE_computeAt(t);
            MAPRENDER_drawNightMask(mask, zoom, false, t);
            int checked = 0, wrong = 0;
            for (int lon = -175; lon <= 175; lon += 5)
                for (int lat = -85; lat <= 85; lat += 5) {
                    const double altitude = GREYLINE_sunAltitudeAt(t, lon, lat);
                    // A pixel spans about a degree; keep clear of the line itself.
                    if (std::abs(altitude) < 3)
                        continue;
                    ++checked;
                    const uint32_t want = altitude < 0 ? kBlack : kWhite;
                    if (pixelAt(mask, lon, lat, zoom) != want && ++wrong <= 5)
                        ADD_FAILURE() << "lon " << lon << " lat " << lat << " altitude " << altitude;
                }
            EXPECT_GT(checked, 1500);
            EXPECT_EQ(wrong, 0);
            const tagLOCATOR_COORDINATES sun = *GREYLINE_getSunPosition();
            ASSERT_LT(sun.latitude, GREYLINE_NO_SUN);
            EXPECT_EQ(pixelAt(mask, sun.longitude, sun.latitude, zoom), kWhite);
            EXPECT_EQ(pixelAt(mask, sun.longitude + (sun.longitude > 0 ? -180 : 180), -sun.latitude, zoom), kBlack);
        }
    }
}

TEST(MapNightMask, TerminatorOnlyIsOneLineAcrossThePicture)
{
    const int64_t t = mapUtc(2024, 6, 20, 20, 51);
    GREYLINE_computeAt(t);
    CDib mask;
    ASSERT_EQ(mask.Create(640, 320), 1);
    MAPRENDER_drawNightMask(mask, 2, true, t);
    // Every column is crossed, and far from the line nothing is black.
    for (int x = 0; x < 640; ++x) {
        int black = 0;
        for (int y = 0; y < 320; ++y)
            black += mask.Pixel(x, y) == kBlack;
        EXPECT_GE(black, 1) << "column " << x;
        EXPECT_LE(black, 40) << "column " << x;
    }
    const tagLOCATOR_COORDINATES sun = *GREYLINE_getSunPosition();
    EXPECT_EQ(pixelAt(mask, sun.longitude + (sun.longitude > 0 ? -180 : 180), -sun.latitude, 2), kWhite);
}

TEST(MapNightMask, TheFillStopsAtBlackAndFailsOnItOrOutside)
{
    CDib dib;
    ASSERT_EQ(dib.Create(8, 6), 1);
    dib.Image().fill(Qt::white);
    // A closed box with a gap only at a diagonal corner: a four-way fill does not leak.
    for (int i = 1; i <= 5; ++i) {
        dib.Image().setPixel(i, 1, 0);
        dib.Image().setPixel(i, 4, 0);
    }
    for (int y = 2; y <= 3; ++y) {
        dib.Image().setPixel(1, y, 0);
        dib.Image().setPixel(5, y, 0);
    }
    dib.Image().setPixel(5, 4, 0xFFFFFFFF); // the corner pixel opens diagonally only
    EXPECT_EQ(MAPRENDER_floodFill(dib, 3, 2), 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 3;
            const bool wall = (y == 1 || y == 4) ? (x >= 1 && x <= 5 && !(x == 5 && y == 4)) : (x == 1 || x == 5) && y >= 2 && y <= 3;
            EXPECT_EQ(dib.Pixel(x, y), inside || wall ? kBlack : kWhite) << x << "," << y;
        }
    EXPECT_EQ(MAPRENDER_floodFill(dib, 3, 3), 0);  // black already
    EXPECT_EQ(MAPRENDER_floodFill(dib, -1, 0), 0); // outside
    EXPECT_EQ(MAPRENDER_floodFill(dib, 8, 0), 0);
    EXPECT_EQ(MAPRENDER_floodFill(dib, 0, 0), 1); // the outside fills round the box
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(dib.Pixel(x, y), kBlack) << x << "," << y;
}

TEST_F(MapRenderer, BaseMapBlendAndTerminatorOnTheShippedOutline)
{
    const int64_t t = mapUtc(2024, 12, 21, 9, 20);
    GREYLINE_computeAt(t);
    const tagLOCATOR_COORDINATES sun = *GREYLINE_getSunPosition();
    const double night[2] = {sun.longitude + (sun.longitude > 0 ? -180 : 180), -sun.latitude};
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        const int w = 320 * zoom, h = 160 * zoom;
        CDib base, mask, composite;
        ASSERT_EQ(base.Create(w, h) & mask.Create(w, h), 1);
        MAPRENDER_drawBaseMap(base, zoom, MAPWND_STYLES[0], records, count);
        EXPECT_EQ(pixelAt(base, -30, 30, zoom), 0x7ADDFFu);  // the Atlantic: sea
        EXPECT_EQ(pixelAt(base, 10, 50, zoom), 0xA0DCA0u);   // central Europe: land
        EXPECT_EQ(pixelAt(base, 51, 42, zoom), 0x7ADDFFu);   // the Caspian: lake
        CDib dark;
        ASSERT_EQ(dark.Create(w, h), 1);
        MAPRENDER_drawBaseMap(dark, zoom, MAPWND_STYLES[4], records, count);
        EXPECT_EQ(pixelAt(dark, 10, 50, zoom), 0x333332u);

        MAPRENDER_drawNightMask(mask, zoom, false, t);
        tagMAPWND_OPTIONS options;
        options.greyline = 0;
        MAPRENDER_compose(composite, base, mask, options);
        EXPECT_EQ(composite.Image(), base.Image());
        options.greyline = 1;
        options.nightOpacity = 0;
        MAPRENDER_compose(composite, base, mask, options);
        EXPECT_EQ(composite.Image(), base.Image());
        options.nightOpacity = 128; // night halves every channel, day stays
        MAPRENDER_compose(composite, base, mask, options);
        EXPECT_EQ(pixelAt(composite, night[0], night[1], zoom), (pixelAt(base, night[0], night[1], zoom) >> 1) & 0x7F7F7F);
        EXPECT_EQ(pixelAt(composite, sun.longitude, sun.latitude, zoom), pixelAt(base, sun.longitude, sun.latitude, zoom));
        savePicture(composite, zoom == 1 ? "map_night_320x160.png" : "map_night_640x320.png");
        options.nightOpacity = 255;
        MAPRENDER_compose(composite, base, mask, options);
        EXPECT_EQ(pixelAt(composite, night[0], night[1], zoom), kBlack);

        MAPRENDER_drawNightMask(mask, zoom, true, t);
        options.terminator = 1;
        MAPRENDER_compose(composite, base, mask, options);
        int yellow = 0, changed = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                yellow += composite.Pixel(x, y) == kYellow;
                changed += composite.Pixel(x, y) != base.Pixel(x, y);
            }
        EXPECT_EQ(yellow, changed);
        EXPECT_GE(yellow, w);
        EXPECT_LT(yellow, 3 * w);
        EXPECT_EQ(pixelAt(composite, night[0], night[1], zoom), pixelAt(base, night[0], night[1], zoom));
        savePicture(composite, zoom == 1 ? "map_terminator_320x160.png" : "map_terminator_640x320.png");
    }
}

// Waits on the UI thread's event loop for the worker's next picture.
bool waitForPicture(std::atomic<int>& pictures, int before, int ms = 10000)
{
    return QTest::qWaitFor([&] { return pictures > before; }, ms);
}

TEST_F(MapRenderer, TheWorkerDrawsAfterTheFirstPaintFollowsZoomAndOptionsAndStopsPromptly)
{
    QObject window;
    std::atomic<int> pictures{0};
    bool offTheUiThread = false;
    CMapRenderer renderer(records, count, 1);
    renderer.Start(&window, [&] {
        offTheUiThread |= QThread::currentThread() != window.thread();
        ++pictures;
    });
    // Nothing is drawn until the window has painted once.
    QTest::qWait(200);
    EXPECT_EQ(pictures, 0);
    EXPECT_FALSE(renderer.BitmapsReady());
    renderer.SetPainted();
    ASSERT_TRUE(waitForPicture(pictures, 0));
    EXPECT_FALSE(offTheUiThread);
    EXPECT_TRUE(renderer.BitmapsReady());

    auto checkPicture = [&](int zoom, bool terminator, const char* png) {
        CDib base;
        ASSERT_EQ(base.Create(320 * zoom, 160 * zoom), 1);
        MAPRENDER_drawBaseMap(base, zoom, MAPWND_STYLES[0], records, count);
        tagLOCATOR_COORDINATES sun;
        {
            std::lock_guard<std::mutex> lock(renderer.GreylineLock());
            sun = *GREYLINE_getSunPosition();
        }
        ASSERT_LT(sun.latitude, GREYLINE_NO_SUN);
        const double antipode[2] = {sun.longitude + (sun.longitude > 0 ? -180 : 180), -sun.latitude};
        std::lock_guard<std::mutex> lock(renderer.CompositeLock());
        const CDib& picture = renderer.Composite();
        ASSERT_EQ(picture.Width(), 320 * zoom);
        ASSERT_EQ(picture.Height(), 160 * zoom);
        EXPECT_EQ(pixelAt(picture, sun.longitude, sun.latitude, zoom), pixelAt(base, sun.longitude, sun.latitude, zoom));
        const uint32_t night = pixelAt(picture, antipode[0], antipode[1], zoom);
        const uint32_t dayAtNight = pixelAt(base, antipode[0], antipode[1], zoom);
        EXPECT_EQ(night, terminator ? dayAtNight : (dayAtNight >> 1) & 0x7F7F7F);
        savePicture(picture, png);
    };
    checkPicture(1, false, "map_worker_320x160.png");

    // Zoom: new bitmaps and a picture at once, without waiting the two minutes.
    int before = pictures;
    renderer.SetZoom(2);
    ASSERT_TRUE(waitForPicture(pictures, before));
    EXPECT_TRUE(renderer.BitmapsReady());
    checkPicture(2, false, "map_worker_640x320.png");

    // The options dialog's way: change under the lock, then ask for a picture.
    before = pictures;
    {
        std::lock_guard<std::mutex> lock(renderer.OptionsLock());
        renderer.Options().terminator = 1;
    }
    renderer.RequestRedraw();
    ASSERT_TRUE(waitForPicture(pictures, before));
    checkPicture(2, true, "map_worker_terminator_640x320.png");

    before = pictures;
    {
        std::lock_guard<std::mutex> lock(renderer.OptionsLock());
        renderer.Options().style = 3;
    }
    renderer.RequestRedraw(true);
    ASSERT_TRUE(waitForPicture(pictures, before));
    {
        std::lock_guard<std::mutex> lock(renderer.CompositeLock());
        EXPECT_EQ(pixelAt(renderer.Composite(), -30, 30, 2), 0x666666u);
    }

    // The worker now waits up to two minutes for a request: stopping does not.
    const auto start = std::chrono::steady_clock::now();
    renderer.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, kStopBound);
    EXPECT_FALSE(renderer.IsRunning());
    // A picture queued before the stop is still delivered; none follows.
    QCoreApplication::processEvents();
    before = pictures;
    QTest::qWait(300);
    EXPECT_EQ(pictures, before);
}

TEST_F(MapRenderer, AWorkerStoppedBeforeTheFirstPaintOrMidCycleEndsPromptly)
{
    QObject window;
    for (int delayMs : {0, 1, 5, 20}) {
        SCOPED_TRACE(delayMs);
        std::atomic<int> pictures{0};
        auto renderer = std::make_unique<CMapRenderer>(records, count, 2);
        renderer->Start(&window, [&] { ++pictures; });
        if (delayMs) {
            renderer->SetPainted();
            QThread::msleep(delayMs); // somewhere inside the first cycle
        }
        const auto start = std::chrono::steady_clock::now();
        renderer.reset(); // the destructor stops and joins
        EXPECT_LT(std::chrono::steady_clock::now() - start, kStopBound);
        QCoreApplication::processEvents();
        EXPECT_LE(pictures, 1);
    }
}

} // namespace
