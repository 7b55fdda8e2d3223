// The beacon window in the real main window on a CQ WW log: reached from Windows >
// "NCDXF/IBP Beacons", its rows at a pinned UTC second and after the slot moves on, the
// band of the transmit frequency in the current-band colours, distances in miles, the
// cached status files read at the log's opening with the note as the status cell's tool
// tip, and the double click that tunes the radio (a contest band only).
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_accessors.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "maps/ncdxf.h"
#include "maps/ui/ncdxf_wnd.h"
#include "radio/radio_manager.h"
#include "station/entry_state.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

int64_t g_now = 5; // 00:00:05 UTC

using qxtest::settle;

struct BeaconWindow : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;

    void SetUp() override
    {
        const std::string root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "extras/") + "IBPStatus.csv", "Status\nZL6B,OFF,3\n4U1UN,OK,0\n");
        qxtest::writeFile(root + "extras/IBPStatusFootnotes.csv",
                          "Notes\n3,\"Antenna damaged by a storm. Repairs are planned, parts ordered.\"\n");
        const std::string log = dir.file("cqww.qx4");
        qxtest::writeFile(log, lifecycle::cqwwLog({}));
        CNcdxfWnd::SetClockForTests([] { return g_now; });
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        QElapsedTimer clock;
        clock.start();
        while (!frame->IsLogOpen() && clock.elapsed() < 5000)
            settle(20);
        ASSERT_TRUE(frame->IsLogOpen()) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
        // The refresh the opening started reads the cached files; the main window takes
        // its result over.
        NCDXF_waitStatusThread();
        settle(100);
    }
    void TearDown() override
    {
        frame.reset();
        CNcdxfWnd::SetClockForTests(nullptr);
        unsetenv("XDG_RUNTIME_DIR");
    }
    CNcdxfWnd* window() { return static_cast<CNcdxfWnd*>(frame->GetChildWindow(QX_WND_NCDXF)); }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void type(const char* text)
    {
        QTest::keyClicks(entry(), QString::fromLatin1(text));
        QTest::keyClick(entry(), Qt::Key_Return);
        settle(50);
    }
    // The middle of a cell: row 1..5 below the header, column by its first character.
    QPoint cell(int row, int column)
    {
        static const int starts[6] = {0, 8, 22, 31, 36, 41};
        return QPoint(starts[column] * window()->CharWidth() + 2, row * window()->LineHeight() + window()->LineHeight() / 2);
    }
};

} // namespace

TEST_F(BeaconWindow, TheMenuShowsTheBeaconsOfTheSlotAndTheBandOfTheTransmitter)
{
    auto* item = frame->findChild<QAction*>("cmd33606");
    ASSERT_NE(item, nullptr);
    item->trigger();
    settle(50);
    CNcdxfWnd* w = window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->GetTitle(), "NCDXF/IBP Beacons");

    type("14100");
    w->repaint();
    ASSERT_EQ(w->DrawnRows().size(), 5u);
    EXPECT_EQ(w->CurrentBandRow(), 0);
    EXPECT_EQ(w->DrawnRows()[0].substr(0, 15), "14100.0 |4U1UN ");
    EXPECT_EQ(w->DrawnRows()[4].substr(0, 14), "28200.0 |CS3B ");
    EXPECT_NE(w->DrawnRows()[0].find("|ON "), std::string::npos);
    EXPECT_NE(w->DrawnRows()[0].find(" km |"), std::string::npos);
    EXPECT_NE(w->DrawnRows()[0].find("\xB0 |"), std::string::npos);

    // Ten seconds on, every row moves one beacon on; the 250 ms step repaints it. The user
    // has cleared the beacon server the program proposes.
    QxSettings().WriteSettingString(SECTION_NCDXF, KEY_NCDXF_BaseAddress, "");
    g_now = 15;
    EXPECT_TRUE(qxtest::waitFor([&] { return w->DrawnRows()[0].substr(0, 15) == "14100.0 |VE8AT "; }))
        << w->DrawnRows()[0];
    // VE8AT is in none of the files: with no address to fetch them from, the cell and its
    // tool tip say which setting is missing; with one, the status is just unknown.
    EXPECT_NE(w->DrawnRows()[0].find("|n/a i"), std::string::npos) << w->DrawnRows()[0];
    const QPoint unknown = cell(1, 5);
    EXPECT_NE(w->ToolTipTextAt(unknown.x(), unknown.y()).find("[NCDXF] BaseAddress"), std::string::npos);
    QxSettings().WriteSettingString(SECTION_NCDXF, KEY_NCDXF_BaseAddress, "http://127.0.0.1:9/ibp/");
    w->repaint();
    EXPECT_NE(w->DrawnRows()[0].find("|??? i"), std::string::npos) << w->DrawnRows()[0];
    EXPECT_EQ(w->ToolTipTextAt(unknown.x(), unknown.y()).rfind("Unknown status", 0), 0u);
    QxSettings().WriteSettingString(SECTION_NCDXF, KEY_NCDXF_BaseAddress, "");
    g_now = 5;

    // ZL6B is on 20 m 40 seconds into the cycle: OFF with its note as the tool tip.
    g_now = 45;
    LOG_setDistancesInMiles(1);
    w->repaint();
    EXPECT_EQ(w->DrawnRows()[0].substr(0, 14), "14100.0 |ZL6B ");
    EXPECT_NE(w->DrawnRows()[0].find("|OFF i"), std::string::npos);
    EXPECT_NE(w->DrawnRows()[0].find(" mi |"), std::string::npos);
    const QPoint status = cell(1, 5);
    EXPECT_EQ(w->ToolTipTextAt(status.x(), status.y()),
              "Antenna damaged by a storm.\nRepairs are planned,\nparts ordered.\n\nNotes");
    LOG_setDistancesInMiles(0);
    g_now = 5;
}

TEST_F(BeaconWindow, ADoubleClickTunesToTheBeaconOnContestBandsOnly)
{
    frame->findChild<QAction*>("cmd33606")->trigger();
    settle(50);
    CNcdxfWnd* w = window();
    w->repaint();
    const int radio = RADIO_getCurrentRadio();

    const QPoint fifteen = cell(3, 1);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, w->ClientRect().topLeft() + fifteen);
    settle(50);
    EXPECT_EQ(RADIO_getFrequency(radio), 211500u);
    EXPECT_EQ(LOG_getKeyboardEntryQso()->nBandID, 7); // the entry line follows to 15 m
    w->repaint();
    EXPECT_EQ(w->CurrentBandRow(), 2);

    // 12 m is not a CQ WW band: the radio stays where it is.
    const QPoint twelve = cell(4, 1);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, w->ClientRect().topLeft() + twelve);
    settle(50);
    EXPECT_EQ(RADIO_getFrequency(radio), 211500u);
}

// The window keeps the picture of its rows while they stay the same: each change of what
// it shows is painted, and going back gives the first picture again.
TEST_F(BeaconWindow, ThePictureFollowsEveryChangeOfTheRows)
{
    frame->findChild<QAction*>("cmd33606")->trigger();
    settle(50);
    CNcdxfWnd* w = window();
    ASSERT_TRUE(w && w->isVisible());
    type("14100");
    g_now = 5;
    w->repaint();
    const QImage first = w->grab().toImage();
    struct Change {
        const char* what;
        std::function<void()> apply, undo;
    };
    const Change changes[] = {
        {"the slot", [] { g_now = 15; }, [] { g_now = 5; }},
        {"the transmit band", [this] { type("21150"); }, [this] { type("14100"); }},
        {"the miles", [] { LOG_setDistancesInMiles(1); }, [] { LOG_setDistancesInMiles(0); }},
        {"a colour", [w] { w->SetColor(255, 0, 0, 0); }, [w] { w->SetColor(177, 234, 253, 0); }},
    };
    for (const Change& c : changes) {
        c.apply();
        w->repaint();
        EXPECT_NE(w->grab().toImage(), first) << c.what;
        c.undo();
        w->repaint();
        EXPECT_EQ(w->grab().toImage(), first) << c.what;
    }
}
