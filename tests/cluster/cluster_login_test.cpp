// A telnet DX cluster on loopback reached through a network port of the "Packet Radio TNC"
// kind: the login prompt is answered with the station's call before anything else goes
// out, commands made before the login wait for it, spots reach the band map, a busy feed
// is read as fast as it comes, and a reader that falls behind loses the oldest input with
// a notice instead of memory.
#include "cluster/cluster_login.h"
#include "cluster/packet_stream.h"
#include "cluster_fixture.h"
#include "app/qx_app.h"
#include "ports/byte_buffer.h"
#include "ports/port_status.h"
#include "ports/ports_config.h"
#include "ports/serial.h"
#include "ports/serial_rfc2217.h"
#include "../ports/serial_peers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using clustertest::ClusterTest;
using Clock = std::chrono::steady_clock;

TEST(ClusterLogin, PromptsAreKnownByTheirWords)
{
    const struct {
        const char* line;
        bool prompt;
    } cases[] = {
        {"login: ", true},
        {"Login:", true},
        {"Please enter your call: ", true},
        {"Please enter your callsign", true},
        {"Your call:", true},
        {"DX de DL1ZZ:     14025.0  JA1ABC       CQ                           1234Z", false},
        {"Enter your name:", false},
        {"F5XYZ de GB7TST 13-Dec-2026 1340Z >", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CClusterLogin::IsLoginPrompt(c.line), c.prompt) << c.line;
}

TEST(ClusterLogin, TheCallAnswersThePromptOnceAndTheClustersReplyTakesTheLogin)
{
    CClusterLogin login;
    const auto t0 = Clock::now();
    EXPECT_TRUE(login.IsTaken(t0)); // never connected: nothing to wait for
    login.Reset(t0);
    EXPECT_FALSE(login.IsTaken(t0));
    login.Hold("SH/WWV/16\r");

    EXPECT_EQ(login.OnReceived("Welcome to the test cluster\r\nlog", "F5XYZ"), "");
    EXPECT_EQ(login.OnReceived("in: ", "F5XYZ"), "F5XYZ\r\n");
    // The prompt's own line end and an echo of the call take nothing yet.
    EXPECT_EQ(login.OnReceived("\r\n", "F5XYZ"), "");
    EXPECT_EQ(login.OnReceived("F5XYZ\r\n", "F5XYZ"), "");
    // A prompt seen, the grace does not release the commands.
    EXPECT_FALSE(login.IsTaken(t0 + 2 * CClusterLogin::GRACE));
    EXPECT_EQ(login.OnReceived("Hello F5XYZ, this is GB7TST\r\n", "F5XYZ"), "");
    EXPECT_TRUE(login.IsTaken(t0));
    const auto held = login.TakeHeld();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held.front(), "SH/WWV/16\r");
    EXPECT_TRUE(login.TakeHeld().empty());

    // A cluster that keeps asking is answered a few times, not forever.
    login.Reset(t0);
    int answers = 0;
    for (int i = 0; i < 10; ++i)
        answers += login.OnReceived("login: \r\n", "F5XYZ").empty() ? 0 : 1;
    EXPECT_EQ(answers, CClusterLogin::ANSWER_LIMIT);

    // A connection that never asks is taken after the grace.
    login.Reset(t0);
    EXPECT_EQ(login.OnReceived("DX de DL1ZZ: 14025.0 JA1ABC\r\n", "F5XYZ"), "");
    EXPECT_FALSE(login.IsTaken(t0 + CClusterLogin::GRACE / 2));
    EXPECT_TRUE(login.IsTaken(t0 + CClusterLogin::GRACE));
}

TEST(ClusterInput, ABoundedBufferDropsTheOldestBytesAndCountsThem)
{
    CBuffer buffer;
    buffer.SetLimit(10);
    EXPECT_EQ(buffer.Append("0123456789", 10), 10);
    EXPECT_EQ(buffer.Append("abcd", 4), 10);
    EXPECT_EQ(buffer.TakeDropped(), 4u);
    EXPECT_EQ(buffer.TakeDropped(), 0u);
    char out[16] = {};
    EXPECT_EQ(buffer.Read(out, 3), 3);
    EXPECT_EQ(std::string(out, 3), "456");
    EXPECT_EQ(buffer.Append("0123456789ABCDEF", 16), 10);
    EXPECT_EQ(buffer.TakeDropped(), 6u + 7u);
    EXPECT_EQ(buffer.Read(out, 16), 10);
    EXPECT_EQ(std::string(out, 10), "6789ABCDEF");
}

// A cluster on 127.0.0.1: one client, lines in and out.
class LoopbackCluster {
public:
    LoopbackCluster()
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 1);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~LoopbackCluster()
    {
        if (client >= 0)
            close(client);
        close(m_listen);
    }
    // Accepts while the program's timer runs.
    bool Accept(const std::function<void()>& tick)
    {
        for (int i = 0; i < 50; ++i) {
            pollfd pfd{m_listen, POLLIN, 0};
            if (poll(&pfd, 1, 100) > 0) {
                client = accept(m_listen, nullptr, nullptr);
                return client >= 0;
            }
            tick();
        }
        return false;
    }
    void Send(const std::string& text) { ASSERT_EQ(send(client, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size())); }
    // Whatever arrived within the time, the program's timer running meanwhile.
    std::string Receive(const std::function<void()>& tick, size_t count, int timeoutMs = 3000)
    {
        std::string got;
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got.size() < count && Clock::now() < end) {
            tick();
            pollfd pfd{client, POLLIN, 0};
            if (poll(&pfd, 1, 100) > 0) {
                char buffer[512];
                const ssize_t n = recv(client, buffer, std::min(sizeof buffer, count - got.size()), 0);
                if (n <= 0)
                    break;
                got.append(buffer, size_t(n));
            }
        }
        return got;
    }
    int port = 0;
    int client = -1;

private:
    int m_listen = -1;
};

// Spot i's frequency in kHz: the CW parts of the six contest bands in steps wider than the
// band map's CW tolerance, so that a spot replaces none of the hundreds taken before it.
double spotFrequency(int index)
{
    static const int kBands[][2] = {{18000, 18400}, {35000, 35700}, {70000, 70390},
                                    {140000, 140700}, {210000, 210700}, {280000, 280700}};
    constexpr int kStep = 6; // 100 Hz units
    int total = 0;
    for (const auto& band : kBands)
        total += (band[1] - band[0]) / kStep;
    int slot = index % total;
    for (const auto& band : kBands) {
        const int slots = (band[1] - band[0]) / kStep;
        if (slot < slots)
            return (band[0] + slot * kStep) / 10.0;
        slot -= slots;
    }
    return 0;
}

// A spot line as a cluster writes it, a human spotter's.
std::string spotLine(const std::string& call, int index)
{
    char freq[16];
    std::snprintf(freq, sizeof freq, "%.1f", spotFrequency(index));
    std::string line = "DX de DL1ZZ:    ";
    line += freq + std::string("  ") + call;
    line.resize(39, ' ');
    line += "CQ";
    line.resize(69, ' ');
    return line + " 1234Z\r\n";
}

// Distinct US calls: K, a digit, three letters.
std::string spotCall(int index)
{
    std::string call = "K" + std::to_string(index % 10);
    int rest = index / 10;
    for (int i = 0; i < 3; ++i) {
        call += char('A' + rest % 26);
        rest /= 26;
    }
    return call;
}

class ClusterNet : public ClusterTest {
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        PORTS_takeStatusTexts();
        QxApp().WriteSettingStringByName(
            "Interfaces", "NET1", ("2 9600 3 0 0 0 0 0 0 0 0 0 \"127.0.0.1\" " + std::to_string(cluster.port)).c_str());
        reopen();
        ASSERT_EQ(PACKET_getPortCount(), 1);
        // The solar window asks for its reports as the log opens, before any connection.
        PACKET_sendShowCommand(0, 16);
        ASSERT_TRUE(cluster.Accept(tick));
    }
    void TearDown() override
    {
        PACKET_closePorts(1);
        ClusterTest::TearDown();
    }
    // Logs in as a telnet cluster does; the first line the program sends is the call.
    void logIn()
    {
        cluster.Send("Welcome to the loopback cluster\r\n\r\nlogin: ");
        EXPECT_EQ(cluster.Receive(tick, 7), "F5XYZ\r\n");
        cluster.Send("\r\nHello F5XYZ, this is LOOP-1\r\nF5XYZ de LOOP-1 >\r\n");
        EXPECT_EQ(cluster.Receive(tick, 10), "SH/WWV/16\r");
    }
    static CSerialRfc2217* netPort()
    {
        for (int n = 1; n <= PORT_COUNT; ++n)
            if (CSerial* port = PORTS_getPortObject(n - 1))
                if (auto* net = dynamic_cast<CSerialRfc2217*>(port->GetImplementation()))
                    return net;
        return nullptr;
    }

    LoopbackCluster cluster;
    std::function<void()> tick = [] { PACKET_onTimer(); };
};

TEST_F(ClusterNet, TheCallGoesFirstThenTheWaitingCommandAndSpotsReachTheBandMap)
{
    // Nothing goes out before the cluster asks.
    EXPECT_EQ(cluster.Receive(tick, 1, 500), "");
    logIn();
    cluster.Send(spotLine("JA1ABC", 7) + spotLine("VK2XYZ", 8));
    EXPECT_TRUE(qxtest::waitFor([&] {
        PACKET_onTimer();
        return find("JA1ABC") && find("VK2XYZ");
    }));
    // Logged in, a command goes out at once.
    EXPECT_EQ(PACKET_sendLine("SH/DX\r"), 1);
    EXPECT_EQ(cluster.Receive(tick, 6), "SH/DX\r");
}

// A cluster that drops the connection is reached again at once, and the new connection is
// logged in and given the start-up commands as the first one was; a command typed while
// the cluster was away follows them.
TEST_F(ClusterNet, AfterADroppedConnectionTheCallAndTheStartUpCommandsGoAgain)
{
    logIn();
    for (int drop = 1; drop <= 2; ++drop) {
        SCOPED_TRACE(drop);
        close(cluster.client);
        cluster.client = -1;
        const auto lost = Clock::now();
        ASSERT_TRUE(cluster.Accept(tick));
        EXPECT_LT(Clock::now() - lost, std::chrono::seconds(2)) << "a lost connection is made again at once";
        ASSERT_TRUE(qxtest::waitFor([&] { return netPort()->GetConnectionCount() == drop + 1; }));
        EXPECT_EQ(PACKET_sendLine("SH/DX\r"), 1);
        EXPECT_EQ(cluster.Receive(tick, 1, 300), "") << "nothing before the prompt";
        logIn();
        EXPECT_EQ(cluster.Receive(tick, 6), "SH/DX\r");
    }
}

// 100 spots a second, the rate of a busy skimmer feed: every spot is taken, none later
// than ten ticks of the program's 100 ms timer (a second) after the cluster sent it, and
// what waits in the port stays small. The lag is counted in ticks, not on the wall clock:
// a loaded machine (or a sanitizer's build) runs the ticks late, which is not the reading's
// doing. QX_CLUSTER_FEED_SECONDS sets the length (5 s by default; the long run is 60).
TEST_F(ClusterNet, AHundredSpotsASecondAreAllTakenWithinASecond)
{
    constexpr auto kTick = std::chrono::milliseconds(100);
    constexpr int kTicksPerSecond = 10;
    logIn();
    const char* env = std::getenv("QX_CLUSTER_FEED_SECONDS");
    const int seconds = env && std::atoi(env) > 0 ? std::atoi(env) : 5;
    const int total = 100 * seconds;
    std::atomic<int> sent{0};
    std::thread feeder([&] {
        const auto start = Clock::now();
        for (int i = 0; i < total; ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * i));
            sent.store(i + 1);
            const std::string line = spotLine(spotCall(i), i);
            if (send(cluster.client, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
                break;
        }
    });
    CSerialRfc2217* net = netPort();
    ASSERT_NE(net, nullptr);
    const int firstLine = PACKET_getLastTrafficIndex() + 1;
    int taken = 0, waitingMost = 0, lagMost = 0;
    // How many spots had been sent as each tick began.
    std::vector<int> sentBeforeTick;
    // The loop ends once every spot is taken; the deadline only keeps a reading that stopped
    // from hanging the test.
    const auto end = Clock::now() + std::chrono::seconds(seconds + 120);
    int missing = 0;
    while (taken < total && Clock::now() < end) {
        std::this_thread::sleep_for(kTick);
        sentBeforeTick.push_back(sent.load());
        PACKET_onTimer();
        const int lines = PACKET_getLastTrafficIndex() + 1 - firstLine;
        // Each spot is in the band map as soon as its line was taken.
        for (; taken < lines && taken < sent.load(); ++taken) {
            const auto firstTickAfterSent =
                std::upper_bound(sentBeforeTick.begin(), sentBeforeTick.end(), taken) - sentBeforeTick.begin();
            lagMost = std::max(lagMost, int(sentBeforeTick.size() - 1) - int(firstTickAfterSent));
            missing += find(spotCall(taken).c_str()) ? 0 : 1;
        }
        waitingMost = std::max(waitingMost, net->ReadDataWaiting());
    }
    feeder.join();
    EXPECT_EQ(taken, total);
    EXPECT_LT(lagMost, kTicksPerSecond) << "ticks between a spot's sending and its taking";
    EXPECT_LT(waitingMost, 64 * 1024);
    for (const std::string& text : PORTS_takeStatusTexts())
        EXPECT_EQ(text.find("cluster input dropped"), std::string::npos) << text;
    EXPECT_EQ(missing, 0);
}

TEST_F(ClusterNet, InputTheProgramCannotReadInTimeIsDroppedWithANotice)
{
    logIn();
    CSerialRfc2217* net = netPort();
    ASSERT_NE(net, nullptr);
    // More than the port keeps, sent while the program's timer does not run.
    std::string burst;
    int count = 0;
    for (; burst.size() < CSerialRfc2217::RECEIVE_LIMIT + 64 * 1024; ++count)
        burst += spotLine(spotCall(count), count);
    cluster.Send(burst);
    EXPECT_TRUE(qxtest::waitFor([&] { return net->ReadDataWaiting() >= int(CSerialRfc2217::RECEIVE_LIMIT) - 1024; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LE(net->ReadDataWaiting(), int(CSerialRfc2217::RECEIVE_LIMIT));
    PORTS_takeStatusTexts();
    PACKET_onTimer();
    bool notice = false;
    for (const std::string& text : PORTS_takeStatusTexts())
        notice = notice || text.find("NET1: cluster input dropped (") == 0;
    EXPECT_TRUE(notice);
    bool shown = false;
    for (int i = 0; i <= PACKET_getLastTrafficIndex(); ++i)
        shown = shown || std::string(PACKET_getTrafficLine(i)).find("cluster input dropped") != std::string::npos;
    EXPECT_TRUE(shown);
    // The newest spots were kept: the last one reaches the band map. Each tick reads for a
    // bounded time, so a full port takes as many ticks as the machine's speed needs.
    constexpr int kFullPortTakenMs = 120000;
    EXPECT_TRUE(qxtest::waitFor(
        [&] {
            PACKET_onTimer();
            return net->ReadDataWaiting() == 0;
        },
        kFullPortTakenMs));
    EXPECT_NE(find(spotCall(count - 1).c_str()), nullptr);
    EXPECT_EQ(find(spotCall(0).c_str()), nullptr);
}

} // namespace
