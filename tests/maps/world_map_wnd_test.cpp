// The world map window in the real main window on a CQ WW log: reached from Windows >
// "World map", the rendered picture at both zooms (grabs left beside the test), zoom by
// Ctrl+wheel, the view and options read back with their clamps and stored in MapState and
// the log header, the beacon of the transmit frequency with its square and tool tip, and
// the display options dialog working on the live options with Cancel putting them back,
// and the stations that spotted the own call, fed as cluster lines, marked with their
// paths and tips, with the lifetime set in the options dialog.
#include "app/ui/main_frame.h"
#include "cluster/my_spotters.h"
#include "cluster/packet_stream.h"
#include "foundation/frame_messages.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "maps/geo_path.h"
#include "maps/map_data.h"
#include "maps/ncdxf.h"
#include "maps/ui/world_map_wnd.h"
#include "radio/radio_manager.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QLineEdit>
#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using qxtest::settle;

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
        // The worker draws below normal priority: on a busy machine its first picture may
        // take long; the window paints grey until then.
        while (!w->BitmapsReady() && clock.elapsed() < 60000)
            settle(20);
        settle(50);
    }
    void type(const char* text)
    {
        QWidget* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
        QTest::keyClicks(entry, QString::fromLatin1(text));
        QTest::keyClick(entry, Qt::Key_Return);
        settle(50);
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
    settle(50);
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
    settle(50);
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

// A live cluster spot line padded to the width a cluster gives it.
std::string spotLine(const std::string& spotter, const char* freq, const char* call, const char* comment)
{
    std::string line = "DX de " + spotter + ":";
    line.resize(16, ' ');
    line += std::string(freq) + "  " + call;
    line.resize(39, ' ');
    line += comment;
    line.resize(69, ' ');
    return line + " 1234Z\r\n";
}

TEST_F(WorldMap, TheStationsThatSpottedTheOwnCallAreMarkedWithPathsAndTips)
{
    const std::string extras = qxtest::dataFolder(dir.path() + "root/", "extras/");
    qxtest::writeFile(extras + "RBN_NODES.DAT", "W3LPL-# FM19\n");
    qxtest::writeFile(extras + "SPOTTERS.DAT", "DL1ZZ JO62QM\n");
    start("[MapState]\nGreyline=0\nShowMySpotters=1\nMySpottersShortPath=2\nMySpottersLongPath=1\n"
          "MySpottersDifferentiationHumanAndSkimmers=1\n");
    CMapWnd* w = open();
    ASSERT_NE(w, nullptr);
    w->ResizeToMap();
    type("14025");
    PACKET_processLine((spotLine("DL1ZZ", "14025.0", "F5XYZ", "5NN") +
                        spotLine("W3LPL-#", "14025.1", "F5XYZ", "CW 23 dB 27 WPM CQ") +
                        spotLine("K1ZZ", "7025.0", "F5XYZ", "599"))
                           .c_str());
    settle(50);
    ASSERT_EQ(MYSPOTTERS_getCount(), 2); // 40 m is another cell
    MySpottersPosition at = MYSPOTTERS_getHeadPosition();
    CSpotted* human = MYSPOTTERS_getNext(at);
    CSpotted* skimmer = MYSPOTTERS_getNext(at);
    ASSERT_STREQ(human->szSpotter, "DL1ZZ");
    auto markerAt = [&](const CSpotted* e) {
        const MapPixel px = MAP_worldProject(e->dLongitude, e->dLatitude, w->Zoom());
        return QPoint(px.x - w->ScrollPosition(Qt::Horizontal), px.y - w->ScrollPosition(Qt::Vertical));
    };
    const QColor red(255, 0, 0), path(128, 128, 128);
    // The pen is zoom pixels wide: the path shows within a pixel of the line.
    auto pathNear = [&](const QImage& image, QPoint p) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (image.pixelColor(p + QPoint(dx, dy)) == path)
                    return true;
        return false;
    };
    QImage image = grabClient(w, "world_map_spotters.png");
    const QPoint dl = markerAt(human), node = markerAt(skimmer);
    EXPECT_EQ(image.pixelColor(dl), red);
    // A skimmer is a square: its corner is filled; a human's circle leaves the corner free.
    const int skimmerHalf = MAPWND_spotterMarkerSize(skimmer->nStrength, w->Zoom()) / 2;
    const int humanHalf = MAPWND_spotterMarkerSize(human->nStrength, w->Zoom()) / 2;
    EXPECT_EQ(image.pixelColor(node - QPoint(skimmerHalf, skimmerHalf)), red);
    EXPECT_NE(image.pixelColor(dl - QPoint(humanHalf, humanHalf)), red);

    // Hovering the marker: the tip, and the paths drawn until the cursor leaves.
    const std::vector<tagLOCATOR_COORDINATES>& points = MYSPOTTERS_getShortPaths(human)->Points();
    ASSERT_GE(points.size(), 3u);
    const MapPixel a = MAP_worldProject(points[1].longitude, points[1].latitude, w->Zoom());
    const MapPixel b = MAP_worldProject(points[2].longitude, points[2].latitude, w->Zoom());
    const QPoint onPath((a.x + b.x) / 2 - w->ScrollPosition(Qt::Horizontal),
                        (a.y + b.y) / 2 - w->ScrollPosition(Qt::Vertical));
    EXPECT_FALSE(pathNear(image, onPath));
    const std::string text = w->HoverTextAt(dl.x(), dl.y());
    char expected[96];
    std::snprintf(expected, sizeof expected, "DL1ZZ\n14025.0\n5NN\n%d km SP %d\xB0 LP %d\xB0", human->nDistance,
                  human->nShortPathBearing, human->nLongPathBearing);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(w->HoverKind(), 1);
    image = grabClient(w, "world_map_spotter_hover.png");
    EXPECT_TRUE(pathNear(image, onPath));
    w->OnMouseLeft();
    image = grabClient(w, "world_map_spotters.png");
    EXPECT_FALSE(pathNear(image, onPath));

    // On 40 m the map shows that band's spotter.
    type("7025");
    EXPECT_EQ(MYSPOTTERS_getCount(), 1);
}

TEST_F(WorldMap, TheOptionsDialogSetsTheSpottersLifetimeWithinItsRange)
{
    start("[MapState]\nShowMySpotters=1\n");
    CMapWnd* w = open();
    ASSERT_NE(w, nullptr);
    static qxtest::MessageBoxRecorder* s_boxes;
    static bool s_stayedOpen;
    s_boxes = &boxes;
    CMapWnd::SetDialogHookForTests([](QDialog& d) {
        auto& dialog = static_cast<CMapDisplayOptionsDlg&>(d);
        EXPECT_EQ(dialog.lifetime->text(), QStringLiteral("10"));
        EXPECT_TRUE(dialog.lifetime->isEnabled());
        dialog.lifetime->setText(QStringLiteral("61"));
        dialog.accept();
        s_stayedOpen = dialog.result() != QDialog::Accepted && !s_boxes->boxes.empty() &&
                       s_boxes->boxes.back().text == "Please enter an integer between 1 and 60.";
        dialog.lifetime->setText(QStringLiteral("5"));
        dialog.accept();
    });
    w->OnDisplayOptions();
    EXPECT_TRUE(s_stayedOpen);
    EXPECT_EQ(MYSPOTTERS_getLifetime(), 300);
    EXPECT_NE(qxtest::readFile(root + "cfg/qx.ini").find("MySpottersLifetime=5"), std::string::npos);

    // Cancel leaves the lifetime alone; without my spotters the edit is greyed.
    CMapWnd::SetDialogHookForTests([](QDialog& d) {
        auto& dialog = static_cast<CMapDisplayOptionsDlg&>(d);
        dialog.mySpotters->setChecked(false);
        EXPECT_FALSE(dialog.lifetime->isEnabled());
        dialog.lifetime->setText(QStringLiteral("20"));
        dialog.reject();
    });
    w->OnDisplayOptions();
    EXPECT_EQ(MYSPOTTERS_getLifetime(), 300);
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
