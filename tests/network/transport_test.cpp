#include "app/qx_app.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "log/file/log_file.h"
#include "maps/sked_list.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/lan_kinds.h"
#include "network/network_trace.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "network_test_support.h"
#include "platform/post_queue.h"
#include "qtc/qtc_line.h"
#include "station/lan_outbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using qxtest::kLoopbackBroadcast;
using qxtest::waitReadable;
using qxtest::FarStation;
using qxtest::textOf;

class LanTransport : public qxtest::LanFixture {};

TEST_F(LanTransport, EveryStationOnThePortHearsABroadcast)
{
    FarStation mult(port), s2(port);
    NETWORK_sendGab("caf\xE9", "");
    const std::string expected = "GAB: \"RUN\" \"\" \"caf\\351\"";
    EXPECT_EQ(textOf(mult.receive()), expected);
    EXPECT_EQ(textOf(s2.receive()), expected);

    // A far station's frame reaches this station and the other far station, once each;
    // a frame taken from UDP is never sent back on UDP.
    EXPECT_EQ(pollUntilFrames(), 1); // our own gab, back from the broadcast: refused
    EXPECT_EQ(NETWORK_getDropCounts().accepted, 0u);
    mult.send("GAB: \"MULT\" \"\" \"hello\"");
    EXPECT_EQ(pollUntilFrames(), 1);
    EXPECT_EQ(NETWORK_getDropCounts().accepted, 1u);
    EXPECT_EQ(textOf(s2.receive()), "GAB: \"MULT\" \"\" \"hello\"");
    EXPECT_EQ(s2.drain(), 0);
    EXPECT_EQ(mult.drain(), 1); // its own, from the loopback broadcast

    // Our own greeting back from the broadcast is neither taken nor counted as a fault.
    const uint64_t refused = NETWORK_getDropCounts().refused;
    NETWORK_sendHello();
    EXPECT_EQ(pollUntilFrames(), 1);
    EXPECT_EQ(NETWORK_getDropCounts().refused, refused);
    EXPECT_EQ(NETWORK_getDropCounts().accepted, 1u);
}

TEST_F(LanTransport, OnePollTakesAtMostTenFramesFromACarrier)
{
    FarStation mult(port);
    for (int i = 0; i < 25; ++i)
        mult.send("STATUS: \"MULT\" \"\" 0 5 0 0 140250 \"0\" 0 \"1\" 0 \"OP\"");
    ASSERT_TRUE(waitReadable(NETWORK_getUdpTransport()->GetSocket(), 1000));
    usleep(50 * 1000);
    EXPECT_EQ(NETWORK_poll(), 10);
    EXPECT_EQ(NETWORK_poll(), 10);
    EXPECT_EQ(NETWORK_poll(), 5);
    EXPECT_EQ(NETWORK_poll(), 0);
    EXPECT_EQ(NETWORK_getDropCounts().accepted, 25u);
}

TEST_F(LanTransport, HostileDatagramsAreDroppedAndCounted)
{
    FarStation mult(port);
    const std::string good = "GAB: \"MULT\" \"\" \"ok\"";

    // Bad checksum: reported on the status line, not dispatched.
    std::string bad = good;
    PROTOCOL_seal(bad);
    bad.back() = char(bad.back() ^ 0x01);
    platform::takePostedMessages();
    mult.sendRaw(bad + '\0');
    EXPECT_EQ(pollUntilFrames(), 1);
    const auto posted = platform::takePostedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, uint32_t(QXM_STATUS_STRING));
    EXPECT_EQ(NETWORK_getDropCounts().badChecksum, 1u);

    // A datagram that is not a frame, or not frames only, is dropped whole at once: the
    // frame that follows it is taken in the same poll.
    std::string glued = good;
    PROTOCOL_seal(glued);
    const std::vector<std::string> junk = {
        "no end here", std::string(1000, '\xC1'), glued + "tail", "\xC1" + glued, std::string(1000, 'z')};
    for (size_t k = 0; k < junk.size(); ++k) {
        SCOPED_TRACE("junk datagram " + std::to_string(k));
        const std::string& datagram = junk[k];
        const NETWORK_DROP_COUNTS before = NETWORK_getDropCounts();
        mult.sendRaw(datagram);
        mult.send(good);
        ASSERT_TRUE(waitReadable(NETWORK_getUdpTransport()->GetSocket(), 1000));
        EXPECT_EQ(NETWORK_poll(), 2);
        EXPECT_EQ(NETWORK_getDropCounts().badChecksum, before.badChecksum + 1);
        EXPECT_EQ(NETWORK_getDropCounts().accepted, before.accepted + 1);
        EXPECT_EQ(NETWORK_getDropCounts().refused, before.refused);
    }
    // A datagram longer than a frame is lost whole.
    const uint64_t accepted = NETWORK_getDropCounts().accepted;
    mult.sendRaw(std::string(2000, 'q') + "\x80");
    mult.send(good);
    pollUntilFrames();
    EXPECT_EQ(NETWORK_getDropCounts().accepted, accepted + 1);

    // Two frames glued in one datagram are both taken, one per round.
    std::string a = "GAB: \"MULT\" \"\" \"1\"", b = "GAB: \"MULT\" \"\" \"2\"";
    PROTOCOL_seal(a);
    PROTOCOL_seal(b);
    mult.sendRaw(a + b + '\0');
    EXPECT_EQ(pollUntilFrames(), 2);
    EXPECT_EQ(NETWORK_getDropCounts().accepted, accepted + 3);
}

// Frames the dispatcher refuses do not use up a poll's rounds: behind a thousand of them
// the good frame is still taken by the first poll.
TEST_F(LanTransport, RefusedFramesDoNotHoldAGoodFrameBack)
{
    FarStation mult(port);
    std::string refused;
    for (int i = 0; i < 40; ++i) {
        std::string frame = "NOSUCH: \"MULT\" \"\" " + std::to_string(i);
        PROTOCOL_seal(frame);
        refused += frame;
    }
    for (int i = 0; i < 25; ++i)
        mult.sendRaw(refused + '\0');
    mult.send("GAB: \"MULT\" \"\" \"ok\"");
    ASSERT_TRUE(waitReadable(NETWORK_getUdpTransport()->GetSocket(), 1000));
    usleep(50 * 1000);
    EXPECT_EQ(NETWORK_poll(), 25 * 40 + 1);
    EXPECT_EQ(NETWORK_getDropCounts().refused, 25u * 40u);
    EXPECT_EQ(NETWORK_getDropCounts().accepted, 1u);
}

// Orders for the rotator program, frequencies for skimmer clients and summaries for
// viewers share the port: this station takes none of them and counts none as a fault.
TEST_F(LanTransport, MessagesForOtherProgramsAreNoFault)
{
    FarStation mult(port);
    const char* const others[] = {
        "SETAZIMUTH: \"MULT\" \"\" \"ROTATOR\" \"TOWER\" 270",
        "SETAZIMUTH: \"MULT\" \"\" \"ALL\" 0 90",
        "CWSKIMMERFREQ: \"MULT\" \"CLIENT\" 0 140250",
        "SUMMARY: \"MULT\" \"\" 3 \"SCORE\" 1700000000 60 12345",
    };
    for (const char* text : others)
        mult.send(text);
    mult.send("NOSUCH: \"MULT\" \"\""); // a real fault, for comparison
    ASSERT_TRUE(waitReadable(NETWORK_getUdpTransport()->GetSocket(), 1000));
    usleep(50 * 1000);
    EXPECT_EQ(NETWORK_poll(), 5);
    EXPECT_EQ(NETWORK_getDropCounts().refused, 1u);
    EXPECT_EQ(NETWORK_getDropCounts().accepted, 0u);
}

// What waits to be dispatched is read off the socket into a bounded queue: station status
// and gab wait behind every other frame and are given up first when it is full, so a
// flood of them costs no QSO; what was given up is counted.
TEST_F(LanTransport, StatusAndGabWaitBehindOtherFramesAndAreGivenUpFirst)
{
    FarStation mult(port);
    CEtherNetwork& udp = *NETWORK_getUdpTransport();
    auto sealed = [](std::string text) {
        PROTOCOL_seal(text);
        return text;
    };
    // Sixteen frames glued in a datagram.
    auto datagram = [&](const std::string& text) {
        std::string glued;
        for (int i = 0; i < 16; ++i)
            glued += sealed(text);
        return glued + '\0';
    };
    const std::string statuses = datagram("STATUS: \"MULT\" \"\" 0 5 0 0 140250 \"0\" 0 \"1\" 0 \"OP\"");
    const std::string gabs = datagram("GAB: \"MULT\" \"\" \"chatter chatter\"");
    auto sendBatch = [&](int datagrams) {
        for (int i = 0; i < datagrams; ++i)
            mult.sendRaw(i % 2 ? gabs : statuses);
        ASSERT_TRUE(waitReadable(udp.GetSocket(), 1000));
        usleep(50 * 1000);
    };
    char buffer[NETWORK_POLL_BUFFER];
    sendBatch(40);
    ASSERT_GT(udp.ReceiveFrame(buffer, sizeof buffer), 0u);
    EXPECT_EQ(udp.QueuedFrames(), 40u * 16 - 1);
    sendBatch(40);
    mult.send("ADDQSO: \"MULT\" \"\" \"MULT\" 1700000000 140250 0 5 0 0 0 1 1 \"W1AW\" \"599\" \"14\" \"\" \"\" \"\" 0 \"\" \"\" \"OP\" 3");
    ASSERT_TRUE(waitReadable(udp.GetSocket(), 1000));
    const size_t n = udp.ReceiveFrame(buffer, sizeof buffer);
    EXPECT_EQ(textOf(std::string(buffer, n)).rfind("ADDQSO: ", 0), 0u) << "the QSO goes first";
    EXPECT_EQ(udp.QueuedFrames(), CEtherNetwork::kQueueFrames - 1);
    const NETWORK_DROP_COUNTS c = NETWORK_getDropCounts();
    EXPECT_EQ(c.overflow, 0u);
    EXPECT_EQ(c.chatterDropped, 80u * 16 + 1 - CEtherNetwork::kQueueFrames - 1);
    // The rest comes out in its order.
    size_t first = udp.ReceiveFrame(buffer, sizeof buffer);
    EXPECT_EQ(textOf(std::string(buffer, first)).rfind("STATUS: ", 0), 0u);
}

// Every kind but the QSO frames waits behind QSO frames, and a full queue gives it up
// for one: a flood of any kind of the list never costs a QSO in the queue. A QSO frame is
// never given up for another kind.
TEST_F(LanTransport, QsoFramesWinOverEveryOtherKindInTheQueue)
{
    CEtherNetwork& udp = *NETWORK_getUdpTransport();
    char buffer[NETWORK_POLL_BUFFER];
    const std::string qso = "ADDQSO: \"MULT\" \"\" \"MULT\" 1700000000 140250 0 5 0 0 0 1 1 \"W1AW\" \"599\" \"14\" \"\" \"\" \"\" 0 \"\" \"\" \"OP\" 3";
    for (const LAN_KIND& kind : LAN_kinds()) {
        if (kind.priority == LanPriority::Qso)
            continue;
        SCOPED_TRACE(kind.keyword);
        FarStation mult(port);
        while (udp.ReceiveFrame(buffer, sizeof buffer)) {
        }
        std::string other = std::string(kind.keyword) + " \"MULT\" \"\"";
        PROTOCOL_seal(other);
        std::string glued;
        for (int i = 0; i < 16; ++i)
            glued += other;
        glued += '\0';
        const NETWORK_DROP_COUNTS before = NETWORK_getDropCounts();
        // The queue full of the kind, then a QSO frame.
        for (size_t sent = 0; sent < CEtherNetwork::kQueueFrames / 16 + 8; ++sent) {
            mult.sendRaw(glued);
            if (sent % 16 == 15) {
                ASSERT_TRUE(waitReadable(udp.GetSocket(), 1000));
                udp.ReceiveFrame(buffer, sizeof buffer);
            }
        }
        ASSERT_TRUE(waitReadable(udp.GetSocket(), 1000));
        udp.ReceiveFrame(buffer, sizeof buffer);
        mult.send(qso);
        ASSERT_TRUE(waitReadable(udp.GetSocket(), 1000));
        const size_t n = udp.ReceiveFrame(buffer, sizeof buffer);
        EXPECT_EQ(textOf(std::string(buffer, n)).rfind("ADDQSO: ", 0), 0u) << "the QSO goes first";
        const NETWORK_DROP_COUNTS after = NETWORK_getDropCounts();
        EXPECT_EQ(after.overflow, before.overflow);
        EXPECT_GT(after.givenUp + after.chatterDropped, before.givenUp + before.chatterDropped);
        // Counted as what it is: station status and gab apart from the other kinds.
        if (kind.priority == LanPriority::Chatter)
            EXPECT_EQ(after.givenUp, before.givenUp);
        else
            EXPECT_EQ(after.chatterDropped, before.chatterDropped);
    }
    // A queue full of QSO frames gives up the newest QSO frame, and says it is lost.
    FarStation mult(port);
    while (udp.ReceiveFrame(buffer, sizeof buffer)) {
    }
    std::string sealedQso = qso;
    PROTOCOL_seal(sealedQso);
    // Eight QSO frames fill a datagram.
    std::string glued;
    for (int i = 0; i < 8; ++i)
        glued += sealedQso;
    glued += '\0';
    ASSERT_LE(glued.size(), LAN_MAX_FRAME);
    const uint64_t overflow = NETWORK_getDropCounts().overflow;
    for (size_t sent = 0; sent < CEtherNetwork::kQueueFrames / 8 + 16; ++sent) {
        mult.sendRaw(glued);
        if (sent % 16 == 15) {
            ASSERT_TRUE(waitReadable(udp.GetSocket(), 1000));
            udp.ReceiveFrame(buffer, sizeof buffer);
        }
    }
    waitReadable(udp.GetSocket(), 200);
    udp.ReceiveFrame(buffer, sizeof buffer);
    EXPECT_GT(NETWORK_getDropCounts().overflow, overflow);
    while (udp.ReceiveFrame(buffer, sizeof buffer)) {
    }
}

// Datagrams the system drops on a full receive buffer (nobody read it for a while) are
// counted, so that the network trace can say so.
TEST_F(LanTransport, DatagramsLostOnAFullReceiveBufferAreCounted)
{
    FarStation mult(port);
    // The buffer the program asks for holds seconds of such a flood: a small one here,
    // so that 400 datagrams overflow it.
    const int small = 65536;
    ASSERT_EQ(setsockopt(NETWORK_getUdpTransport()->GetSocket(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    const std::string junk(1000, '\xC1');
    for (int i = 0; i < 400; ++i)
        mult.sendRaw(junk);
    ASSERT_TRUE(waitReadable(NETWORK_getUdpTransport()->GetSocket(), 1000));
    while (NETWORK_poll() > 0) {
    }
    EXPECT_GT(NETWORK_getDropCounts().badChecksum, 0u);
    EXPECT_LT(NETWORK_getDropCounts().badChecksum, 400u);
    // The buffer takes datagrams again; the first one after the loss brings its count.
    mult.send("GAB: \"MULT\" \"\" \"again\"");
    EXPECT_EQ(pollUntilFrames(), 1);
    EXPECT_EQ(NETWORK_getDropCounts().accepted, 1u);
    EXPECT_EQ(NETWORK_getDropCounts().badChecksum + NETWORK_getDropCounts().overflow, 400u);
}

// Datagrams the system drops while this station takes the answers of its synchronisation
// are the team's own QSOs, which the synchronisation asks again: counted and said apart
// from a flood.
TEST_F(LanTransport, DatagramsLostWhileCatchingUpAreNoFlood)
{
    FarStation mult(port);
    FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "");
    // An answer to this station's request: a QSO addressed to it.
    mult.send("ADDQSO: \"MULT\" \"RUN\" \"MULT\" 1700000000 140250 0 5 0 0 0 1 1 \"W1AW\" \"599\" \"14\" \"\" \"\" \"\" 0 \"\" \"\" \"OP\" 3");
    ASSERT_EQ(pollUntilFrames(), 1);
    ASSERT_EQ(NETWORK_getDropCounts().accepted, 1u);
    const int small = 65536;
    ASSERT_EQ(setsockopt(NETWORK_getUdpTransport()->GetSocket(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    const std::string answer = std::string(1000, '\xC1');
    for (int i = 0; i < 400; ++i)
        mult.sendRaw(answer);
    ASSERT_TRUE(waitReadable(NETWORK_getUdpTransport()->GetSocket(), 1000));
    while (NETWORK_poll() > 0) {
    }
    mult.send("GAB: \"MULT\" \"\" \"again\"");
    EXPECT_EQ(pollUntilFrames(), 1);
    const NETWORK_DROP_COUNTS c = NETWORK_getDropCounts();
    EXPECT_GT(c.lostCatchingUp, 0u);
    EXPECT_EQ(c.overflow, 0u);
    EXPECT_EQ(FRAME_getStatusText(QX_STATUS_SLOT_NETWORK), "Catching up: frames lost; type SYNC to fetch them");
}

TEST_F(LanTransport, OutboundClassSwitchedOffSendsNothing)
{
    FarStation mult(port);
    PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND) = {PROTOCOL_CLASS_GAB};
    NETWORK_sendGab("held", "");
    NETWORK_sendTime(1700000000);
    EXPECT_EQ(textOf(mult.receive()), "TIME: \"RUN\" \"\" 1700000000");
    EXPECT_EQ(mult.drain(), 0);
}

// The subsystems below the network send through the outbox the start-up fills with the
// network's senders: a sender left out of it would drop its messages without a word.
TEST_F(LanTransport, EveryMessageSentFromBelowTheNetworkReachesTheWire)
{
    FarStation mult(port);
    const tagQTC_LINE qtc{};
    const tagSKED sked{};
    const struct {
        const char* keyword;
        std::function<void()> send;
    } cases[] = {
        {"SENDPKT:", [] { NETWORK_sendPacket("SH/DX"); }},
        {"RCVDPKT:", [] { NETWORK_sendReceivedPacket("DX de K1AA:"); }},
        {"SELFSPOT:", [] { NETWORK_sendSelfSpot(); }},
        {"CWSKIMMERFREQ:", [] { NETWORK_sendCwSkimmerFreq("SKIM", 1, 140250); }},
        {"BANDMAP:", [] { NETWORK_sendBandmap(140250, 0, "DL1ABC", 0); }},
        {"QTC:", [&] { NETWORK_sendQtc("DL1ABC", 1, qtc); }},
        {"LOGIN:", [] { NETWORK_sendLogin("K1AA", "Al"); }},
        {"LOGOUT:", [] { NETWORK_sendLogout(); }},
        {"PILEUP:", [] { NETWORK_sendPileupAdd(5, 0, 140250, "DL1ABC"); }},
        {"PILEUP:", [] { NETWORK_sendPileupInit(5, 0); }},
        {"PILEUP:", [] { NETWORK_sendPileupRemove(5, 0, "DL1ABC"); }},
        {"PILEUP:", [] { NETWORK_sendPileupReplace(5, 0, 140250, "DL1ABC", "DL1ABD"); }},
        {"PILEUP:", [] { NETWORK_sendPileupSetAt(5, 0, 1, 140250, "DL1ABC"); }},
        {"PILEUP:", [] { NETWORK_sendPileupRtRun(5, 0, 140250, "DL1ABC"); }},
        {"PILEUP:", [] { NETWORK_sendPileupRtSupport(5, 0, 1, 140250, "DL1ABC"); }},
        {"ADDSKED:", [&] { NETWORK_sendAddSked(sked); }},
        {"UPDATESKED:", [&] { NETWORK_sendUpdateSked(sked, sked); }},
        {"DELETESKED:", [&] { NETWORK_sendDeleteSked(sked); }},
        {"LOCKSKED:", [] { NETWORK_sendLockSked("RUN"); }},
        {"UNLOCKSKED:", [] { NETWORK_sendUnlockSked("RUN"); }},
    };
    // One case for every sender the outbox holds.
    EXPECT_EQ(sizeof(tagLAN_OUTBOX), std::size(cases) * sizeof(void (*)()));
    for (const auto& c : cases) {
        c.send();
        const std::string text = textOf(mult.receive());
        EXPECT_EQ(text.substr(0, text.find(':') + 1), c.keyword) << text;
    }
    EXPECT_EQ(mult.drain(), 0);
}

// HELLO: and VIOLATION: are the System class: with it switched off outbound, a start of
// the network and an answer to a newcomer leave nothing on the wire; with it on, both go.
TEST_F(LanTransport, SystemClassSwitchedOffOutboundHoldsHelloAndViolation)
{
    FarStation mult(port);
    for (bool off : {true, false}) {
        SCOPED_TRACE(off ? "System class off" : "System class on");
        PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND) =
            off ? std::vector<unsigned>{PROTOCOL_CLASS_SYSTEM} : std::vector<unsigned>{};
        NETWORK_sendHello();
        NETWORK_sendViolation(12345, "CONTEST");
        NETWORK_sendTime(1700000000); // a class that stays on marks the end
        std::vector<std::string> heard;
        for (std::string frame = mult.receive(); !frame.empty(); frame = mult.receive(200))
            heard.push_back(textOf(frame).substr(0, textOf(frame).find(':') + 1));
        if (off)
            EXPECT_EQ(heard, (std::vector<std::string>{"TIME:"}));
        else
            EXPECT_EQ(heard, (std::vector<std::string>{"HELLO:", "VIOLATION:", "TIME:"}));
    }
}

TEST_F(LanTransport, SendFailureShowsOnTheStatusLine)
{
    // A destination that is no IPv4 address cannot be sent to.
    NETWORK_closePorts(0);
    QxApp().WriteSettingStringByName("Interfaces", "ETHERNET", ("1 not-an-address " + std::to_string(port)).c_str());
    NETWORK_openPorts(dir.file("contest.qx4").c_str(), 0);
    EXPECT_NE(FRAME_getStatusText(QX_STATUS_SLOT_NETWORK).find("Ethernet : error sending UDP protocol #"),
              std::string::npos);
}

TEST(LanTransportSetup, DisabledLanHasNoTransportAndBindFailureIsShown)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    qxtest::configureLan(dir, 9871, "RUN");
    QxApp().WriteSettingStringByName("Interfaces", "ETHERNET", "0 127.255.255.255 9871");
    NETWORK_openPorts(dir.file("c.qx4").c_str(), 0);
    EXPECT_EQ(NETWORK_getUdpTransport(), nullptr);
    NETWORK_closePorts(0);

    CEtherNetwork udp;
    EXPECT_EQ(udp.Open("127.255.255.255", 70000), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("Error opening UDP socket\n#", 0), 0u);
    QxApp().SetIniPath("");
}

// The far station runs in a process of its own, with its own protocol state: it answers
// a gab addressed to it, and this station's observer hears the answer.
TEST_F(LanTransport, SeparateProcessAnswersOverLoopback)
{
    FarStation observer(port);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        NETWORK_closePorts(0);
        qxtest::setStationName("FAR");
        NETWORK_resetDropCounts();
        NETWORK_openPorts(dir.file("far.qx4").c_str(), 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            waitReadable(NETWORK_getUdpTransport()->GetSocket(), 20);
            NETWORK_poll();
            if (NETWORK_getDropCounts().accepted > 0) {
                NETWORK_sendGab("PONG", "RUN");
                NETWORK_closePorts(0);
                _exit(0);
            }
        }
        _exit(1);
    }
    std::string answer;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (answer.empty() && std::chrono::steady_clock::now() < end) {
        NETWORK_sendGab("PING", "FAR");
        for (std::string f; (f = observer.receive(100)) != "";) {
            if (textOf(f).rfind("GAB: \"FAR\"", 0) == 0)
                answer = textOf(f);
        }
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(answer, "GAB: \"FAR\" \"RUN\" \"PONG\"");
    // This station accepts the far station's answer too.
    EXPECT_GE(pollUntilFrames(), 1);
    while (NETWORK_poll() > 0) {
    }
    EXPECT_GE(NETWORK_getDropCounts().accepted, 1u);
}
