// The spot command without its dialog: the QSO it spots, the line built from it (without
// CAT, with a rigctld dummy rig in and out of split, with the locators of a VHF contest),
// the line sent to the TNC port on a socat pseudo-terminal, and the entry line cleared
// as LogFieldsClearing says.
#include "cluster/spot_command.h"

#include "../ports/serial_peers.h"
#include "../radio_drivers/rigctld_peers.h"
#include "cluster/spot_store.h"
#include "cluster_fixture.h"
#include "log/file/log_file.h"
#include "radio/drivers/rigctld/omnirig_link.h"
#include "radio/radio_manager.h"
#include "rules/contest_ids.h"
#include "rules_vhf/vhf_log_fixture.h"
#include "station/entry_state.h"

#include <cstring>
#include <unistd.h>

namespace {

using clustertest::ClusterTest;

void typeCall(const char* call)
{
    tagQSO_v4* entry = LOG_getEntryQso(-1);
    ASSERT_NE(entry, nullptr);
    std::memset(entry->szLoggedCall, 0, sizeof entry->szLoggedCall);
    std::strncpy(entry->szLoggedCall, call, sizeof entry->szLoggedCall - 1);
}

class SpotCommand : public ClusterTest {
protected:
    void TearDown() override
    {
        if (peer >= 0)
            ::close(peer);
        ClusterTest::TearDown();
        OMNIRIG_disconnect();
    }
    // The cluster's TNC port, and radio 1 on a dummy rig when asked; the log opened again.
    void ports(bool withRig)
    {
        pty = std::make_unique<qxtest::PtyPair>(dir);
        ASSERT_TRUE(pty->ok());
        QxApp().WriteSettingStringByName("SerialDevices", "COM3", pty->a.c_str());
        QxApp().WriteSettingStringByName("Interfaces", "COM3", "2 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000");
        if (withRig) {
            rig = std::make_unique<qxtest::RigctldServer>(rigDir, qxtest::freeRigctldPort());
            ASSERT_TRUE(rig->Start());
            rig->Rigctl("V VFOA S 0 VFOA F 14025000 M CW 500");
            QxApp().WriteSettingStringByName("Interfaces", "RADIO1", "6000");
            QxApp().WriteSettingStringByName("RADIO1", "RigctldPort", std::to_string(rig->port()).c_str());
        }
        reopen();
        peer = qxtest::openPeer(pty->b);
        ASSERT_GE(peer, 0);
    }
    template <class F> bool poll(F done)
    {
        return qxtest::waitFor(
            [&] {
                RADIO_pollAll();
                return done();
            },
            5000);
    }
    std::unique_ptr<qxtest::PtyPair> pty;
    qxtest::TempDir rigDir;
    std::unique_ptr<qxtest::RigctldServer> rig;
    int peer = -1;
};

TEST_F(SpotCommand, TheEntryOrThePreviousQsoIsSpottedWithoutCat)
{
    ports(false);
    typeCall("K1ZZ");
    const tagQSO_v4* qso = SPOTCMD_findQso();
    ASSERT_EQ(qso, LOG_getEntryQso(-1));
    EXPECT_EQ(SPOTCMD_buildText(qso), "DX K1ZZ ");
    // An empty entry spots this station's last QSO.
    typeCall("");
    qso = SPOTCMD_findQso();
    ASSERT_NE(qso, nullptr);
    EXPECT_EQ(qso, LOG_getQso(LOG_getQsoCount() - 1));
    EXPECT_EQ(SPOTCMD_buildText(qso), "DX " + std::string(qso->szLoggedCall) + " ");

    // The edited line goes out trimmed and ended; an empty one does not go out.
    EXPECT_EQ(SPOTCMD_sendLine("  DX K1ZZ 14025.0 up 2  "), 1);
    EXPECT_EQ(qxtest::readPeer(peer, 23), "DX K1ZZ 14025.0 up 2\r");
    EXPECT_EQ(SPOTCMD_sendLine("   "), 0);
    EXPECT_EQ(qxtest::readPeer(peer, 1, 200), "");
}

TEST_F(SpotCommand, EntryIsClearedAsLogFieldsClearingSays)
{
    ports(false);
    const tagQSO_v4* previous = LOG_getQso(LOG_getQsoCount() - 1);
    const std::string dupe = previous->szLoggedCall;
    const int band = LOG_getEntryQso(-1)->nBandID, mode = LOG_getEntryQso(-1)->nModeID;
    struct Case {
        int clearing;
        const char* call;
        int cleared;
    };
    const Case cases[] = {{0, "K1ZZZ", 1}, {1, "K1ZZZ", 0}, {2, "K1ZZZ", 0}};
    for (const Case& c : cases) {
        BANDMAP_setLogFieldsClearing(c.clearing);
        typeCall(c.call);
        EXPECT_EQ(SPOTCMD_clearEntryAfterSpot(), c.cleared) << c.clearing;
        EXPECT_EQ(LOG_getEntryQso(-1)->szLoggedCall[0] == 0, c.cleared == 1) << c.clearing;
        EXPECT_EQ(LOG_getEntryQso(-1)->nBandID, band);
        EXPECT_EQ(LOG_getEntryQso(-1)->nModeID, mode);
    }
    // "When dupe": a call already worked on the entry's band and mode is cleared.
    LOG_getEntryQso(-1)->nBandID = previous->nBandID;
    LOG_getEntryQso(-1)->nModeID = previous->nModeID;
    typeCall(dupe.c_str());
    EXPECT_EQ(SPOTCMD_clearEntryAfterSpot(), 1);
    BANDMAP_setLogFieldsClearing(0);
}

TEST_F(SpotCommand, WithCatTheLineCarriesTheFrequencyAndInSplitTheListeningFrequency)
{
    ports(true);
    ASSERT_EQ(RADIO_hasCat(0), 1);
    ASSERT_TRUE(poll([] { return RADIO_getRxFrequency(0) == 140250; }));
    typeCall("JA1ABC");
    tagQSO_v4* entry = LOG_getEntryQso(-1);
    entry->dwFrequency = 0;
    EXPECT_EQ(SPOTCMD_buildText(entry), "DX JA1ABC 14025.0 ");
    entry->dwFrequency = 140211;
    EXPECT_EQ(SPOTCMD_buildText(entry), "DX JA1ABC 14021.1 ");

    // Split: transmitting on VFO B, listening on VFO A.
    rig->Rigctl("V VFOB F 14030000 V VFOA S 1 VFOB");
    ASSERT_TRUE(poll([] { return RADIO_isSplit(0) && RADIO_getTxFrequency(0) == 140300; }));
    entry->dwFrequency = 0;
    EXPECT_EQ(SPOTCMD_buildText(entry), "DX JA1ABC 14030.0 QSX 14025.0 ");
}

} // namespace

namespace vhftest {

TEST_F(VhfLog, SpotOfALocatorContestLeavesRoomForThePropagationMode)
{
    Station s;
    s.call = "SM5XYZ";
    s.grid = "JO89KJ";
    s.sent = "";
    s.contest = QX_CONTEST_IARU_VHF;
    openPatched(s, {{"OH1AA", B144, CW, 1440500, "599001", 0}}, {locator(0, "KP20LE"), ownGrid(0, "JO89KJ")});
    const tagQSO_v4* qso = LOG_getQso(0);
    ASSERT_STREQ(qso->szRcvd2, "KP20LE");
    EXPECT_EQ(SPOTCMD_buildText(qso), "DX OH1AA JO89KJ<PROP>KP20LE ");
}

} // namespace vhftest
