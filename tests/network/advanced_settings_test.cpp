/*
 * Tests the advanced protocol settings at two levels. The settings object is first used alone:
 * Init fills it, a button or a tick changes it, and OnOK turns the ticks into the disabled lists.
 * Then PROTOCOL_showAdvancedSettings is run whole, with a callback in place of the window. That
 * second way changes process-wide state (the two disabled lists, the bridge head flag, the ini
 * path), so the fixture works on a temporary ini file and resets that state after each test.
 */
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "network/protocol.h"
#include "network/protocol_advanced_settings.h"
#include "ports/ports_config.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using Classes = std::vector<unsigned>;

// Holds an interface configuration that is all zero but for the UDP address and port, so a test
// can tell from extUdpEnabled going from 0 to 1 that OK was applied.
class AdvancedSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        QxApp().SetIniPath(dir.file("qx.ini"));
        config = std::make_unique<tagINTERFACES_CONFIG>();
        // Clearing by memset is right only while the structure has no members with constructors of
        // their own, such as a std::string.
        std::memset(config.get(), 0, sizeof *config);
        std::strcpy(config->extUdpAddress, "127.0.0.1");
        config->extUdpPort = 12060;
    }
    void TearDown() override
    {
        // The callback captures a test's locals by reference and must not outlive the test; the
        // port test also relies on no dialog being set.
        PROTOCOL_setAdvancedSettingsDialog(nullptr);
        PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND).clear();
        PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND).clear();
        PROTOCOL_setBridgeHead(0);
        // The temporary directory is destroyed with the fixture, after TearDown, so the settings
        // are pointed away from it first.
        QxApp().SetIniPath("");
    }
    std::string setting(unsigned key)
    {
        std::string text;
        // The default "?" tells a key that was never written from one saved with an empty value.
        QxApp().GetSettingString(SECTION_Protocol, key, "?", text);
        return text;
    }

    qxtest::TempDir dir;
    std::unique_ptr<tagINTERFACES_CONFIG> config;
};

} // namespace

TEST_F(AdvancedSettings, ButtonsTickTheClassesTheyName)
{
    using S = CProtocolAdvancedSettings;
    struct Case {
        const char* name;
        void (S::*press)();
        // Class numbers run from 1 to 19, with 13 absent inbound. Silent time master, for example,
        // names all 18 inbound classes, and outbound leaves just 1 and 15 switched on.
        Classes inbound, outbound; // the classes left switched off
    } cases[] = {
        {"Default", &S::Default, {}, {}},
        {"Silent time master", &S::SilentTimeMaster,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19},
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19}},
        {"Silent backup", &S::SilentBackup, {}, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19}},
        {"Packet sharing only", &S::PacketSharingOnly, {2, 3, 4, 6, 9, 11, 12, 14, 16, 17, 18, 19},
         {2, 3, 4, 6, 9, 11, 12, 13, 14, 16, 17, 18, 19}},
        {"Silent log rebuilding", &S::SilentLogRebuilding,
         {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19}},
    };
    // Each case starts from a fresh object, so the ticks one button leaves cannot hide a mistake
    // in the next.
    for (const Case& c : cases) {
        S settings;
        settings.Init(0, 0, "", 12060);
        (settings.*c.press)();
        ASSERT_TRUE(settings.OnOK()) << c.name;
        EXPECT_EQ(settings.disabledInbound, c.inbound) << c.name;
        EXPECT_EQ(settings.disabledOutbound, c.outbound) << c.name;
    }
    // The lists never offer the System class, nor Summary inbound, nor the transmit state.
    S settings;
    settings.Init(0, 0, "", 12060);
    EXPECT_EQ(settings.Items(S::INBOUND).size(), 18u);
    EXPECT_EQ(settings.Items(S::OUTBOUND).size(), 19u);
    EXPECT_EQ(settings.Items(S::OUTBOUND).front().name, "Time");
    // Clearing and then inverting ticks every inbound row whatever the start, hence an empty
    // inbound list. The single outbound Invert switches off all 19, which also shows that Init had
    // them all ticked.
    settings.TickNone(S::INBOUND);
    settings.Invert(S::INBOUND);
    settings.Invert(S::OUTBOUND);
    ASSERT_TRUE(settings.OnOK());
    EXPECT_TRUE(settings.disabledInbound.empty());
    EXPECT_EQ(settings.disabledOutbound.size(), 19u);
    EXPECT_EQ(settings.VersionText(), "Protocol v131");
}

TEST_F(AdvancedSettings, OkAppliesAndSavesCancelChangesNothing)
{
    // Classes the dialog does not list (System, transmit state) are dropped by OK.
    PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND) = {0, 11, 20};
    PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND) = {5};
    int opened = 0;
    // Captured by reference below, so one callback can answer Cancel on the first call and OK on
    // the second.
    auto answer = 0;
    PROTOCOL_setAdvancedSettingsDialog([&](CProtocolAdvancedSettings& s) {
        ++opened;
        // Opening shows the current lists.
        EXPECT_FALSE(s.Items(CProtocolAdvancedSettings::INBOUND)[10].ticked); // class 11
        // Rows follow the class numbers from 1, so a class below 13 sits at its number less one:
        // class 5 at index 4.
        EXPECT_FALSE(s.Items(CProtocolAdvancedSettings::OUTBOUND)[4].ticked); // class 5
        // With just class 5 off, inverting leaves 5 on and the other 18 off, which is the list
        // saved further down.
        s.Invert(CProtocolAdvancedSettings::OUTBOUND);
        s.bridgeHead = 1;
        s.radioInfo = 1;
        s.address = "127.0.0.2";
        s.port = 12345;
        return answer;
    });
    EXPECT_EQ(PROTOCOL_showAdvancedSettings(*config), 0);
    EXPECT_EQ(PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND), (Classes{0, 11, 20}));
    EXPECT_EQ(config->extUdpPort, 12060);
    EXPECT_EQ(config->extUdpEnabled, 0);
    EXPECT_EQ(PROTOCOL_isBridgeHead(), 0);
    EXPECT_EQ(setting(KEY_Protocol_DisabledInbound), "?");

    answer = 1;
    // The callback checks the opening ticks again on this call, so an edit that leaked out of the
    // cancelled round would fail there too.
    EXPECT_EQ(PROTOCOL_showAdvancedSettings(*config), 1);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND), Classes{11});
    EXPECT_EQ(PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND).size(), 18u);
    EXPECT_EQ(PROTOCOL_isBridgeHead(), 1);
    EXPECT_EQ(config->extUdpEnabled, 1);
    EXPECT_STREQ(config->extUdpAddress, "127.0.0.2");
    EXPECT_EQ(config->extUdpPort, 12345);
    EXPECT_EQ(setting(KEY_Protocol_DisabledInbound), "11");
    EXPECT_EQ(setting(KEY_Protocol_DisabledOutbound), "1 2 3 4 6 7 8 9 10 11 12 13 14 15 16 17 18 19");
    EXPECT_EQ(setting(KEY_Protocol_BridgeHead), "1");
}

TEST_F(AdvancedSettings, PortOutsideItsRangeKeepsTheDialogOpen)
{
    // These ports lie outside 1 to 65535, the range of a UDP port; the largest valid one is taken
    // below.
    for (int port : {0, 70000, -1}) {
        CProtocolAdvancedSettings s;
        s.Init(0, 1, "127.0.0.1", port);
        EXPECT_FALSE(s.OnOK()) << port;
    }
    CProtocolAdvancedSettings s;
    // The address has 19 characters and comes back as its first 15, the length of the longest
    // dotted IPv4 address, while OK still succeeds.
    s.Init(0, 1, "255.255.255.255.255", 65535);
    EXPECT_TRUE(s.OnOK());
    EXPECT_EQ(s.address, "255.255.255.255");
    // Without a dialog (no UI), nothing changes.
    EXPECT_EQ(PROTOCOL_showAdvancedSettings(*config), 0);
}
