// Self-spotting on a log opened as the program opens it: two radios on real rigctld dummy
// rigs, the cluster's TNC port on a socat pseudo-terminal whose far end reads the lines,
// the LAN on loopback where a second socket reads the SENDPKT: frames, and a clock the
// test moves across the interval.
#include "cluster/self_spotting.h"

#include "../ports/serial_peers.h"
#include "../radio_drivers/rigctld_peers.h"
#include "foundation/frame_messages.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/log_open.h"
#include "log/entry/text_commands.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "network/network_transport.h"
#include "platform/post_queue.h"
#include "radio/drivers/rigctld/omnirig_link.h"
#include "radio/radio_manager.h"
#include "rules/contest_ids.h"
#include "rules/rules_access.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace {

constexpr int64_t kT0 = 1764288000;

// A new log of the station: own call, the contest, the self-spotting block.
void writeSelfSpotLog(const std::string& path, int contest, int enabled, int interval, const char* comment)
{
    tagLOG_HEADER h {};
    LOG_initHeader(&h);
    std::strcpy(h.szMyCall, "F5XYZ");
    std::strcpy(h.szStationName, "STN1");
    h.nContestId = contest;
    h.nModeCategoryId = 2;
    h.selfSpotting.nEnabled = enabled;
    h.selfSpotting.nIntervalMinutes = interval;
    std::strncpy(h.selfSpotting.szComment, comment, sizeof h.selfSpotting.szComment - 1);
    LOG_saveHeader(&h, path.c_str());
}

// The self-spotting block as the log file holds it.
tagSELF_SPOTTING_SETTINGS blockOnDisk(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    tagLOG_HEADER h {};
    in.read(reinterpret_cast<char*>(&h), sizeof h);
    return h.selfSpotting;
}

class SelfSpot : public lifecycle::LifecycleTest {
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        pty = std::make_unique<qxtest::PtyPair>(dir);
        ASSERT_TRUE(pty->ok());
        QxApp().WriteSettingStringByName("SerialDevices", "COM3", pty->a.c_str());
        QxApp().WriteSettingStringByName("Interfaces", "COM3", "2 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000");
        lanPort = qxtest::freeUdpPort();
        ASSERT_NE(lanPort, 0);
        QxApp().WriteSettingStringByName("Interfaces", "ETHERNET", ("1 127.255.255.255 " + std::to_string(lanPort)).c_str());
        SELFSPOT_setClock([this] { return now; });
    }
    void TearDown() override
    {
        SELFSPOT_setClock({});
        if (peer >= 0)
            ::close(peer);
        if (lan >= 0)
            ::close(lan);
        LifecycleTest::TearDown();
        OMNIRIG_disconnect();
        platform::takePostedMessages();
    }
    // Radio r on a dummy rig tuned to hz.
    void rig(int r, const char* hz)
    {
        rigDirs[r] = std::make_unique<qxtest::TempDir>();
        rigs[r] = std::make_unique<qxtest::RigctldServer>(*rigDirs[r], qxtest::freeRigctldPort());
        ASSERT_TRUE(rigs[r]->Start());
        rigs[r]->Rigctl(std::string("V VFOA S 0 VFOA F ") + hz + " M CW 500");
        const std::string section = "RADIO" + std::to_string(r + 1);
        QxApp().WriteSettingStringByName("Interfaces", section.c_str(), "6000");
        QxApp().WriteSettingStringByName(section.c_str(), "RigctldPort", std::to_string(rigs[r]->port()).c_str());
    }
    void open(int contest, int enabled = 1, int interval = 10, const char* comment = "CQ TEST")
    {
        writeSelfSpotLog(path(), contest, enabled, interval, comment);
        ASSERT_EQ(LOG_openLog(path(), 1), 1);
        peer = qxtest::openPeer(pty->b);
        ASSERT_GE(peer, 0);
        lan = ::socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(lan, 0);
        const int on = 1;
        ::setsockopt(lan, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(lan, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(lanPort));
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        ASSERT_EQ(::bind(lan, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        platform::takePostedMessages();
    }
    // Polls the radios as the main window's timer does until radio r is on f.
    bool tuned(int r, uint32_t f)
    {
        return qxtest::waitFor(
            [&] {
                RADIO_pollAll();
                return RADIO_getRxFrequency(r) == f;
            },
            5000);
    }
    // The LAN frames that arrived, as text.
    std::string lanFrames(int ms = 300)
    {
        std::string all;
        pollfd p {lan, POLLIN, 0};
        while (::poll(&p, 1, ms) == 1) {
            char buffer[2048];
            const ssize_t n = ::recv(lan, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            all.append(buffer, size_t(n));
            all += '\n';
            ms = 100;
        }
        return all;
    }
    // The status slots of the "Self-spot Sent" messages posted since the last call.
    std::vector<int> sentNotices()
    {
        std::vector<int> slots;
        for (const auto& m : platform::takePostedMessages())
            if (m.message == QXM_STATUS_STRING && m.wParam == SELFSPOT_SENT_STRING)
                slots.push_back(int(m.lParam));
        return slots;
    }
    std::string wire(size_t count, int ms = 2000) { return qxtest::readPeer(peer, count, ms); }

    std::unique_ptr<qxtest::PtyPair> pty;
    std::unique_ptr<qxtest::TempDir> rigDirs[2];
    std::unique_ptr<qxtest::RigctldServer> rigs[2];
    int peer = -1, lan = -1, lanPort = 0;
    int64_t now = kT0;
};

TEST_F(SelfSpot, LeavesAtTheIntervalOrOnAQsyPerRadioAndIsSharedAndReported)
{
    rig(0, "14025000");
    rig(1, "7012000");
    open(QX_CONTEST_ARRL_DX);
    ASSERT_EQ(RULES_isSelfSpotPermitted(), 1);
    ASSERT_TRUE(RADIO_hasCat(0) && RADIO_hasCat(1));
    ASSERT_TRUE(tuned(0, 140250) && tuned(1, 70120));
    lanFrames(200); // the station's greeting

    // The first step after opening sends at once.
    EXPECT_EQ(SELFSPOT_onTimer(), 1);
    const std::string first = "DX F5XYZ 14025.0 CQ TEST\r";
    EXPECT_EQ(wire(first.size()), first);
    EXPECT_EQ(sentNotices(), std::vector<int>{0});
    const std::string frames = lanFrames(1000);
    EXPECT_NE(frames.find("SENDPKT: \"STN1\" \"\" \"DX F5XYZ 14025.0 CQ TEST"), std::string::npos) << frames;

    // Ten minutes later: not yet; one second more: again.
    now = kT0 + 600;
    EXPECT_EQ(SELFSPOT_onTimer(), 0);
    EXPECT_EQ(wire(1, 200), "");
    now = kT0 + 601;
    EXPECT_EQ(SELFSPOT_onTimer(), 1);
    EXPECT_EQ(wire(first.size()), first);

    // A move of 400 Hz is no QSY, 500 Hz is.
    rigs[0]->Rigctl("F 14025400");
    ASSERT_TRUE(tuned(0, 140254));
    EXPECT_EQ(SELFSPOT_onTimer(), 0);
    rigs[0]->Rigctl("F 14025500");
    ASSERT_TRUE(tuned(0, 140255));
    EXPECT_EQ(SELFSPOT_onTimer(), 1);
    EXPECT_EQ(wire(25), "DX F5XYZ 14025.5 CQ TEST\r");
    EXPECT_EQ(SELFSPOT_getLastFrequency(0), 140255u);

    // Radio 2 never self-spotted: it sends at once and reports on its own status line;
    // back on radio 1 the memory of radio 1 holds.
    sentNotices();
    RADIO_selectRadio(1, 1);
    EXPECT_EQ(SELFSPOT_onTimer(), 1);
    EXPECT_EQ(wire(24), "DX F5XYZ 7012.0 CQ TEST\r");
    EXPECT_EQ(sentNotices(), std::vector<int>{1});
    RADIO_selectRadio(0, 1);
    EXPECT_EQ(SELFSPOT_onTimer(), 0);

    // Switched off by the text command: nothing leaves, and the header says so on disk.
    EXPECT_EQ(LOG_processTextCommand("SSOFF", 0, ""), 1);
    EXPECT_EQ(blockOnDisk(path()).nEnabled, 0);
    now += 3600;
    EXPECT_EQ(SELFSPOT_onTimer(), 0);
    EXPECT_EQ(wire(1, 200), "");
    EXPECT_EQ(LOG_processTextCommand("SSON", 0, ""), 1);
    EXPECT_EQ(blockOnDisk(path()).nEnabled, 1);
    EXPECT_EQ(SELFSPOT_onTimer(), 1);
    EXPECT_EQ(wire(25), "DX F5XYZ 14025.5 CQ TEST\r");
}

TEST_F(SelfSpot, EmptyCommentAndMissingIntervalStillMakeASoundLine)
{
    rig(0, "21030000");
    // A switch turned on by text command before the dialog ever ran: no interval stored.
    open(QX_CONTEST_ARRL_DX, 1, 0, "");
    ASSERT_TRUE(tuned(0, 210300));
    EXPECT_EQ(SELFSPOT_onTimer(), 1);
    EXPECT_EQ(wire(18), "DX F5XYZ 21030.0 \r");
    // The default ten minutes hold, not a spot at every step.
    now = kT0 + 60;
    EXPECT_EQ(SELFSPOT_onTimer(), 0);
    now = kT0 + 601;
    EXPECT_EQ(SELFSPOT_onTimer(), 1);
}

TEST_F(SelfSpot, NothingLeavesWithoutCatOrWhereTheContestOrModeForbidsIt)
{
    // RDXC allows self-spotting in SSB only; the rig is in CW.
    rig(0, "14025000");
    open(QX_CONTEST_RDXC);
    ASSERT_EQ(RULES_isSelfSpotPermitted(), 1);
    ASSERT_TRUE(tuned(0, 140250));
    EXPECT_EQ(SELFSPOT_onTimer(), 0);
    rigs[0]->Rigctl("M USB 2400");
    ASSERT_TRUE(qxtest::waitFor([] {
        RADIO_pollAll();
        return RADIO_getMode(0) == 1;
    }));
    EXPECT_EQ(SELFSPOT_onTimer(), 1);
    EXPECT_EQ(wire(25), "DX F5XYZ 14025.0 CQ TEST\r");

    // Radio 2 has no CAT.
    RADIO_selectRadio(1, 1);
    ASSERT_EQ(RADIO_hasCat(1), 0);
    EXPECT_EQ(SELFSPOT_onTimer(), 0);
    EXPECT_EQ(wire(1, 200), "");
}

TEST_F(SelfSpot, OpeningALogOfAContestThatForbidsItSwitchesTheStoredFlagOff)
{
    open(QX_CONTEST_CQWW_DX);
    EXPECT_EQ(RULES_isSelfSpotPermitted(), 0);
    EXPECT_EQ(SELFSPOT_isEnabled(), 0);
    EXPECT_EQ(blockOnDisk(path()).nEnabled, 0);
    EXPECT_EQ(blockOnDisk(path()).nIntervalMinutes, 10);
    // The text commands are not carried out there.
    EXPECT_EQ(LOG_processTextCommand("SSON", 0, ""), 0);
    EXPECT_EQ(SELFSPOT_onTimer(), 0);
}

TEST_F(SelfSpot, SettingsRunOnTheBlockSaveOnOkAndRestoreOnCancel)
{
    open(QX_CONTEST_ARRL_DX, 0, 0, "");
    bool ok = false;
    int seenInterval = -1;
    SELFSPOT_setDialogRunner([&](tagSELF_SPOTTING_SETTINGS& block) {
        seenInterval = block.nIntervalMinutes;
        block.nEnabled = 1;
        block.nIntervalMinutes = 30;
        std::strcpy(block.szComment, "QRV");
        return ok;
    });
    // Cancel: the block is as it was (with the interval the dialog starts from).
    SELFSPOT_showSettings();
    EXPECT_EQ(seenInterval, 10);
    EXPECT_EQ(LOG_getSelfSpottingSettings()->nEnabled, 0);
    EXPECT_STREQ(LOG_getSelfSpottingSettings()->szComment, "");
    EXPECT_EQ(blockOnDisk(path()).nEnabled, 0);
    // OK: kept and saved.
    ok = true;
    SELFSPOT_showSettings();
    EXPECT_EQ(SELFSPOT_isEnabled(), 1);
    const tagSELF_SPOTTING_SETTINGS saved = blockOnDisk(path());
    EXPECT_EQ(saved.nEnabled, 1);
    EXPECT_EQ(saved.nIntervalMinutes, 30);
    EXPECT_STREQ(saved.szComment, "QRV");
    SELFSPOT_setDialogRunner({});
}

} // namespace
