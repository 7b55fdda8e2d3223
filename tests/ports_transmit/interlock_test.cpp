// The interlock's decisions over station records filled directly (the station status list
// and the transmit-state broadcast are not built), its settings and its locked message.
#include "transmit_fixture.h"

#include "foundation/frame_status_text_access.h"
#include "foundation/frame_text_command_hooks.h"
#include "station/status_list_state.h"
#include "network/status_list.h"
#include "control/transmit/interlock.h"

#include <cstring>

using namespace qxtest;

namespace {

tagNETSTATION_STATUS station(const char* name, int band, int mode, int transmitting)
{
    tagNETSTATION_STATUS s{};
    std::strncpy(s.szName, name, sizeof s.szName - 1);
    s.band = band;
    s.mode = mode;
    s.isTransmitting = transmitting;
    return s;
}

class Interlock : public TransmitTest {
protected:
    void SetUp() override
    {
        TransmitTest::SetUp();
        FRAME_setTextCommandHandler([this](int op, int64_t a, int64_t, int64_t, int64_t) {
            ops.push_back(op == FRAMEOP_WIZZ_WINDOW ? "wizz " + std::to_string(a) : std::to_string(op));
            return op == FRAMEOP_IS_INTERLOCK_ENABLED ? feature : 1;
        });
    }
    void TearDown() override
    {
        FRAME_setTextCommandHandler(nullptr);
        INTERLOCK_resetSettings();
        TransmitTest::TearDown();
    }
    int feature = 0;
    std::vector<std::string> ops;
};

} // namespace

TEST_F(Interlock, YieldGoesByPriorityThenByNameByteByByte)
{
    struct Case {
        const char* own;
        int ownPriority;
        const char* sender;
        int senderPriority;
        bool yields;
    } cases[] = {
        {"A", 5, "B", 5, false}, {"B", 5, "A", 5, true},   // equal priority: B sorts after A
        {"OP1", 5, "OP2", 7, true}, {"OP1", 7, "OP2", 5, false},
        {"a", 5, "B", 5, true},                             // 'a' (0x61) after 'B' (0x42)
        {"RUN", 5, "RUN", 5, false},                        // equal names never yield
        {"", 5, "X", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own) + "/" + c.sender);
        EXPECT_EQ(INTERLOCK_mustYield(c.own, c.ownPriority, c.sender, c.senderPriority), c.yields);
    }
}

TEST_F(Interlock, BandIsBusyWhileAnotherStationTransmitsOnIt)
{
    // 20 m is band 5, 40 m band 3; CW 0, SSB 1.
    tagNETSTATION_STATUS own = station("RUN", 5, 0, 1), cw20 = station("MULT", 5, 0, 1),
                         ssb20 = station("SSB", 5, 1, 1), quiet40 = station("Q", 3, 0, 0);
    const tagNETSTATION_STATUS* all[] = {&own, &quiet40, nullptr, &ssb20, &cw20};
    struct Case {
        int band, mode, bandOnly, found;
    } cases[] = {
        {5, 0, 1, 3},  // the first other transmitting record on the band
        {5, 0, 0, 4},  // band and mode: the SSB station does not count
        {5, 2, 0, -1}, // RTTY on 20 m: nobody
        {3, 0, 1, -1}, // 40 m: its station is not transmitting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band * 10 + c.mode);
        EXPECT_EQ(INTERLOCK_findBusyStation(all, 5, &own, c.band, c.mode, c.bandOnly), c.found);
    }
    const tagNETSTATION_STATUS* onlyOwn[] = {&own};
    EXPECT_EQ(INTERLOCK_findBusyStation(onlyOwn, 1, &own, 5, 0, 1), -1);
}

// The stored values count only with the interlock feature on in the options; a reset
// brings back the defaults.
TEST_F(Interlock, SettingsAreReadOnlyWithTheFeatureOn)
{
    tagINTERLOCK_SETTINGS stored;
    stored.enabled = 1;
    stored.blockTune = 1;
    stored.txStaleTimeout = 12;
    stored.priority = 8;
    stored.bandOnly = 0;
    INTERLOCK_saveSettings(stored);
    INTERLOCK_resetSettings();

    feature = 0;
    INTERLOCK_readSettings();
    EXPECT_EQ(INTERLOCK_isEnabled(), 0);
    EXPECT_EQ(INTERLOCK_isBlockTune(), 0);
    EXPECT_EQ(INTERLOCK_getTxStaleTimeout(), 3);
    EXPECT_EQ(INTERLOCK_getPriority(), 5);
    EXPECT_EQ(INTERLOCK_isBandOnly(), 1);

    feature = 1;
    INTERLOCK_readSettings();
    EXPECT_EQ(INTERLOCK_isEnabled(), 1);
    EXPECT_EQ(INTERLOCK_isBlockTune(), 1);
    EXPECT_EQ(INTERLOCK_getTxStaleTimeout(), 12);
    EXPECT_EQ(INTERLOCK_getPriority(), 8);
    EXPECT_EQ(INTERLOCK_isBandOnly(), 0);

    INTERLOCK_resetSettings();
    EXPECT_EQ(INTERLOCK_isEnabled(), 0);
    EXPECT_EQ(INTERLOCK_getPriority(), 5);
}

// The refusal flashes the clock window and shows its text on status line 2.
TEST_F(Interlock, LockedMessageFlashesTheClockAndShowsTheText)
{
    INTERLOCK_showLockedMessage(0);
    EXPECT_EQ(FRAME_getStatusText(QX_STATUS_SLOT_NETWORK), "Locked: another station is transmitting");
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0], "wizz 4");
    EXPECT_EQ(ops[1], std::to_string(FRAMEOP_REPAINT));
}

// A station that has sent no transmitting state has nothing to yield; with no station
// records nothing is locked and the timer has no change to report.
TEST_F(Interlock, NothingYieldsOrLocksWithoutTransmission)
{
    feature = 1;
    tagINTERLOCK_SETTINGS s;
    s.enabled = 1;
    INTERLOCK_saveSettings(s);
    ops.clear();
    platform::takePostedMessages();
    INTERLOCK_onRemoteTransmit("A", "B", 5, 0, 9);
    EXPECT_TRUE(ops.empty());
    EXPECT_EQ(INTERLOCK_isLocked(), 0);
    EXPECT_EQ(INTERLOCK_canTransmit(), 1);
    INTERLOCK_onTimer();
    EXPECT_TRUE(platform::takePostedMessages().empty());
}
