// The subsystems the main window starts and feeds, driven on the real window: the
// check-partial and N+1 windows while a call is typed, the LAN pump on a loopback
// station, formatted status texts and the entry window's column cells.
#include "foundation/settings_by_name.h"
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "station/entry_state.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/file/log_file.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_trace.h"
#include "network/network_transport.h"
#include "platform/post_queue.h"
#include "refdata/scp/scp_files.h"
#include "refdata/scp/scp_search.h"
#include "refdata/ui/check_partial_wnd.h"
#include "refdata/ui/np1_wnd.h"
#include "test_support.h"
#include "ui_wait.h"
#include "ui_start.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using qxtest::waitFor;
using qxtest::settle;

constexpr const char* kLoopbackBroadcast = "127.255.255.255";

// The real main window on a CQ WW CW log with the real country file and MASTER.SCP, the
// LAN on a loopback port, and the check-partial and N+1 windows shown.
struct FrameWiring : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string log;
    int port = 0;
    std::unique_ptr<qxui::CQxFrame> frame;

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        const std::string root = dir.path() + "root/";
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "databases/") + "MASTER.SCP",
                          qxtest::readFile("/usr/share/hamradio-files/MASTER.SCP"));
        port = qxtest::freeUdpPort();
        ASSERT_NE(port, 0);
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                          std::string("[Options]\nDefaultOpenedChildWnds=2 12\n[Interfaces]\nETHERNET=1 ") +
                              kLoopbackBroadcast + " " + std::to_string(port) + "\n");
        platform::takePostedMessages();
        log = dir.file("cqww.qx4");
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        header.byCreateDefaultWindows = 1;
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szStationName, "RUN");
        header.nContestId = 200;
        header.nModeCategoryId = 0;
        LOG_saveHeader(&header, log.c_str());
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        settle(50);
        // The log opener builds the check-partial stores and starts the LAN.
        ASSERT_TRUE(SCP_isOpen());
        ASSERT_NE(NETWORK_getUdpTransport(), nullptr);
        ASSERT_TRUE(frame->IsLogOpen());
    }
    void TearDown() override
    {
        frame.reset();
        NETWORK_closePorts(0);
        SCP_close();
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void type(const char* text) { QTest::keyClicks(entry(), QString::fromLatin1(text)); }
    void key(Qt::Key k) { QTest::keyClick(entry(), k); }
    CCheckPartialWnd* partial() { return dynamic_cast<CCheckPartialWnd*>(frame->GetChildWindow(QX_WND_CHECKPARTIAL)); }
    CNp1Wnd* np1() { return dynamic_cast<CNp1Wnd*>(frame->GetChildWindow(QX_WND_NP1)); }
    template <typename W>
    static std::vector<std::string> shown(W* w)
    {
        w->grab(); // paints
        std::vector<std::string> texts;
        for (const auto& d : w->DrawnCells())
            texts.push_back(d.text);
        return texts;
    }
    static bool has(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

} // namespace

TEST_F(FrameWiring, TypingACallFillsBothListsFromTheLogAndTheMasterFileAndADoubleClickCopiesACall)
{
    ASSERT_NE(partial(), nullptr);
    ASSERT_NE(np1(), nullptr);
    ASSERT_TRUE(partial()->isVisible());
    ASSERT_TRUE(np1()->isVisible());
    // The master file is read once the entry line has been drawn.
    ASSERT_TRUE(waitFor([] { return SCP_isLoading() == 0; }));
    settle(50);
    partial()->grab();
    np1()->grab();
    EXPECT_GT(frame->GetCheckPartialCapacity(), 4);
    EXPECT_GT(frame->GetNp1Capacity(), 4);

    // A logged call that no master file knows.
    type("DL1ABX");
    key(Qt::Key_Space);
    type("14");
    key(Qt::Key_Return);
    ASSERT_EQ(LOG_getQsoCount(), 1);

    type("DL1AB");
    settle(20);
    const std::vector<std::string> partials = shown(partial());
    ASSERT_FALSE(partials.empty());
    EXPECT_EQ(partials[0], "DL1AB");
    EXPECT_TRUE(has(partials, "DL1ABX")) << "from the log";
    EXPECT_TRUE(has(partials, "DL1ABR")) << "from MASTER.SCP";
    // The logged call is a dupe on this band and mode: italic, in the dupe colour.
    for (const auto& d : partial()->DrawnCells()) {
        if (d.text == "DL1ABX") {
            EXPECT_EQ(d.color, CCheckPartialWnd::COLOR_DUPE);
        }
    }

    ASSERT_TRUE(waitFor([] { return SCP_isNp1Settled() != 0; }));
    settle(20);
    const std::vector<std::string> neighbours = shown(np1());
    EXPECT_TRUE(has(neighbours, "DL1ABX")) << "one character added, from the log";
    EXPECT_TRUE(has(neighbours, "DL1ABR")) << "one character added, from MASTER.SCP";

    // A double click on a check-partial cell puts its call into the entry line.
    const auto& cells = partial()->DrawnCells();
    const int at = int(std::find_if(cells.begin(), cells.end(), [](const auto& d) { return d.text == "DL1ABR"; }) -
                       cells.begin());
    QTest::mouseDClick(partial(), Qt::LeftButton, Qt::NoModifier, partial()->CellOrigin(at) + QPoint(3, 3));
    settle(20);
    EXPECT_STREQ(LOG_getEntryQso(-1)->szLoggedCall, "DL1ABR");

}

// A log opens ready to type before its master file has been read: a call typed at once
// is searched in the log, without waiting, and the master file's calls follow once the
// file is in, with nothing more typed.
TEST_F(FrameWiring, ACallTypedBeforeTheMasterFileIsReadGetsItsCallsOnceItIs)
{
    ASSERT_TRUE(waitFor([] { return SCP_isLoading() == 0; }));
    type("DL1ABX");
    key(Qt::Key_Space);
    type("14");
    key(Qt::Key_Return);
    ASSERT_EQ(LOG_getQsoCount(), 1);
    ASSERT_TRUE(frame->CloseLog());
    frame->SetLastLog(log);
    ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
    ASSERT_TRUE(SCP_isLoading()) << "the file is read after the open";

    type("DL1AB"); // no event has been handled since the open
    const std::vector<std::string> early = shown(partial());
    EXPECT_TRUE(has(early, "DL1ABX")) << "from the log";
    EXPECT_FALSE(has(early, "DL1ABR")) << "the master file is not in yet";

    ASSERT_TRUE(waitFor([] { return SCP_isLoading() == 0; }));
    settle(20);
    const std::vector<std::string> late = shown(partial());
    EXPECT_TRUE(has(late, "DL1ABX"));
    EXPECT_TRUE(has(late, "DL1ABR")) << "from MASTER.SCP, once read";
    ASSERT_TRUE(waitFor([] { return SCP_isNp1Settled() != 0; }));
    settle(20);
    EXPECT_TRUE(has(shown(np1()), "DL1ABR")) << "the N+1 list is searched again too";
}

TEST_F(FrameWiring, HidingTheNp1WindowStopsItsSearch)
{
    ASSERT_NE(np1(), nullptr);
    EXPECT_TRUE(SCP_isNp1WindowActive());
    EXPECT_FALSE(frame->HideWindowByIndex(QX_WND_NP1));
    EXPECT_FALSE(SCP_isNp1WindowActive());
    EXPECT_FALSE(frame->ToggleChildWindow(QX_WND_NP1));
    EXPECT_TRUE(SCP_isNp1WindowActive());
    EXPECT_TRUE(np1()->isVisible());
}

TEST_F(FrameWiring, AFrameFromAnotherStationIsHandledOnArrivalWithoutTheTick)
{
    ASSERT_TRUE(frame->IsNetworkNotifierActive());
    // Our own HELLO comes back from the loopback broadcast first.
    settle(100);
    // With every timer stopped only the socket's notifier can run the pump.
    for (QTimer* t : frame->findChildren<QTimer*>())
        t->stop();
    NETWORK_resetDropCounts();

    CEtherNetwork far;
    ASSERT_EQ(far.Open(kLoopbackBroadcast, port), 1);
    for (const char* text : {"GAB: \"MULT\" \"\" \"hello\"", "GAB: \"MULT\" \"RUN\" \"qsy 14025\""}) {
        const uint64_t before = NETWORK_getDropCounts().accepted;
        std::string frameText = text;
        PROTOCOL_seal(frameText);
        ASSERT_EQ(far.SendFrame(frameText.c_str(), frameText.size() + 1), 1);
        // No tick runs, so a frame handled at all was handled on its arrival: the bound is a
        // hang's, not a speed.
        EXPECT_TRUE(waitFor([before] { return NETWORK_getDropCounts().accepted > before; }, 10000)) << text;
    }
    EXPECT_EQ(NETWORK_getDropCounts().accepted, 2u);

    // The notifier goes with its socket when the LAN stops.
    NETWORK_closePorts(0);
    frame->SyncNetworkNotifier();
    EXPECT_FALSE(frame->IsNetworkNotifierActive());
}

TEST_F(FrameWiring, AFormattedStatusTextFromAnyThreadReachesTheStatusLine)
{
    std::thread worker([] { FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "Ethernet : error sending UDP protocol #101"); });
    worker.join();
    EXPECT_TRUE(waitFor([this] { return frame->StatusText(2) == "* Ethernet : error sending UDP protocol #101 *"; }))
        << frame->StatusText(2);
}

TEST(FrameEntryCells, EveryEntryColumnHoldsItsWholeText)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    const std::string root = dir.path() + "root/";
    // Any font size: a column of n characters is n cells, and n characters of the entry
    // font fit in them.
    for (const char* font : {"8 1", "9 0", "10 1", "11 1", "12 0", "14 1"}) {
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", std::string("[Options]\nFont=") + font + "\n");
        auto other = qxtest::startQx(root);
        const int cell = other->EntryMetrics().charWidth;
        const QFontMetricsF metrics(other->EntryFont());
        for (const char* text : {"   1", "20", "03:39", "DL1ABC", "59914", "WWWWWWWWWWWWW", "160"})
            EXPECT_LE(metrics.horizontalAdvance(QString::fromLatin1(text)), std::strlen(text) * cell + 0.01)
                << "font " << font << " text " << text;
    }
}
