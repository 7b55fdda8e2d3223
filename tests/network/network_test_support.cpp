/*
 * Puts two ends on one loopback broadcast port: this process's own LAN, opened by the fixture, and
 * a far station that drives a bare CEtherNetwork. The settings and the station name must be in
 * place before the ports open, which is why SetUp calls configureLan first. Every wait has a time
 * limit, so a lost frame fails a test instead of hanging it.
 */
#include "network_test_support.h"

#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_trace.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "platform/post_queue.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qxtest {

void setStationName(const char* name)
{
    // One less than the field's size, because PROTOCOL_copyField adds the NUL beyond the count it
    // is given.
    PROTOCOL_copyField(LOG_getHeader()->szStationName, sizeof LOG_getHeader()->szStationName - 1, name);
}

bool waitReadable(int fd, int milliseconds)
{
    pollfd p{fd, POLLIN, 0};
    // A time-out gives 0 and an error or an interrupting signal gives -1; both count as not
    // readable.
    return ::poll(&p, 1, milliseconds) == 1;
}

void configureLan(const TempDir& dir, int port, const char* stationName)
{
    SETTINGS_initNames();
    QxApp().SetIniPath(dir.file("qx.ini"));
    const std::string ethernet = std::string("1 ") + kLoopbackBroadcast + " " + std::to_string(port);
    QxApp().WriteSettingStringByName("Interfaces", "ETHERNET", ethernet.c_str());
    setStationName(stationName);
}

FarStation::FarStation(int port)
{
    // EXPECT and not ASSERT, since ASSERT returns from the function and a constructor does not
    // allow that.
    EXPECT_EQ(udp.Open(kLoopbackBroadcast, port), 1);
}

void FarStation::send(std::string text)
{
    PROTOCOL_seal(text);
    ASSERT_EQ(udp.SendFrame(text.c_str(), text.size() + 1), 1);
}

void FarStation::sendRaw(const std::string& bytes)
{
    ASSERT_EQ(udp.SendFrame(bytes.data(), bytes.size()), 1);
}

std::string FarStation::receive(int milliseconds)
{
    char buffer[NETWORK_POLL_BUFFER];
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Reads at least once, and goes on past the deadline while something is still readable, so a
    // frame that arrives at the last moment is not missed.
    do {
        if (size_t n = udp.ReceiveFrame(buffer, sizeof buffer))
            return std::string(buffer, n);
    } while (waitReadable(udp.GetSocket(), 20) || std::chrono::steady_clock::now() < end);
    return {};
}

// Stops at the first pause of about 50 ms without a frame.
int FarStation::drain()
{
    int n = 0;
    while (!receive(50).empty())
        ++n;
    return n;
}

std::string textOf(const std::string& frame)
{
    char out[LAN_MAX_FRAME + 1];
    return std::string(out, PROTOCOL_unseal(frame.c_str(), out));
}

void LanFixture::SetUp()
{
    port = freeUdpPort();
    ASSERT_NE(port, 0);
    configureLan(dir, port, "RUN");
    NETWORK_resetDropCounts();
    platform::takePostedMessages();
    NETWORK_openPorts(dir.file("contest.qx4").c_str(), 0);
    ASSERT_NE(NETWORK_getUdpTransport(), nullptr);
    ASSERT_TRUE(NETWORK_getUdpTransport()->IsOpen());
    // Our own HELLO comes back from the loopback broadcast: drain it.
    pollUntilFrames(200);
    // Reset a second time so that nothing counted while the HELLO was drained shows up in a test's
    // own counts.
    NETWORK_resetDropCounts();
}

void LanFixture::TearDown()
{
    NETWORK_closePorts(0);
    PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND).clear();
    PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND).clear();
    QxApp().SetIniPath("");
    // Emptied last, so that anything posted while the ports closed does not reach the next test.
    platform::takePostedMessages();
}

int LanFixture::pollUntilFrames(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    int taken = 0;
    while (taken == 0 && std::chrono::steady_clock::now() < end) {
        // Fetched anew on each round, so a LAN that has closed in the meantime ends the wait
        // instead of leaving a stale pointer.
        CEtherNetwork* udp = NETWORK_getUdpTransport();
        if (!udp)
            return 0;
        waitReadable(udp->GetSocket(), 20);
        taken += NETWORK_poll();
    }
    return taken;
}

} // namespace qxtest
