// Where the information windows stand in the main window, on 1400 x 900 and 1920 x 1080
// screens at scale 1 and 2 (ctest registers each): the first log of a contest of every
// family opens its default windows whole inside the main window, clear of each other (fewer
// of them where not all fit), and a window opened from the Windows menu or by the program
// itself, whatever the order, goes clear of every window shown while a free spot holds it.
// Where no free spot holds a window opened later (a 1920 x 1080 screen at scale 2 is
// 960 x 540 to the program), it may lie over another, never past the main window.
#include "app/entry_display.h"
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "log/entry/text_commands.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "menu_sweep.h"
#include "network/gab_store.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "test_support.h"
#include "test_support_log.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string placed(const QWidget* w)
{
    const QRect r = w->geometry();
    return "\"" + w->windowTitle().toStdString() + "\" " + std::to_string(r.width()) + "x" + std::to_string(r.height()) +
           " at " + std::to_string(r.x()) + "," + std::to_string(r.y());
}

// Whether a window of that size fits somewhere in the area clear of the others. A free spot,
// slid up and left until it meets something, has its left on the area's left or on another
// window's right, and its top on the area's top or on another window's bottom.
bool freeSpotHolds(const QRect& area, const std::vector<QRect>& others, const QSize& size)
{
    std::vector<int> xs{area.left()}, ys{area.top()};
    for (const QRect& o : others) {
        xs.push_back(o.right() + 1);
        ys.push_back(o.bottom() + 1);
    }
    for (int y : ys)
        for (int x : xs) {
            const QRect r(QPoint(x, y), size);
            if (area.contains(r) &&
                std::none_of(others.begin(), others.end(), [&r](const QRect& o) { return o.intersects(r); }))
                return true;
        }
    return false;
}

struct Placement : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;

    void SetUp() override
    {
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        if (screen != QSize(1400, 900) && screen != QSize(1920, 1080) && screen != QSize(960, 540) &&
            screen != QSize(960, 500))
            GTEST_SKIP() << "registered again on 1400 x 900 and 1920 x 1080 screens at scale 1 and 2";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    // The program started on the first log of a contest, in a data root of its own: the
    // windows have no place of their own yet.
    std::unique_ptr<qxui::CQxFrame> startFirstLog(const std::string& name, int contestId)
    {
        const std::string root = dir.path() + name + "/root/", log = dir.path() + name + "/first.qx4";
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        fs::create_directories(dir.path() + name);
        qxtest::writeLogHeader(log, [contestId](tagLOG_HEADER& header) {
            header.nContestId = contestId;
            std::strcpy(header.szMyGrid, "JN18DQ");
            std::strcpy(header.szPower, "100");
            header.byCreateDefaultWindows = 1;
        });
        auto frame = qxtest::startQx(root, {QString::fromStdString(log)});
        if (frame)
            qxtest::waitFor([&] { return frame->IsLogOpen(); }, 20000);
        // The windows fit their content once painted.
        qxtest::settle(400);
        return frame;
    }

    static std::vector<CChildWnd*> shown(const qxui::CQxFrame& frame)
    {
        std::vector<CChildWnd*> windows;
        for (int index = 0; index < QX_WND_COUNT; ++index)
            if (CChildWnd* w = frame.ExistingChildWindow(index); w && w->isVisible())
                windows.push_back(w);
        return windows;
    }

    // The area the windows have: the entry window above its captions.
    static QRect area(const qxui::CQxFrame& frame)
    {
        const QWidget* entry = frame.EntryWindow();
        return QRect(0, 0, entry->width(),
                     ENTRY_captionRowTop(frame.EntryMetrics(), entry->height(), frame.GetVisibleLogLines()));
    }

    // A window that fits its content sizes itself as it paints, and the main window places
    // it again at the event loop's next turn, where it may size itself again (a window that
    // scrolls what does not fit below it): it stands still once it has painted where it
    // stands and what the program queued after that paint has left it there. Waited for by
    // those events, however late a busy machine runs them.
    static bool standsStill(CChildWnd* w)
    {
        constexpr int kStillMs = 60000;
        QRect last;
        int paints = -1;
        return qxtest::waitFor([&] {
            QCoreApplication::sendPostedEvents();
            if (!w->isVisible())
                return true;
            if (w->geometry() != last || paints < 0) {
                last = w->geometry();
                paints = w->PaintCount();
                w->update();
                return false;
            }
            return w->PaintCount() > paints;
        }, kStillMs);
    }

    // A window past the main window, and a window lying over another while a free spot
    // clear of the others would hold it, at its smallest size if it can be smaller.
    static void judge(const qxui::CQxFrame& frame, const CChildWnd* w, const std::string& where,
                      std::vector<std::string>& faults)
    {
        if (!frame.EntryWindow()->rect().contains(w->geometry()))
            faults.push_back(where + ": " + placed(w) + " runs past the main window's " +
                             std::to_string(frame.EntryWindow()->width()) + "x" +
                             std::to_string(frame.EntryWindow()->height()));
        std::vector<QRect> others;
        std::vector<const CChildWnd*> covered;
        for (const CChildWnd* o : shown(frame))
            if (o != w) {
                others.push_back(o->geometry());
                if (o->geometry().intersects(w->geometry()))
                    covered.push_back(o);
            }
        if (covered.empty())
            return;
        const QSize least = w->minimumSize().isEmpty() ? w->size() : w->minimumSize().boundedTo(w->size());
        if (freeSpotHolds(area(frame), others, least))
            for (const CChildWnd* o : covered)
                faults.push_back(where + ": " + placed(w) + " lies over " + placed(o) + " with a free spot for it");
    }
};

// A contest of each family of the contest list (one per folder of rules).
struct FamilyContest {
    const char* family;
    const char* name;
    int id;
};
constexpr FamilyContest kFamilies[] = {
    {"hf", "ARRL International DX", 101},   {"ce_eu", "HA DX contest", 3400},   {"na", "Texas QSO Party", 2000},
    {"vhf", "European V/UHF", 20},          {"asia", "All Asian DX", 500},      {"dxpedition", "DX expedition", 400},
    {"eu_club", "European HF Championship", 1600}, {"it_de_gb", "DARC 10 m contest", 1403},
    {"nordic_cis", "Russian DX contest", 300}, {"west_eu", "UBA DX contest", 2700},
};

} // namespace

// The first log of each: every default window inside the main window, whole, none over
// another, on every screen. Where the default windows cannot all stand so (a 1920 x 1080
// screen at scale 2 is 960 x 540 to the program), fewer open, the most useful first: those
// shown are the first of the default list's windows.
TEST_F(Placement, TheFirstLogOfEveryContestFamilyOpensItsWindowsClearInsideTheMainWindow)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const bool roomy = screen.width() >= 1400 && screen.height() >= 900;
    std::vector<std::string> faults;
    for (const FamilyContest& c : kFamilies) {
        auto window = startFirstLog(c.family, c.id);
        ASSERT_TRUE(window && window->IsLogOpen()) << c.name;
        qxui::CQxFrame& frame = *window;
        const std::vector<CChildWnd*> windows = shown(frame);
        EXPECT_GE(windows.size(), roomy ? 4u : 2u) << c.name;
        for (size_t i = 0; i < windows.size(); ++i) {
            judge(frame, windows[i], c.name, faults);
            for (size_t j = i + 1; j < windows.size(); ++j)
                if (windows[i]->geometry().intersects(windows[j]->geometry()))
                    faults.push_back(std::string(c.name) + ": " + placed(windows[i]) + " covers " + placed(windows[j]));
        }
        // The default list's windows, most useful first: none shown after one left closed
        // that would stand whole in the area alone.
        const QRect room = area(frame);
        bool closed = false;
        for (int index : {0, 1, 2, 4, 5, 6}) {
            CChildWnd* w = frame.ExistingChildWindow(index);
            if (!w || !w->IsAvailable())
                continue;
            if (w->isVisible() && closed)
                faults.push_back(std::string(c.name) + ": " + placed(w) + " open while a more useful window is not");
            // A window the placement cut to the area (as large as it, or larger once it fits
            // its content again) could not stand whole alone.
            if (!w->isVisible()) {
                w->FitToContent(0, 0);
                closed = closed || (w->width() < room.width() && w->height() < room.height());
            }
        }
        const char* scale = window->devicePixelRatioF() > 1.5 ? "_2x" : "";
        window->grab().save(QString::fromStdString("uitest_placement_" + std::string(c.family) + "_" +
                                                   std::to_string(screen.width()) + scale + ".png"));
        // Whole: a window that fits its content again keeps the size it was given.
        for (CChildWnd* w : windows) {
            const QSize given = w->size();
            const std::string was = placed(w);
            w->FitToContent(0, 0);
            if (w->width() > given.width() || w->height() > given.height())
                faults.push_back(std::string(c.name) + ": " + was + " cut from " + std::to_string(w->width()) + "x" +
                                 std::to_string(w->height()));
        }
    }
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
}

// The windows of the Windows menu opened over the first log's, in the order a station once
// did (radio 1's band map, the rotators, radio 1's RTTY window), in the menu's order, in the
// reverse order, in a shuffled one, and each alone: every window opened goes clear of the
// windows shown while a free spot holds it, and none runs past the main window.
TEST_F(Placement, AWindowOpenedGoesClearOfEveryWindowShownWhateverTheOrder)
{
    auto window = startFirstLog("cqww", 200);
    ASSERT_TRUE(window && window->IsLogOpen());
    qxui::CQxFrame& frame = *window;
    std::vector<QAction*> items;
    for (QAction* a : frame.WindowsMenu()->actions())
        if (a->data().isValid() && a->data().toInt() >= 0 && a->isVisible())
            items.push_back(a);
    ASSERT_GT(items.size(), 25u);
    auto item = [&items](int index) {
        for (QAction* a : items)
            if (a->data().toInt() == index)
                return a;
        return static_cast<QAction*>(nullptr);
    };
    std::vector<std::string> faults;
    // Opens the windows of a road one after the other, judging each as it comes; then hides
    // them again (alone: each hidden before the next opens).
    auto road = [&](const std::string& name, const std::vector<QAction*>& road, bool alone) {
        std::vector<QAction*> opened;
        for (QAction* a : road) {
            const int index = a->data().toInt();
            const CChildWnd* before = frame.ExistingChildWindow(index);
            if (before && before->isVisible())
                continue;
            a->trigger();
            // The menu shows its window as the command runs; what it posts runs here.
            QCoreApplication::sendPostedEvents();
            CChildWnd* w = frame.ExistingChildWindow(index);
            if (!w || !w->isVisible())
                continue;
            opened.push_back(a);
            if (!standsStill(w))
                faults.push_back(name + ": \"" + w->windowTitle().toStdString() + "\" never stood still");
            judge(frame, w, name + ", " + a->text().section(QLatin1Char('\t'), 0, 0).toStdString() + " opened", faults);
            if (alone) {
                a->trigger();
                opened.pop_back();
            }
        }
        for (QAction* a : opened)
            a->trigger();
        qxtest::settle(100);
    };
    road("radio 1, rotators, RTTY", {item(QX_WND_RADIO1), item(QX_WND_ROTATORS), item(QX_WND_RTTY1)}, false);
    road("the menu's order", items, false);
    std::vector<QAction*> reversed(items.rbegin(), items.rend());
    road("the reverse order", reversed, false);
    std::vector<QAction*> shuffled = items;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    road("a shuffled order", shuffled, false);
    road("one by one", items, true);
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
}

// The windows the program opens by itself go through the same placement as those of the
// Windows menu: an incoming gab opens Gab, WIZZ typed wizzes Partner, and every window shown
// as the program's own code shows it (a sked, a search, an alarm), as a script or a station
// on the network wizzes it, and as a script shows it, each alone over the first log's
// windows: clear of every window shown while a free spot holds it, inside the main window.
TEST_F(Placement, AWindowTheProgramOpensByItselfGoesClearOfEveryWindowShown)
{
    auto window = startFirstLog("cqww", 200);
    ASSERT_TRUE(window && window->IsLogOpen());
    qxui::CQxFrame& frame = *window;
    auto* entry = reinterpret_cast<QWidget*>(frame.EntryWindow());
    std::vector<std::string> faults;
    int judged = 0;
    // Opens one window by a road, judges it once it stands still, and hides it again.
    auto open = [&](const std::string& road, int index, const std::function<void()>& trigger) {
        CChildWnd* w = frame.GetChildWindow(index);
        if (!w || !w->IsAvailable() || w->isVisible())
            return;
        trigger();
        // A wizzed window shakes for a while before it stands still; on a loaded machine the
        // shake's steps come late, so it is waited for until it ends, not for a fixed time.
        constexpr int kShakeEndsMs = 120000;
        if (!qxtest::waitFor([w] { return !w->IsShaking(); }, kShakeEndsMs)) {
            faults.push_back(road + ": \"" + w->windowTitle().toStdString() + "\" still shaking");
            return;
        }
        if (!standsStill(w))
            faults.push_back(road + ": \"" + w->windowTitle().toStdString() + "\" never stood still");
        if (!w->isVisible()) {
            faults.push_back(road + ": \"" + w->windowTitle().toStdString() + "\" not shown");
            return;
        }
        ++judged;
        judge(frame, w, road, faults);
        frame.ShowChildWindow(index, SW_HIDE, false);
        qxtest::settle(50);
    };
    open("an incoming gab", QX_WND_GAB, [] { GAB_addMessage("DL1ABC", "good luck in the contest", "", 0); });
    open("WIZZ typed", QX_WND_PARTNER, [entry] {
        QTest::keyClicks(entry, QStringLiteral("WIZZ"));
        QTest::keyClick(entry, Qt::Key_Return);
    });
    for (QAction* a : frame.WindowsMenu()->actions()) {
        if (!a->data().isValid() || a->data().toInt() < 0 || !a->isVisible())
            continue;
        const int index = a->data().toInt();
        const std::string name = a->text().section(QLatin1Char('\t'), 0, 0).toStdString();
        open(name + " shown by the program", index, [&frame, index] {
            frame.GetChildWindow(index)->ShowInfoWindow(SW_SHOWNOACTIVATE);
        });
        open(name + " wizzed", index, [&frame, index] { frame.WizzWindow(index); });
        open(name + " shown by a script", index, [&frame, index] { frame.ShowWindowByIndex(index); });
    }
    EXPECT_GT(judged, 60);
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
}

namespace {

// Each window a text command brings up on the screen, judged as it stands once shown: inside
// the screen's free area, with a title bar's room above it (a line of the caption's text at
// least), so that its caption and close button are on the screen.
struct OnScreen : qxtest::DialogSweep {
    std::vector<std::string> faults;
    int judged = 0;

    void examine(QWidget* window) override
    {
        if (!window->isWindow() || !window->isVisible() || window->inherits("QMenu"))
            return;
        ++judged;
        const QRect area = window->screen()->availableGeometry(), g = window->geometry();
        const int caption = QFontMetrics(QApplication::font()).height();
        if (!area.contains(g) || g.top() - area.top() < caption)
            faults.push_back(item() + ": \"" + window->windowTitle().toStdString() + "\" " + std::to_string(g.width()) +
                             "x" + std::to_string(g.height()) + " at " + std::to_string(g.x()) + "," +
                             std::to_string(g.y()) + " leaves the screen's free area " + std::to_string(area.width()) +
                             "x" + std::to_string(area.height()) + " at " + std::to_string(area.x()) + "," +
                             std::to_string(area.y()) + " or has no room for its caption above it");
    }
};

} // namespace

// Every word of the text-command table and the countdown's forms with a time, typed into the
// callsign field: each window it brings up (a dialog, a box, a window of its own) stands on
// the screen with room for its caption, and each information window it shows stands inside
// the main window, clear of the others while a free spot holds it.
TEST_F(Placement, EveryWindowATextCommandOpensStandsOnTheScreenWithItsCaption)
{
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    if (screen != QSize(1400, 900) && screen != QSize(960, 500))
        GTEST_SKIP() << "registered again on a 1400 x 900 screen and on a 1920 x 1000 one at scale 2";
    // Every question answered No or Cancel: nothing is wiped, downloaded or restarted; files
    // a word writes into the current folder land in the test's own. Both as they were after.
    struct Restore {
        fs::path cwd = fs::current_path();
        platform::MessageBoxHandler previous =
            platform::setMessageBoxHandler([](const std::string&, const std::string&, unsigned flags) {
                const unsigned type = flags & platform::MB_TYPEMASK;
                return type == platform::MB_YESNO ? platform::IDNO
                       : type == platform::MB_OK  ? platform::IDOK
                                                  : platform::IDCANCEL;
            });
        ~Restore()
        {
            QxApp().CancelRestart();
            platform::setMessageBoxHandler(std::move(previous));
            fs::current_path(cwd);
        }
    } restore;
    fs::create_directories(dir.path() + "words");
    fs::current_path(dir.path() + "words");
    std::vector<std::string> words;
    std::set<std::string> seen;
    // The clock is the machine's: asking to set it is left to its own test.
    for (const tagTEXT_COMMAND* c = LOG_textCommands; c->nCode != -1; ++c)
        if (seen.insert(c->szName).second && c->nCode != LOG_getTextCommandCode("SYNCTIME"))
            words.push_back(c->szName);
    for (const char* form : {"TIMER/1M", "TIMER/2M", "TIMER/45M", "TIMER/2", "TIMER/1H30"})
        words.push_back(form);
    const std::string log = dir.path() + "words/first.qx4";
    std::unique_ptr<qxui::CQxFrame> window;
    OnScreen sweep;
    std::vector<std::string> faults;
    for (const std::string& word : words) {
        if (!window || !window->isVisible()) {
            window.reset();
            QxApp().CancelRestart();
            window = startFirstLog("words", 200); // first, and after QUIT or RESTART
            ASSERT_TRUE(window && window->IsLogOpen()) << "before " << word;
            window->requestReboot = [] { return false; };
        }
        if (!window->IsLogOpen()) {
            window->SetLastLog(log);
            platform::postMessage(QXM_START_LOG);
            ASSERT_TRUE(qxtest::waitFor([&] { return window->IsLogOpen(); }, 20000)) << "after " << word;
        }
        qxui::CQxFrame& frame = *window;
        auto* entry = reinterpret_cast<QWidget*>(frame.EntryWindow());
        std::set<int> shownBefore;
        for (int index = 0; index < QX_WND_COUNT; ++index)
            if (CChildWnd* w = frame.ExistingChildWindow(index); w && w->isVisible())
                shownBefore.insert(index);
        sweep.run(word, [&] {
            QTest::keyClicks(entry, QString::fromLatin1(word.c_str()));
            QTest::keyClick(entry, Qt::Key_Return);
        });
        if (!window->isVisible())
            continue;
        for (int index = 0; index < QX_WND_COUNT; ++index) {
            CChildWnd* w = frame.ExistingChildWindow(index);
            if (!w || !w->isVisible() || shownBefore.count(index))
                continue;
            // A wizzed window is judged where its shake ends; on a loaded machine the
            // shake's steps come late.
            constexpr int kShakeEndsMs = 120000;
            if (!qxtest::waitFor([w] { return !w->IsShaking(); }, kShakeEndsMs))
                faults.push_back(word + ": \"" + w->windowTitle().toStdString() + "\" still shaking");
            if (w->isWindow())
                sweep.examine(w);
            else if (!standsStill(w))
                faults.push_back(word + ": \"" + w->windowTitle().toStdString() + "\" never stood still");
            else
                judge(frame, w, word, faults);
            frame.ShowChildWindow(index, SW_HIDE, false);
        }
        QTest::keyClick(entry, Qt::Key_F11);
    }
    window.reset();
    EXPECT_GT(sweep.judged, 25);
    faults.insert(faults.end(), sweep.faults.begin(), sweep.faults.end());
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << qxtest::listed(faults);
    EXPECT_TRUE(sweep.stuck.empty()) << "dialogs that did not close:" << qxtest::listed(sweep.stuck);
}
