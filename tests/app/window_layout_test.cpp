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

#include <QGuiApplication>
#include <QLabel>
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
    "TIMER",    "TIMER/1H30", "NOTES",    "CWWEIGHT", "MESSAGES",  "VARIABLES",    "LOADMSGS",   "LOGIN",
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
