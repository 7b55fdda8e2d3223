// The rotators window in the real main window on a CQ WW log, fed over loopback
// (127.255.255.255): READAZIMUTH: reports fill its three tabs, an entry no longer reported
// turns red with "----" and leaves, the arrows send SETAZIMUTH: orders, and the real
// qxRotators (started and stopped by the window's menu and by StartStopQxRotators) turns
// a controller played on a pseudo-terminal and reports back into the window.
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "foundation/settings_ids.h"
#include "foundation/ui/folder_tab_ctrl.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "maps/rotator_table.h"
#include "maps/ui/rotators_wnd.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "station/entry_state.h"
#include "log/store/qso_record.h"
#include "platform/companion_link.h"
#include "platform/post_queue.h"
#include "pty_pair.h"
#include "radio/radio_manager.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/locator.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kBand20 = 5, kBand40 = 3;

using qxtest::settle;

// The process listening on qxRotators' socket, or -1.
pid_t companionPid()
{
    const std::string path = platform::companionSocketPath("qxRotators");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    pid_t pid = -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        ucred cred{};
        socklen_t size = sizeof cred;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0)
            pid = cred.pid;
    }
    ::close(fd);
    return pid;
}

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

struct RotatorsWindow : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string root, log, rotRoot;
    int port = 0;
    CEtherNetwork peer; // the rotator program's side of the LAN

    void SetUp() override
    {
        root = dir.path() + "root/";
        const std::string runtime = dir.path() + "run";
        ::mkdir(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // qxRotators, started as the logger starts it, finds its data root here.
        setenv("XDG_DATA_HOME", (dir.path() + "data").c_str(), 1);
        rotRoot = qxtest::dataFolder(dir.path(), "data/Quoxtera/cfg/");
        port = qxtest::freeUdpPort();
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    }
    void start(const std::string& extraIni = {})
    {
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                          "[Interfaces]\nETHERNET=1 127.255.255.255 " + std::to_string(port) + "\n" + extraIni);
        platform::takePostedMessages();
        log = dir.file("cqww.qx4");
        qxtest::writeFile(log, lifecycle::cqwwLog(lifecycle::cqwwQsos(5), lifecycle::cqwwHeader()));
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(qxtest::waitFor([this] { return frame->IsLogOpen(); }, 5000))
            << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
        ASSERT_EQ(peer.Open("127.255.255.255", port), 1);
        // Radio 1 goes to 20 m as the operator does: a frequency typed in the callsign field.
        for (char c : std::string("14025"))
            frame->RouteKey(c, 0);
        frame->RouteKey(13, 0);
        settle(50);
        ASSERT_EQ(RADIO_getBand(0), kBand20);
    }
    void TearDown() override
    {
        if (frame) {
            frame->close();
            frame.reset();
        }
        platform::companionRequestQuit("qxRotators");
        for (int i = 0; i < 100 && platform::companionIsRunning("qxRotators"); ++i)
            ::usleep(20000);
        if (const pid_t pid = companionPid(); pid > 0)
            ::kill(pid, SIGKILL);
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("XDG_DATA_HOME");
    }
    CRotatorsWnd* window() { return static_cast<CRotatorsWnd*>(frame->GetChildWindow(QX_WND_ROTATORS)); }
    CRotatorsWnd* showWindow()
    {
        CRotatorsWnd* w = window();
        if (!w->isVisible())
            frame->OnCommand(33328); // Windows > Rotators
        settle(50);
        return w;
    }
    void report(const std::string& group, const std::string& rotator, const std::string& antenna, int band, int az,
                int rot)
    {
        std::string text = "READAZIMUTH: \"ROT\" \"\" \"" + group + "\" \"" + rotator + "\" \"" + antenna + "\" " +
                           std::to_string(band) + " " + std::to_string(az) + " " + std::to_string(rot);
        PROTOCOL_seal(text);
        ASSERT_EQ(peer.SendFrame(text.c_str(), text.size() + 1), 1);
    }
    std::vector<std::string> rowNames(CRotatorsWnd* w)
    {
        w->repaint();
        std::vector<std::string> names;
        for (const tagROTATOR_BUTTON& b : w->Buttons())
            names.push_back(w->GetTab() == CRotatorsWnd::TAB_ANTENNAS ? b.entry.szAntennaName
                            : w->GetTab() == CRotatorsWnd::TAB_STACKS ? b.entry.szGroupName
                                                                      : b.entry.szRotatorName);
        return names;
    }
    void clickTab(CRotatorsWnd* w, int tab)
    {
        const FolderTabItem* item = w->TabControl()->GetItem(tab);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(w->TabControl(), Qt::LeftButton, {}, item->rect.center());
        settle(20);
    }
    // SETAZIMUTH: orders heard on the LAN within ms, or until `enough` have come.
    std::vector<std::string> orders(int ms, size_t enough = SIZE_MAX)
    {
        std::vector<std::string> out;
        QElapsedTimer clock;
        clock.start();
        char frameBytes[LAN_MAX_FRAME + 1];
        while (clock.elapsed() < ms && out.size() < enough) {
            if (peer.ReceiveFrame(frameBytes, sizeof frameBytes) == 0) {
                settle(10);
                continue;
            }
            char text[LAN_MAX_FRAME + 1];
            PROTOCOL_unseal(frameBytes, text);
            if (std::strncmp(text, "SETAZIMUTH:", 11) == 0)
                out.push_back(text);
        }
        return out;
    }
    // The one order an action sends: waited for as long as a loaded machine may take (the
    // program sends it at once or from its own short timer), then any stray second one that
    // follows close behind it.
    std::vector<std::string> theOrder()
    {
        std::vector<std::string> out = orders(kOrderWaitMs, 1);
        if (!out.empty())
            for (std::string& more : orders(kStrayOrderMs))
                out.push_back(std::move(more));
        return out;
    }
    static constexpr int kOrderWaitMs = 15000, kStrayOrderMs = 300;
    // Pixels of one row's name and heading columns, in a grab of the window, drawn in a
    // colour (the text is smoothed: a pixel counts within 60 of it on every channel).
    int pixelsOf(CRotatorsWnd* w, int row, QColor color)
    {
        const QImage image = w->grab().toImage();
        const QRect arrows = w->Buttons()[size_t(row)].area;
        int n = 0;
        for (int y = arrows.top(); y <= arrows.bottom(); ++y)
            for (int x = w->ClientRect().left(); x < arrows.left(); ++x) {
                const QColor c(image.pixel(x, y));
                n += std::abs(c.red() - color.red()) < 60 && std::abs(c.green() - color.green()) < 60 &&
                             std::abs(c.blue() - color.blue()) < 60
                         ? 1
                         : 0;
            }
        return n;
    }
};

TEST_F(RotatorsWindow, ReportsFillTheTabsAgeAndTheArrowsSendOrders)
{
    start();
    CRotatorsWnd* w = showWindow();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->GetTab(), CRotatorsWnd::TAB_ANTENNAS);
    report("Stack", "Tower", "Yagi20", kBand20, 100, 80);
    report("Stack", "Tower", "Beam20", kBand20, 100, 80);
    report("", "Mast", "Dipole40", kBand40, 45, 45);
    report("", "", "Refused", kBand20, 10, 10);          // no rotator name
    report("Stack", "Tower", "Refused2", kBand20, 361, 10); // heading out of range
    ASSERT_TRUE(qxtest::waitFor([w, this] { return rowNames(w).size() == 2; }, 3000));
    settle(300);
    EXPECT_EQ(rowNames(w), (std::vector<std::string>{"Beam20", "Yagi20"}));
    clickTab(w, CRotatorsWnd::TAB_STACKS);
    EXPECT_EQ(rowNames(w), std::vector<std::string>{"Stack"});
    clickTab(w, CRotatorsWnd::TAB_ROTATORS);
    EXPECT_EQ(rowNames(w), (std::vector<std::string>{"Mast", "Tower"}));
    std::string tab;
    QxApp().GetSettingString(SECTION_Rotators, KEY_Rotators_Tab, "", tab);
    EXPECT_EQ(tab, "2");
    // The window fits its rows above the tab strip.
    settle(50);
    EXPECT_EQ(w->ClientRect().height(), 2 * w->LineHeight() + w->TabControl()->height());
    // Every tab label shows whole, and each arrow is a target a click can hit.
    EXPECT_GE(w->ClientRect().width(), w->TabControl()->GetDesiredWidth());
    EXPECT_GE(w->Buttons()[0].button[0].width(), 2 * w->LineHeight());
    w->grab().save(QStringLiteral("rotators.png"));

    // Rotators tab: the single right arrow of Tower turns the rotator 15 degrees from the
    // heading the row shows (the rotator's 80, not the antenna's 100).
    const tagROTATOR_BUTTON& tower = w->Buttons()[1];
    orders(100);
    QTest::mousePress(w, Qt::LeftButton, {}, tower.button[2].center());
    settle(20);
    EXPECT_EQ(w->Buttons()[1].pressed, 4u);
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->Buttons()[1].button[2].center());
    std::vector<std::string> heard = theOrder();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("\"\" \"ROTATOR\" \"Tower\" 95"), std::string::npos) << heard[0];
    // Pressed on one arrow, released over another: nothing.
    QTest::mousePress(w, Qt::LeftButton, {}, w->Buttons()[1].button[0].center());
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->Buttons()[1].button[1].center());
    EXPECT_TRUE(orders(400).empty());
    EXPECT_EQ(w->Buttons()[1].pressed, 0u);
    // Antennas tab: the double left arrow of Beam20 from 100 by -45; a wrap past north.
    clickTab(w, CRotatorsWnd::TAB_ANTENNAS);
    rowNames(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->Buttons()[0].button[0].center());
    heard = theOrder();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("\"\" \"ANTENNA\" \"Beam20\" 55"), std::string::npos) << heard[0];
    report("Stack", "Tower", "Beam20", kBand20, 350, 330);
    ASSERT_TRUE(qxtest::waitFor([w, this] { rowNames(w); return w->Buttons()[0].entry.nAntennaHeading == 350; }, 3000));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->Buttons()[0].button[3].center());
    heard = theOrder();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("\"\" \"ANTENNA\" \"Beam20\" 35"), std::string::npos) << heard[0];

    // The main window's slower step ages the entries (one step in 1.2 s); after 16 steps
    // without a report the row turns red with "----", after 32 it leaves.
    const QColor mark(255, 255, 0), red(255, 0, 0);
    rowNames(w);
    EXPECT_GT(pixelsOf(w, 0, mark), 0);
    EXPECT_EQ(pixelsOf(w, 0, red), 0);
    ASSERT_TRUE(qxtest::waitFor([] { const tagROTATOR_INFO* e = ROTATORS_getInRow(kBand20, 0); return e && e->nAge < ROTATORS_FRESH_AGE; }, 3000));
    report("Stack", "Tower", "Yagi20", kBand20, 100, 80); // keeps Yagi20 fresh
    settle(300);
    while (ROTATORS_getInRow(kBand20, 0)->nAge > ROTATORS_STALE_AGE)
        ROTATORS_age();
    settle(50);
    rowNames(w);
    EXPECT_EQ(pixelsOf(w, 0, mark), 0);
    EXPECT_GT(pixelsOf(w, 0, red), 0);
    EXPECT_GT(pixelsOf(w, 1, mark), 0);
    for (int i = 0; i < ROTATORS_STALE_AGE + 1; ++i)
        ROTATORS_age();
    settle(50);
    EXPECT_EQ(rowNames(w), std::vector<std::string>{"Yagi20"});
}

// A window with no row says what it waits for, in a line it is wide enough to show whole.
TEST_F(RotatorsWindow, WithNoRowTheWindowSaysWhatItWaitsFor)
{
    start();
    CRotatorsWnd* w = showWindow();
    ASSERT_TRUE(w->isVisible());
    auto shows = [&](const char* text) {
        w->repaint();
        settle(50); // the window fits its content after the paint
        w->repaint();
        EXPECT_EQ(w->EmptyText().toStdString(), text);
        if (*text) {
            EXPECT_GE(w->ClientRect().width(), QFontMetrics(w->ContentFont()).horizontalAdvance(w->EmptyText()) + 6)
                << text;
        }
    };
    shows("Waiting for qxRotators' headings");
    // Reported, but on another band than radio 1's.
    report("Stack40", "Mast", "Dipole40", kBand40, 45, 45);
    ASSERT_TRUE(qxtest::waitFor([] { return ROTATORS_getAt(0) != nullptr; }, 3000));
    shows("No antenna on this band");
    clickTab(w, CRotatorsWnd::TAB_STACKS);
    shows("No stack on this band");
    clickTab(w, CRotatorsWnd::TAB_ROTATORS);
    shows("");
    EXPECT_EQ(rowNames(w), std::vector<std::string>{"Mast"});
}

TEST_F(RotatorsWindow, TheSortOrderIsKeptAndTheTabIsRead)
{
    start("[Rotators]\nTab=7\nDisplayOrder=1\n");
    CRotatorsWnd* w = showWindow();
    EXPECT_EQ(w->GetTab(), CRotatorsWnd::TAB_ROTATORS);
    clickTab(w, CRotatorsWnd::TAB_ANTENNAS);
    for (const char* name : {"A", "Z", "9"})
        report("", "R", name, kBand20, 0, 0);
    ASSERT_TRUE(qxtest::waitFor([w, this] { return rowNames(w).size() == 3; }, 3000));
    EXPECT_EQ(rowNames(w), (std::vector<std::string>{"Z", "A", "9"}));
    QMenu menu;
    w->BuildMenu(menu);
    ASSERT_NE(menuAction(menu, CRotatorsWnd::CMD_SORT_DESCENDING), nullptr);
    EXPECT_TRUE(menuAction(menu, CRotatorsWnd::CMD_SORT_DESCENDING)->isChecked());
    menuAction(menu, CRotatorsWnd::CMD_SORT_ASCENDING)->trigger();
    settle(50);
    EXPECT_EQ(rowNames(w), (std::vector<std::string>{"9", "A", "Z"}));
    int order = -1;
    QxApp().GetSettingInt(SECTION_Rotators, KEY_Rotators_DisplayOrder, -1, order);
    EXPECT_EQ(order, 0);
}

TEST_F(RotatorsWindow, CtrlF12AndAltF12TurnTheAntennasTowardsTheStation)
{
    start();
    auto type = [this](const std::string& text) {
        for (char c : text)
            frame->RouteKey(c, 0);
    };
    struct Case {
        const char* typed;
        int modifiers, presses;
        int bearing; // -1: the country's bearing (short path), -2: its long path
        const char* path;
    } cases[] = {
        {"270", KEYMOD_CTRL, 1, 270, "SP"},
        {"270", KEYMOD_CTRL, 2, 90, "LP"},  // a second press within 250 ms: the long path
        {"100", KEYMOD_ALT, 1, 280, "LP"},  // Alt+F12: the long path at once
        {"JA1ABC", KEYMOD_CTRL, 1, -1, "SP"},
        {"JA1ABC", KEYMOD_ALT, 1, -2, "LP"},
    };
    tagCTY_ENTITY japan{};
    ASSERT_NE(CTY_lookupCallsign("JA1ABC", &japan), 0);
    int distance = 0, shortPath = 0;
    LOCATOR_qsoDistanceAndBearing(&japan, &distance, &shortPath, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.modifiers) + " x" + std::to_string(c.presses));
        orders(50);
        type(c.typed);
        for (int i = 0; i < c.presses; ++i)
            frame->RouteKey(KEY_F12, c.modifiers);
        const std::vector<std::string> heard = theOrder();
        ASSERT_EQ(heard.size(), 1u);
        const int bearing = c.bearing == -1 ? shortPath : c.bearing == -2 ? (shortPath + 180) % 360 : c.bearing;
        EXPECT_NE(heard[0].find("\"AUTO\" " + std::to_string(kBand20) + " " + std::to_string(bearing)), std::string::npos)
            << heard[0];
        EXPECT_EQ(frame->StatusText(2), "* Pointing Antenna to " + std::to_string(bearing) + "\xb0 (" + c.path + ") *");
        // A typed bearing is a command, not a call: the field is emptied; a call stays.
        const tagQSO_v4* entry = LOG_getKeyboardEntryQso();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(std::string(entry->szLoggedCall), c.bearing >= 0 ? "" : c.typed);
        if (c.bearing < 0)
            frame->RouteKey(KEY_VIRTUAL + 'W', KEYMOD_ALT); // wipe the entry
    }
}

struct RotatorsProgram : RotatorsWindow {
    void writeRotatorsIni(const std::string& tty)
    {
        qxtest::writeFile(rotRoot + "qxRotators.ini", "[Network Settings]\n"
                                                      "BroadcastIPAddress=127.255.255.255\n"
                                                      "PortNumber=" + std::to_string(port) + "\n"
                                                      "ApplicationID=ROT\n"
                                                      "NetworkDisabled=0\n"
                                                      "[General]\n"
                                                      "Active Controllers=1\n"
                                                      "[Ports]\n"
                                                      "COM5=" + tty + "\n"
                                                      "[Controller1]\n"
                                                      "ControllerName=Tower\n"
                                                      "ControllerModelID=2\n"
                                                      "[Controller1Rotator1]\n"
                                                      "RotatorName=Tower\n"
                                                      "ComPort=5\n"
                                                      "Antenna1=\"Yagi20\" 5 0 -1 -1 0\n"
                                                      "Antenna2=\"Yagi40\" 3 20 -1 -1 0\n");
    }
};

TEST_F(RotatorsProgram, TheMenuStartsTheRealProgramWhoseReportsAndTurnsMeetTheWindow)
{
    rottest::PtyPair tower(dir.file("ttyTower"));
    writeRotatorsIni(tower.device());
    start();
    CRotatorsWnd* w = showWindow();
    ASSERT_FALSE(platform::companionIsRunning("qxRotators"));
    QMenu menu;
    w->BuildMenu(menu);
    QAction* startItem = menuAction(menu, CRotatorsWnd::CMD_START);
    ASSERT_NE(startItem, nullptr);
    EXPECT_TRUE(startItem->isEnabled());
    EXPECT_FALSE(menuAction(menu, CRotatorsWnd::CMD_STOP)->isEnabled());
    startItem->trigger();
    ASSERT_TRUE(tower.waitFor("C\r", 8000)) << "qxRotators did not poll its controller";
    ASSERT_TRUE(qxtest::waitFor([] { return platform::companionIsRunning("qxRotators"); }, 3000));
    {
        QMenu again;
        w->BuildMenu(again);
        EXPECT_FALSE(menuAction(again, CRotatorsWnd::CMD_START)->isEnabled());
        EXPECT_TRUE(menuAction(again, CRotatorsWnd::CMD_STOP)->isEnabled());
    }

    // The controller's position reaches the window as the program's reports.
    tower.send("+0123\r\n");
    ASSERT_TRUE(qxtest::waitFor([w, this] { return rowNames(w).size() == 1; }, 5000));
    EXPECT_EQ(rowNames(w), std::vector<std::string>{"Yagi20"});
    EXPECT_EQ(w->Buttons()[0].entry.nAntennaHeading, 123);
    clickTab(w, CRotatorsWnd::TAB_ROTATORS);
    ASSERT_EQ(rowNames(w), std::vector<std::string>{"Tower"});
    EXPECT_EQ(w->Buttons()[0].entry.nRotatorHeading, 123);

    // The single right arrow on the Rotators tab: the controller is told to go to 138.
    tower.drain(50);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->Buttons()[0].button[2].center());
    EXPECT_TRUE(tower.waitFor("M138\r", 3000));
    // The Antennas tab's double left arrow on Yagi20: 123 - 45 = 78.
    clickTab(w, CRotatorsWnd::TAB_ANTENNAS);
    rowNames(w);
    tower.drain(50);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->Buttons()[0].button[0].center());
    EXPECT_TRUE(tower.waitFor("M078\r", 3000));

    // "Stop" ends it.
    QMenu last;
    w->BuildMenu(last);
    menuAction(last, CRotatorsWnd::CMD_STOP)->trigger();
    EXPECT_TRUE(qxtest::waitFor([] { return !platform::companionIsRunning("qxRotators"); }, 5000));
}

TEST_F(RotatorsProgram, StartStopQxRotatorsStartsItWithTheMainWindowAndStopsItAtClose)
{
    rottest::PtyPair tower(dir.file("ttyTower"));
    writeRotatorsIni(tower.device());
    start("[Rotators]\nStartStopQxRotators=1\n");
    EXPECT_TRUE(qxtest::waitFor([] { return platform::companionIsRunning("qxRotators"); }, 8000));
    QMenu menu;
    showWindow()->BuildMenu(menu);
    EXPECT_TRUE(menuAction(menu, CRotatorsWnd::CMD_START_STOP_AUTO)->isChecked());
    frame->close();
    frame.reset();
    EXPECT_TRUE(qxtest::waitFor([] { return !platform::companionIsRunning("qxRotators"); }, 5000));
}

} // namespace
