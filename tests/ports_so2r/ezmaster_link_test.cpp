// The EZMaster link against a fake device (fake_ezmaster.py) on the far end of a socat
// pseudo-terminal pair, opened and closed by the port start-up as the program does it.
// Every frame the device receives is compared byte for byte with the protocol's tables.
#include "fake_device.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/settings_store.h"
#include "keying/winkey/winkey_protocol.h"
#include "ports/com_port_error_dlg.h"
#include "control/transmit/radio_free_access.h"
#include "control/so2r/ezmaster_frames.h"
#include "control/so2r/ezmaster_link.h"
#include "control/so2r/so2r_operating.h"
#include "radio/radio_manager.h"
#include "station/entry_state.h"

using namespace qxtest;

namespace {

const char* kPortLine = "12 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000";

// Control frames as the device sees them.
std::string ctl(const std::string& content) { return "FF F8 FF F8 " + content + " F8 FF F8 FF"; }
std::string wk(const std::string& content) { return "FE F8 FE F8 " + content + " F8 FE F8 FE"; }

std::string hex(const uint8_t* b, int n)
{
    std::string out;
    char t[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(t, sizeof t, i ? " %02X" : "%02X", b[i]);
        out += t;
    }
    return out;
}

struct EzmasterLink : FakeDeviceTest {
    void SetUp() override
    {
        setUpPort(kPortLine);
        EZMASTER_setHeadphoneFlags(0, 0, 0);
    }
    void set(const char* key, const char* value) { QxApp().WriteSettingStringByName("EZMaster", key, value); }
    void startDevice(bool splitEcho = false)
    {
        std::vector<std::string> arguments{pty.b, record, control};
        if (splitEcho)
            arguments.push_back("--split-winkey-echo");
        FakeDeviceTest::startDevice("fake_ezmaster.py", arguments);
    }
    int posted(uint32_t message, uintptr_t wParam)
    {
        int n = 0;
        for (const auto& m : platform::takePostedMessages())
            n += m.message == message && m.wParam == wParam;
        return n;
    }
    // The WinKey set-up frame: its registers as the keyer builds them (the pot-speed
    // request that may close it goes out once only).
    bool isSetup(const std::string& line)
    {
        uint8_t b[128];
        const int n = WINKEY_buildSetup(b, sizeof b);
        const std::string registers = "FE F8 FE F8 " + hex(b, n < 16 ? n : 16);
        return line.rfind(registers, 0) == 0 && line.size() >= 12 && line.compare(line.size() - 12, 12, " F8 FE F8 FE") == 0;
    }
};

} // namespace

TEST_F(EzmasterLink, OpeningStartsTheLinkAndTheWinkeyHandshake)
{
    startDevice();
    open();
    ASSERT_TRUE(waitFor([] { return EZMASTER_getLinkState() == EZMASTER_LINK_WINKEY_OPEN; }));
    EXPECT_EQ(EZMASTER_isOpen(), 1);
    EXPECT_EQ(WINKEY_getVersion(), 0x17);
    EXPECT_TRUE(waitFor([] { return FRAME_getStatusText(4) == "EZMaster EZM1.2 detected"; }));
    EXPECT_EQ(EZMASTER_getVersion(), "EZM1.2");
    EXPECT_EQ(EZMASTER_getSelectedRadio(), 0);

    Lines got = take(16);
    // The set-up goes out from the reader thread as soon as the version is in: anywhere
    // after the host-open sequence.
    const auto at = std::find_if(got.begin(), got.end(), [&](const std::string& l) { return isSetup(l); });
    ASSERT_NE(at, got.end()) << "no WinKey set-up " << ::testing::PrintToString(got);
    ASSERT_GT(at - got.begin(), 10) << "the set-up before the host-open sequence";
    got.erase(at);
    const Lines want = {
        "RAW 4D 4F 44 02",
        ctl("05"),
        ctl("70 00"), ctl("42 00"), ctl("44 00"), ctl("47 00"), ctl("4A 01"),
        wk("00 03"), wk("00 00"), wk("FF"), wk("00 04 55 00 02"),
        // Band outputs, radio 2 then radio 1: nothing configured, but the first is always sent.
        ctl("28 01 00 00 00 00"), ctl("28 00 00 00 00 00"),
        // The current radio (radio 1) selected, receive audio on it.
        ctl("14 00"), ctl("32 00"),
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(quiet(), Lines{});

    // No CAT entry is enabled: nothing goes out for them, nothing comes in.
    EXPECT_EQ(EZMASTER_writeChannel(EZMASTER_PORT_CAT1, "FA;", 3), 0);
    EXPECT_EQ(EZMASTER_writeChannel(EZMASTER_PORT_TNC, "x", 1), 0);
    tell("frame FC 46 41 3B");
    EXPECT_EQ(quiet(), Lines{});
    char buffer[16];
    EXPECT_EQ(EZMASTER_readChannel(EZMASTER_PORT_CAT1, buffer, sizeof buffer), 0);

    // Close: the reader stops and the WinKey state ends.
    NETWORK_closePorts(0);
    opened = false;
    EXPECT_EQ(EZMASTER_isOpen(), 0);
    EXPECT_EQ(WINKEY_isInitialised(), 0);
    EXPECT_EQ(EZMASTER_getLinkState(), EZMASTER_LINK_CLOSED);
    tell("frame FF 15 01");
    EZMASTER_setRxRadio(1);
    EXPECT_EQ(quiet(), Lines{});
    EXPECT_EQ(EZMASTER_isFootSwitch2Pressed(), 0);
}

TEST_F(EzmasterLink, AnEchoAndVersionInTwoFramesCompleteTheHandshakeToo)
{
    startDevice(true);
    open();
    EXPECT_TRUE(waitFor([] { return EZMASTER_getLinkState() == EZMASTER_LINK_WINKEY_OPEN; }));
    EXPECT_EQ(WINKEY_getVersion(), 0x17);
}

TEST_F(EzmasterLink, WithoutWinkeyTheChannelsAreSetUpAndCarryCatAndTncBothWays)
{
    set("EnableWinkey", "0");
    set("EnableCatRadio1", "1");
    set("EnableCatRadio2", "1");
    set("EnableTnc", "1");
    // Radio 1 on channel 4 (COM) with 7 bits, even parity, two stop bits; radio 2 shares
    // channel 4; the TNC on channel 3 (RS232) with odd parity.
    set("CatRadio1SerialCfg", "6 0 1 1 4");
    set("CatRadio2SerialCfg", "4 1 0 0 4");
    set("TncSerialCfg", "5 1 2 0 3");
    startDevice();
    open();
    EXPECT_EQ(EZMASTER_getLinkState(), EZMASTER_LINK_NO_WINKEY);
    const Lines want = {
        "RAW 4D 4F 44 02",
        ctl("05"),
        ctl("42 01"), ctl("44 01"), ctl("47 01"), ctl("4A 01"),
        ctl("28 01 00 00 00 00"), ctl("28 00 00 00 00 00"),
        ctl("14 00"), ctl("32 00"),
        // Commands 60 (channel 4) twice and 61 (channel 3): speed, bits, stop, then the parity
        // with even and odd exchanged.
        ctl("3C 06 00 01 02"), ctl("3C 04 01 00 00"), ctl("3D 05 01 00 01"),
    };
    EXPECT_EQ(take(want.size()), want);

    EXPECT_EQ(EZMASTER_writeChannel(EZMASTER_PORT_CAT1, "FA;", 3), 3);
    EXPECT_EQ(EZMASTER_writeChannel(EZMASTER_PORT_CAT2, "ID;", 3), 3);
    EXPECT_EQ(EZMASTER_writeChannel(EZMASTER_PORT_TNC, "x", 1), 1);
    EXPECT_EQ(EZMASTER_writeChannel(EZMASTER_PORT_TNC, "", 0), 0);
    EXPECT_EQ(EZMASTER_writeChannel(EZMASTER_PORT_TNC + 1, "x", 1), 0);
    EXPECT_EQ(take(3), Lines({"FA F8 FA F8 46 41 3B F8 FA F8 FA", "FA F8 FA F8 49 44 3B F8 FA F8 FA",
                              "FB F8 FB F8 78 F8 FB F8 FB"}));

    // Channel 4 delivers to radio 1's CAT, the first enabled entry on it. The TNC's reply
    // comes in three writes with garbage before its header.
    tell("frame FA 46 41 30 30 3B");
    tell("parts 00 11 FB F8|FB F8 68 69 0D F8 FB|F8 FB");
    char buffer[32];
    std::string cat1, tnc;
    ASSERT_TRUE(waitFor([&] {
        const int a = EZMASTER_readChannel(EZMASTER_PORT_CAT1, buffer, sizeof buffer);
        cat1.append(buffer, size_t(a));
        const int t = EZMASTER_readChannel(EZMASTER_PORT_TNC, buffer, sizeof buffer);
        tnc.append(buffer, size_t(t));
        return cat1.size() >= 5 && tnc.size() >= 3;
    }));
    EXPECT_EQ(cat1, "FA00;");
    EXPECT_EQ(tnc, "hi\r");
    EXPECT_EQ(EZMASTER_readChannel(EZMASTER_PORT_CAT2, buffer, sizeof buffer), 0);
    // Data on a channel no entry uses is dropped; WinKey frames are ignored without WinKey.
    tell("frame FC 41");
    tell("frame FE 55 17");
    EXPECT_EQ(quiet(), Lines{});
    EXPECT_EQ(EZMASTER_getLinkState(), EZMASTER_LINK_NO_WINKEY);
    for (int code : {EZMASTER_PORT_CAT1, EZMASTER_PORT_CAT2, EZMASTER_PORT_TNC})
        EXPECT_EQ(EZMASTER_readChannel(code, buffer, sizeof buffer), 0) << code;
}

TEST_F(EzmasterLink, BandOutputsSelectionTransmissionAndAudio)
{
    set("EnableWinkey", "0");
    set("EnableCatRadio2", "1");
    set("DontPollWhenTXingRadio2", "1");
    // Every band but 160 m has outputs; 160 m's value has too few numbers: all zeros.
    for (const char* band : BAND_NAMES)
        set(("Matrix@" + std::string(band)).c_str(), std::string(band) == "160" ? "1 2" : "1 2 3 65535");
    startDevice();
    open();
    Lines got = take(11);
    ASSERT_EQ(got.size(), 11u);
    EXPECT_EQ(got[10], ctl("3F 04 01 00 00")) << "radio 2's CAT on channel 2";
    // Radio 2, then radio 1, on their current bands: the masks low byte first.
    auto onBand = [](int band, const char* masks) { return ctl(band == 1 ? "28 00 00 00 00 00" : masks); };
    const int band1 = RADIO_getBand(0), band2 = RADIO_getBand(1);
    ASSERT_GE(band1, 0);
    ASSERT_GE(band2, 0);
    EXPECT_EQ(got[6], band2 == 1 ? ctl("28 01 00 00 00 00") : ctl("28 01 03 00 FF FF"));
    EXPECT_EQ(got[7], onBand(band1, "28 00 01 00 02 00"));

    EZMASTER_setBandOutputs(0, band1); // unchanged: nothing
    EZMASTER_setBandOutputs(0, band1 == 1 ? 2 : 1);
    EZMASTER_setBandOutputs(0, band1 == 1 ? 2 : 1);
    EZMASTER_setBandOutputs(1, 28);
    EZMASTER_setBandOutputs(0, -1);
    EZMASTER_setBandOutputs(2, 0);
    EXPECT_EQ(take(1), Lines{ctl(band1 == 1 ? "28 00 01 00 02 00" : "28 00 00 00 00 00")});

    // Transmitting: the selection waits, polling of radio 2 pauses (radio 1 has no flag).
    tell("frame FF 0F 00 01");
    ASSERT_TRUE(waitFor([] { return EZMASTER_isTransmitting() == 1; }));
    EXPECT_EQ(posted(platform::WM_APP, 22), 1);
    EXPECT_EQ(EZMASTER_isPollBlocked(1), 1);
    EXPECT_EQ(EZMASTER_isPollBlocked(0), 0);
    // The radio-free test asks the EZMaster first: its selected radio (index 0) is busy.
    EXPECT_EQ(TOOLS_isRadioFree(0), 0);
    EXPECT_EQ(TOOLS_isRadioFree(1), 1);
    EXPECT_EQ(TOOLS_isRadioFree(-1), 0);
    EZMASTER_selectRadio(1, 0);
    EZMASTER_selectRadio(1, 1);
    EXPECT_EQ(quiet(), Lines{});
    // The end of transmission applies the last request with re-apply on.
    tell("frame FF 0F 00 00");
    EXPECT_EQ(take(2), Lines({ctl("14 01"), ctl("32 00")}));
    EXPECT_TRUE(waitFor([] { return EZMASTER_getSelectedRadio() == 1; }));
    EXPECT_EQ(EZMASTER_isPollBlocked(1), 0);
    EZMASTER_selectRadio(1, 1); // already selected: nothing
    EXPECT_EQ(quiet(), Lines{});

    // Receive audio follows transmission only with the headphone latch on.
    EZMASTER_setHeadphoneFlags(1, 0, 0);
    tell("frame FF 0F 00 01");
    tell("frame FF 0F 00 00");
    EXPECT_EQ(take(2), Lines({ctl("37 FF FF"), ctl("37 00 00")}));
    EZMASTER_setHeadphoneFlags(1, 1, 0);
    tell("frame FF 0F 00 01");
    tell("frame FF 0F 00 00");
    EXPECT_EQ(take(2), Lines({ctl("37 FF FF"), ctl("33 01")}));
    EXPECT_EQ(EZMASTER_getAudioState(), EZMASTER_AUDIO_STEREO_ON);

    // The audio commands and their audio states.
    EXPECT_EQ(EZMASTER_setStereo(0), EZMASTER_AUDIO_STEREO_OFF);
    EXPECT_EQ(EZMASTER_setHeadphoneLatch(1), EZMASTER_AUDIO_LATCH_ON);
    EZMASTER_setAudioRouting(2);
    EXPECT_EQ(EZMASTER_getAudioState(), 2);
    EZMASTER_setAudioRouting(4);
    EZMASTER_setAudioRouting(1);
    EZMASTER_setRxRadio(1);
    EXPECT_EQ(EZMASTER_getAudioState(), EZMASTER_AUDIO_RADIO2);
    EZMASTER_setHeadphoneFlags(0, 0, 1);
    EZMASTER_updateRxRadio(); // toggle: the radio that is not current
    EZMASTER_dvkMessage(3, 1);
    EZMASTER_dvkStop();
    EXPECT_EQ(take(8), Lines({ctl("33 00"), ctl("35 01"), ctl("37 00 FF"), ctl("37 FF 00"), ctl("32 01"),
                              ctl("32 01"), ctl("1E 01 03"), ctl("1F")}));

    // The footswitch, and the device's toggle event swapping the radios on the UI thread.
    tell("frame FF 15 01");
    EXPECT_TRUE(waitFor([] { return EZMASTER_isFootSwitch2Pressed() == 1; }));
    // Bound to the secondary radio (any technique), it moves the keyboard there.
    EXPECT_EQ(LOG_isSecondaryEntryActive(), 0);
    SO2R_setFootSwitchBinding(1);
    EXPECT_EQ(LOG_isSecondaryEntryActive(), 1);
    tell("frame FF 15 00");
    EXPECT_TRUE(waitFor([] { return EZMASTER_isFootSwitch2Pressed() == 0; }));
    EXPECT_EQ(LOG_isSecondaryEntryActive(), 0);
    SO2R_setFootSwitchBinding(0);
    tell("frame FF 09 07");
    EXPECT_TRUE(waitFor([&] { return posted(QXM_SO2R_ACTION, SO2R_ACTION_SWAP_RADIOS) == 1; }));
}

TEST_F(EzmasterLink, WinkeySpeedBreakInAndMessages)
{
    WINKEY_setIndependantSpeed(0); // the program's speed commands own the chip's speed
    startDevice();
    open();
    ASSERT_TRUE(waitFor([] { return EZMASTER_getLinkState() == EZMASTER_LINK_WINKEY_OPEN; }));
    take(16);

    EZMASTER_winkeySetSpeed(30);
    EXPECT_EQ(take(1), Lines{wk("02 1E")});
    // The paddle breaks in: the main window hears of it; a speed change is direct.
    tell("frame FE C2");
    ASSERT_TRUE(waitFor([&] { return posted(QXM_TX_ABORTED, 0) == 1; }));
    EZMASTER_winkeySetSpeed(25);
    EXPECT_EQ(take(1), Lines{wk("02 19")});
    EZMASTER_winkeyClearBuffer(); // the abort sequence, break-in cleared
    EXPECT_EQ(take(1), Lines{wk("0A")});

    // A message goes one character per echo.
    EZMASTER_winkeySendText(0, "TEST");
    Lines first = take(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].rfind("FE F8 FE F8 ", 0), 0u) << first[0];
    tell("frame FE 54");
    Lines next = take(1);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].rfind("FE F8 FE F8 ", 0), 0u) << next[0];
    // A speed change while the message goes: direct, and in sync-speed mode 1 also
    // buffered for the rest of the message (speed plus the message's offset).
    ASSERT_EQ(WINKEY_isSending(), 1);
    EZMASTER_winkeySetSpeed(28);
    if (WINKEY_readSyncSpeedMode() == 1) {
        char buffered[8];
        std::snprintf(buffered, sizeof buffered, "1C %02X", 28 + WINKEY_getSpeedOffset());
        EXPECT_EQ(take(2), Lines({wk("02 1C"), wk(buffered)}));
    } else {
        EXPECT_EQ(take(1), Lines{wk("02 1C")});
    }
    EZMASTER_winkeyClearBuffer();
    take(1);

    EZMASTER_winkeyTune();
    EZMASTER_winkeyPotSpeed();
    EXPECT_EQ(take(2), Lines({wk("0B 01"), wk("02 00")}));
    EZMASTER_winkeyLoadDefaults();
    const Lines setup = take(1);
    ASSERT_EQ(setup.size(), 1u);
    EXPECT_TRUE(isSetup(setup[0])) << setup[0];
}

TEST_F(EzmasterLink, APortThatDoesNotOpenShowsTheDialogAndLeavesTheLinkClosed)
{
    QxApp().WriteSettingStringByName("SerialDevices", "COM5", dir.file("missing").c_str());
    std::string message;
    auto previous = CComPortErrorDlg::SetHandler([&](const CComPortErrorDlg& d) {
        message = d.FormatMessage();
        return int(CComPortErrorDlg::RESULT_DISABLE_SESSION);
    });
    open();
    CComPortErrorDlg::SetHandler(previous);
    EXPECT_EQ(message, "Unable to open COM5 - EZMaster!");
    EXPECT_EQ(EZMASTER_isOpen(), 0);
    EZMASTER_setRxRadio(1);
    EXPECT_EQ(EZMASTER_setStereo(1), EZMASTER_AUDIO_STEREO_ON) << "the code even when closed";
}
