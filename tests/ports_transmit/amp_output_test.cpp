// The amplifier frequency output on real pseudo-terminals: "FREQ <kHz>\r" on a new 10 kHz
// step to every amplifier of the radio, replies drained and the port re-armed, the failure
// dialog's choices for a port that does not open.
#include "transmit_fixture.h"

#include "ports/com_port_error_dlg.h"
#include "control/transmit/amp_output.h"

#include <unistd.h>

using namespace qxtest;

namespace {

class AmpOutput : public TransmitTest {
protected:
    void setAmp(int port, const std::string& device, int kind)
    {
        const std::string name = "COM" + std::to_string(port);
        QxApp().WriteSettingStringByName("SerialDevices", name.c_str(), device.c_str());
        const std::string line = std::to_string(kind) + " 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000";
        QxApp().WriteSettingStringByName("Interfaces", name.c_str(), line.c_str());
    }
    void TearDown() override
    {
        AMP_close();
        CComPortErrorDlg::SetHandler(nullptr);
        TransmitTest::TearDown();
    }
    int portDataCount()
    {
        int n = 0;
        for (auto& m : platform::takePostedMessages())
            n += m.message == WM_PORT_DATA;
        return n;
    }
};

} // namespace

TEST_F(AmpOutput, FollowsTheRadioInTenKilohertzSteps)
{
    PtyPair a1{dir}, a2{dir}, b1{dir};
    ASSERT_TRUE(a1.ok() && a2.ok() && b1.ok());
    setAmp(2, a1.a, DEVICE_KIND_ALPHA_AMP1);
    setAmp(5, a2.a, DEVICE_KIND_ALPHA_AMP1);
    setAmp(7, b1.a, DEVICE_KIND_ALPHA_AMP2);
    AMP_open();
    ASSERT_EQ(AMP_getOpenCount(), 3);
    const int peerA1 = openPeer(a1.b), peerA2 = openPeer(a2.b), peerB1 = openPeer(b1.b);
    ASSERT_TRUE(peerA1 >= 0 && peerA2 >= 0 && peerB1 >= 0);

    struct Step {
        int radio;
        uint32_t frequency; // 100 Hz
        const char* sent;   // to the radio's amplifiers, null: nothing
    } steps[] = {
        {0, 140250, "FREQ 14025\r"}, {0, 140299, nullptr},       {0, 140300, "FREQ 14030\r"},
        {0, 140310, nullptr},        {0, 140290, "FREQ 14029\r"}, {1, 70123, "FREQ 7012\r"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frequency);
        AMP_sendFrequency(s.radio, s.frequency);
        const std::string expected = s.sent ? s.sent : "";
        // The text the peer should get, then nothing more.
        const auto got = [&](int fd) {
            std::string text = expected.empty() ? "" : readPeer(fd, expected.size());
            return text + readPeer(fd, 1, 100);
        };
        EXPECT_EQ(got(s.radio == 0 ? peerA1 : peerB1), expected);
        if (s.radio == 0) {
            EXPECT_EQ(got(peerA2), expected);
        }
        EXPECT_EQ(readPeer(s.radio == 0 ? peerB1 : peerA1, 1, 100), "") << "the other radio's amplifier";
    }

    // A reply is thrown away and the next one is announced again.
    platform::takePostedMessages();
    ASSERT_EQ(::write(peerA1, "OK\r", 3), 3);
    ASSERT_TRUE(waitFor([&] { return portDataCount() > 0; }));
    AMP_drainPorts();
    EXPECT_EQ(PORTS_getPortObject(1)->ReadDataWaiting(), 0);
    ASSERT_EQ(::write(peerA1, "OK\r", 3), 3);
    EXPECT_TRUE(waitFor([&] { return portDataCount() > 0; }));

    // A new start sends the unchanged frequency again.
    AMP_close();
    EXPECT_EQ(PORTS_getPortObject(1), nullptr);
    AMP_open();
    AMP_sendFrequency(0, 140300);
    EXPECT_EQ(readPeer(peerA1, 11), "FREQ 14030\r");
    for (int fd : {peerA1, peerA2, peerB1})
        ::close(fd);
}

// The port-open failure dialog names the amplifier's radio; retry opens again, the
// permanent choice empties the port's line.
TEST_F(AmpOutput, PortThatDoesNotOpenOffersTheFailureChoices)
{
    setAmp(6, dir.path() + "/none", DEVICE_KIND_ALPHA_AMP2);
    std::vector<std::string> asked;
    CComPortErrorDlg::SetHandler([&](const CComPortErrorDlg& d) {
        asked.push_back(d.FormatMessage());
        return asked.size() == 1 ? int(CComPortErrorDlg::RESULT_RETRY) : int(CComPortErrorDlg::RESULT_DISABLE_PERMANENTLY);
    });
    AMP_open();
    EXPECT_EQ(asked, (std::vector<std::string>(2, "Unable to open COM6 - Alpha amplifier - radio2!")));
    EXPECT_EQ(AMP_getOpenCount(), 0);
    EXPECT_EQ(PORTS_getPortObject(5), nullptr);
    std::string line;
    QxApp().GetSettingStringByName("Interfaces", "COM6", "", line);
    EXPECT_EQ(line, PORTS_EMPTY_PORT_LINE);
}
