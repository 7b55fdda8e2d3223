#include "foundation/settings_by_name.h"
#include "app/entry_display.h"
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "log/entry/entry_operations.h"
#include "log/file/log_file.h"
#include "platform/post_queue.h"
#include "refdata/scp/scp_files.h"
#include "menu_bar.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"
#include "windows/ui/rate_wnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace {
using qxtest::settle;

// The real main window over a data root and a log of the test's own.
struct Frame : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::string log;

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        platform::takePostedMessages(); // nothing left over from another test's window
        log = dir.file("cq ww.qx4");
        tagLOG_HEADER header = cqwwHeader();
        header.byCreateDefaultWindows = 1; // a new log: the default windows open
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        LOG_saveHeader(&header, log.c_str());
    }
    // A CQ WW log of an existing station, opened with the real country file.
    static tagLOG_HEADER cqwwHeader()
    {
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szStationName, "STN1");
        header.nContestId = 200;
        return header;
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }
    std::unique_ptr<qxui::CQxFrame> start() { return qxtest::startQx(root); }

    void open(qxui::CQxFrame& frame)
    {
        frame.SetLastLog(log);
        platform::postMessage(QXM_START_LOG);
        settle(150);
    }
    static std::set<int> visible(const qxui::CQxFrame& frame)
    {
        std::set<int> shown;
        for (int i = 0; i < QX_WND_COUNT; ++i)
            if (frame.ExistingChildWindow(i) && frame.ExistingChildWindow(i)->isVisible())
                shown.insert(i);
        return shown;
    }
    static std::vector<int> refreshes(const qxui::CQxFrame& frame)
    {
        std::vector<int> counts;
        for (int i = 0; i < QX_WND_COUNT; ++i)
            counts.push_back(frame.ExistingChildWindow(i)->RefreshCount());
        return counts;
    }
};
} // namespace

TEST_F(Frame, OpensALogWithTheDefaultWindowsAndRefreshesExactlyByCode)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    settle(150);
    EXPECT_EQ(frame.GetChildWindow(QX_WND_SUMMARY), nullptr);
    EXPECT_EQ(frame.windowTitle(), "QX");
    open(frame);
    ASSERT_TRUE(frame.IsLogOpen());
    // The check-partial files, read after the entry line's first paint, are in before
    // the repaints are counted (their arrival repaints the check-partial window).
    QElapsedTimer clock;
    clock.start();
    while (SCP_isLoading() && clock.elapsed() < 10000)
        settle(10);
    ASSERT_FALSE(SCP_isLoading());
    EXPECT_TRUE(frame.windowTitle().startsWith("QX - cq ww.qx4 ["));
    for (int i = 0; i < QX_WND_COUNT; ++i)
        ASSERT_NE(frame.GetChildWindow(i), nullptr) << i;
    // The grid-square map (1) is offered in locator contests only.
    EXPECT_EQ(visible(frame), (std::set<int>{0, 2, 4, 5, 6}));
    EXPECT_TRUE(frame.IsTimerRunning(QX_TIMER_FAST));
    EXPECT_TRUE(frame.IsTimerRunning(QX_TIMER_MINUTE));
    EXPECT_FALSE(frame.IsTimerRunning(QX_TIMER_BACKUP));

    struct Case {
        uintptr_t code;
        std::set<int> refreshed; // among the visible windows
        bool entry;
    };
    // The Rate window also refreshes by itself: a measurement its refresh may fall in is made again.
    for (const Case& c : {Case{QX_WND_VUMETER, {5}, false}, Case{QX_REFRESH_FREQUENT, {0, 4, 6}, true},
                          Case{QX_REFRESH_ALL, {0, 2, 4, 5, 6}, true}, Case{QX_REFRESH_ENTRY, {}, true},
                          Case{QX_WND_GAB, {}, false}, Case{QX_WND_COUNT, {}, false}}) {
        std::set<int> refreshed;
        bool entryPainted = false, measured = false;
        for (int attempt = 0; attempt < 10 && !measured; ++attempt) {
            if (attempt > 0)
                qxtest::OwnClockRefreshes::waitPast();
            settle(50);
            // Something to show in the entry window: a refresh repaints what changed there.
            frame.SetStatusText(0, "refresh " + std::to_string(c.code) + " " + std::to_string(attempt), 0);
            const qxtest::OwnClockRefreshes own;
            const std::vector<int> before = refreshes(frame);
            const int entryBefore = frame.EntryPaintCount();
            // Posted from a worker thread, as every subsystem does.
            std::thread([&] { platform::postMessage(platform::WM_APP, c.code); }).join();
            settle(100);
            const std::vector<int> after = refreshes(frame);
            entryPainted = frame.EntryPaintCount() != entryBefore;
            measured = !own.mayHaveFallenIn();
            refreshed.clear();
            for (int i = 0; i < QX_WND_COUNT; ++i)
                if (after[size_t(i)] != before[size_t(i)] && frame.ExistingChildWindow(i)->isVisible())
                    refreshed.insert(i);
        }
        ASSERT_TRUE(measured) << std::hex << c.code << ": every measurement met the Rate window's own refresh";
        EXPECT_EQ(refreshed, c.refreshed) << std::hex << c.code;
        EXPECT_EQ(entryPainted, c.entry) << std::hex << c.code;
    }

    // A picture of one window, for the eye.
    frame.GetChildWindow(QX_WND_SUMMARY)->SetTitleColor(5);
    settle(50);
    const QPixmap picture = frame.GetChildWindow(QX_WND_SUMMARY)->grab();
    EXPECT_TRUE(picture.save(QStringLiteral("summary_window.png")));
    EXPECT_EQ(picture.toImage().pixelColor(4, 3), QColor(255, 255, 0)); // first caption row of the light gradient
}

// The first log on a screen of at least 1400 x 900 (ctest gives the offscreen platform such
// screens): the frame takes most of the screen's free area, and no default window covers
// the entry line's caption row, runs out of the frame or covers another shown window. A
// window the user placed (user: its position in the settings) keeps its place.
struct FirstLayout : Frame, ::testing::WithParamInterface<const char*> {};

TEST_P(FirstLayout, DefaultWindowsLeaveTheEntryLineAndEachOtherClear)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (area.width() < 1400 || area.height() < 900)
        GTEST_SKIP() << "registered again on 1400 x 900 and 1920 x 1080 screens";
    const std::string placed = GetParam();
    if (!placed.empty())
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", "[Position]\r\nClock=" + placed + "\r\n");
    auto window = start();
    qxui::CQxFrame& frame = *window;
    settle(150);
    EXPECT_TRUE(area.contains(frame.geometry()));
    EXPECT_GE(frame.width(), area.width() * 8 / 10);
    EXPECT_GE(frame.height(), area.height() * 8 / 10);
    open(frame);
    ASSERT_TRUE(frame.IsLogOpen());
    settle(300);
    const QWidget* entry = frame.EntryWindow();
    const int captions = ENTRY_captionRowTop(frame.EntryMetrics(), entry->height(), frame.GetVisibleLogLines());
    EXPECT_GT(captions, entry->height() / 2);
    std::vector<std::pair<int, QRect>> shown;
    for (int index : visible(frame))
        shown.emplace_back(index, frame.ExistingChildWindow(index)->geometry());
    EXPECT_EQ(shown.size(), 5u);
    auto text = [](const QRect& r) {
        return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
               std::to_string(r.y());
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& [index, r] = shown[i];
        EXPECT_TRUE(QRect(0, 0, entry->width(), captions).contains(r))
            << index << " " << text(r) << " outside " << entry->width() << "x" << captions;
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(r.intersects(shown[j].second))
                << index << " " << text(r) << " covers " << shown[j].first << " " << text(shown[j].second);
    }
    if (!placed.empty()) {
        int color = 0;
        const childwnd::Rect clock = childwnd::parsePosition(placed, color);
        EXPECT_EQ(frame.ExistingChildWindow(QX_WND_CLOCK)->pos(), QPoint(clock.left, clock.top));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstLayout, ::testing::Values("", "0120 0330 0143 0735 0"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? "ClockPlaced" : "NothingPlaced");
                         });

TEST_F(Frame, ASecondProgramOnTheSameLogIsRefused)
{
    auto firstWindow = start();
    qxui::CQxFrame& first = *firstWindow;
    open(first);
    ASSERT_TRUE(first.IsLogOpen());
    auto secondWindow = start();
    qxui::CQxFrame& second = *secondWindow;
    second.SetLastLog(log);
    EXPECT_EQ(second.OpenAndStartLog(1, 0), 1);
    EXPECT_FALSE(second.IsLogOpen());
    EXPECT_EQ(second.GetChildWindow(0), nullptr);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text, "cq ww.qx4 is already used by another instance of Quoxtera!");
}

TEST_F(Frame, ReopeningALogBringsBackTheWindowsThatWereOpenInTheirOrder)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    open(frame);
    ASSERT_TRUE(frame.IsLogOpen());
    EXPECT_TRUE(frame.ToggleChildWindow(QX_WND_CHECKPARTIAL) == false);  // hides it
    EXPECT_FALSE(frame.ToggleChildWindow(QX_WND_GAB));                   // shows it
    frame.GetChildWindow(QX_WND_GAB)->move(40, 60);
    ASSERT_TRUE(frame.CloseLog());
    EXPECT_EQ(frame.GetChildWindow(QX_WND_GAB), nullptr);
    EXPECT_TRUE(frame.ToggleChildWindow(QX_WND_GAB)); // no window: nothing to toggle
    EXPECT_EQ(frame.windowTitle(), "QX");

    frame.SetLastLog(log);
    ASSERT_EQ(frame.OpenAndStartLog(1, 0), 0);
    settle(150);
    EXPECT_EQ(visible(frame), (std::set<int>{0, 4, 5, 6, 7}));
    EXPECT_EQ(frame.GetChildWindow(QX_WND_GAB)->pos(), QPoint(40, 60));
    EXPECT_EQ(APP_readSetting("Position", "Gab", ""), "0060 0040 0330 0540 0");

    // The Windows menu ticks what is shown; "Close all windows" hides everything.
    frame.UpdateWindowsMenu();
    for (QAction* a : frame.WindowsMenu()->actions()) {
        if (a->data().isValid() && a->data().toInt() >= 0) {
            EXPECT_EQ(a->isChecked(), visible(frame).count(a->data().toInt()) == 1) << a->text().toStdString();
        }
    }
    for (QAction* a : frame.WindowsMenu()->actions())
        if (a->text() == "Close all windows")
            a->trigger();
    EXPECT_TRUE(visible(frame).empty());
    EXPECT_NE(frame.GetChildWindow(QX_WND_SUMMARY), nullptr);
}

// The layout reaches the log file as it changes, not only at a clean close: the file as
// a crash would leave it (the program still running) holds the default windows of the
// first start, then a window moved and one shown since, each where it is on the screen.
TEST_F(Frame, TheLayoutIsInTheFileBeforeTheLogCloses)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    open(frame);
    ASSERT_TRUE(frame.IsLogOpen());
    ASSERT_EQ(visible(frame), (std::set<int>{0, 2, 4, 5, 6}));
    const std::function<void()> changes[] = {
        [] {},
        [&frame] {
            frame.GetChildWindow(QX_WND_RATE)->move(70, 90);
            frame.ToggleChildWindow(QX_WND_GAB);
        },
    };
    for (const auto& change : changes) {
        change();
        settle(1200);
        const std::string bytes = qxtest::readFile(log);
        ASSERT_GE(bytes.size(), sizeof(tagLOG_HEADER));
        tagLOG_HEADER onDisk;
        std::memcpy(&onDisk, bytes.data(), sizeof onDisk);
        std::set<int> ordered;
        for (int index = 0; index < QX_WND_COUNT; ++index) {
            const tagLOG_WINDOW_SLOT& slot = onDisk.aWindowSlots[index];
            if (slot.nOrder > 0)
                ordered.insert(index);
            if (CChildWnd* w = frame.ExistingChildWindow(index); w && w->isVisible()) {
                childwnd::Rect r;
                int color = 0;
                w->GetPlacement(r, color);
                EXPECT_EQ((std::vector<int>{slot.nLeft, slot.nTop, slot.nRight, slot.nBottom}),
                          (std::vector<int>{r.left, r.top, r.right, r.bottom}))
                    << index;
            }
        }
        EXPECT_EQ(ordered, visible(frame));
    }
}

TEST_F(Frame, ClearingTheLogKeepsItsHeader)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    open(frame);
    ASSERT_TRUE(frame.IsLogOpen());
    // Some bytes after the header stand for logged QSOs.
    frame.CloseLog();
    qxtest::writeFile(log, qxtest::readFile(log) + std::string(544 * 2, 'Q'));
    qxtest::writeFile(log + ".qtc", std::string(112 * 10, 'Q'));
    const std::string header = qxtest::readFile(log).substr(0, LOG_HEADER_SIZE);
    frame.SetLastLog(log);
    ASSERT_EQ(frame.OpenAndStartLog(1, 0), 0);
    platform::postMessage(QXM_CLEAR_LOG_NOW);
    settle(150);
    EXPECT_TRUE(frame.IsLogOpen());
    const std::string after = qxtest::readFile(log);
    EXPECT_EQ(after.size(), size_t(LOG_HEADER_SIZE));
    // Its QTC lines are gone with the QSOs: the reopened log starts an empty QTC file.
    EXPECT_TRUE(std::filesystem::exists(log + ".qtc"));
    EXPECT_EQ(qxtest::readFile(log + ".qtc"), "");
}

TEST_F(Frame, RebootIsAskedOfTheSystemAndARefusalIsReported)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    int asked = 0;
    frame.requestReboot = [&] {
        ++asked;
        return false;
    };
    platform::postMessage(QXM_REBOOT);
    settle(50);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("cannot be restarted"), std::string::npos);
}

namespace {
// The peak resident size since the last resetPeak() (VmHWM), in kB.
long peakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
} // namespace

// A damaged qx.ini or log header cannot make the program allocate by its values: every
// window's stored placement and font size and every setting hold the same huge, negative
// or empty-extent numbers, all windows stored as open. The windows open at sizes the
// desktop can show, and the process's memory stays near that of a start with every window
// open at a sane size (such values took it past 600 MB, one window's pixels at a time). The
// bound is relative to that start in the same process, so that a build whose allocations
// cost more (a sanitizer's) is held to the same promise.
TEST_F(Frame, MalformedStoredSizesOpenSaneWindowsInBoundedMemory)
{
    // The growth of the peak resident size over one start with this qx.ini and these window
    // slots, every stored window shown; in kB.
    const auto peakOfAStart = [&](const std::string& ini, const std::function<tagLOG_WINDOW_SLOT(int)>& slot) {
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", ini);
        tagLOG_HEADER header = cqwwHeader();
        for (int i = 0; i < QX_WND_COUNT; ++i)
            header.aWindowSlots[i] = slot(i);
        LOG_saveHeader(&header, log.c_str());
        resetPeak();
        const long before = peakKb();
        {
            auto window = start();
            qxui::CQxFrame& frame = *window;
            open(frame);
            EXPECT_TRUE(frame.IsLogOpen());
            const QSize desktop = frame.screen()->availableVirtualGeometry().size();
            const int most = std::max({desktop.width(), desktop.height(), 4096});
            int shown = 0;
            for (int i = 0; i < QX_WND_COUNT; ++i) {
                const QWidget* w = frame.ExistingChildWindow(i);
                if (!w || !w->isVisible())
                    continue;
                ++shown;
                EXPECT_GT(w->width(), 0) << i;
                EXPECT_GT(w->height(), 0) << i;
                EXPECT_LE(w->width(), most) << i;
                EXPECT_LE(w->height(), most) << i;
                EXPECT_LE(std::abs(w->x()), most) << i;
                EXPECT_LE(std::abs(w->y()), most) << i;
            }
            EXPECT_GE(shown, 20);
            frame.CloseLog();
        }
        return peakKb() - before;
    };
    // The main window shown as usual, so that every window in it paints.
    const std::string mainWindow = "[Position]\nMainQX=0 0 700 900 0 0\n";
    const auto saneStart = [&] {
        return peakOfAStart("[DataFiles]\nCtyFile=0\n" + mainWindow, [](int i) {
            return tagLOG_WINDOW_SLOT{0, 200, 0, 300, i + 1};
        });
    };
    saneStart(); // the first start in the process also pays what every later one finds made
    const long sane = saneStart();

    const char* values[] = {"2147483647", "-1", "99999999", "-2147483648"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        const std::string v = value;
        const std::string many = v + " " + v + " " + v + " " + v + " " + v + " " + v;
        std::string ini = "[DataFiles]\nCtyFile=0\n[Options]\nFont=" + many + "\n";
        std::string positions = mainWindow, fonts = "[FontSize]\n", colors = "[Color]\n";
        for (int i = 0; i < QX_WND_COUNT; ++i) {
            const std::string name = WNDTABLE_get(i)->settingsName;
            // A corner at the origin and the other far out, and the other way round.
            positions += name + "=" + (i % 2 ? "0 0 " + v + " " + v : v + " " + v + " 0 0") + " " + v + "\n";
            fonts += name + "=" + many + "\n";
            colors += name + "=" + many + "\n";
            ini += "[" + name + "]\n";
            for (const char* key : {"Size", "Scale", "Display", "Options", "Tab", "Init", "VerticalScale"})
                ini += std::string(key) + "=" + many + "\n";
        }
        const auto n = int32_t(std::strtol(value, nullptr, 10));
        const long grown = peakOfAStart(ini + positions + fonts + colors, [n](int i) {
            return i % 2 ? tagLOG_WINDOW_SLOT{0, n, 0, n, i + 1} : tagLOG_WINDOW_SLOT{n, 0, n, 0, i + 1};
        });
        // Windows at the largest sizes a desktop shows cost some tens of MB more than at sane ones.
        EXPECT_LT(grown, 2 * sane + 64 * 1024) << "a sane start grew the peak by " << sane << " kB";
    }
}

// A menu title underlines a letter only where Alt and that letter open its menu, and every
// other Alt+letter reaches the entry line: without a log the menus open from the keyboard
// (Alt+H is the manual's), beside a log every Alt+letter is the entry line's hot key and no
// title takes one. Each key is typed in the entry line as an operator would; what reaches
// the entry line is caught there, so the test sees who gets a key, not what it does.
TEST_F(Frame, MenuTitlesUnderlineOnlyLettersThatOpenThemAndTakeNoEntryKey)
{
    struct Catcher : QObject {
        std::set<int> letters;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
                return false;
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (e->type() == QEvent::KeyPress && key >= Qt::Key_A && key <= Qt::Key_Z)
                letters.insert(key);
            return true;
        }
    } catcher;
    auto window = start();
    qxui::CQxFrame& frame = *window;
    auto* entry = reinterpret_cast<QWidget*>(frame.EntryWindow());
    entry->installEventFilter(&catcher);
    std::vector<std::string> faults;
    // The titles that underline a letter, by their shown text.
    auto sweep = [&](const std::string& when) {
        frame.activateWindow();
        if (!qxtest::waitFor([&] { return frame.isActiveWindow(); }))
            faults.push_back(when + ": the main window is not active");
        std::set<std::string> underlined;
        std::set<int> menuLetters;
        for (QAction* title : frame.menuBar()->actions()) {
            if (!title->isVisible() || !title->menu())
                continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(title->text());
            if (mnemonic.isEmpty())
                continue;
            const std::string name = qxtest::shownText(title).toStdString();
            underlined.insert(name);
            menuLetters.insert(mnemonic[0].key());
            frame.activateWindow();
            entry->setFocus();
            catcher.letters.clear();
            QTest::keyClick(entry, mnemonic[0].key(), mnemonic[0].keyboardModifiers());
            if (!qxtest::waitFor([&] { return title->menu()->isVisible(); }))
                faults.push_back(when + ": \"" + name + "\" does not open on " + mnemonic.toString().toStdString());
            if (!catcher.letters.empty())
                faults.push_back(when + ": " + mnemonic.toString().toStdString() + " reaches the entry line too");
            title->menu()->hide();
            frame.menuBar()->setActiveAction(nullptr);
        }
        for (int letter = Qt::Key_A; letter <= Qt::Key_Z; ++letter) {
            if (menuLetters.count(letter))
                continue;
            frame.activateWindow();
            entry->setFocus();
            catcher.letters.clear();
            QTest::keyClick(entry, Qt::Key(letter), Qt::AltModifier);
            const std::string key = "Alt+" + std::string(1, char('A' + letter - Qt::Key_A));
            if (!catcher.letters.count(letter))
                faults.push_back(when + ": " + key + " does not reach the entry line");
            if (QWidget* popup = QApplication::activePopupWidget()) {
                faults.push_back(when + ": " + key + " opens a menu");
                popup->hide();
            }
        }
        return underlined;
    };
    EXPECT_EQ(sweep("without a log"), (std::set<std::string>{"File", "Options"}));
    frame.SetLastLog(log);
    platform::postMessage(QXM_START_LOG);
    ASSERT_TRUE(qxtest::waitFor([&] { return frame.IsLogOpen(); }, 10000));
    EXPECT_EQ(sweep("with a log"), std::set<std::string>{});
    frame.CloseLog();
    ASSERT_FALSE(frame.IsLogOpen());
    EXPECT_EQ(sweep("after the log is closed"), (std::set<std::string>{"File", "Options"}));
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
}

// A refresh repaints what changed in a window, not the window: with the first layout's
// windows shown, a rig's frequency moving within the band repaints nothing of Summary and
// Rate (its off-time bar, redrawn by its own timer, left out), and a move to another band repaints only the band rows of Summary whose look changed.
TEST_F(Frame, ARefreshRepaintsOnlyWhatChangedInAWindow)
{
    struct Painted : QObject {
        std::map<QObject*, long long> pixels;
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                    pixels[watched] += static_cast<long long>(r.width()) * r.height();
            return false;
        }
    } painted;
    auto window = start();
    qxui::CQxFrame& frame = *window;
    frame.SetLastLog(log);
    platform::postMessage(QXM_START_LOG);
    ASSERT_TRUE(qxtest::waitFor([&] { return frame.IsLogOpen() && !SCP_isLoading(); }, 10000));
    CChildWnd* summary = frame.ExistingChildWindow(QX_WND_SUMMARY);
    CChildWnd* rate = frame.ExistingChildWindow(QX_WND_RATE);
    ASSERT_TRUE(summary && summary->isVisible());
    ASSERT_TRUE(rate && rate->isVisible());
    // Without the off-time bar, which its own timer redraws every second.
    static_cast<CRateWnd*>(rate)->OnCommand(CRateWnd::CMD_OFFTIME_TIMER);
    summary->installEventFilter(&painted);
    rate->installEventFilter(&painted);
    // The refresh run as the main window's queue runs it, then the repaints it asked for
    // (an update is a posted request, and the paint another): nothing waits on the clock.
    auto moveTo = [&](uint32_t frequency) {
        LOG_changeEntryFrequency(0, frequency, -1);
        platform::postMessage(platform::WM_APP, QX_REFRESH_FREQUENT);
        frame.DrainPostedMessages();
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    };
    moveTo(140250); // the pictures the next refreshes compare with
    painted.pixels.clear();
    for (uint32_t step = 1; step <= 5; ++step)
        moveTo(140250 + step * 10);
    EXPECT_EQ(painted.pixels[summary], 0);
    EXPECT_EQ(painted.pixels[rate], 0);
    painted.pixels.clear();
    moveTo(70250);
    const long long area = static_cast<long long>(summary->width()) * summary->height();
    EXPECT_GT(painted.pixels[summary], 0) << "the band's row is highlighted";
    EXPECT_LT(painted.pixels[summary], area / 3);
}

// A command id is the one road to what it does: a Windows menu item whose id an item of
// another menu carries too would run the other's command (the later registration replaces
// the earlier). With a log open, each item of the window table's menu is the only item of
// the menu bar with its id.
TEST_F(Frame, EveryWindowsMenuItemCarriesACommandIdNoOtherItemHas)
{
    auto window = start();
    qxui::CQxFrame& frame = *window;
    open(frame);
    ASSERT_TRUE(qxtest::waitFor([&] { return frame.IsLogOpen(); })) << "the log never opened";
    std::map<QString, QStringList> itemsOf; // "cmdNNNNN" -> the items' texts
    std::function<void(QMenu*)> collect = [&](QMenu* menu) {
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            if (a->menu())
                collect(a->menu());
            else if (a->objectName().startsWith(QStringLiteral("cmd")))
                itemsOf[a->objectName()].push_back(qxtest::shownText(a));
        }
    };
    for (QAction* top : frame.menuBar()->actions())
        if (top->menu())
            collect(top->menu());
    for (const tagWINDOWS_MENU_ITEM& item : WNDTABLE_windowsMenu()) {
        if (!item.text)
            continue;
        const QStringList& texts = itemsOf[QStringLiteral("cmd%1").arg(item.id)];
        EXPECT_EQ(texts.size(), 1) << item.text << " (" << item.id << ") is carried by "
                                   << texts.join(QStringLiteral(", ")).toStdString();
    }
}
