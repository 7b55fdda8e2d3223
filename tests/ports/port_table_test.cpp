/*
 * Checks how stored settings text becomes port, station and parallel-port values, and how ports of
 * kind 10 open, drain and close. Most tests write raw lines through the fixture, have the PORTS
 * functions read them, and compare the result with the valid, clamped or default value. The
 * settings live in the fixture's own data root, so each test starts from the keys it stores
 * itself. The last test goes on to real descriptors, with a pseudo-terminal pair as the device and
 * recorded message boxes as the user.
 */
#include "control/transmit/transmit_lines.h"
#include "foundation/system_services.h"
#include "ports/com_port_error_dlg.h"
#include "ports/ports_config.h"
#include "ports/serial.h"
#include "ports_fixture.h"

#include <memory>
#include <string>
#include <unistd.h>

using namespace qxtest;

namespace {

class PortTable : public PortsTest {
protected:
    // The tests pass a null value to have the key absent, which is not the same case as an empty
    // or malformed line.
    void set(const char* key, const char* value) { QxApp().WriteSettingStringByName("Interfaces", key, value); }
    std::string get(const char* key)
    {
        std::string value;
        QxApp().GetSettingStringByName("Interfaces", key, "", value);
        return value;
    }
    // make_unique zeroes the record first, so a field that the reader leaves alone shows up as 0
    // and not as a stray value.
    std::unique_ptr<tagINTERFACES_CONFIG> read()
    {
        auto config = std::make_unique<tagINTERFACES_CONFIG>();
        PORTS_readConfig(config.get());
        return config;
    }
};

} // namespace

TEST_F(PortTable, PortLinesOldAndNewReadFieldByField)
{
    // A line holds kind, baud rate, data bits, parity and stop bits, two numbers not checked here,
    // then DTR mode, RTS mode and radio; the longer form adds two more numbers, the host and the
    // TCP port. COM2 therefore reads 4800 as baud index 2 and its last three numbers, 4 4 1, as
    // DTR, RTS and radio. Each field falls back alone: COM5 keeps kind 11 and baud index 7 while
    // its data bits 9 become 3 and its parity 5 becomes 0.
    struct Case {
        const char* key;
        const char* line; // null: not stored
        int kind, baud, dataBits, parity, stop, dtr, rts, radio;
        const char* host;
        int tcp;
    } cases[] = {
        {"COM1", nullptr, -1, 3, 3, 0, 0, 0, 0, 0, "", 7000},
        {"COM2", "3 4800 3 0 2 0 0 4 4 1", 3, 2, 3, 0, 2, 4, 4, 1, "", 7000},       // older ten fields
        {"COM3", "8 14400 3 0 0 0 0 1 2 2 0 0 \"-empty-\" 7000", 10, 3, 3, 0, 0, 1, 2, 2, "", 7000},
        {"COM4", "3 4800 3 0 2", -1, 3, 3, 0, 0, 0, 0, 0, "", 7000},                  // too few numbers
        {"COM5", "11 115200 9 5 3 0 0 8 -1 3 0 0 \"-empty-\" 7000", 11, 7, 3, 0, 0, 0, 0, 0, "", 7000},
        {"NET1", "4 19200 2 1 1 0 0 3 0 2 0 0 \"radio.local\" 7001", 4, 4, 2, 1, 1, 3, 0, 2, "radio.local", 7001},
        {"NET10", "1 57600 3 0 0 0 0 0 0 0 0 0 \"::1\" 2217", 1, 6, 3, 0, 0, 0, 0, 0, "::1", 2217},
    };
    // Every line is stored before the single read, so a value that lands in another port's slot
    // would fail that port's row.
    for (const Case& c : cases)
        if (c.line)
            set(c.key, c.line);
    const auto config = read();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The arrays count from 0, with the 32 COM ports first and the network ports after them:
        // COM5 is index 4 and NET10 is 32 + 10 - 1 = 41.
        const int i = std::string(c.key).starts_with("NET") ? 32 + std::atoi(c.key + 3) - 1 : std::atoi(c.key + 3) - 1;
        EXPECT_EQ(config->kind[i], c.kind);
        EXPECT_EQ(config->baudIndex[i], c.baud);
        EXPECT_EQ(config->dataBitsCode[i], c.dataBits);
        EXPECT_EQ(config->parityCode[i], c.parity);
        EXPECT_EQ(config->stopBitsCode[i], c.stop);
        EXPECT_EQ(config->dtrMode[i], c.dtr);
        EXPECT_EQ(config->rtsMode[i], c.rts);
        EXPECT_EQ(config->lineRadio[i], c.radio);
        EXPECT_STREQ(config->host[i], c.host);
        EXPECT_EQ(config->tcpPort[i], c.tcp);
    }

    // Port numbers count from 1 here, so 35 is NET3, the third after COM32.
    PORTS_resetPort(35);
    EXPECT_EQ(get("NET3"), PORTS_EMPTY_PORT_LINE);
}

TEST_F(PortTable, StationKeysReadWithTheirFallbacks)
{
    set("LPT1", "0");
    set("ETHERNET", "1 192.168.1.255 0");
    QxApp().WriteSettingStringByName("ExtUdpMsg", "Radio", "1 192.168.100.255.extra 70000");
    set("PTTOnDelay", "5000");
    set("CwKeyingCompensation", "-30");
    set("RADIO1", "17300");
    set("RADIO2", "junk");
    set("RADIO1DontPoll", "yes");
    set("RADIO2UseCIVTransceive", "1");
    auto config = read();
    EXPECT_EQ(config->lpt1Enabled, 0);
    EXPECT_EQ(config->lanEnabled, 1);
    EXPECT_STREQ(config->broadcastAddress, "192.168.1.255");
    // The stored port 0 is raised to 1, and 70000 below is lowered to 65535, so a port outside the
    // range moves to its nearest end.
    EXPECT_EQ(config->udpPort, 1);
    EXPECT_EQ(config->extUdpEnabled, 1);
    EXPECT_STREQ(config->extUdpAddress, "192.168.100.255"); // at most 15 characters kept
    EXPECT_EQ(config->extUdpPort, 65535);
    // The on-delay stops at 1000, and the getter must agree with the record. The keying
    // compensation of -30 is likewise held at -10.
    EXPECT_EQ(config->pttOnDelay, 1000);
    EXPECT_EQ(PORTS_getPttOnDelay(), 1000);
    EXPECT_EQ(config->cwKeyingCompensation, -10);
    EXPECT_EQ(config->radioModel[0], 17300);
    EXPECT_EQ(config->radioModel[1], 0);
    EXPECT_EQ(config->dontPoll[0], 1);
    EXPECT_EQ(config->dontPoll[1], 0);
    EXPECT_EQ(config->useCivTransceive[1], 1);

    set("LPT1", "1");
    set("ETHERNET", "garbage");
    QxApp().WriteSettingStringByName("ExtUdpMsg", "Radio", std::string(300, '1').c_str());
    config = read();
    EXPECT_EQ(config->lpt1Enabled, 1);
    EXPECT_EQ(config->lanEnabled, 0);
    // A line that is present but unreadable gives this fixed address; an absent line takes the
    // interface's broadcast address instead, as the next test shows.
    EXPECT_STREQ(config->broadcastAddress, "127.255.255.255");
    EXPECT_EQ(config->udpPort, 9871);
    EXPECT_EQ(config->extUdpEnabled, 0); // too long: left empty
    EXPECT_STREQ(config->extUdpAddress, "");
    EXPECT_EQ(config->extUdpPort, 0);

    // Only an absent key gives 50. A stored 0 is a real delay of none, and other values are held
    // within 0 to 1000. There is no read() in the loop, so the getter has to pick up each stored
    // value by itself.
    struct { const char* stored; int expected; } offDelays[] = {{nullptr, 50}, {"0", 0}, {"-5", 0}, {"1", 1}, {"2000", 1000}};
    for (const auto& c : offDelays) {
        set("PTTOffDelay", c.stored);
        EXPECT_EQ(PORTS_getPttOffDelay(), c.expected) << (c.stored ? c.stored : "absent");
    }
}

TEST_F(PortTable, AbsentAddressLinesDefaultToTheInterfacesBroadcastAddress)
{
    std::string broadcast;
    TOOLS_getBroadcastAddress(broadcast);
    // A machine may have no interface with a broadcast address, and the expected value then is the
    // same fixed address as for a malformed line.
    if (broadcast.empty())
        broadcast = "127.255.255.255";
    set("ETHERNET", nullptr);
    QxApp().WriteSettingStringByName("ExtUdpMsg", "Radio", nullptr);
    const auto config = read();
    EXPECT_EQ(config->lanEnabled, 0);
    EXPECT_EQ(config->broadcastAddress, broadcast);
    EXPECT_EQ(config->udpPort, DEFAULT_UDP_PORT);
    EXPECT_EQ(config->extUdpEnabled, 0);
    // This address keeps at most 15 characters, so the expected text is cut the same way.
    EXPECT_EQ(config->extUdpAddress, broadcast.substr(0, 15));
    EXPECT_EQ(config->extUdpPort, DEFAULT_EXT_UDP_PORT);
}

TEST_F(PortTable, ParallelPortRecordsKeepValidFieldsOnly)
{
    set("LPT1 Settings", "512 1 0 1 0 1 1 0 0 0 0");
    set("LPT2 Settings", "800 5 7 0 3 0 2 9 1 1 4 9 -3");
    set("LPT3 Settings", "956 1 0 1");
    PORTS_readLptSettings();
    const tagLPT_SETTINGS* lpt1 = PORTS_getLptSettings(0);
    EXPECT_EQ(lpt1->baseAddress, 888); // 512 is below the valid range
    EXPECT_EQ(lpt1->bandCodeSet, 0);
    const tagLPT_SETTINGS* lpt2 = PORTS_getLptSettings(1);
    const int expected[13] = {800, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0};
    // The record is compared as a run of 13 ints, so its members must stay ints in the order of
    // the stored line. A member added or moved in between breaks this check.
    EXPECT_EQ(std::vector<int>(reinterpret_cast<const int*>(lpt2), reinterpret_cast<const int*>(lpt2) + 13),
              std::vector<int>(expected, expected + 13));
    const tagLPT_SETTINGS* lpt3 = PORTS_getLptSettings(2);
    EXPECT_EQ(lpt3->baseAddress, 956);
    EXPECT_EQ(lpt3->cwPtt, 1); // fewer than 11 numbers: all defaults

    // The getter hands out the live record, so this change reaches the save without a setter.
    // Saving writes all 13 numbers, even for LPT3, which was stored with four.
    PORTS_getLptSettings(1)->code60m = 2;
    PORTS_saveLptSettings();
    EXPECT_EQ(get("LPT2 Settings"), "800 1 1 0 0 0 1 1 1 1 1 1 2");
    EXPECT_EQ(get("LPT3 Settings"), "956 1 0 1 0 1 1 0 0 0 0 0 0");
}

TEST(PortTexts, NamesCodesAndModels)
{
    char name[16];
    PORTS_formatPortName(name, 32);
    EXPECT_STREQ(name, "COM32");
    PORTS_formatPortName(name, 33);
    EXPECT_STREQ(name, "NET1");
    EXPECT_TRUE(PORTS_isNetworkPort(42));
    EXPECT_FALSE(PORTS_isNetworkPort(1));
    EXPECT_EQ(PORTS_getBaudText(7), "115200");
    EXPECT_EQ(PORTS_getBaudText(8), "1200");
    EXPECT_EQ(PORTS_getDataBitsText(-1), "5");
    EXPECT_EQ(PORTS_getParityText(3), "Mark");
    EXPECT_EQ(PORTS_getStopBitsText(1), "1.5");
    // An index out of range is expected to give the same text as the call just before it, so the
    // order of these calls matters.
    EXPECT_EQ(PORTS_getLineModeText(6), "Stereo RX Audio");
    EXPECT_EQ(PORTS_getLineModeText(9), "Stereo RX Audio"); // out of range: the previous text
    EXPECT_EQ(PORTS_getRadioSelectText(2), "Radio 2");
    EXPECT_EQ(PORTS_getRadioSelectText(-1), "Radio 2");
    // The models: a row of the model list each, then the list's end.
    constexpr int kModels = 0
#define QX_RADIO_MODEL(...) +1
#include "ports/radio_models.h"
        ;
    int ic7300 = 0;
    // The row is looked up by name, so rows may be added or moved in the list. Were the name
    // missing, the index would stop at kModels, whose id is 0, and the next check would fail.
    while (ic7300 < kModels && std::string(PORTS_getRadioModelName(ic7300)) != "IC-7300")
        ++ic7300;
    EXPECT_EQ(PORTS_getRadioModelId(ic7300), 17300);
    EXPECT_EQ(PORTS_getRadioModelFlags(ic7300), 0x9824);
    EXPECT_STREQ(PORTS_getRadioModelName(kModels - 1), "Dummy");
    EXPECT_STREQ(PORTS_getRadioModelName(kModels), ""); // the list's end
    EXPECT_EQ(PORTS_getRadioModelId(kModels), 0);
}

TEST_F(PortTable, OtherInterfacePortsOpenDrainAndFailThroughTheDialog)
{
    PtyPair pty(dir);
    ASSERT_TRUE(pty.ok());
    // COM2 leads to one end of the pseudo-terminal pair and COM5 to a path that does not exist, so
    // only COM5 brings up the dialog.
    setDevice(2, pty.a);
    setDevice(5, dir.file("missing"));
    set("COM2", "10 9600 3 0 0 0 0 1 3 0 0 0 \"-empty-\" 7000");
    set("COM5", "10 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000");
    set("COM6", "3 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000");

    MessageBoxRecorder boxes;
    boxes.answers = {platform::IDRETRY, platform::IDABORT}; // retry once, then disable for good
    PORTS_init();
    PORTS_openOtherPorts();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].caption, "COM port opening error");
    EXPECT_TRUE(boxes.boxes[0].text.starts_with("Unable to open COM5!\n\nIt may be used by another application"));
    // The abort answer also rewrites the stored line, so COM5 stays disabled at the next start.
    EXPECT_EQ(get("COM5"), PORTS_EMPTY_PORT_LINE);
    EXPECT_EQ(PORTS_getPortObject(4), nullptr);
    EXPECT_EQ(PORTS_getPortObject(5), nullptr); // not kind 10
    CSerial* com2 = PORTS_getPortObject(1);
    ASSERT_NE(com2, nullptr);
    // COM2 is stored with DTR mode 1 and RTS mode 3, and opening it must switch the lines in
    // exactly this order.
    EXPECT_EQ(lines.take(), (std::vector<std::string>{"DTR-", "RTS+", "DTR-"}));

    const int peer = openPeer(pty.b);
    ASSERT_EQ(write(peer, "noise", 5), 5);
    // The bytes arrive in the background, so the drain has to wait for their message. That message
    // carries the port number counted from 1, 2 for COM2, while PORTS_getPortObject counts from 0.
    // Taking the messages also empties the queue, which the wait after the second write relies on.
    ASSERT_TRUE(waitFor([] {
        for (auto& m : platform::takePostedMessages())
            if (m.message == WM_PORT_DATA && m.wParam == 2u)
                return true;
        return false;
    }));
    PORTS_drainOtherPorts();
    EXPECT_EQ(com2->ReadDataWaiting(), 0);
    ASSERT_EQ(write(peer, "more", 4), 4); // drained and re-armed: posts again
    EXPECT_TRUE(waitFor([] { return !platform::takePostedMessages().empty(); }));

    // com2 is not used past this point, since the port table gives up its object here.
    PORTS_closeOtherPorts();
    EXPECT_EQ(PORTS_getPortObject(1), nullptr);
    PORTS_shutdown();
    close(peer);

    CComPortErrorDlg amp;
    amp.m_messageId = CComPortErrorDlg::MSG_UNABLE_TO_OPEN_AMP;
    amp.m_port = 5;
    amp.m_extra = 2;
    EXPECT_EQ(amp.FormatMessage(), "Unable to open COM5 - Alpha amplifier - radio2!");
    // With no answers queued the recorder picks the default button.
    boxes.answers = {};
    EXPECT_EQ(amp.DoModal(), CComPortErrorDlg::RESULT_DISABLE_SESSION); // the default button
}
