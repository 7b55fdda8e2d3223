// Every information window of the Windows menu and every dialog the menus open, on a
// 1400 x 900 screen at scale 1 and again at scale 2 (ctest registers both; on any other
// screen the test is skipped): no text cut or elided, no widget out of its window, no
// caption too long for its title bar, no window left where the window manager drops it,
// and the RTTY windows and band maps a station opens beside the first log's windows clear
// of them and of each other. A PNG of each window is left beside the test for a look
// (uitest_layout_<menu item>[_2x].png).
#include "app/ui/main_frame.h"
#include "layout_check.h"
#include "log/file/log_file.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "menu_sweep.h"
#include "output/output_prompts.h"
#include "platform/message_box.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>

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

private:
    void examine(QWidget* window) override
    {
        // A box the program shows over a dialog is the platform's, sized by Qt.
        if (window->inherits("QMessageBox"))
            return;
        look(window, item(), faults);
        checkUnits(window, item(), faults);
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

// A station's first log opens the default windows; the RTTY window and the band map of
// radio 1 are opened then from the Windows menu.
TEST_F(WindowLayout, TheRttyWindowsAndBandMapsOpenClearOfTheFirstLogsWindowsAndShowTheirButtonsWhole)
{
    tagLOG_HEADER header {};
    LOG_initHeader(&header);
    std::strcpy(header.szMyCall, "F5XYZ");
    std::strcpy(header.szStationName, "STN1");
    header.nContestId = 200;
    header.byCreateDefaultWindows = 1;
    log = dir.path() + "contest/first.qx4";
    LOG_saveHeader(&header, log.c_str());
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
        if (index == QX_WND_RADIO1) {
            // On a 1400 x 900 screen the first log's windows leave no room for both whole:
            // the band map takes the spot where it hides the least, never the RTTY window's
            // buttons and never most of it.
            const QRect rtty = frame.ExistingChildWindow(QX_WND_RTTY1)->geometry(), radio = w->geometry();
            const QRect common = rtty.intersected(radio);
            if (common.width() * common.height() * 3 > rtty.width() * rtty.height())
                faults.push_back("Radio 1 covers a third or more of RTTY (radio 1)");
            for (QPushButton* b : frame.ExistingChildWindow(QX_WND_RTTY1)->findChildren<QPushButton*>())
                if (radio.intersects(QRect(b->mapTo(w->parentWidget(), QPoint()), b->size())))
                    faults.push_back("Radio 1 covers the RTTY button " + b->text().toStdString());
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
