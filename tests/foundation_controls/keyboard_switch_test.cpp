// KEYB and KEYB/xxx typed into the real main window on an X server of the test's own
// (Xvfb started with three layouts): the chooser lists the layouts in group order
// with the active one selected, switches the display's group, and OK on the current line
// changes nothing. Without an X display there are no layouts and nothing claims success.
#include "app/ui/main_frame.h"
#include "foundation/ui/keyboard_switch_dlg.h"
#include "log/entry/text_commands.h"
#include "log/file/log_file.h"
#include "platform/keyboard_layouts.h"
#include "test_support.h"
#include "ui_start.h"
#include "x_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

void settleFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The test's X server (x_server.h). With layouts given it starts with them as its XKB groups: its keymap comes from an XKB folder of the
// test's own whose rules give every keyboard those layouts (this Xvfb takes a keymap only
// at start, setxkbmap leaves it unchanged).
class TestXServer {
public:
    bool start(const std::string& folder, const char* groups = nullptr)
    {
        // The server does not reset (x_server.h): without that the group would go back to the
        // first each time the last client (this test's own look-ups) leaves.
        std::vector<std::string> arguments;
        if (groups) {
            const std::string xkb = "/usr/share/X11/xkb";
            std::filesystem::create_directories(folder + "rules");
            for (const char* part : {"compat", "geometry", "keycodes", "symbols", "types"})
                std::filesystem::create_directory_symlink(xkb + "/" + part, folder + part);
            // The rule for any model and layout: pc, then the given groups.
            std::string rules = qxtest::readFile(xkb + "/rules/evdev");
            const std::string anyLayout = "=\tpc+%l%(v)\n";
            const size_t at = rules.find(anyLayout);
            if (at == std::string::npos)
                return false;
            rules.replace(at, anyLayout.size(), std::string("=\tpc+") + groups + "\n");
            qxtest::writeFile(folder + "rules/evdev", rules);
            arguments.insert(arguments.end(), {"-xkbdir", folder});
        }
        return m_server.start("640x480x24", arguments);
    }
    const std::string& name() const { return m_server.display(); }

private:
    qxtest::XServer m_server;
};

// Runs the action on the chooser once it is open, from inside its modal loop.
void onChooser(std::function<void(CKeyboardSwitchDlg*)> action)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        CKeyboardSwitchDlg* chooser = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CKeyboardSwitchDlg*>(w); d && d->isVisible())
                chooser = d;
        if (!chooser && clock->elapsed() < 30000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!chooser)
            return;
        action(chooser);
        // A chooser the action left open would hold the test in its modal loop.
        if (chooser->isVisible()) {
            ADD_FAILURE() << "the chooser stayed open";
            chooser->reject();
        }
    });
    timer->start();
}

struct KeyboardSwitch : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string savedDisplay;
    bool hadDisplay = false;

    void SetUp() override
    {
        if (const char* d = std::getenv("DISPLAY")) {
            hadDisplay = true;
            savedDisplay = d;
        }
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
        if (hadDisplay)
            setenv("DISPLAY", savedDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    // The program started on a CQ WW CW log named on its command line.
    void startOnLog()
    {
        const std::string root = dir.path() + "root/";
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        const std::string log = dir.file("cqww.qx4");
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        header.nContestId = 200; // CQ WW DX
        LOG_saveHeader(&header, log.c_str());
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        QElapsedTimer clock;
        clock.start();
        while (!frame->IsLogOpen() && clock.elapsed() < 30000)
            settleFor(20);
        ASSERT_TRUE(frame->IsLogOpen());
    }
    // A text command typed into the callsign field and sent with Enter.
    void command(const char* text)
    {
        auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
        QTest::keyClicks(entry, QString::fromLatin1(text));
        QTest::keyClick(entry, Qt::Key_Return);
        settleFor(20);
    }
};

} // namespace

TEST_F(KeyboardSwitch, ChooserAndTextCommandSwitchTheDisplaysLayout)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty())
        GTEST_SKIP() << "Xvfb or setxkbmap is not installed (scripts/setup installs them)";
    TestXServer server;
    ASSERT_TRUE(server.start(dir.path() + "xkb/", "us+de:2+fr:3"));
    setenv("DISPLAY", server.name().c_str(), 1);
    startOnLog();
    ASSERT_EQ(platform::activeKeyboardLayout(), 0);

    // The lines in group order, the active one selected; OK on it changes nothing.
    QStringList lines;
    int selected = -2;
    onChooser([&](CKeyboardSwitchDlg* d) {
        for (int i = 0; i < d->Layouts()->count(); ++i)
            lines << d->Layouts()->item(i)->text();
        selected = d->Layouts()->currentRow();
        d->accept();
    });
    command("KEYB");
    EXPECT_EQ(lines, (QStringList{QStringLiteral("ENU - English (United States)"),
                                  QStringLiteral("DEU - German (Germany)"), QStringLiteral("FRA - French (France)")}));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(platform::activeKeyboardLayout(), 0);

    // Another line switches the display's group; Cancel does not.
    onChooser([](CKeyboardSwitchDlg* d) {
        d->Layouts()->setCurrentRow(1);
        d->reject();
    });
    command("KEYB");
    EXPECT_EQ(platform::activeKeyboardLayout(), 0);
    onChooser([](CKeyboardSwitchDlg* d) {
        const QPoint line = d->Layouts()->visualItemRect(d->Layouts()->item(1)).center();
        QTest::mouseClick(d->Layouts()->viewport(), Qt::LeftButton, {}, line);
        QTest::mouseDClick(d->Layouts()->viewport(), Qt::LeftButton, {}, line);
    });
    command("KEYBOARD");
    EXPECT_EQ(platform::activeKeyboardLayout(), 1);

    // KEYB/ with a language, whatever its case.
    command("KEYB/fra");
    EXPECT_EQ(platform::activeKeyboardLayout(), 2);
    EXPECT_EQ(LOG_processTextCommand("KEYB/Deu", nullptr, nullptr), 1);
    EXPECT_EQ(platform::activeKeyboardLayout(), 1);
    EXPECT_EQ(LOG_processTextCommand("KEYB/ita", nullptr, nullptr), 0);
    EXPECT_EQ(LOG_processTextCommand("KEYB/", nullptr, nullptr), 0);
    EXPECT_EQ(platform::activeKeyboardLayout(), 1);

    // One layout: nothing to choose.
    TestXServer single;
    ASSERT_TRUE(single.start(dir.path()));
    setenv("DISPLAY", single.name().c_str(), 1);
    ASSERT_EQ(platform::keyboardLayouts().size(), 1u);
    EXPECT_EQ(LOG_showKeyboardSwitch(), 0);
    EXPECT_EQ(LOG_processTextCommand("KEYB/enu", nullptr, nullptr), 0);
}

TEST_F(KeyboardSwitch, WithoutAnXDisplayThereAreNoLayouts)
{
    unsetenv("DISPLAY");
    EXPECT_TRUE(platform::keyboardLayouts().empty());
    EXPECT_EQ(platform::activeKeyboardLayout(), -1);
    EXPECT_FALSE(platform::activateKeyboardLayout(0));
    EXPECT_EQ(LOG_showKeyboardSwitch(), 0);
    EXPECT_EQ(LOG_activateKeyboardLayout("ENU"), 0);
}
