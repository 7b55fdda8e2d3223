// The summary window in the real main window on a CQ WW log: reached from the Windows
// menu, its title, its fitted size with a hidden band, the text copy in its three forms,
// the broadcast menu's states and "Periodicity...", and timer 20 driving SUMMARY: frames
// heard by a far station on loopback, 25 ms or more apart.
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_transport.h"
#include "platform/post_queue.h"
#include "rules/rules.h"
#include "rules/rules_access.h"
#include "test_support.h"
#include "ui_start.h"
#include "windows/summary/summary_broadcast.h"
#include "windows/summary/summary_text.h"
#include "windows/ui/summary_wnd.h"
#include "ui_wait.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>
#include <gtest/gtest.h>

#include <poll.h>

namespace {

using qxtest::settle;

// Fixture that brings up the whole main window on a generated log. It has no SetUp: each test
// calls start() itself, because the header flags and the LAN setting must be on disk before the
// window opens, and they differ from test to test.
struct SummaryWindow : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string root, log;
    // Zero until start() picks a free UDP port; a far station has to open the same one to hear the
    // frames.
    int port = 0;

    // Writes the settings and the log, then starts the program on them and waits for the log. It
    // may run several times in one test, provided the previous frame has been destroyed.
    void start(bool networkFlag, int category = 1, bool lan = true)
    {
        root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        port = qxtest::freeUdpPort();
        // Without a LAN the settings file is written empty rather than skipped, so nothing remains
        // from an earlier start() in the same folder.
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                          lan ? "[Interfaces]\nETHERNET=1 127.255.255.255 " + std::to_string(port) + "\n" : "");
        platform::takePostedMessages();
        std::string header = lifecycle::cqwwHeader();
        // The two values are patched at fixed byte offsets of the header, so this must come before
        // the header is joined to the QSOs.
        lifecycle::putValue<int32_t>(header, 9072, networkFlag ? 1 : 0);
        lifecycle::putValue<int32_t>(header, 384, category);
        log = dir.file("cqww.qx4");
        qxtest::writeFile(log, lifecycle::cqwwLog(lifecycle::cqwwQsos(60), header));
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        QElapsedTimer clock;
        clock.start();
        // The log opens from the event loop, so the loop has to be pumped; after five seconds the
        // wait gives up and the last message box, if there was one, explains the failure.
        while (!frame->IsLogOpen() && clock.elapsed() < 5000)
            settle(20);
        ASSERT_TRUE(frame->IsLogOpen()) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
    void TearDown() override
    {
        // The window goes before the environment variable and before the temporary folder, which
        // is a member and so outlives this call.
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    CSummaryWnd* window() { return static_cast<CSummaryWnd*>(frame->GetChildWindow(QX_WND_SUMMARY)); }
    // Searches depth first through the submenus and returns null when no entry carries the
    // command. An entry that opens a submenu never matches itself: its data may be unset, which
    // toInt() reads as 0.
    QAction* menuAction(QMenu& menu, int command)
    {
        for (QAction* a : menu.actions()) {
            if (a->menu())
                if (QAction* found = menuAction(*a->menu(), command))
                    return found;
            if (a->data().toInt() == command && !a->menu())
                return a;
        }
        return nullptr;
    }
};

TEST_F(SummaryWindow, TheWindowsMenuShowsTheTableFittedWithoutHiddenBands)
{
    start(false);
    CSummaryWnd* w = window();
    ASSERT_NE(w, nullptr);
    // The command toggles the window, so one already open is closed first; the next call then
    // shows it in either case.
    if (w->isVisible())
        frame->OnCommand(33282);
    frame->OnCommand(33282); // Windows > Summary
    settle();
    ASSERT_TRUE(w->isVisible());
    std::string own;
    RULES_formatOwnStation(&own);
    EXPECT_EQ(w->GetTitle(), own.empty() ? "Summary" : "Summary - " + own);

    const int rows = RULES_getSummaryRowCount();
    EXPECT_EQ(w->ClientRect().height(), rows * w->LineHeight());
    EXPECT_EQ(w->ClientRect().width(), RULES_getSummaryWidth() * w->CellWidth());
    // The headers ("DXC", "DUP", "TOTAL" ...) fit their columns in the window's own
    // proportional font, with room to spare before the column on their left.
    const QFontMetrics metrics(w->ContentFont());
    tagSUMMARY_CELL cell;
    for (int row : {0, rows - 2}) {
        // Here cell.x serves as a column's right edge, counted in cells, and left is the edge of
        // the column before. With edges at 8 and 12, the text has four cell widths, less half a
        // character. Score cells are not measured but still move left on.
        int left = 0;
        for (int c = 0; RULES_getSummaryCell(row, c, &cell, -1) >= 0; ++c) {
            if (!(cell.flags & SUMMARY_SCORE)) {
                EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(cell.text)) + w->HalfCharWidth(),
                          (cell.x - left) * w->CellWidth())
                    << "row " << row << " \"" << cell.text << "\"";
            }
            left = cell.x;
        }
    }
    w->grab().save(QStringLiteral("summary.png"));

    // Bit numbers start at 0, so the mask is 2. The fitted height must then lose exactly one row.
    LOG_setHiddenBandsMask(1u << 1); // the second band of the contest, 80 m
    w->FitToContent(0, 0);
    settle();
    EXPECT_EQ(w->ClientRect().height(), (rows - 1) * w->LineHeight());
    const QImage shown = w->grab().toImage();
    EXPECT_FALSE(shown.isNull());
    LOG_setHiddenBandsMask(0);
}

TEST_F(SummaryWindow, CopyAsTextPutsTheThreeForms)
{
    start(false);
    CSummaryWnd* w = window();
    QMenu menu;
    w->BuildMenu(menu);
    QAction* copy = menuAction(menu, CSummaryWnd::CMD_COPY_TEXT_ENGLISH);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), "Copy as text"); // English: one copy item
    EXPECT_EQ(menuAction(menu, CSummaryWnd::CMD_COPY_TEXT_LOCAL), nullptr);
    copy->trigger();
    std::string text;
    int start = 0, end = 0;
    // Built straight from the log after the copy, as the reference the clipboard's plain text must
    // equal.
    SUMMARY_buildTextForm(text, 0, start, end);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().toStdString(), text);
    EXPECT_TRUE(data->html().startsWith("<html><body>"));
    EXPECT_TRUE(data->html().contains("TOTAL SCORE") || data->html().contains("SCORE"));
    const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.contains("\\b "));
}

// Broadcasting is for a station with other computers to tell: several operators, the
// network flag or the LAN up. A single operator alone has it greyed.
TEST_F(SummaryWindow, TheBroadcastMenuIsOfferedWhereOtherComputersListen)
{
    struct Case {
        const char* what;
        bool networkFlag;
        int category;
        bool lan, offered;
    };
    // The first row is the baseline; each later one changes a single thing, the category, the flag
    // or the LAN, and that alone must be enough to offer the menu.
    const Case cases[] = {
        {"single operator, alone", false, 1, false, false},
        {"multi-single without the network flag", false, 3, false, true},
        {"multi-two", false, 4, false, true},
        {"single operator with the network flag", true, 1, false, true},
        {"single operator on a LAN", false, 1, true, true},
    };
    for (const Case& c : cases) {
        start(c.networkFlag, c.category, c.lan);
        QMenu menu;
        window()->BuildMenu(menu);
        QAction* enable = menuAction(menu, CSummaryWnd::CMD_BROADCAST_ENABLE);
        ASSERT_NE(enable, nullptr) << c.what;
        // The greying is on the submenu, so it is read from the action's parent and not from the
        // action.
        EXPECT_EQ(qobject_cast<QMenu*>(enable->parent())->isEnabled(), c.offered) << c.what;
        // start() assigns the new frame only once it is built, so without this two main windows
        // would exist at the same time.
        frame.reset();
    }
}

TEST_F(SummaryWindow, Timer20DrivesPacedFramesHeardOnLoopback)
{
    start(true);
    // Opened after start(), which chooses the port. Both ends use the loopback broadcast address,
    // so this socket hears what the program sends.
    CEtherNetwork far;
    ASSERT_EQ(far.Open("127.255.255.255", port), 1);
    CSummaryWnd* w = window();
    QMenu menu;
    w->BuildMenu(menu);
    QAction* enable = menuAction(menu, CSummaryWnd::CMD_BROADCAST_ENABLE);
    ASSERT_TRUE(qobject_cast<QMenu*>(enable->parent())->isEnabled());
    EXPECT_FALSE(menuAction(menu, CSummaryWnd::CMD_SEND_NOW)->isEnabled());

    // "Periodicity..." takes 1 to 60 minutes and nothing else.
    w->ApplyPeriodicity("0");
    // 0 and 61 lie just outside the range and "x" is no number; each leaves the period at 300
    // seconds. Minutes are kept as seconds, so "1" gives 60.
    w->ApplyPeriodicity("61");
    w->ApplyPeriodicity("x");
    EXPECT_EQ(SUMMARY_getBroadcastPeriod(), 300);
    w->ApplyPeriodicity("1");
    EXPECT_EQ(SUMMARY_getBroadcastPeriod(), 60);

    enable->trigger();
    EXPECT_TRUE(SUMMARY_isBroadcastEnabled());
    EXPECT_TRUE(frame->IsTimerRunning(QX_TIMER_SUMMARY));
    // Read right after the trigger, before any event runs: one frame has already left and the rest
    // wait for the timer. With 7 pending, 8 are expected.
    const int expected = SUMMARY_getPendingFrames() + 1;
    // Milliseconds on the clock below, one for each text. The final check asks for 20 ms a gap on
    // average: 8 frames must span at least 140 ms.
    std::vector<qint64> arrivals;
    std::vector<std::string> texts;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000 && int(texts.size()) < expected) {
        // Runs the event loop so that the timer can fire; the short step keeps the arrival times
        // fine enough to compare.
        settle(2);
        pollfd p{far.GetSocket(), POLLIN, 0};
        // The zero timeout drains what has arrived without blocking the timer that sends the next
        // frame.
        while (::poll(&p, 1, 0) == 1) {
            char buffer[NETWORK_POLL_BUFFER];
            // One byte is held back for the terminator written below.
            const size_t n = far.ReceiveFrame(buffer, sizeof buffer - 1);
            if (n == 0)
                break;
            buffer[n] = 0;
            char out[LAN_MAX_FRAME + 1];
            const std::string t(out, PROTOCOL_unseal(buffer, out));
            // rfind from position 0 tests the prefix only; other traffic on the LAN is not
            // counted.
            if (t.rfind("SUMMARY:", 0) == 0) {
                texts.push_back(t);
                arrivals.push_back(clock.elapsed());
            }
        }
    }
    // Has to stop the test on a mismatch, since the lines below index the first and last elements.
    ASSERT_EQ(int(texts.size()), expected);
    EXPECT_NE(texts[0].find("\"ID\""), std::string::npos);
    EXPECT_NE(texts.back().find("\"SCORE\""), std::string::npos);
    // Frames leave 25 ms apart; one read late under load shortens a single gap, so the
    // spacing is checked over the whole run.
    EXPECT_GE(arrivals.back() - arrivals.front(), qint64(20 * (arrivals.size() - 1)));

    // A new menu, because the states in the first were set before broadcasting was on. The same
    // command now switches it off, which must stop the timer too.
    QMenu again;
    w->BuildMenu(again);
    menuAction(again, CSummaryWnd::CMD_BROADCAST_ENABLE)->trigger();
    EXPECT_FALSE(frame->IsTimerRunning(QX_TIMER_SUMMARY));
    far.Close();
}

} // namespace
