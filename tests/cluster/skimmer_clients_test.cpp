// CW Skimmer clients of station STN1: announcements (CWSKIMMERCLIENT: frames through the
// LAN dispatcher) list the clients per radio, each tick sends the radio's frequency to
// them when it changed (CWSKIMMERFREQ: frames read back on loopback), silent clients are
// forgotten at the minute boundary on an injected clock, the list is bounded and it is
// emptied with the LAN ports.
#include "network/lan_clock.h"
#include "cluster/skimmer_clients.h"
#include "cluster_fixture.h"

#include "network/lan_frame.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "radio/radio_manager.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace clustertest;

namespace {

class SkimmerTest : public ClusterTest {
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        SKIMMER_setClock([this] { return clock; });
        const int port = qxtest::freeUdpPort();
        ASSERT_NE(port, 0);
        QxSettings().WriteSettingStringByName("Interfaces", "ETHERNET",
                                              ("1 127.255.255.255 " + std::to_string(port)).c_str());
        NETWORK_closePorts(0);
        NETWORK_openPorts(path().c_str(), 0);
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(fd, 0);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        RADIO_setFrequency(140250, 0);
        RADIO_setFrequency(70100, 1);
        if (RADIO_getTxFrequency(0) != 140250 || RADIO_getTxFrequency(1) != 70100)
            GTEST_SKIP() << "the radio without CAT keeps no typed frequency here";
        receive(200); // the station's greeting
    }
    void TearDown() override
    {
        if (fd >= 0)
            ::close(fd);
        NETWORK_closePorts(0);
        SKIMMER_setClock({});
        ClusterTest::TearDown();
    }
    static int announce(const char* client, const char* station, int radio)
    {
        std::string text = std::string("CWSKIMMERCLIENT: \"") + client + "\" \"" + station + "\" " + std::to_string(radio);
        PROTOCOL_seal(text);
        return PROTOCOL_dispatch(text.c_str(), 0);
    }
    // The CWSKIMMERFREQ: frames that arrive within the time, one a line without the seal.
    std::string receive(int milliseconds = 300)
    {
        std::string all;
        pollfd p {fd, POLLIN, 0};
        while (::poll(&p, 1, milliseconds) == 1) {
            char buffer[2048];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            std::string frame(buffer, size_t(n));
            if (frame.rfind("CWSKIMMERFREQ:", 0) == 0) {
                // The checksum is the one byte of a sealed frame with bit 7 set.
                size_t seal = 0;
                while (seal < frame.size() && !(static_cast<unsigned char>(frame[seal]) & 0x80))
                    ++seal;
                all += frame.substr(0, seal) + "\n";
            }
            milliseconds = 100;
        }
        return all;
    }
    std::vector<std::string> clients() const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < SKIMMER_getClientCount(); ++i)
            out.push_back(SKIMMER_getClient(i)->name + "/" + std::to_string(SKIMMER_getClient(i)->radio));
        return out;
    }

    int fd = -1;
    int64_t clock = 1764288030; // half a minute past a whole minute
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(SkimmerTest, ClientsAreListedPerRadioAndToldEveryFrequencyChange)
{
    ASSERT_EQ(announce("SKIM1", "STN1", 0), 1);
    ASSERT_EQ(announce("skim1", "STN1", 0), 1); // the same client, whatever the case
    ASSERT_EQ(announce("SKIM1", "STN1", 1), 1); // the same name for the other radio
    ASSERT_EQ(announce("SKIM2", "STN9", 0), 1); // for another station: well-formed, not ours
    ASSERT_EQ(announce("SKIM3", "STN1", 2), 1); // no such radio
    EXPECT_EQ(clients(), Strings({"SKIM1/0", "SKIM1/1"}));

    // The next tick tells each client where its radio is.
    SKIMMER_onTimer();
    EXPECT_EQ(receive(), "CWSKIMMERFREQ: \"STN1\" \"SKIM1\" 0 140250\nCWSKIMMERFREQ: \"STN1\" \"SKIM1\" 1 70100\n");
    SKIMMER_onTimer();
    EXPECT_EQ(receive(), "");
    RADIO_setFrequency(140312, 0); // only the clients of the radio that moved hear it
    SKIMMER_onTimer();
    EXPECT_EQ(receive(), "CWSKIMMERFREQ: \"STN1\" \"SKIM1\" 0 140312\n");
    // A new client gets the current frequency at the next tick although the radio stays put;
    // the clients already listed for that radio hear it again.
    announce("SKIM4", "STN1", 0);
    SKIMMER_onTimer();
    EXPECT_EQ(receive(), "CWSKIMMERFREQ: \"STN1\" \"SKIM1\" 0 140312\nCWSKIMMERFREQ: \"STN1\" \"SKIM4\" 0 140312\n");

    // The LAN ports close: every client is forgotten. Opening them sends again what was sent.
    NETWORK_closePorts(0);
    EXPECT_EQ(SKIMMER_getClientCount(), 0u);
    NETWORK_openPorts(path().c_str(), 0);
    receive(200);
    announce("SKIM1", "STN1", 0);
    SKIMMER_onTimer();
    EXPECT_EQ(receive(), "CWSKIMMERFREQ: \"STN1\" \"SKIM1\" 0 140312\n");
}

TEST_F(SkimmerTest, SilentClientsAreForgottenAtTheMinuteBoundary)
{
    const int64_t minute = 1764288060;
    clock = minute - 36;
    announce("OLD", "STN1", 0);
    clock = minute - 35;
    announce("HELD", "STN1", 0);
    clock = minute - 1;
    SKIMMER_onTimer();
    EXPECT_EQ(clients(), Strings({"OLD/0", "HELD/0"}));
    clock = minute;
    SKIMMER_onTimer();
    EXPECT_EQ(clients(), Strings({"HELD/0"}));
    // Later in the same minute nothing more goes, whatever its age.
    clock = minute + 30;
    SKIMMER_onTimer();
    EXPECT_EQ(clients(), Strings({"HELD/0"}));
    clock = minute + 60;
    SKIMMER_onTimer();
    EXPECT_EQ(SKIMMER_getClientCount(), 0u);
}

TEST_F(SkimmerTest, AFloodOfInventedNamesCannotGrowTheListWithoutEnd)
{
    // Spread over the LAN's own clock as the sender's rate allows (its frames past that rate
    // are refused before they reach the list), so that it is the list that bounds them.
    for (size_t i = 0; i < SKIMMER_MAX_CLIENTS + 20; ++i) {
        LAN_advanceClock(std::chrono::milliseconds(2100));
        announce(("FAKE" + std::to_string(i)).c_str(), "STN1", int(i % 2));
    }
    EXPECT_EQ(SKIMMER_getClientCount(), SKIMMER_MAX_CLIENTS);
    // The clients listed keep being served.
    EXPECT_EQ(SKIMMER_getClient(0)->name, "FAKE0");
    clock += 20;
    announce("FAKE0", "STN1", 0);
    EXPECT_EQ(SKIMMER_getClientCount(), SKIMMER_MAX_CLIENTS);
    // Once the rest of the flood is silent, a real client finds room before the minute's purge.
    clock += SKIMMER_CLIENT_TIMEOUT + 1 - 20;
    EXPECT_EQ(SKIMMER_addClient("REAL", 1), 1);
    EXPECT_EQ(clients(), Strings({"FAKE0/0", "REAL/1"}));
}
