// Spots deleted or edited here reach the other stations: BANDMAP: frames on the LAN,
// read back on loopback by a second socket on the station's port.
#include "cluster_fixture.h"

#include "foundation/frame_text_command_hooks.h"
#include "network/network_transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace clustertest;

namespace {

// Every frame that arrives within the time, as text.
std::string receive(int fd, int milliseconds)
{
    // All frames land in one string, each closed by a newline, so a caller can search the whole
    // burst without knowing how many frames came or in what order.
    std::string all;
    pollfd p {fd, POLLIN, 0};
    // The full wait applies to the first frame only. After it 100 ms of silence ends the loop, so
    // a call that gets nothing costs the whole time.
    while (::poll(&p, 1, milliseconds) == 1) {
        char buffer[2048];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        all.append(buffer, size_t(n));
        all += '\n';
        milliseconds = 100;
    }
    return all;
}

} // namespace

TEST_F(ClusterTest, DeletingAndEditingASpotReachTheOtherStations)
{
    const int port = qxtest::freeUdpPort();
    ASSERT_NE(port, 0);
    // The setting has to be in place before the ports are closed and reopened, because opening is
    // what takes up the new port.
    QxSettings().WriteSettingStringByName("Interfaces", "ETHERNET",
                                          ("1 127.255.255.255 " + std::to_string(port)).c_str());
    NETWORK_closePorts(0);
    NETWORK_openPorts(path().c_str(), 0);
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    // Both options must be set before bind, since the station's own socket already holds this
    // port.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    receive(fd, 200); // the station's own greeting

    ASSERT_TRUE(cluster(140250, "JA1AA"));
    // A deletion travels as an empty call with mode -1 at the spot's frequency.
    BANDMAP_deleteSpot(find("JA1AA"), 1);
    std::string frames = receive(fd, 1000);
    EXPECT_NE(frames.find("BANDMAP: \"STN1\" \"\" 140250 0 \"\" -1"), std::string::npos) << frames;

    ASSERT_TRUE(cluster(140300, "JA2AA", "DL1ZZ", 0, "", 140320));
    // Returning true accepts the new call. The handler is global, so it is cleared right after the
    // edit.
    FRAME_setAskStringHandler([](const std::string&, const std::string&, std::string& value, bool) {
        value = "JA2AB";
        return true;
    });
    BANDMAP_editSpot(find("JA2AA"));
    FRAME_setAskStringHandler(nullptr);
    ASSERT_NE(find("JA2AB"), nullptr);
    EXPECT_EQ(find("JA2AB")->dwQsxFrequency, 140320u);
    frames = receive(fd, 1000);
    // The QSX frequency 140320 has to survive the edit and go out beside the new call.
    EXPECT_NE(frames.find("BANDMAP: \"STN1\" \"\" 140300 140320 \"JA2AB\" 0"), std::string::npos) << frames;
    ::close(fd);
    NETWORK_closePorts(0);
}
