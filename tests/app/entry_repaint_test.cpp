// What a key and a refresh repaint: the cells they changed, and a screen that then shows
// what a whole paint shows. The program started as main starts it, with the log on its
// command line; what the screen shows is read from the window's own off-screen picture,
// which the offscreen platform hands out as the screen's content.
#include "app/ui/main_frame.h"
#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "log/entry/entry_operations.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "platform/post_queue.h"
#include "refdata/scp/scp_files.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"
#include "windows/ui/clock_wnd.h"
#include "windows/ui/rate_wnd.h"

#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct EntryRepaint : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::string log = dir.file("cqww.qx4");

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", "[Options]\nLanguage=1\n");
        platform::takePostedMessages();
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        header.byCreateDefaultWindows = 1;
        std::strcpy(header.szMyCall, "F5XYZ");
        header.nContestId = 200;
        LOG_saveHeader(&header, log.c_str());
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    // qx with the log on its command line, the log open and the entry window focused.
    std::unique_ptr<qxui::CQxFrame> start()
    {
        auto frame = qxtest::startQx(root, {QString::fromStdString(log)});
        if (!qxtest::waitFor([&] { return frame->IsLogOpen() && !SCP_isLoading(); }, 60000)) {
            ADD_FAILURE() << "the log named on the command line did not open";
            return nullptr;
        }
        frame->activateWindow();
        reinterpret_cast<QWidget*>(frame->EntryWindow())->setFocus();
        qxtest::settle(200);
        return frame;
    }
};

// The regions the paint events of a widget cover.
struct Painted : QObject {
    QRegion region;
    long long area = 0;
    void clear()
    {
        region = QRegion();
        area = 0;
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) {
                region += r;
                area += static_cast<long long>(r.width()) * r.height();
            }
        return false;
    }
};

// What the screen shows of a widget of the main window (the window's off-screen picture).
QImage shown(QWidget* frame, QWidget* widget)
{
    const QPoint at = widget->mapTo(frame, QPoint(0, 0));
    return frame->screen()
        ->grabWindow(frame->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The pixels of the entry window that no information window covers.
QRegion ownPixels(qxui::CQxFrame& frame)
{
    auto* entry = reinterpret_cast<QWidget*>(frame.EntryWindow());
    QRegion own(entry->rect());
    for (int i = 0; i < QX_WND_COUNT; ++i)
        if (CChildWnd* w = frame.ExistingChildWindow(i); w && w->isVisible())
            own -= QRect(w->mapTo(entry, QPoint(0, 0)), w->size());
    return own;
}

// Where two pictures differ within a region; empty when they agree there.
QRegion differences(const QImage& a, const QImage& b, const QRegion& within)
{
    QRegion differ;
    for (const QRect& r : within)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    differ += QRect(x, y, 1, 1);
    return differ;
}

// What the screen shows of an information window equals a whole paint of it.
void expectShowsAWholePaint(qxui::CQxFrame& frame, CChildWnd* w, const std::string& when)
{
    const QImage pieces = shown(&frame, w);
    w->repaint();
    const QImage whole = shown(&frame, w);
    const QRegion differ = differences(pieces, whole, QRegion(w->ClientRect()));
    EXPECT_TRUE(differ.isEmpty()) << w->GetTitle() << " " << when << " differs from a whole paint within "
                                  << differ.boundingRect().x() << "," << differ.boundingRect().y() << " "
                                  << differ.boundingRect().width() << "x" << differ.boundingRect().height();
}

// The window, shown by its item of the Windows menu.
CChildWnd* shownByItsMenuItem(qxui::CQxFrame& frame, int index)
{
    CChildWnd* w = frame.GetChildWindow(index);
    if (w && !w->isVisible())
        for (const tagWINDOWS_MENU_ITEM& item : WNDTABLE_windowsMenu())
            if (item.index == index)
                frame.OnCommand(item.id);
    return w && qxtest::waitFor([w] { return w->isVisible(); }) ? w : nullptr;
}

} // namespace

// However the keys, the stored QSOs, the status lines and the focus changed it piece by
// piece, the entry window then shows exactly what a whole paint of it shows.
TEST_F(EntryRepaint, AfterKeysAndStoredQsosTheScreenShowsWhatAWholePaintShows)
{
    auto frame = start();
    ASSERT_TRUE(frame);
    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    const std::function<void()> steps[] = {
        [&] { QTest::keyClicks(entry, QStringLiteral("dl1abc")); },
        [&] { QTest::keyClick(entry, Qt::Key_Space); },
        [&] { QTest::keyClicks(entry, QStringLiteral("14")); },
        [&] { QTest::keyClick(entry, Qt::Key_Backspace); },
        [&] { QTest::keyClick(entry, Qt::Key_Return); },
        [&] { QTest::keyClicks(entry, QStringLiteral("w1aw")); },
        [&] {
            // As every producer of a status line does: the text, then the entry window refreshed.
            frame->SetStatusText(0, "a status sentence long enough to run past the middle of its line", 1);
            frame->RefreshEntry();
        },
        [&] { QTest::keyClick(entry, Qt::Key_Home); },
        [&] { QTest::keyClick(entry, Qt::Key_Delete); },
        [&] { QTest::keyClicks(entry, QStringLiteral("w")); },
        [&] {
            frame->SetStatusText(0, "", 0);
            frame->RefreshEntry();
        },
        [&] { QTest::keyClick(entry, Qt::Key_Space); },
        [&] { QTest::keyClicks(entry, QStringLiteral("5")); },
        [&] { QTest::keyClick(entry, Qt::Key_Return); },
        [&] { platform::postMessage(platform::WM_APP, QX_REFRESH_ALL); },
        [&] { QTest::keyClicks(entry, QStringLiteral("ok2")); },
    };
    const int before = LOG_getQsoCount();
    int n = 0;
    for (const auto& step : steps) {
        step();
        frame->DrainPostedMessages();
        qxtest::settle(50);
        const QRegion own = ownPixels(*frame);
        const QImage pieces = shown(frame.get(), entry);
        entry->repaint();
        const QImage whole = shown(frame.get(), entry);
        const QRegion differ = differences(pieces, whole, own);
        EXPECT_TRUE(differ.isEmpty()) << "after step " << n << " the screen differs from a whole paint in "
                                      << differ.rectCount() << " pixels within "
                                      << differ.boundingRect().x() << "," << differ.boundingRect().y() << " "
                                      << differ.boundingRect().width() << "x" << differ.boundingRect().height();
        ++n;
    }
    EXPECT_EQ(LOG_getQsoCount(), before + 2) << "both QSOs stored";
}

// The windows a refresh repaints from what changed in their text (Summary, Rate, the check
// partials), opened from the Windows menu: after QSOs typed and stored, a rig moving across
// the bands and refreshes, each shows exactly what a whole paint of it shows, and a
// refresh that changed nothing in one repaints nothing of it.
TEST_F(EntryRepaint, WindowsRefreshedByTheirTextShowWhatAWholePaintShows)
{
    auto frame = start();
    ASSERT_TRUE(frame);
    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    std::vector<CChildWnd*> windows;
    for (int index : {QX_WND_SUMMARY, QX_WND_RATE, QX_WND_CHECKPARTIAL}) {
        CChildWnd* w = frame->GetChildWindow(index);
        ASSERT_NE(w, nullptr) << index;
        if (!w->isVisible())
            for (const tagWINDOWS_MENU_ITEM& item : WNDTABLE_windowsMenu())
                if (item.index == index)
                    frame->OnCommand(item.id);
        ASSERT_TRUE(qxtest::waitFor([w] { return w->isVisible(); })) << index << " not shown by its menu item";
        windows.push_back(w);
    }
    // Without the off-time bar, which its own timer redraws every second.
    static_cast<CRateWnd*>(frame->GetChildWindow(QX_WND_RATE))->OnCommand(CRateWnd::CMD_OFFTIME_TIMER);
    reinterpret_cast<QWidget*>(frame->EntryWindow())->setFocus();
    qxtest::settle(100);
    const std::function<void()> steps[] = {
        [&] { QTest::keyClicks(entry, QStringLiteral("dl1abc 14")); },
        [&] { QTest::keyClick(entry, Qt::Key_Return); },
        [&] { QTest::keyClicks(entry, QStringLiteral("dl1abc")); },
        [&] { QTest::keyClick(entry, Qt::Key_Space); },
        [&] { QTest::keyClick(entry, Qt::Key_Escape); },
        [&] { QTest::keyClicks(entry, QStringLiteral("ja1xyz 25")); },
        [&] { QTest::keyClick(entry, Qt::Key_Return); },
        [&] {
            LOG_changeEntryFrequency(0, 70250, -1);
            platform::postMessage(platform::WM_APP, QX_REFRESH_FREQUENT);
        },
        [&] { platform::postMessage(platform::WM_APP, QX_REFRESH_ALL); },
    };
    int n = 0;
    for (const auto& step : steps) {
        step();
        frame->DrainPostedMessages();
        qxtest::settle(50);
        for (CChildWnd* w : windows)
            expectShowsAWholePaint(*frame, w, "after step " + std::to_string(n));
        ++n;
    }
    for (CChildWnd* w : windows) {
        Painted painted;
        w->installEventFilter(&painted);
        w->Refresh();
        qxtest::settle(50);
        w->removeEventFilter(&painted);
        EXPECT_EQ(painted.area, 0) << w->GetTitle() << ": a refresh with nothing changed repainted";
    }
}

// A key repaints the cells it changed and the caret's old and new place, not the line
// from the typed cell onwards: each key kind, typed into a new QSO, repaints a few cells of
// the entry window's lines at most (a call's next character also changes the guessed
// exchange's cells). The status lines below them say what a key found (a new country, a
// dupe) in sentences of their own and are not counted.
TEST_F(EntryRepaint, AKeyRepaintsOnlyAFewCellsOfTheEntryWindow)
{
    auto frame = start();
    ASSERT_TRUE(frame);
    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    // The first characters of a call: what they change besides the cells (the status line
    // naming a country) is not the key's own repaint.
    QTest::keyClicks(entry, QStringLiteral("dl1"));
    frame->DrainPostedMessages();
    qxtest::settle(100);
    const tagENTRY_METRICS& metrics = frame->EntryMetrics();
    const long long cell = static_cast<long long>(std::max(1, metrics.charWidth)) * std::max(1, metrics.lineHeight);
    struct Key {
        const char* name;
        std::function<void()> press;
    };
    const Key keys[] = {
        {"a letter of the call", [&] { QTest::keyClick(entry, Qt::Key_A, Qt::NoModifier); }},
        {"a second letter", [&] { QTest::keyClicks(entry, QStringLiteral("b")); }},
        {"Space to the exchange", [&] { QTest::keyClick(entry, Qt::Key_Space); }},
        {"a digit of the exchange", [&] { QTest::keyClicks(entry, QStringLiteral("1")); }},
        {"a second digit", [&] { QTest::keyClicks(entry, QStringLiteral("4")); }},
        {"Backspace", [&] { QTest::keyClick(entry, Qt::Key_Backspace); }},
        {"Left", [&] { QTest::keyClick(entry, Qt::Key_Left); }},
        {"Delete", [&] { QTest::keyClick(entry, Qt::Key_Delete); }},
        {"a digit again", [&] { QTest::keyClicks(entry, QStringLiteral("5")); }},
    };
    for (const Key& key : keys) {
        Painted painted;
        entry->installEventFilter(&painted);
        key.press();
        frame->DrainPostedMessages();
        qxtest::settle(50);
        entry->removeEventFilter(&painted);
        const QRegion lines = painted.region & QRect(0, 0, entry->width(), entry->height() - 3 * metrics.lineHeight);
        long long area = 0;
        for (const QRect& r : lines)
            area += static_cast<long long>(r.width()) * r.height();
        EXPECT_GT(area, 0) << key.name << " repainted nothing of the entry line";
        EXPECT_LE(area, 12 * cell) << key.name << " repainted " << area / cell << " cells within "
                                   << lines.boundingRect().x() << "," << lines.boundingRect().y() << " "
                                   << lines.boundingRect().width() << "x" << lines.boundingRect().height();
    }
}

// The clock's time column and the Rate window's off-time bar change each second by
// themselves: a tick repaints the characters of the time that changed and the bar's columns
// filled since, not the whole column or bar, and the window then shows what a whole paint
// shows; a tick that changes nothing repaints nothing. Seconds and a minute turning, the
// bar running full at the off-time alarm, and the time's colour turning before the hour.
TEST_F(EntryRepaint, AClockTickRepaintsTheCharactersThatChanged)
{
    auto frame = start();
    ASSERT_TRUE(frame);
    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    QTest::keyClicks(entry, QStringLiteral("dl1abc 14"));
    QTest::keyClick(entry, Qt::Key_Return);
    frame->DrainPostedMessages();
    ASSERT_TRUE(qxtest::waitFor([] { return LOG_getQsoCount() == 1; })) << "the QSO was not stored";
    auto* clock = static_cast<CClockWnd*>(shownByItsMenuItem(*frame, QX_WND_CLOCK));
    auto* rate = static_cast<CRateWnd*>(shownByItsMenuItem(*frame, QX_WND_RATE));
    ASSERT_TRUE(clock && rate) << "Clock or Rate not shown by its menu item";
    // The bar's own timer, which moves it each second.
    QTimer* rateTimer = nullptr;
    for (QTimer* t : rate->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        if (t->interval() == 1000)
            rateTimer = t;
    ASSERT_NE(rateTimer, nullptr) << "the Rate window has no timer of a second";
    const int64_t stored = LOG_getQso(0)->lgmtTime;
    constexpr int64_t k123055 = 1797424255, k125859 = 1797425939; // 2026-12-16 12:30:55 and 12:58:59 UTC
    int64_t clockNow = k123055, elapsed = 290;                     // the alarm is at 300 s
    clock->SetClock([&clockNow] { return clockNow; });
    rate->SetClock([&] { return stored + elapsed; });
    rate->Refresh();
    clock->repaint();
    rate->repaint();
    qxtest::settle(50);
    struct Step {
        int64_t clock, elapsed;
        bool wide = false; // most of the time's characters change, or its colour
    };
    std::vector<Step> steps;
    for (int s = 1; s <= 12; ++s)
        steps.push_back({k123055 + s, 290 + s}); // 12:31:00 and the alarm on the way
    steps.push_back({k123055 + 12, 302});         // a tick within the same second
    steps.push_back({k125859, 3600, true});
    steps.push_back({k125859 + 1, 3601, true}); // 12:59:00 turns the time's colour
    const long long timeArea = static_cast<long long>(clock->TimeRect().width()) * clock->TimeRect().height();
    for (const Step& step : steps) {
        const bool changes = step.clock != clockNow;
        const int64_t clockBefore = clockNow, elapsedBefore = elapsed;
        Painted clockPainted, ratePainted;
        bool measured = false;
        for (int attempt = 0; attempt < 10 && !measured; ++attempt) {
            if (attempt > 0) { // past the program's refresh, both windows show the time before the step again
                qxtest::OwnClockRefreshes::waitPast();
                clockNow = clockBefore;
                elapsed = elapsedBefore;
                rate->Refresh();
                clock->repaint();
                rate->repaint();
                qxtest::settle(50);
            }
            clockNow = step.clock;
            elapsed = step.elapsed;
            clockPainted.clear();
            ratePainted.clear();
            const qxtest::OwnClockRefreshes own;
            clock->installEventFilter(&clockPainted);
            rate->installEventFilter(&ratePainted);
            clock->OnTimer();
            ASSERT_TRUE(QMetaObject::invokeMethod(rateTimer, "timeout"));
            qxtest::settle(50);
            clock->removeEventFilter(&clockPainted);
            rate->removeEventFilter(&ratePainted);
            measured = !own.mayHaveFallenIn();
        }
        const std::string when = "at clock " + std::to_string(step.clock - k123055) + " s, " + std::to_string(elapsed) +
                                 " s after the QSO";
        ASSERT_TRUE(measured) << "every measurement met a refresh the program makes by itself " << when;
        if (!changes) {
            EXPECT_EQ(clockPainted.area, 0) << "the clock repainted with nothing changed " << when;
            EXPECT_EQ(ratePainted.area, 0) << "the off-time bar repainted with nothing changed " << when;
        } else {
            EXPECT_GT(clockPainted.area, 0) << "the clock's time was not repainted " << when;
            if (!step.wide) {
                EXPECT_LE(clockPainted.area * 2, timeArea) << "the clock repainted " << clockPainted.area << " px of its "
                                                           << timeArea << " px time column " << when;
            }
            EXPECT_GT(ratePainted.area, 0) << "the off-time bar was not repainted " << when;
            if (elapsed != 300 && !step.wide) { // where the bar runs full, all of it turns one colour
                EXPECT_LE(ratePainted.area * 4, static_cast<long long>(rate->width()) * 2 * rate->LineHeight())
                    << "the off-time bar repainted " << ratePainted.area << " px " << when;
            }
        }
        // The Rate window's other figures follow the clock at its refreshes (a QSO, a minute):
        // one comes before the comparison, over what the ticks painted.
        rate->Refresh();
        qxtest::settle(50);
        for (CChildWnd* w : {static_cast<CChildWnd*>(clock), static_cast<CChildWnd*>(rate)})
            expectShowsAWholePaint(*frame, w, when);
    }
}
