// The grid-square map in the real main window on an IARU VHF log: reached from Windows >
// "Worked grid squares" (Alt+L), the settings read with their fall-backs, the graticule,
// the worked squares and logged QSOs on the entry's band, tool tips with locator, bearing
// and distance, wheel rescaling, the pole clamp, a spot marked and made to flash by the
// announcements window's message, and the properties dialog's enable rules.
#include "app/ui/main_frame.h"
#include "radio/bandmap_spot.h"
#include "cluster/spot_store.h"
#include "foundation/frame_messages.h"
#include "log/file/log_accessors.h"
#include "maps/ui/grid_map_wnd.h"
#include "output/output_log_fixture.h"
#include "platform/post_queue.h"
#include "rules/contest_ids.h"
#include "test_support.h"
#include "ui_start.h"
#include "refdata/grid_polygons.h"
#include "refdata/ui/country_files_dialogs.h"
#include "refdata_grids/refdata_files_fixture.h"
#include "refdata_scp/loopback_server.h"
#include "ui_wait.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using qxtest::settle;

constexpr int kB144 = 12;
constexpr uint32_t kF144 = 1440500;

struct GridMap : ::testing::Test {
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
        outtest::Station s;
        s.call = "SM5XYZ";
        s.grid = "JO89KJ";
        s.sent = "";
        s.contest = QX_CONTEST_IARU_VHF;
        std::string bytes = outtest::logBytes(s, {{"OH1AA", kB144, 0, kF144, "599001", 0},
                                                  {"LA1BB", kB144, 0, kF144, "599002", 2}});
        const char* locators[] = {"KP20LE", "JO59LL"};
        for (size_t i = 0; i < 2; ++i)
            outtest::text(bytes, outtest::kHeader + i * outtest::kRecord + 61, locators[i]);
        const std::string log = dir.file("vhf.qx4");
        qxtest::writeFile(log, bytes);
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
        CGridSquareMapWnd::SetDialogHookForTests(nullptr);
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    CGridSquareMapWnd* open()
    {
        frame->findChild<QAction*>("cmd32782")->trigger();
        auto* w = static_cast<CGridSquareMapWnd*>(frame->GetChildWindow(QX_WND_GRIDSQUAREMAP));
        if (!w || !w->isVisible())
            return nullptr;
        settle(50);
        return w;
    }
    QImage grab(CGridSquareMapWnd* w, const char* name)
    {
        w->repaint();
        const QImage image = w->Composite().Image().copy();
        image.save(QString::fromLatin1(QX_TEST_OUTPUT) + "/" + name);
        return image;
    }
};

TEST_F(GridMap, AltLShowsTheWorkedSquaresAndQsosOverTheGraticule)
{
    start("[GridSquareMap]\nSize=5 25 16\nScale=30\n");
    CGridSquareMapWnd* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->CanShow());
    EXPECT_EQ(w->Settings().width, 35);
    EXPECT_EQ(w->Settings().height, 25);
    EXPECT_EQ(w->Settings().scale, 16);
    EXPECT_EQ(w->PictureSize(), QSize(35 * 16, 25 * 16));
    const QImage image = grab(w, "grid_map_default.png");

    // JO89KJ's centre: 16.875 E; the map starts 17 degrees west of it.
    EXPECT_NEAR(w->LeftOffset(), 16.875 - 17 + 180, 1e-6);
    // A meridian of a field (20 E) is a grey graticule line two pixels wide, away from
    // the squares and names.
    const QPoint meridian = w->Project(20, 51.5);
    EXPECT_EQ(image.pixel(meridian), qRgb(165, 165, 165));
    EXPECT_EQ(image.pixel(meridian + QPoint(1, 0)), qRgb(165, 165, 165));
    // KP20, worked on 2 m: its square is darkened, its QSO marked red.
    const QPoint worked = w->Project(25.5, 60.2);
    EXPECT_LT(qGreen(image.pixel(worked)), 180);
    const QPoint qso = w->Project(24.958, 60.188); // KP20LE's centre
    const QRgb red = image.pixel(qso);
    EXPECT_GT(qRed(red), qGreen(red) + 60) << std::hex << red;
    // Sea in the Baltic, land in Sweden, unworked.
    const QRgb land = image.pixel(w->Project(15.5, 62.5));
    EXPECT_EQ(qBlue(land), qBlue(qRgb(255, 255, 207)));

    const std::string tip = w->HoverTextAt(qso.x(), qso.y());
    EXPECT_EQ(tip.substr(0, 7), "KP20LE ") << tip;
    EXPECT_NE(tip.find("\xB0 460 km"), std::string::npos) << tip;
    LOG_setDistancesInMiles(1);
    EXPECT_NE(w->HoverTextAt(qso.x(), qso.y()).find(" 286 mi"), std::string::npos);
    LOG_setDistancesInMiles(0);

    // Layout and paint time at the default size and as a whole world at scale 4.
    QElapsedTimer clock;
    clock.start();
    w->Layout();
    w->repaint();
    std::printf("grid map default layout+paint: %.3f ms\n", double(clock.nsecsElapsed()) / 1e6);
    tagGRIDMAP_SETTINGS world = w->Settings();
    world.width = 360;
    world.height = 180;
    world.scale = 4;
    clock.restart();
    w->SetSettings(world);
    w->repaint();
    std::printf("grid map world x4 layout+paint: %.3f ms\n", double(clock.nsecsElapsed()) / 1e6);
    grab(w, "grid_map_world.png");
}

TEST_F(GridMap, WheelRescalesAndThePoleClampsTheTop)
{
    start("");
    CGridSquareMapWnd* w = open();
    ASSERT_NE(w, nullptr);
    w->WheelSteps(1, true);
    EXPECT_EQ(w->Settings().scale, 17);
    EXPECT_EQ(w->Settings().width, 33);
    EXPECT_EQ(w->Settings().height, 24);
    w->WheelSteps(-1, false);
    EXPECT_EQ(w->Settings().width, 23);
    EXPECT_EQ(w->Settings().height, 19);
    w->WheelSteps(-100, false);
    EXPECT_EQ(w->Settings().width, 10);
    EXPECT_EQ(w->Settings().height, 5);

    tagGRIDMAP_SETTINGS north = w->Settings();
    north.centerOnOwn = false;
    north.center = "JR05AA";
    north.height = 30;
    w->SetSettings(north);
    EXPECT_EQ(w->TopOffset(), 0);
    EXPECT_EQ(w->Project(0, 90).y(), 0);

    // "Center map here" takes the point's locator.
    const QPoint at = w->Project(24.958, 60.188);
    w->CenterHere(at.x(), at.y());
    const std::string center = w->Settings().center;
    EXPECT_EQ(center.substr(0, 5), "KP20L");
    w->Save();
    const std::string ini = qxtest::readFile(root + "cfg/qx.ini");
    EXPECT_NE(ini.find("Center=" + center), std::string::npos);
    EXPECT_NE(ini.find("Options=0 1 1 1 1 1 0"), std::string::npos);
}

TEST_F(GridMap, SpotsWithLocatorsAreMarkedAndOneFlashes)
{
    start("");
    CGridSquareMapWnd* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(BANDMAP_addSpot(1440600, 0, 0, "ES1ZZ", "KO29", "SM5AAA", "", 0));
    tagBANDMAP_SPOT* spot = nullptr;
    for (const auto& s : BANDMAP_getBandList(kB144))
        if (std::string(s->szCall) == "ES1ZZ")
            spot = s.get();
    ASSERT_NE(spot, nullptr);
    if (!spot->szLocator[0])
        std::strcpy(spot->szLocator, "KO29");
    w->repaint();
    EXPECT_EQ(w->SpotMarkerCount(), 1);
    const QPoint at = w->Project(25.0 - 0.04, 59.0 + 0.48); // KO29LL
    EXPECT_EQ(w->HoverTextAt(at.x(), at.y()).substr(0, 18), "DX : ES1ZZ\nKO29LL ");

    // The flash starts lit and blinks every half second until it is told to stop.
    platform::postMessage(QXM_GRIDMAP_FLASH, 0, reinterpret_cast<intptr_t>(spot));
    ASSERT_TRUE(qxtest::waitFor([&] { return w->IsFlashPhase(); })) << "the spot did not flash";
    grab(w, "grid_map_flash.png");
    ASSERT_TRUE(qxtest::waitFor([&] { return !w->IsFlashPhase(); })) << "the flash did not blink";
    ASSERT_TRUE(qxtest::waitFor([&] { return w->IsFlashPhase(); })) << "the flash blinked once only";
    platform::postMessage(QXM_GRIDMAP_FLASH, 0, 0);
    ASSERT_TRUE(qxtest::waitFor([&] { return !w->IsFlashPhase(); }));
    // Stopped, it stays dark past two of its blinks (the message was taken at the first turn).
    settle(1200);
    EXPECT_FALSE(w->IsFlashPhase());
}

TEST_F(GridMap, PropertiesDialogKeepsItsRules)
{
    start("");
    CGridSquareMapWnd* w = open();
    ASSERT_NE(w, nullptr);
    CGridSquareMapWnd::SetDialogHookForTests([](QDialog& d) {
        auto& dialog = static_cast<CGridsquarePropertiesDlg&>(d);
        EXPECT_FALSE(dialog.center->isEnabled());
        dialog.graticule->setChecked(false);
        EXPECT_FALSE(dialog.caption->isChecked());
        EXPECT_FALSE(dialog.caption->isEnabled());
        EXPECT_FALSE(dialog.fieldsOnly->isEnabled());
        EXPECT_EQ(dialog.release->text().toStdString(), "Installed release: File not found");
        dialog.centerOnOwn->setChecked(false);
        dialog.center->setText("XX99");
        dialog.accept(); // not a locator: stays open
        EXPECT_EQ(dialog.result(), 0);
        dialog.center->setText("KP20LE");
        dialog.accept();
    });
    w->OnProperties();
    EXPECT_FALSE(w->Settings().graticule);
    EXPECT_FALSE(w->Settings().caption);
    EXPECT_EQ(w->Settings().center, "KP20LE");
}

TEST_F(GridMap, PropertiesDownloadTheGridsFileAndReloadTheLog)
{
    qxtest::TempDir served;
    std::filesystem::create_directories(served.path() + "files/extras");
    qxtest::writeFile(served.path() + "files/extras/GRIDS.DTA",
                      reftest::gridsFile(reftest::sampleEntities(), "2026.12.12.01"));
    auto server = fileServer(served.path());
    ASSERT_GT(server->port(), 0);
    start("[DataFiles]\nMakerServer=http://127.0.0.1:" + std::to_string(server->port()) + "\n");
    CGridSquareMapWnd* w = open();
    ASSERT_NE(w, nullptr);
    // The reload question comes up modal inside the click: a poll answers it.
    static bool s_answered;
    s_answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (auto* reload = qobject_cast<CCountryFilesReloadLogWarningDlg*>(QApplication::activeModalWidget())) {
            s_answered = true;
            reload->CheckBox()->setChecked(true);
            static_cast<QDialog*>(reload)->accept();
        }
    });
    poll.start(20);
    static std::string s_before, s_after;
    CGridSquareMapWnd::SetDialogHookForTests([](QDialog& d) {
        auto& dialog = static_cast<CGridsquarePropertiesDlg&>(d);
        s_before = dialog.release->text().toStdString();
        dialog.OnDownload();
        s_after = dialog.release->text().toStdString();
    });
    QPointer<CGridSquareMapWnd> old(w);
    w->OnProperties();
    poll.stop();
    EXPECT_TRUE(s_answered);
    EXPECT_EQ(s_before, "Installed release: File not found");
    EXPECT_EQ(s_after, "Installed release: 2026.12.12.01");
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text, "File updated.");
    EXPECT_EQ(GRIDS_getInfoText(), "2026.12.12.01");
    // The log is closed and opened again: its windows with it.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000 && (!old.isNull() || !frame->IsLogOpen()))
        settle(20);
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(frame->IsLogOpen());
}

} // namespace
