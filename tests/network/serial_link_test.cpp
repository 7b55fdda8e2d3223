// Serial network links on real pseudo-terminals (socat pairs): this station holds one end
// of each pair as a "network" port, the test talks on the other end as the far station.
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_trace.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "network_test_support.h"
#include "ports/com_port_error_dlg.h"
#include "ports/ports_config.h"
#include "ports/serial.h"
#include "../ports/serial_peers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>

using namespace qxtest;

namespace {

constexpr const char* kNetworkPortLine = "1 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000";

std::string sealed(std::string text)
{
    PROTOCOL_seal(text);
    return text;
}

// The far end of one link.
struct Peer {
    std::unique_ptr<PtyPair> pty;
    int fd = -1;
    std::string pending;

    ~Peer()
    {
        if (fd >= 0)
            ::close(fd);
    }
    void write(const std::string& bytes) { ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // The next frame the station wrote (up to its checksum byte), or "" after the wait.
    std::string frame(int milliseconds = 1000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            for (size_t i = 0; i < pending.size(); ++i)
                if (static_cast<unsigned char>(pending[i]) & 0x80) {
                    std::string f = pending.substr(0, i + 1);
                    pending.erase(0, i + 1);
                    return f;
                }
            if (std::chrono::steady_clock::now() > end)
                return {};
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) == 1) {
                char buffer[512];
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0)
                    pending.append(buffer, size_t(n));
            }
        }
    }
    int drain()
    {
        int n = 0;
        while (!frame(100).empty())
            ++n;
        return n;
    }
};

class SerialLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        QxApp().SetIniPath(dir.file("qx.ini"));
        setStationName("RUN");
        QxApp().WriteSettingStringByName("Interfaces", "ETHERNET", "0 127.255.255.255 9871");
        NETWORK_resetDropCounts();
    }
    void TearDown() override
    {
        NETWORK_closePorts(0);
        CComPortErrorDlg::SetHandler(nullptr);
        QxApp().SetIniPath("");
    }
    // Makes COM<port> a network port on a new pseudo-terminal pair.
    Peer& addLink(int port)
    {
        auto& peer = peers.emplace_back(std::make_unique<Peer>());
        peer->pty = std::make_unique<PtyPair>(dir);
        EXPECT_TRUE(peer->pty->ok());
        const std::string key = "COM" + std::to_string(port);
        QxApp().WriteSettingStringByName("SerialDevices", key.c_str(), peer->pty->a.c_str());
        QxApp().WriteSettingStringByName("Interfaces", key.c_str(), kNetworkPortLine);
        peer->fd = openPeer(peer->pty->b);
        EXPECT_GE(peer->fd, 0);
        return *peer;
    }
    void enableUdp()
    {
        port = freeUdpPort();
        QxApp().WriteSettingStringByName("Interfaces", "ETHERNET",
                                         (std::string("1 ") + kLoopbackBroadcast + " " + std::to_string(port)).c_str());
    }
    // Polls until the station took a frame.
    int pollUntilFrames(int milliseconds = 2000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        int taken = 0;
        while (taken == 0 && std::chrono::steady_clock::now() < end) {
            usleep(5000);
            taken += NETWORK_poll();
        }
        return taken;
    }
    int linkCount()
    {
        int n = 0;
        while (NETWORK_getSerialLink(n))
            ++n;
        return n;
    }

    TempDir dir;
    MessageBoxRecorder boxes;
    std::vector<std::unique_ptr<Peer>> peers;
    int port = 0;
};

} // namespace

TEST_F(SerialLinks, WithoutUdpMessagesFlowBetweenTheLinksOnly)
{
    Peer& a = addLink(1);
    Peer& b = addLink(2);
    NETWORK_openPorts(dir.file("c.qx4").c_str(), 0);
    EXPECT_EQ(NETWORK_getUdpTransport(), nullptr);
    ASSERT_EQ(linkCount(), 2);
    // The HELLO of the start goes out on both links, without its NUL.
    for (Peer* p : {&a, &b}) {
        const std::string hello = p->frame();
        EXPECT_EQ(textOf(hello).rfind("HELLO: \"RUN\" \"\" ", 0), 0u) << hello;
        EXPECT_TRUE(p->pending.empty());
    }

    // A frame split across two writes is put together; it goes on to the other link only.
    const std::string gab = sealed("GAB: \"MULT\" \"\" \"caf\\351\"");
    a.write(gab.substr(0, 7));
    EXPECT_EQ(NETWORK_poll(), 0);
    a.write(gab.substr(7));
    EXPECT_EQ(pollUntilFrames(), 1);
    EXPECT_EQ(b.frame(), gab);
    EXPECT_EQ(a.drain(), 0);
    EXPECT_EQ(NETWORK_getDropCounts().accepted, 1u);

    // Refused or broken frames are not relayed.
    a.write(sealed("GAB: \"MULT\" \"\""));
    b.write(sealed("GAB: \"RUN\" \"\" \"own name\""));
    std::string bad = gab;
    bad.back() = char(bad.back() ^ 1);
    a.write(bad);
    usleep(100 * 1000);
    while (NETWORK_poll() > 0) {
    }
    EXPECT_EQ(a.drain() + b.drain(), 0);
    EXPECT_EQ(NETWORK_getDropCounts().accepted, 1u);

    // Our own messages go to every link.
    NETWORK_sendGab("hi", "");
    EXPECT_EQ(textOf(a.frame()), "GAB: \"RUN\" \"\" \"hi\"");
    EXPECT_EQ(textOf(b.frame()), "GAB: \"RUN\" \"\" \"hi\"");

    // Closing the LAN side only keeps the links; a full close deletes them.
    NETWORK_closePorts(1);
    EXPECT_EQ(linkCount(), 2);
    NETWORK_closePorts(0);
    EXPECT_EQ(linkCount(), 0);
    for (int slot : {0, 1})
        EXPECT_EQ(PORTS_getPortObject(slot), nullptr);
}

TEST_F(SerialLinks, AStationWithBothCarriersBridgesThem)
{
    enableUdp();
    Peer* links[3] = {&addLink(1), &addLink(2), &addLink(3)};
    NETWORK_openPorts(dir.file("c.qx4").c_str(), 0);
    ASSERT_NE(NETWORK_getUdpTransport(), nullptr);
    ASSERT_EQ(linkCount(), 3);
    CEtherNetwork far;
    ASSERT_EQ(far.Open(kLoopbackBroadcast, port), 1);
    for (Peer* p : links)
        p->drain();
    pollUntilFrames(200); // our own HELLO back from the loopback broadcast
    char buffer[NETWORK_POLL_BUFFER];
    auto farFrames = [&] {
        std::vector<std::string> frames;
        while (waitReadable(far.GetSocket(), 200) || far.ReceiveFrame(buffer, sizeof buffer) > 0) {
            if (size_t n = far.ReceiveFrame(buffer, sizeof buffer))
                frames.emplace_back(buffer, n);
        }
        return frames;
    };
    farFrames();

    // From UDP: to every link, never back on UDP.
    const std::string fromUdp = sealed("GAB: \"MULT\" \"\" \"udp\"");
    ASSERT_EQ(far.SendFrame(fromUdp.c_str(), fromUdp.size() + 1), 1);
    ASSERT_TRUE(waitReadable(NETWORK_getUdpTransport()->GetSocket(), 1000));
    EXPECT_EQ(pollUntilFrames(), 1);
    for (Peer* p : links)
        EXPECT_EQ(p->frame(), fromUdp);
    EXPECT_EQ(farFrames(), std::vector<std::string>{fromUdp}); // only its own, from the broadcast

    // From link 1 of three: to links 0 and 2 and on UDP. The UDP copy also comes back to
    // this station over the loopback broadcast (in the next round of the same poll), as a
    // frame from UDP, and then goes to every link: link 1 sees only that second copy.
    const std::string fromLink = sealed("GAB: \"S2\" \"\" \"serial\"");
    links[1]->write(fromLink);
    ASSERT_EQ(pollUntilFrames(), 2);
    EXPECT_EQ(farFrames(), std::vector<std::string>{fromLink});
    const int copies[3] = {2, 1, 2};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < copies[i]; ++k)
            EXPECT_EQ(links[i]->frame(), fromLink) << i;
        EXPECT_EQ(links[i]->drain(), 0) << i;
    }
}

TEST_F(SerialLinks, APortThatDoesNotOpenLeavesNoHole)
{
    struct Case {
        int choice;
        bool lineReset;
    } cases[] = {
        {CComPortErrorDlg::RESULT_DISABLE_SESSION, false},
        {CComPortErrorDlg::RESULT_DISABLE_PERMANENTLY, true},
    };
    Peer& good = addLink(2);
    for (const Case& c : cases) {
        QxApp().WriteSettingStringByName("SerialDevices", "COM1", dir.file("no-such-device").c_str());
        QxApp().WriteSettingStringByName("Interfaces", "COM1", kNetworkPortLine);
        std::vector<std::string> asked;
        int retries = 1;
        CComPortErrorDlg::SetHandler([&](const CComPortErrorDlg& dialog) {
            asked.push_back(dialog.FormatMessage());
            return retries-- > 0 ? int(CComPortErrorDlg::RESULT_RETRY) : c.choice;
        });
        NETWORK_openPorts(dir.file("c.qx4").c_str(), 0);
        EXPECT_EQ(asked, std::vector<std::string>(2, "Unable to open COM1 - Network!"));
        ASSERT_EQ(linkCount(), 1);
        EXPECT_EQ(NETWORK_getSerialLink(0), PORTS_getPortObject(1));
        EXPECT_EQ(PORTS_getPortObject(0), nullptr);
        EXPECT_EQ(textOf(good.frame()).rfind("HELLO:", 0), 0u);
        std::string line;
        QxApp().GetSettingStringByName("Interfaces", "COM1", "", line);
        EXPECT_EQ(line == PORTS_EMPTY_PORT_LINE, c.lineReset);
        NETWORK_closePorts(0);
    }
}
