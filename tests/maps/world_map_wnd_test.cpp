// The world map window in the real main window on a CQ WW log: reached from Windows >
// "World map", the rendered picture at both zooms (grabs left beside the test), zoom by
// Ctrl+wheel, the view and options read back with their clamps and stored in MapState and
// the log header, the beacon of the transmit frequency with its square and tool tip, and
// the display options dialog working on the live options with Cancel putting them back.
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "log/log_file.h"
#include "log/log_header.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "maps/ncdxf.h"
#include "maps/ui/world_map_wnd.h"
#include "radio/radio_manager.h"
#include "test_support.h"
#include "ui_start.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

void settle(int ms = 50)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct WorldMap : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string root;

    void start(const std::string& ini)
    {
        root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "MAP.DTA", qxtest::readFile(QX_MAP_DTA));
        if (!ini.empty())
            qxtest::writeFile(root + "cfg/qx.ini", ini);
        const std::string log = dir.file("cqww.qx4");
        qxtest::writeFile(log, lifecycle::cqwwLog({}));
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        QElapsedTimer clock;
        clock.start();
        while (!frame->IsLogOpen() && clock.elapsed() < 5000)
            settle(20);
        ASSERT_TRUE(frame->IsLogOpen()) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
    void TearDown() override
    {
        CMapWnd::SetDialogHookForTests(nullptr);
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    CMapWnd* map() { return static_cast<CMapWnd*>(frame->GetChildWindow(QX_WND_MAP)); }
    CMapWnd* open()
    {
        frame->findChild<QAction*>("cmd32816")->trigger();
        CMapWnd* w = map();
        if (!w || !w->isVisible())
            return nullptr;
        waitReady(w);
        return w;
    }
    static void waitReady(CMapWnd* w)
    {
        w->repaint(); // the worker starts drawing once the window has painted
        QElapsedTimer clock;
        clock.start();
        while (!w->BitmapsReady() && clock.elapsed() < 10000)
            settle(20);
        settle(50);
    }
    void type(const char* text)
    {
        QWidget* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
        QTest::keyClicks(entry, QString::fromLatin1(text));
        QTest::keyClick(entry, Qt::Key_Return);
        settle();
    }
    static void wheel(QWidget* w, int delta)
    {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
    }
    static QImage grabClient(CMapWnd* w, const char* name)
    {
        w->repaint();
        const QImage image = w->grab(w->ClientRect()).toImage();
        image.save(QString::fromLatin1(QX_TEST_OUTPUT) + "/" + name);
        return image;
    }
};

TEST_F(WorldMap, TheWindowsMenuShowsTheRenderedWorldAtBothZooms)
{
    start("[MapState]\nGreyline=0\n");
    CMapWnd* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->BitmapsReady());
    EXPECT_EQ(w->Zoom(), 2);
    w->ResizeToMap();
    settle();
    EXPECT_EQ(w->ClientRect().size(), QSize(640, 320));
    const QImage two = grabClient(w, "world_map_zoom2.png");
    const tagMAPWND_STYLE& style = MAPWND_STYLES[0];
    auto colorref = [](QRgb c) { return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16; };
    // Mid-Pacific is sea, the Sahara land, Lake Victoria's middle a lake (zoom 2: 2 px a degree).
    EXPECT_EQ(colorref(two.pixel((180 - 150) * 2, 90 * 2)), style.sea);
    EXPECT_EQ(colorref(two.pixel((180 + 15) * 2, (90 - 23) * 2)), style.land);

    // Paint time of one paint (picture copy and overlays).
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 20; ++i)
        w->repaint();
    std::printf("world map paint: %.3f ms\n", double(clock.nsecsElapsed()) / 20e6);

    wheel(w, 120); // Ctrl+wheel away from the user: zoom out and fit
    waitReady(w);
    EXPECT_EQ(w->Zoom(), 1);
    EXPECT_EQ(w->ClientRect().size(), QSize(320, 160));
    const QImage one = grabClient(w, "world_map_zoom1.png");
    EXPECT_EQ(colorref(one.pixel(180 - 150, 90)), style.sea);
    EXPECT_EQ(colorref(one.pixel(180 + 15, 90 - 23)), style.land);
    wheel(w, -120);
    waitReady(w);
    EXPECT_EQ(w->Zoom(), 2);
}

TEST_F(WorldMap, ZoomKeepsTheViewAndTheViewAndOptionsAreStored)
{
    start("[MapState]\nStyle=9\nNightOpacity=-1\nSun=1\nHF=100 40 2\n");
    CMapWnd* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetOptions().style, 4);
    EXPECT_EQ(w->GetOptions().nightOpacity, 0);
    EXPECT_EQ(w->GetOptions().sun, 1);
    EXPECT_EQ(w->Zoom(), 2);
    grabClient(w, "world_map_sun.png");
    // A window smaller than the picture scrolls: halving and doubling the position.
    w->SetClientSize(200, 100);
    settle();
    const int x = w->ScrollPosition(Qt::Horizontal), y = w->ScrollPosition(Qt::Vertical);
    EXPECT_GT(x, 0);
    w->ZoomOut();
    EXPECT_EQ(w->ScrollPosition(Qt::Horizontal), x / 2);
    EXPECT_EQ(w->ScrollPosition(Qt::Vertical), y / 2);
    w->ZoomIn();
    EXPECT_EQ(w->ScrollPosition(Qt::Horizontal), (x / 2) * 2);
    w->ZoomOut();
    w->Save();
    EXPECT_EQ(LOG_getHeader()->byMapZoom, 1);
    const std::string ini = qxtest::readFile(root + "cfg/qx.ini");
    EXPECT_NE(ini.find("Style=4"), std::string::npos);
    EXPECT_NE(ini.find("HF=" + std::to_string(x / 2) + " " + std::to_string(y / 2) + " 1"), std::string::npos);
}

TEST_F(WorldMap, TheBeaconOfTheTransmitFrequencyIsMarkedWithItsPathsOnHover)
{
    start("[MapState]\nNcdxfBcns=1\nNcdxfLongPath=1\n");
    CMapWnd* w = open();
    ASSERT_NE(w, nullptr);
    type("21150");
    w->OnBeaconTimer();
    ASSERT_GE(w->CurrentBeacon(), 0);
    w->repaint();
    const QRect square = w->BeaconSquare();
    ASSERT_FALSE(square.isEmpty());
    EXPECT_EQ(square.width(), 8); // 2 * zoom either side
    const std::string text = w->HoverTextAt(square.center().x(), square.center().y());
    const CNcdxfBcn* beacon = NCDXF_getBeacon(w->CurrentBeacon());
    EXPECT_EQ(text.rfind(std::string(beacon->callsign) + " [", 0), 0u) << text;
    EXPECT_NE(text.find(" km SP "), std::string::npos) << text;
    EXPECT_NE(text.find("\xB0 LP "), std::string::npos) << text;
    EXPECT_EQ(w->HoverKind(), 2);
    grabClient(w, "world_map_beacon_hover.png");
    w->OnMouseLeft();
    EXPECT_EQ(w->HoverKind(), 0);
    EXPECT_TRUE(w->HoverTextAt(1, 1).empty());

    type("21150.2"); // 200 Hz away: no beacon
    w->OnBeaconTimer();
    EXPECT_EQ(w->CurrentBeacon(), -1);
    w->repaint();
    EXPECT_TRUE(w->BeaconSquare().isEmpty());
}

TEST_F(WorldMap, TheOptionsDialogChangesTheMapLiveAndCancelRestores)
{
    start("");
    CMapWnd* w = open();
    ASSERT_NE(w, nullptr);
    static CMapWnd* s_map;
    static int s_liveSun;
    s_map = w;
    CMapWnd::SetDialogHookForTests([](QDialog& d) {
        auto& dialog = static_cast<CMapDisplayOptionsDlg&>(d);
        EXPECT_TRUE(dialog.sun->isEnabled());
        dialog.sun->setChecked(true);
        s_liveSun = s_map->GetOptions().sun;
        // Terminator only leaves the opacity to nothing.
        dialog.terminator->setChecked(true);
        EXPECT_FALSE(dialog.opacity->isEnabled());
        dialog.greyline->setChecked(false);
        EXPECT_FALSE(dialog.terminator->isEnabled());
        dialog.reject();
    });
    w->OnDisplayOptions();
    EXPECT_EQ(s_liveSun, 1);
    EXPECT_EQ(w->GetOptions().sun, 0);
    EXPECT_EQ(w->GetOptions().greyline, 1);
    EXPECT_EQ(w->GetOptions().terminator, 0);

    CMapWnd::SetDialogHookForTests([](QDialog& d) {
        auto& dialog = static_cast<CMapDisplayOptionsDlg&>(d);
        dialog.beacons->setChecked(true);
        dialog.beaconPaths[1]->setChecked(true);
        dialog.accept();
    });
    w->OnDisplayOptions();
    EXPECT_EQ(w->GetOptions().ncdxfBcns, 1);
    EXPECT_EQ(w->GetOptions().ncdxfShortPath, 1);
    const std::string ini = qxtest::readFile(root + "cfg/qx.ini");
    EXPECT_NE(ini.find("NcdxfBcns=1"), std::string::npos);
    EXPECT_NE(ini.find("NcdxfShortPath=1"), std::string::npos);
}

TEST(WorldMapMarkers, SpotterMarkerGrowsWithTheSignal)
{
    const struct {
        int signal, zoom, size;
    } cases[] = {{0, 1, 4}, {-3, 2, 5}, {17, 1, 4}, {18, 1, 5}, {71, 2, 11}, {72, 1, 8}, {72, 2, 13}};
    for (const auto& c : cases)
        EXPECT_EQ(MAPWND_spotterMarkerSize(c.signal, c.zoom), c.size) << c.signal << " " << c.zoom;
    EXPECT_EQ(MAPWND_placementForBearing(89), 2);
    EXPECT_EQ(MAPWND_placementForBearing(90), 1);
    EXPECT_EQ(MAPWND_placementForBearing(269), 4);
    EXPECT_EQ(MAPWND_placementForBearing(270), 3);
}

} // namespace
