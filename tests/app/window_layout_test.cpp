// Every information window of the Windows menu and every window and dialog the menus and
// the text commands open, on a 1400 x 900 screen at scale 1 and again at scale 2 (ctest
// registers both; on any other screen the test is skipped): no text cut or elided, no
// widget out of its window, no caption too long for its title bar, no window left where the
// window manager drops it, every dialog centred over the window it came from (not in the
// screen's corner), and the RTTY window and band map of radio 1 a station opens beside the
// first log's windows clear of them and of each other. A PNG of each window is left beside
// the test for a look (uitest_layout_<menu item or command>[_2x].png).
#include "app/ui/main_frame.h"
#include "layout_check.h"
#include "log/entry/text_commands.h"
#include "log/file/log_file.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "menu_sweep.h"
#include "output/output_prompts.h"
#include "platform/message_box.h"
#include "radio/ui/radio_wnd.h"
#include "station/entry_state.h"
#include "test_support.h"
#include "test_support_log.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;
using qxtest::waitFor;

std::string slug(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += char(std::tolower(static_cast<unsigned char>(c)));
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return out;
}

// The faults of a window, named by where it came from, and its picture.
void look(QWidget* window, const std::string& where, std::vector<std::string>& faults)
{
    for (const std::string& f : qxtest::layoutFaults(window))
        faults.push_back(where + " [" + window->windowTitle().toStdString() + "] " + f);
    const char* scale = window->devicePixelRatioF() > 1.5 ? "_2x" : "";
    window->grab().save(QString::fromStdString("uitest_layout_" + slug(where) + scale + ".png"));
}

// Units that must stand right after their own field: the label is to the field's right
// on its row, with no other field between them.
struct Unit {
    const char* dialog;
    const char* label;
    const char* field;
};
constexpr Unit kUnits[] = {
    {"Intelligent Quick QSL", "seconds", "edit1478"},
    {"Intelligent Quick QSL", "QSO", "edit1480"},
};

void checkUnits(QWidget* window, const std::string& where, std::vector<std::string>& faults)
{
    for (const Unit& u : kUnits) {
        if (!window->windowTitle().startsWith(QLatin1String(u.dialog)))
            continue;
        QLabel* label = nullptr;
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->text() == QLatin1String(u.label))
                label = l;
        auto* field = window->findChild<QWidget*>(QLatin1String(u.field));
        if (!label || !field) {
            faults.push_back(where + ": no \"" + u.label + "\" or " + u.field);
            continue;
        }
        const QRect l = label->geometry(), f = field->geometry();
        bool between = false;
        for (QLineEdit* other : window->findChildren<QLineEdit*>())
            if (other != field && other->isVisible() && other->geometry().left() >= f.right() &&
                other->geometry().right() <= l.left() && other->geometry().intersects(QRect(f.right(), l.top(), l.left() - f.right(), l.height())))
                between = true;
        if (l.left() < f.right() || between || l.bottom() < f.top() || l.top() > f.bottom())
            faults.push_back(where + ": \"" + u.label + "\" does not follow " + u.field);
    }
}

class LayoutSweep : public qxtest::DialogSweep {
public:
    std::vector<std::string> faults;
    int examined = 0;

private:
    void examine(QWidget* window) override
    {
        ++examined;
        // A box the program shows over a dialog is the platform's, sized by Qt.
        if (window->inherits("QMessageBox"))
            return;
        look(window, item(), faults);
        checkUnits(window, item(), faults);
        if (qobject_cast<QDialog*>(window))
            if (const std::string off = qxtest::centringFault(window); !off.empty())
                faults.push_back(item() + " [" + window->windowTitle().toStdString() + "] " + off);
    }
};

QAction* windowsItem(qxui::CQxFrame& frame, int index)
{
    for (QAction* a : frame.WindowsMenu()->actions())
        if (a->data().isValid() && a->data().toInt() == index)
            return a;
    return nullptr;
}

struct WindowLayout : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/", log = dir.path() + "contest/CQWW.qx4";

    void SetUp() override
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        if (area.width() != 1400 || area.height() != 900)
            GTEST_SKIP() << "registered again on a 1400 x 900 screen at scale 1 and 2";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        fs::create_directories(dir.path() + "contest");
        qxtest::writeFile(log, lifecycle::cqwwLog(lifecycle::cqwwQsos(20)));
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    std::unique_ptr<qxui::CQxFrame> start()
    {
        auto frame = qxtest::startQx(root, {QString::fromStdString(log)});
        if (frame)
            waitFor([&] { return frame->IsLogOpen(); });
        qxtest::settle(300);
        return frame;
    }
};

} // namespace

// A station's first log opens the default windows; the RTTY windows and the band maps of
// both radios are opened then from the Windows menu, one after the other. Radio 1's two
// open clear of every window already shown (the test once looked only at how much of the
// RTTY window radio 1's band map hid, and let a third of it go). The band maps show the
// scale of the entry's frequency with no label under the VFO readout.
TEST_F(WindowLayout, TheRttyWindowsAndBandMapsOpenClearOfTheFirstLogsWindowsAndShowTheirButtonsWhole)
{
    log = dir.path() + "contest/first.qx4";
    qxtest::writeLogHeader(log, [](tagLOG_HEADER& header) { header.byCreateDefaultWindows = 1; });
    auto window = start();
    ASSERT_TRUE(window && window->IsLogOpen());
    qxui::CQxFrame& frame = *window;
    auto shown = [&frame] {
        std::vector<QWidget*> windows;
        for (int index = 0; index < QX_WND_COUNT; ++index)
            if (CChildWnd* w = frame.ExistingChildWindow(index); w && w->isVisible())
                windows.push_back(w);
        return windows;
    };
    ASSERT_GE(shown().size(), 4u);
    auto* entry = reinterpret_cast<QWidget*>(frame.EntryWindow());
    QTest::keyClicks(entry, QStringLiteral("14025"));
    QTest::keyClick(entry, Qt::Key_Return);
    qxtest::settle(100);
    std::vector<std::string> faults;
    for (int index : {int(QX_WND_RTTY1), int(QX_WND_RADIO1), int(QX_WND_RTTY2), int(QX_WND_RADIO2)}) {
        QAction* item = windowsItem(frame, index);
        ASSERT_TRUE(item) << index;
        item->trigger();
        qxtest::settle(200);
        CChildWnd* w = frame.ExistingChildWindow(index);
        ASSERT_TRUE(w && w->isVisible()) << item->text().toStdString();
        look(w, "windows_" + item->text().toStdString(), faults);
        if (!w->parentWidget()->rect().contains(w->geometry()))
            faults.push_back(w->windowTitle().toStdString() + " runs out of the main window");
        // Radio 2's windows find no free room left on this screen: they go where they hide
        // the least.
        if (index == QX_WND_RTTY1 || index == QX_WND_RADIO1)
            for (const std::string& o : qxtest::overlaps(shown()))
                faults.push_back("with " + w->windowTitle().toStdString() + " opened: " + o);
        if (auto* radio = dynamic_cast<CRadioWnd*>(w)) {
            radio->repaint();
            if (radio->ScaleLabels().empty())
                faults.push_back(w->windowTitle().toStdString() + ": no scale label");
            for (const QRect& label : radio->ScaleLabels())
                if (label.top() < radio->Readout().areaBottom)
                    faults.push_back(w->windowTitle().toStdString() + ": a scale label at " + std::to_string(label.top()) +
                                     " under the readout down to " + std::to_string(radio->Readout().areaBottom));
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << qxtest::listed(faults);
}

TEST_F(WindowLayout, EveryWindowAndDialogOfTheMenusShowsItsTextsWhole)
{
    auto window = start();
    ASSERT_TRUE(window && window->IsLogOpen());
    qxui::CQxFrame& frame = *window;

    std::vector<std::string> faults;
    int windows = 0;
    // The information windows one at a time, each hidden again before the next.
    for (QAction* item : frame.WindowsMenu()->actions()) {
        if (!item->data().isValid() || item->data().toInt() < 0)
            continue;
        const int index = item->data().toInt();
        CChildWnd* before = frame.ExistingChildWindow(index);
        const bool wasShown = before && before->isVisible();
        if (!wasShown)
            item->trigger();
        qxtest::settle(100);
        CChildWnd* w = frame.ExistingChildWindow(index);
        if (!w || !w->isVisible())
            continue;
        ++windows;
        look(w, "windows_" + item->text().section(QLatin1Char('\t'), 0, 0).toStdString(), faults);
        if (!wasShown)
            item->trigger();
    }

    LayoutSweep sweep;
    const std::vector<qxtest::MenuItem> items = qxtest::windowItems(frame.menuBar());
    for (const qxtest::MenuItem& item : items)
        if (frame.isVisible())
            sweep.run(item);
    faults.insert(faults.end(), sweep.faults.begin(), sweep.faults.end());
    window.reset();

    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << qxtest::listed(faults);
    EXPECT_TRUE(sweep.stuck.empty()) << "dialogs that did not close:" << qxtest::listed(sweep.stuck);
    EXPECT_GT(windows, 25);
    EXPECT_GT(sweep.dialogs.size(), 40u);
    std::printf("%d windows, %zu dialogs\n", windows, sweep.dialogs.size());
}

// The text commands that open a window or a dialog, each typed on the new QSO line and sent
// with Enter as an operator does. Left out: those that close the log or the program, empty
// the log, restart the computer, or reach a server outside this machine (CHECKUPDATE,
// UPDATEFCC); KEYB, which has no dialog with a single keyboard layout (it says so); REMOTE,
// which has none without a second station on the network; and HELP, whose manual window the
// help tests look at, where the manual lies beside the program.
constexpr const char* kWindowCommands[] = {
    "OPEN",     "NEW",        "WRITELOG", "ARCHIVE",  "RPTDELAY",  "QUICKQSL",     "DEFINEKEYS", "SCRIPTS",
    "TIMER",    "TIMER/1H30", "TIMER/1M", "TIMER/2M", "NOTES",    "CWWEIGHT", "MESSAGES",  "VARIABLES",    "LOADMSGS",   "LOGIN",
    "ABOUT",    "WWV",        "WCY",      "SETUP",    "WKSETUP",   "EZSETUP",      "MKSETUP",    "OTSETUP",
    "RTTYSETUP", "OFFSETSSETUP", "MP3SETUP", "CTYFILE", "MASTERFILE", "EXCHDB",    "CONVERTMP3", "SPLIT",
    "PASSFREQ", "WIZZ",
};

// Every window and dialog a text command opens, the information windows it shows included,
// one command at a time; a multi-operator log, where LOGIN opens its dialog.
TEST_F(WindowLayout, EveryWindowAndDialogOfTheTextCommandsShowsItsTextsWhole)
{
    log = dir.path() + "contest/multi.qx4";
    qxtest::writeLogHeader(log, [](tagLOG_HEADER& header) { header.nCategoryId = 3; });
    // Notes of another log beside it, for NOTES to show once told to review them anyway.
    qxtest::writeFile(dir.path() + "contest/multi.not", qxtest::readFile(QX_TEST_DATA "/notes/edge_lines.not"));
    auto window = start();
    ASSERT_TRUE(window && window->IsLogOpen());
    qxui::CQxFrame& frame = *window;
    auto* entry = reinterpret_cast<QWidget*>(frame.EntryWindow());
    auto shownWindows = [&frame] {
        std::set<int> shown;
        for (int index = 0; index < QX_WND_COUNT; ++index)
            if (CChildWnd* w = frame.ExistingChildWindow(index); w && w->isVisible())
                shown.insert(index);
        return shown;
    };

    std::vector<std::string> faults;
    LayoutSweep sweep;
    for (const char* word : kWindowCommands) {
        if (!frame.isVisible())
            break;
        const std::string where = std::string("text command ") + word;
        const std::set<int> before = shownWindows();
        const int examined = sweep.examined;
        sweep.run(where, [&] {
            entry->activateWindow();
            QTest::keyClicks(entry, QString::fromLatin1(word));
            QTest::keyClick(entry, Qt::Key_Return);
        });
        qxtest::settle(100);
        bool opened = sweep.examined > examined;
        for (int index : shownWindows())
            if (!before.count(index)) {
                CChildWnd* w = frame.ExistingChildWindow(index);
                look(w, where, faults);
                frame.ShowChildWindow(index, SW_HIDE, false);
                opened = true;
            }
        if (!opened)
            faults.push_back(where + ": no window came up");
        if (const char* typed = LOG_getEntryQso(-1)->szLoggedCall; *typed) {
            faults.push_back(where + ": not taken as a command (" + LOG_getTextCommandRefusal() + ")");
            for (size_t i = std::strlen(typed); i > 0; --i)
                QTest::keyClick(entry, Qt::Key_Backspace);
        }
    }
    window.reset();

    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << qxtest::listed(faults);
    EXPECT_TRUE(sweep.stuck.empty()) << "dialogs that did not close:" << qxtest::listed(sweep.stuck);
    std::printf("%zu text commands, %zu windows and dialogs\n", std::size(kWindowCommands), sweep.dialogs.size());
}

// The prompts the log outputs ask through (a Cabrillo log's section, here): the caption whole.
TEST_F(WindowLayout, AnOutputPromptIsAsWideAsItsCaption)
{
    auto window = start();
    ASSERT_TRUE(window && window->IsLogOpen());
    std::vector<std::string> faults;
    qxtest::onModal<QDialog>([&](QDialog* prompt) {
        look(prompt, "prompt_arrl_section", faults);
        prompt->reject();
    });
    std::string section = "ENY";
    EXPECT_FALSE(MAKELOG_askText("ARRL/RAC section", "Enter your ARRL/RAC section:", section));
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << qxtest::listed(faults);
}

// The Test button's answer, an address that does not wrap and a reason, shown whole.
TEST_F(WindowLayout, TheDownloadServersTestAnswerIsShownWhole)
{
    auto window = start();
    ASSERT_TRUE(window && window->IsLogOpen());
    QAction* servers = nullptr;
    for (const qxtest::MenuItem& item : qxtest::windowItems(window->menuBar()))
        if (item.path.size() >= 19 && item.path.compare(item.path.size() - 19, 19, "Download servers...") == 0)
            servers = item.action;
    ASSERT_TRUE(servers);
    std::vector<std::string> faults;
    bool answered = false;
    qxtest::onModal<QDialog>([&](QDialog* dialog) {
        auto* address = dialog->findChild<QLineEdit*>(QStringLiteral("server0"));
        auto* test = dialog->findChild<QPushButton*>(QStringLiteral("test0"));
        auto* result = dialog->findChild<QLabel*>(QStringLiteral("result0"));
        if (address && test && result) {
            // A closed loopback port: the answer comes at once.
            address->setText(QStringLiteral("http://127.0.0.1:9/a/rather/long/path/to/the/country/files/folder"));
            test->click();
            qxtest::settle(100);
            answered = result->text().startsWith(QStringLiteral("No answer from "));
            look(dialog, "download_servers_test", faults);
        }
        dialog->reject();
    });
    servers->trigger();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << qxtest::listed(faults);
}

namespace {

// The buttons that end a dialog: what must never be out of sight.
bool closesTheDialog(const QWidget* w)
{
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (!button)
        return false;
    const QString text = qxtest::shownText(button->text()).trimmed();
    return text == QLatin1String("OK") || text == QLatin1String("Cancel") || text == QLatin1String("Close");
}

// A widget that belongs to a control rather than being one (a spin box's line edit, a
// list's header, a tab bar's scroll buttons).
bool partOfAControl(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTextEdit*>(p) ||
            qobject_cast<const QPlainTextEdit*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

// The controls of a window that the operator cannot reach on the screen: each must stand
// whole inside the screen's free area and inside every parent it is drawn in, except in a
// scrolling area, which must itself be whole on the screen and scrolls to them; the buttons
// that close the dialog must be in sight without scrolling. The window's title bar must be
// on the screen too (where no window manager frames it, a line's height is kept for it).
// Each page of a tab widget is looked at in turn. OK, Cancel and Close come first.
std::vector<std::string> outOfReach(QWidget* window)
{
    std::vector<std::string> closing, others;
    const QScreen* screen = window->screen();
    if (!screen)
        return {"no screen"};
    const QRect area = screen->availableGeometry();
    const int bar = window->frameGeometry() != window->geometry() ? 0 : QFontMetrics(QApplication::font()).height();
    const QRect frame = window->frameGeometry().adjusted(0, -bar, 0, 0);
    if (!area.contains(frame))
        others.push_back("the window with its title bar, " + std::to_string(frame.width()) + "x" +
                         std::to_string(frame.height()) + " at " + std::to_string(frame.x()) + "," +
                         std::to_string(frame.y()) + ", runs past the screen's " + std::to_string(area.width()) + "x" +
                         std::to_string(area.height()));
    auto look = [&](const std::string& page) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window) || w->isWindow() || partOfAControl(w, window))
                continue;
            if (!qobject_cast<QAbstractButton*>(w) && w->focusPolicy() == Qt::NoFocus)
                continue;
            // Where it is drawn: its rectangle cut by each parent's, up to the window or to
            // the viewport of a scrolling area it is scrolled in.
            QRect seen(w->mapTo(window, QPoint(0, 0)), w->size());
            const QAbstractScrollArea* scroller = nullptr;
            for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
                const QRect r(p->mapTo(window, QPoint(0, 0)), p->size());
                if (auto* sa = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); sa && sa->viewport() == p) {
                    scroller = sa;
                    break;
                }
                seen &= r;
            }
            const QRect whole(w->mapTo(window, QPoint(0, 0)), w->size());
            std::string name = qxtest::widgetName(w);
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                name += " \"" + qxtest::shownText(b->text()).toStdString() + "\"";
            name += page;
            std::vector<std::string>& list = closesTheDialog(w) ? closing : others;
            if (scroller) {
                const QRect viewport(scroller->viewport()->mapTo(window, QPoint(0, 0)), scroller->viewport()->size());
                if (closesTheDialog(w) && !viewport.contains(whole))
                    list.push_back(name + " scrolled out of sight");
                const QRect onScreen(scroller->viewport()->mapToGlobal(QPoint(0, 0)), scroller->viewport()->size());
                if (!area.contains(onScreen))
                    list.push_back(name + " in a scrolling area that runs past the screen");
                continue;
            }
            const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
            if (seen != whole)
                list.push_back(name + " cut by its parents");
            else if (!area.contains(global))
                list.push_back(name + " at " + std::to_string(global.x()) + "," + std::to_string(global.y()) +
                               " runs past the screen");
        }
    };
    look("");
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(window))
            continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == was || !tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            if (QLayout* layout = tabs->widget(i)->layout())
                layout->activate();
            look(" on the tab " + qxtest::shownText(tabs->tabText(i)).toStdString());
        }
        tabs->setCurrentIndex(was);
    }
    closing.insert(closing.end(), others.begin(), others.end());
    return closing;
}

class ReachSweep : public qxtest::DialogSweep {
public:
    std::vector<std::string> faults;
    int examined = 0;

private:
    void examine(QWidget* window) override
    {
        ++examined;
        for (const std::string& f : outOfReach(window))
            faults.push_back(item() + " [" + window->windowTitle().toStdString() + "] " + f);
        const char* scale = window->devicePixelRatioF() > 1.25 ? "_scaled" : "";
        window->grab().save(QString::fromStdString("uitest_reach_" + slug(item()) + "_" +
                                                   std::to_string(window->screen()->availableGeometry().width()) +
                                                   scale + ".png"));
    }
};

// The small screens of common scaled desktops, to the program: 1920 x 1080 at scale 2
// (960 x 540), 1366 x 768 at scale 1.5 (911 x 512) and 1400 x 900 at scale 2 (700 x 450).
struct SmallScreen : WindowLayout {
    void SetUp() override
    {
        const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
        if (area != QSize(960, 540) && area != QSize(911, 512) && area != QSize(910, 512) && area != QSize(700, 450))
            GTEST_SKIP() << "registered again on 960 x 540, 911 x 512 and 700 x 450 screens (scaled)";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        fs::create_directories(dir.path() + "contest");
        qxtest::writeFile(log, lifecycle::cqwwLog(lifecycle::cqwwQsos(20)));
    }
};

} // namespace

// Every dialog the menus open, on a log and without one: every control reachable on the
// screen, OK and Cancel in sight.
TEST_F(SmallScreen, EveryDialogOfTheMenusKeepsItsControlsOnTheScreen)
{
    ReachSweep sweep;
    size_t items = 0;
    for (const bool withLog : {true, false}) {
        auto window = withLog ? start() : qxtest::startQx(root, {QStringLiteral("-n")});
        ASSERT_TRUE(window);
        if (withLog) {
            ASSERT_TRUE(window->IsLogOpen());
        }
        const std::vector<qxtest::MenuItem> menuItems = qxtest::windowItems(window->menuBar());
        items += menuItems.size();
        for (const qxtest::MenuItem& item : menuItems)
            if (window->isVisible())
                sweep.run(item);
        window.reset();
    }
    EXPECT_TRUE(sweep.faults.empty()) << sweep.faults.size() << " out of reach:" << qxtest::listed(sweep.faults);
    EXPECT_TRUE(sweep.stuck.empty()) << "dialogs that did not close:" << qxtest::listed(sweep.stuck);
    EXPECT_GT(items, 60u);
    EXPECT_GT(sweep.dialogs.size(), 40u);
}

// Every dialog and window a text command opens, on a multi-operator log (LOGIN has its
// dialog there): the same.
TEST_F(SmallScreen, EveryDialogOfTheTextCommandsKeepsItsControlsOnTheScreen)
{
    log = dir.path() + "contest/multi.qx4";
    qxtest::writeLogHeader(log, [](tagLOG_HEADER& header) { header.nCategoryId = 3; });
    auto window = start();
    ASSERT_TRUE(window && window->IsLogOpen());
    auto* entry = reinterpret_cast<QWidget*>(window->EntryWindow());
    ReachSweep sweep;
    for (const char* word : kWindowCommands) {
        if (!window->isVisible())
            break;
        const int examined = sweep.examined;
        sweep.run(std::string("text command ") + word, [&] {
            entry->activateWindow();
            QTest::keyClicks(entry, QString::fromLatin1(word));
            QTest::keyClick(entry, Qt::Key_Return);
        });
        if (sweep.examined == examined && *LOG_getEntryQso(-1)->szLoggedCall) {
            sweep.faults.push_back(std::string(word) + ": not taken as a command (" + LOG_getTextCommandRefusal() + ")");
            for (size_t i = std::strlen(LOG_getEntryQso(-1)->szLoggedCall); i > 0; --i)
                QTest::keyClick(entry, Qt::Key_Backspace);
        }
    }
    window.reset();
    EXPECT_TRUE(sweep.faults.empty()) << sweep.faults.size() << " out of reach:" << qxtest::listed(sweep.faults);
    EXPECT_TRUE(sweep.stuck.empty()) << "dialogs that did not close:" << qxtest::listed(sweep.stuck);
    EXPECT_GT(sweep.dialogs.size(), 25u);
}
