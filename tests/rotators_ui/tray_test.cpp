// The notification area on a real X server: Xvfb with a stand-in tray host that owns the
// tray selection (enough for the program to find a notification area), qxRotators started
// as main starts it. Minimising hides the dialog and its readouts into the tray; "&Open"
// of the tray menu brings them back. Skipped without Xvfb.
#include "test_support.h"
#include "ui_wait.h"
#include "x_server.h"

#include "platform/ini_store.h"
#include "rotators/ui/rot_main_dlg.h"
#include "rotators/ui/rot_program.h"
#include "rotators/ui/rotator_dlg.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <X11/Xlib.h>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

qxtest::XServer s_xvfb;
Display* s_trayDisplay = nullptr;

// Starts Xvfb on a free display number and makes DISPLAY point at it; false without one.
bool startXvfb()
{
    if (!s_xvfb.start())
        return false;
    ::setenv("DISPLAY", s_xvfb.display().c_str(), 1);
    return true;
}

// The stand-in tray host: a window owning _NET_SYSTEM_TRAY_S0. It embeds nothing.
bool ownTraySelection()
{
    s_trayDisplay = XOpenDisplay(nullptr);
    if (!s_trayDisplay)
        return false;
    const Window w = XCreateSimpleWindow(s_trayDisplay, DefaultRootWindow(s_trayDisplay), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(s_trayDisplay, "_NET_SYSTEM_TRAY_S0", False);
    XSetSelectionOwner(s_trayDisplay, selection, w, CurrentTime);
    XSync(s_trayDisplay, False);
    return XGetSelectionOwner(s_trayDisplay, selection) == w;
}

bool s_haveTray = false;

TEST(RotTray, MinimisingHidesIntoTheTrayAndOpenRestores)
{
    if (!s_haveTray)
        GTEST_SKIP() << "no Xvfb";
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    const std::string root = dir.path() + "root/";
    ::mkdir(root.c_str(), 0777);
    ::mkdir((root + "cfg").c_str(), 0777);
    const std::string runtime = dir.path() + "run";
    ::mkdir(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    qxtest::writeFile(root + "cfg/qxRotators.ini",
                      "[General]\nActive Controllers=1\n[Controller1]\nControllerName=Tower\nControllerModelID=2\n"
                      "[Controller1Rotator1]\nRotatorName=Tower\nComPort=5\n[Ports]\nCOM5=" + dir.file("none") + "\n");
    platform::clearProfileCache();
    auto dlg = qxrot::startProgram({QStringLiteral("qxRotators"), QStringLiteral("-a"), QString::fromStdString(root)});
    ASSERT_NE(dlg->TrayIcon(), nullptr);
    ASSERT_TRUE(qxtest::waitFor([&] { return dlg->isVisible(); }, 2000));
    ASSERT_EQ(dlg->Readouts().size(), 1u);
    qxrot::CRotatorDlg* readout = dlg->Readouts()[0];
    EXPECT_FALSE(dlg->TrayIcon()->isVisible());

    dlg->showMinimized();
    ASSERT_TRUE(qxtest::waitFor([&] { return dlg->HiddenInTray(); }, 3000));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(dlg->TrayIcon()->isVisible());
    EXPECT_FALSE(readout->isVisible());

    ASSERT_NE(dlg->TrayMenu(), nullptr);
    QAction* open = dlg->TrayMenu()->actions().value(0);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("&Open"));
    EXPECT_EQ(dlg->TrayMenu()->actions().value(1)->text(), QStringLiteral("&Exit"));
    open->trigger();
    ASSERT_TRUE(qxtest::waitFor([&] { return dlg->isVisible() && !dlg->isMinimized(); }, 3000));
    EXPECT_FALSE(dlg->HiddenInTray());
    EXPECT_FALSE(dlg->TrayIcon()->isVisible());
    EXPECT_TRUE(readout->isVisible());

    dlg->TrayMenu()->actions().value(1)->trigger();
    EXPECT_TRUE(dlg->QuitRequested());
}

} // namespace

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::string(argv[i]) == "--gtest_list_tests";
    s_haveTray = !listing && startXvfb() && ownTraySelection();
    if (s_haveTray)
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    else
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (s_trayDisplay)
        XCloseDisplay(s_trayDisplay);
    s_xvfb.stop();
    return result;
}
