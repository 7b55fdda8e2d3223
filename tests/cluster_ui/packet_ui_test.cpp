// The DX-cluster terminal (Alt+T) and the packet window (Alt+O) on the real main window,
// with a TNC port on a socat pseudo-terminal: what the terminal sends arrives on the far
// end, received text scrolls in the packet window, which follows or holds with its count.
#include "cluster/packet_stream.h"
#include "cluster/ui/packet_dlg.h"
#include "cluster/ui/packet_wnd.h"
#include "app/qx_app.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "radio/bandmap_spot.h"
#include "cluster/spot_store.h"
#include "platform/post_queue.h"
#include "test_support.h"
#include "ui_start.h"
#include "../ports/serial_peers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

struct PacketUi : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxtest::PtyPair> pty;
    std::unique_ptr<qxui::CQxFrame> frame;
    int peer = -1;
    int lanPort = 0;
    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        const std::string root = dir.path() + "root/";
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        platform::takePostedMessages();
        const std::string log = dir.file("cqww.qx4");
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szStationName, "STN1");
        header.nContestId = 200;
        LOG_saveHeader(&header, log.c_str());
        pty = std::make_unique<qxtest::PtyPair>(dir);
        ASSERT_TRUE(pty->ok());
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        QTest::qWait(100);
        QxApp().WriteSettingStringByName("SerialDevices", "COM3", pty->a.c_str());
        QxApp().WriteSettingStringByName("Interfaces", "COM3", "2 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000");
        lanPort = qxtest::freeUdpPort();
        ASSERT_NE(lanPort, 0);
        QxApp().WriteSettingStringByName("Interfaces", "ETHERNET", ("1 127.255.255.255 " + std::to_string(lanPort)).c_str());
        frame->SetLastLog(log);
        platform::postMessage(QXM_START_LOG);
        QTest::qWait(300);
        ASSERT_TRUE(frame->IsLogOpen());
        ASSERT_EQ(PACKET_getPortCount(), 1);
        peer = qxtest::openPeer(pty->b);
        ASSERT_GE(peer, 0);
        // The solar window asks for its reports when the log opens.
        wire(256, 300);
    }
    void TearDown() override
    {
        if (peer >= 0)
            ::close(peer);
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    CPacketDlg* terminal()
    {
        QTest::keyClick(entry(), Qt::Key_T, Qt::AltModifier);
        QTest::qWait(50);
        CPacketDlg* dlg = frame->PacketTerminal();
        EXPECT_TRUE(dlg && dlg->isVisible());
        return dlg;
    }
    void typeCommand(CPacketDlg* dlg, const char* text)
    {
        dlg->CommandLine()->setText(QString::fromLatin1(text));
        QTest::keyClick(dlg->CommandLine(), Qt::Key_Return);
    }
    std::string wire(size_t count, int ms = 2000) { return qxtest::readPeer(peer, count, ms); }
};

TEST_F(PacketUi, TerminalSendsCommandsKeepsHistoryAndRunsButtonsAndMacros)
{
    CPacketDlg* dlg = terminal();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "DX-Cluster (Alt+T) - Shift-click to edit macros");
    EXPECT_FALSE(dlg->Button(CPacketDlg::IDC_CONN)->isEnabled());
    typeCommand(dlg, "sh/dx");
    EXPECT_EQ(wire(6), "sh/dx\r");
    EXPECT_TRUE(dlg->CommandLine()->text().isEmpty());
    // Talk is echoed into the gab and sent as typed.
    typeCommand(dlg, "t n2call hello");
    EXPECT_EQ(wire(15), "t n2call hello\r");

    // Eleven commands keep the ten newest; Up recalls newest first, Down past it is empty.
    for (int i = 1; i <= 11; ++i) {
        const std::string c = "c" + std::to_string(i);
        typeCommand(dlg, c.c_str());
        EXPECT_EQ(wire(c.size() + 1), c + "\r");
    }
    ASSERT_EQ(dlg->History().size(), 11u);
    EXPECT_EQ(dlg->History()[1], "c11");
    EXPECT_EQ(dlg->History()[10], "c2");
    QTest::keyClick(dlg->CommandLine(), Qt::Key_Up);
    EXPECT_EQ(dlg->CommandLine()->text(), "c11");
    QTest::keyClick(dlg->CommandLine(), Qt::Key_Up);
    EXPECT_EQ(dlg->CommandLine()->text(), "c10");
    QTest::keyClick(dlg->CommandLine(), Qt::Key_Down);
    QTest::keyClick(dlg->CommandLine(), Qt::Key_Down);
    EXPECT_EQ(dlg->CommandLine()->text(), "");
    // Ctrl-C sends the single byte 3 and goes into the history.
    QTest::keyClick(dlg->CommandLine(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(wire(1), "\x03");
    EXPECT_EQ(dlg->History()[1], "\x03");

    // The options menu sets the syntax and the count the buttons use.
    auto* menu = frame->findChild<QMenu*>("menuDxCluster");
    ASSERT_NE(menu, nullptr);
    auto trigger = [menu](const char* sub, const char* item) {
        for (QMenu* m : menu->findChildren<QMenu*>())
            if (m->title() == sub)
                for (QAction* a : m->actions())
                    if (a->text() == item)
                        a->trigger();
    };
    trigger("Syntax", "DX Spider");
    trigger("Spots count", "20");
    dlg->Button(CPacketDlg::IDC_SHDX)->click();
    EXPECT_EQ(wire(12), "SH/DX 20\r");

    // SH/DX and band buttons in both syntaxes with the spots count.
    struct Case {
        int syntax, count, button;
        const char* expected;
    };
    for (const Case& c : {Case{0, 30, 9, "SH/DX/30 160\r"}, Case{1, 30, 9, "SH/DX 30 on 160m\r"},
                          Case{0, 0, CPacketDlg::IDC_SHDX, "SH/DX\r"}, Case{1, 0, 12, "SH/DX on 20m\r"}}) {
        PACKET_setClusterType(c.syntax);
        PACKET_setSpotsCount(c.count);
        dlg->Button(c.button)->click();
        EXPECT_EQ(wire(std::strlen(c.expected)), c.expected);
    }
    PACKET_setClusterType(0);
    PACKET_setSolarInfosCount(10);
    dlg->Button(CPacketDlg::IDC_WWV)->click();
    EXPECT_EQ(wire(10), "SH/WWV/10\r");

    // A macro with the stored separator sends its lines; ^C sends the byte 3 only.
    QxSettings().WriteSettingStringByName("PacketDlg", "Macro0", "SET/NOANN\\r\\n^C\\r\\nSH/DX");
    dlg->Button(CPacketDlg::IDC_MACRO_FIRST)->click();
    EXPECT_EQ(wire(17), "SET/NOANN\r\x03SH/DX\r");

    // Editing: the editor shows one line per separator; clearing the macro deletes both keys.
    QTimer::singleShot(0, [] {
        auto* ed = qobject_cast<CPacketMacroDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->MacroEdit()->toPlainText(), "SET/NOANN\n^C\nSH/DX");
        ed->TitleEdit()->setText("Quiet");
        ed->MacroEdit()->setPlainText("SET/NOANN\nSH/DX");
        ed->accept();
    });
    dlg->RunMacro(0, true);
    std::string stored;
    QxSettings().GetSettingStringByName("PacketDlg", "Macro0", "", stored);
    EXPECT_EQ(stored, "SET/NOANN\\r\\nSH/DX");
    EXPECT_EQ(dlg->Button(CPacketDlg::IDC_MACRO_FIRST)->text(), "Quiet");
    QTimer::singleShot(0, [] {
        auto* ed = qobject_cast<CPacketMacroDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(ed, nullptr);
        ed->MacroEdit()->clear();
        ed->accept();
    });
    dlg->RunMacro(0, true);
    QxSettings().GetSettingStringByName("PacketDlg", "Title0", "none", stored);
    EXPECT_EQ(stored, "none");
    EXPECT_EQ(dlg->Button(CPacketDlg::IDC_MACRO_FIRST)->text(), "Macro");
    EXPECT_TRUE(dlg->grab().save(QStringLiteral(QX_TEST_OUTPUT "/packet_terminal.png"), "PNG"));

    // Escape only hides it; the position line records it hidden.
    QTest::keyClick(dlg->CommandLine(), Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_FALSE(dlg->isVisible());
    QxSettings().GetSettingString(SECTION_Position, KEY_Position_PacketDlg, "", stored);
    EXPECT_EQ(stored.substr(stored.size() - 2), " 0");
}

TEST_F(PacketUi, SelfSpotTypedInTheTerminalIsNotSentAndClosesTheProgram)
{
    CPacketDlg* dlg = terminal();
    ASSERT_NE(dlg, nullptr);
    typeCommand(dlg, "DX 14025 F5XYZ");
    EXPECT_EQ(dlg->History()[1], "DX 14025 F5XYZ");
    EXPECT_EQ(wire(1, 300), "");
    QTest::qWait(100);
    bool warned = false;
    for (const auto& box : boxes.boxes)
        warned = warned || box.text.find("Self-spotting is strongly discouraged") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(PacketUi, PacketWindowShowsPendingTextFollowsAndHoldsWithItsCount)
{
    QTest::keyClick(entry(), Qt::Key_O, Qt::AltModifier); // Windows > DX-Cluster monitor
    QTest::qWait(50);
    auto* w = dynamic_cast<CPacketWnd*>(frame->GetChildWindow(QX_WND_PACKETCLUSTER));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    std::string lines;
    for (int i = 0; i < 40; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    ASSERT_EQ(::write(peer, lines.data(), lines.size()), ssize_t(lines.size()));
    ASSERT_EQ(::write(peer, "WWV de DK0W", 11), 11);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PACKET_getPendingTraffic() == "WWV de DK0W"; }, 3000));
    QTest::qWait(150);
    w->repaint();
    EXPECT_EQ(w->ScrollPos(), w->LastIndex());
    EXPECT_EQ(w->LastIndex(), PACKET_getLastTrafficIndex() + 1);
    EXPECT_EQ(w->GetTitle(), "DX-Cluster");
    EXPECT_TRUE(w->grab().save(QStringLiteral(QX_TEST_OUTPUT "/packet_window.png"), "PNG"));

    // The pending line is completed in place.
    PACKET_processLine("V\n");
    w->repaint();
    EXPECT_EQ(w->ScrollPos(), PACKET_getLastTrafficIndex());
    EXPECT_STREQ(PACKET_getTrafficLine(PACKET_getLastTrafficIndex()), "WWV de DK0WV");

    // Scrolled back by 5, three new lines: the view stays and the title counts 8.
    w->ScrollBy(-5);
    w->repaint();
    const int held = w->ScrollPos();
    PACKET_processLine("Z1\nZ2\nZ3\n");
    w->repaint();
    EXPECT_EQ(w->ScrollPos(), held);
    EXPECT_EQ(w->GetTitle(), "DX-Cluster [+ 8 lines]");
    w->ScrollToEnd();
    w->repaint();
    EXPECT_EQ(w->GetTitle(), "DX-Cluster");

    // Context menu: the alarm period is stored and applied, logging switched.
    w->OnCommand(CPacketWnd::CMD_TIMEOUT_5);
    int minutes = -1;
    QxSettings().GetSettingInt(SECTION_Packet, KEY_Packet_TimeOut, -1, minutes);
    EXPECT_EQ(minutes, 5);
    EXPECT_EQ(PACKET_getTimeoutAlarm(), 5);
    QTest::qWait(50);
    EXPECT_TRUE(frame->IsTimerRunning(QX_TIMER_PACKET_WATCHDOG));
    w->OnCommand(CPacketWnd::CMD_TIMEOUT_OFF);
    QTest::qWait(50);
    EXPECT_FALSE(frame->IsTimerRunning(QX_TIMER_PACKET_WATCHDOG));
    w->OnCommand(CPacketWnd::CMD_LOGGING);
    EXPECT_EQ(PACKET_isLoggingDisabled(), 1);
    w->OnCommand(CPacketWnd::CMD_LOGGING);
    EXPECT_EQ(PACKET_isLoggingDisabled(), 0);
}

// A far station of the LAN: the cluster text it shares (RCVDPKT:) is shown and parsed here;
// the lines it asks this station to send (SENDPKT:) go to the TNC, except a self-spot of
// this station's call, which is refused with the sender named and closes nothing; its
// SELFSPOT: names it on the status line.
TEST_F(PacketUi, FarStationSharesTextAndSendsThroughThisStationsTnc)
{
    CEtherNetwork far;
    ASSERT_EQ(far.Open("127.255.255.255", lanPort), 1);
    auto send = [&](std::string text) {
        PROTOCOL_seal(text);
        ASSERT_EQ(far.SendFrame(text.c_str(), text.size() + 1), 1);
    };
    const std::string spot =
        "DX de DL1ZZ:     14031.0  JA3ABC       CQ                                  1234Z";
    send("RCVDPKT: \"FAR\" \"\" \"" + spot + "\n\"");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const int last = PACKET_getLastTrafficIndex();
        return last >= 0 && spot == PACKET_getTrafficLine(last);
    }, 3000));
    bool found = false;
    for (const auto& s : BANDMAP_getBandList(5))
        found = found || std::strcmp(s->szCall, "JA3ABC") == 0;
    EXPECT_TRUE(found);

    send("SENDPKT: \"FAR\" \"\" \"SH/DX\r\"");
    std::string sent;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (sent += wire(6, 10)) == "SH/DX\r"; }, 3000)) << sent;
    send("SENDPKT: \"FAR\" \"\" \"DX 14025 F5XYZ\r\"");
    QTest::qWait(300);
    EXPECT_EQ(wire(1, 300), "");
    EXPECT_NE(frame->StatusText(2).find("(from FAR)"), std::string::npos) << frame->StatusText(2);
    send("SELFSPOT: \"RUN2\" \"\"");
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->StatusText(2).find("(from RUN2)") != std::string::npos; }, 3000))
        << frame->StatusText(2);
    for (const auto& box : boxes.boxes)
        EXPECT_EQ(box.text.find("Self-spotting"), std::string::npos);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->IsLogOpen());
}

} // namespace

namespace {

// A live spot line as a cluster sends it (time at column 71).
std::string clusterSpot(const std::string& spotter, const std::string& freq, const std::string& call,
                        const std::string& comment)
{
    std::string line = "DX de " + spotter + ":";
    line.resize(std::max<size_t>(line.size() + 1, 16), ' ');
    line += freq + "  " + call;
    line.resize(std::max<size_t>(line.size() + 1, 39), ' ');
    line += comment;
    line.resize(69, ' ');
    return line + " 1234Z\r\n";
}

} // namespace

// The cluster feed reaches the entry window's status line: a spot of a country not worked
// yet is announced with its legend, a spot of the station itself with its spotter, and
// with the warnings switched off nothing is said.
TEST_F(PacketUi, SpotsFromTheClusterWarnOnTheStatusLine)
{
    auto feed = [this](const std::string& line) {
        ASSERT_EQ(::write(peer, line.data(), line.size()), ssize_t(line.size()));
    };
    auto statusShows = [this](const std::string& text) {
        QElapsedTimer clock;
        clock.start();
        while (frame->StatusText(2) != text && clock.elapsed() < 3000)
            QTest::qWait(20);
        return frame->StatusText(2);
    };
    feed(clusterSpot("K1TTT", "14025.0", "ZL1XYZ", "CQ"));
    EXPECT_EQ(statusShows("* DX 14025.0 ZL1XYZ (New country) *"), "* DX 14025.0 ZL1XYZ (New country) *");
    feed(clusterSpot("DL1AB", "7010.0", "F5XYZ", "loud"));
    EXPECT_EQ(statusShows("* SPOTTED by DL1AB (7010.0) loud *"), "* SPOTTED by DL1AB (7010.0) loud *");

    frame->OnCommand(32996); // Options > Spots warnings > Enabled: off
    frame->SetStatusText(4, "", 0);
    feed(clusterSpot("K1TTT", "21025.0", "VK2XYZ", "CQ"));
    auto stored = [] {
        const BandmapList& list = BANDMAP_getBandList(7); // 15 m
        return std::any_of(list.begin(), list.end(),
                           [](const auto& s) { return std::strcmp(s->szCall, "VK2XYZ") == 0; });
    };
    QElapsedTimer clock;
    clock.start();
    while (!stored() && clock.elapsed() < 3000)
        QTest::qWait(20);
    ASSERT_TRUE(stored());
    QTest::qWait(100);
    EXPECT_EQ(frame->StatusText(2), "");
}
