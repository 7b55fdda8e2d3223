// The Multi-Keyer driver: its encoders against the worked examples, the bit clock against
// a simulated keyer behind the line interface, and the driver as the port start-up opens
// it on a radio's CAT port (a pseudo-terminal) with the Morse engine feeding it.
#include "multikeyer_sim.h"

#include "app/qx_app.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_engine.h"
#include "keying/multikeyer/multikeyer.h"
#include "keying/multikeyer/multikeyer_codes.h"
#include "keying/multikeyer/multikeyer_link.h"
#include "network/network_transport.h"
#include "platform/post_queue.h"
#include "ports/ports_config.h"
#include "ports/serial.h"
#include "ports/serial_com_port.h"
#include "station/so2r_settings.h"
#include "control/so2r/so2r_operating.h"
#include "control/transmit/transmit_lines.h"
#include "radio/radio_generic.h"
#include "radio/radio_manager.h"
#include "../ports/serial_peers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace qxtest;
using Hex = SimMultiKeyer;

namespace {

constexpr int kDummyModel = 9999;

// ---- encoders ----

TEST(MultiKeyerCodes, CommandsMatchTheWorkedExamples)
{
    struct Case {
        const char* what;
        MultiKeyerBytes bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"speed 25", MULTIKEYER_encodeSpeed(25), "F4 EB E0 F4 EB C2"},
        {"speed 5 as 7", MULTIKEYER_encodeSpeed(5), Hex::hexOf(MULTIKEYER_encodeSpeed(7))},
        {"speed 60 as 50", MULTIKEYER_encodeSpeed(60), Hex::hexOf(MULTIKEYER_encodeSpeed(50))},
        {"weight 30", MULTIKEYER_encodeWeight(30, 25), "E0 E0 C3"},
        {"weight 40 at 25", MULTIKEYER_encodeWeight(40, 25), "FC E3 C3"},
        {"weight 20 at 25", MULTIKEYER_encodeWeight(20, 25), "E4 FC C3"},
        {"weight at speed 0 as at 20", MULTIKEYER_encodeWeight(35, 0), Hex::hexOf(MULTIKEYER_encodeWeight(35, 20))},
        {"PTT lead 50 ms", MULTIKEYER_encodePttLead(50), "FF F0 EC CD"},
        {"PTT lead held to 255", MULTIKEYER_encodePttLead(1000), Hex::hexOf(MULTIKEYER_encodePttLead(128))},
        {"constant", MULTIKEYER_encodeConstant(), "E0 E2 E4 E0 CA"},
        // t = 2340 / 34 = 68: 68 + 0x300 = 0x344.
        {"buffered speed 34", MULTIKEYER_encodeBufferedSpeed(34), "E4 FA C4"},
        {"buffered speed 19 (t 123)", MULTIKEYER_encodeBufferedSpeed(19), "FB FB C4"},
        {"buffered speed 18 (t 130)", MULTIKEYER_encodeBufferedSpeed(18), ""},
        {"buffered speed 3 (as 7)", MULTIKEYER_encodeBufferedSpeed(3), ""},
        {"band 160 radio 1", MULTIKEYER_encodeBandOutput(0, 1), "F1 C7"},
        {"band 10 radio 2", MULTIKEYER_encodeBandOutput(1, 9), "E9 C7"},
        {"band 50", MULTIKEYER_encodeBandOutput(0, 10), ""},
        {"no band", MULTIKEYER_encodeBandOutput(1, -1), ""},
        {"band 2KM", MULTIKEYER_encodeBandOutput(1, 0), ""},
        {"mode", MULTIKEYER_encodeMode(0x1F), "FF C6"},
        {"abort", MULTIKEYER_encodeCommand(MULTIKEYER_CMD_ABORT), "C0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex::hexOf(c.bytes), c.expected) << c.what;

    EXPECT_EQ(MULTIKEYER_modeBits(1, 1, 0, 1, 1), 0x1F);
    EXPECT_EQ(MULTIKEYER_modeBits(0, 0, 1, 0, 0), 0x00);
    EXPECT_EQ(MULTIKEYER_modeBits(0, 0, 0, 1, 0), 0x06);
    EXPECT_EQ(MULTIKEYER_modeBits(0, 1, 1, 0, 1), 0x09);
}

TEST(MultiKeyerCodes, CharacterCodesAndAmpersandPairs)
{
    const std::pair<unsigned char, int> codes[] = {
        {'A', 0x06}, {'a', 0x06}, {'B', 0x11}, {'E', 0x02}, {'T', 0x03}, {'Q', 0x1B}, {'0', 0x3F}, {'5', 0x20},
        {'9', 0x2F}, {'\t', 0x2A}, {0x1B, 0x68}, {'#', 0x2D}, {'$', 0x68}, {'\'', 0x2A}, {'+', 0x1A},
        {',', 0x73}, {'-', 0x31}, {'.', 0x6A}, {'/', 0x29}, {':', 0x78}, {';', 0x55}, {'?', 0x4C},
        {'@', 0x2A}, {'[', 0x68}, {']', 0x22}, {'^', 0x01}, {0x7F, 0x80}, {' ', 0x00}, {'!', 0x00},
        {'C' | 0x80, 0x15}, // the low seven bits index the table
    };
    for (auto [c, code] : codes)
        EXPECT_EQ(MULTIKEYER_charCode(c), code) << int(c);

    const std::pair<const char*, char> pairs[] = {{"SK", '['}, {"VA", '['}, {"AR", '@'}, {"AS", ']'}, {"AA", '+'},
                                                  {"BT", '-'}, {"KN", '#'}, {"kn", '#'}, {"NK", 0}, {"XY", 0}};
    for (auto [p, stands] : pairs)
        EXPECT_EQ(MULTIKEYER_prosignOf(p[0], p[1]), stands) << p;
}

// ---- the bit clock ----

class MultiKeyerLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = SERIAL_setLineDriver(&keyer);
        fd = ::open("/dev/null", O_RDWR);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override
    {
        SERIAL_setLineDriver(m_previous);
        ::close(fd);
    }
    SimMultiKeyer keyer;
    int fd = -1;

private:
    CSerialLineDriver* m_previous = nullptr;
};

TEST_F(MultiKeyerLink, BytesGoMostSignificantBitFirstAndTheAnswerComesBackInTheSameOrder)
{
    EXPECT_EQ(MULTIKEYER_clockByte(fd, 0xCA), 0); // a command: the keyer answers with 0 bits
    // A character: each bit of the answer is CTS off for a 1, DSR off for a 0.
    keyer.queueReply(0b01011101);
    EXPECT_EQ(MULTIKEYER_clockByte(fd, 0x15), 0b01011101);
    keyer.queueReply(0xFF);
    EXPECT_EQ(MULTIKEYER_clockByte(fd, 0x00), 0xFF);
    EXPECT_TRUE(keyer.waitBytes("CA 15 00"));

    // The probes: busy is CTS off on the first bit, ready is CTS on on the second.
    EXPECT_EQ(MULTIKEYER_probeBusy(fd), 0);
    keyer.heldBusy = true;
    EXPECT_EQ(MULTIKEYER_probeBusy(fd), 1);
    EXPECT_EQ(MULTIKEYER_probeReady(fd), 1);
    keyer.notReady = true;
    EXPECT_EQ(MULTIKEYER_probeReady(fd), 0);
    EXPECT_EQ(MULTIKEYER_clockByte(fd, 0xE0), 0b11000000); // the two states show in any transfer
    EXPECT_TRUE(SimMultiKeyer::waitUntil([&] { return keyer.count(SimMultiKeyer::PROBE_READY) == 2; }, 2000));
    EXPECT_EQ(keyer.count(SimMultiKeyer::PROBE_BUSY), 2);
}

TEST_F(MultiKeyerLink, ASilentKeyerCostsOneStepLimitAndTheByteIsAbandoned)
{
    keyer.silent = true;
    // The driver polls without sleeping, so the time this thread had the processor is the
    // wait's own; the rest is the scheduler's. A wait that a busy machine stretched by more
    // than a step limit is measured again.
    auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return long(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    long ms = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        testing::internal::CaptureStdout();
        const auto start = std::chrono::steady_clock::now();
        const long startCpu = threadMs();
        EXPECT_EQ(MULTIKEYER_clockByte(fd, 0xC8), -1);
        ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        const long heldBack = ms - (threadMs() - startCpu);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Oops, Keyer not talking!\n");
        if (heldBack < MULTIKEYER_STEP_LIMIT_MS)
            break;
    }
    EXPECT_GE(ms, MULTIKEYER_STEP_LIMIT_MS);
    EXPECT_LT(ms, MULTIKEYER_STEP_LIMIT_MS + 100);

    // Probes that get no answer count as not busy and not ready.
    testing::internal::CaptureStdout();
    EXPECT_EQ(MULTIKEYER_probeBusy(fd), 0);
    EXPECT_EQ(MULTIKEYER_probeReady(fd), 0);
    testing::internal::GetCapturedStdout();

    // A keyer that answers again takes the next byte whole; the abandoned one never arrived.
    keyer.silent = false;
    EXPECT_EQ(MULTIKEYER_clockByte(fd, 0xC9), 0);
    EXPECT_TRUE(keyer.waitBytes("C9"));
    EXPECT_EQ(keyer.takeBytes(), "C9");
}

// ---- the driver on a radio's CAT port ----

// The station: COM2 of kind 6 on a pseudo-terminal carries radio 1 (model "Dummy"), so the
// port start-up opens radio 1 on it and starts the Multi-Keyer with its handle.
class MultiKeyerStation : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        QxApp().SetDataRoot(dir.path());
        platform::takePostedMessages();
        m_previous = SERIAL_setLineDriver(&keyer);
        ASSERT_TRUE(pty.ok());
        QxApp().WriteSettingStringByName("SerialDevices", "COM2", pty.a.c_str());
        QxApp().WriteSettingStringByName("Interfaces", "COM2", "6 9600 3 0 0 0 0 4 4 0 0 0 \"-empty-\" 7000");
        QxApp().WriteSettingStringByName("Interfaces", "RADIO1", std::to_string(kDummyModel).c_str());
        QxApp().WriteSettingStringByName("Interfaces", "RADIO2", "0");
        QxSettings().WriteSettingInt(SECTION_Interfaces, KEY_Interfaces_PTTOnDelay, 50);
        MORSE_setSpeed(25, 0, 1);
    }
    void TearDown() override
    {
        stop();
        SERIAL_setLineDriver(m_previous);
        platform::takePostedMessages();
        QxApp().SetIniPath("");
    }
    void start()
    {
        NETWORK_openPorts("", 0);
        m_started = true;
    }
    void stop()
    {
        if (m_started)
            NETWORK_closePorts(0);
        m_started = false;
    }
    // Started, with the start-up bytes taken.
    void startQuiet()
    {
        start();
        ASSERT_TRUE(MULTIKEYER_isActive());
        ASSERT_TRUE(keyer.waitBytes("C3"));
        keyer.take();
        platform::takePostedMessages();
    }
    std::string setting(const char* key)
    {
        std::string text;
        QxApp().GetSettingStringByName("MultiKeyer", key, "(none)", text);
        return text;
    }
    // The messages of one number posted since the last take.
    std::vector<platform::PostedMessage> posted(uint32_t message)
    {
        std::vector<platform::PostedMessage> out;
        for (const auto& m : platform::takePostedMessages())
            if (m.message == message)
                out.push_back(m);
        return out;
    }
    void send(const std::string& text)
    {
        for (char c : text)
            MULTIKEYER_addChar(c);
    }
    // "E", then the text while the send thread waits for the keyer to take the "E": the
    // thread meets the text whole, as the Morse engine's one-ahead feed never guarantees.
    void sendHeld(const std::string& text)
    {
        keyer.notReady = true;
        const int probes = keyer.count(SimMultiKeyer::PROBE_READY);
        send("E");
        ASSERT_TRUE(SimMultiKeyer::waitUntil([&] { return keyer.count(SimMultiKeyer::PROBE_READY) > probes; }, 2000));
        send(text);
        keyer.notReady = false;
    }

    TempDir dir;
    PtyPair pty{dir};
    SimMultiKeyer keyer;

private:
    CSerialLineDriver* m_previous = nullptr;
    bool m_started = false;
};

const std::string kStartBytes = "E0 E2 E4 E0 CA " // the constant
                                "F4 EB E0 F4 EB C2 " // 25 WPM
                                "FF F0 EC CD";       // PTT lead of 50 ms

TEST_F(MultiKeyerStation, PortStartUpSendsTheSetUpAndWritesTheKeys)
{
    EXPECT_FALSE(MULTIKEYER_isActive());
    MULTIKEYER_addChar('E'); // nothing while stopped
    start();
    ASSERT_TRUE(MULTIKEYER_isActive());
    ASSERT_NE(RADIO_getDriver(0), nullptr);
    EXPECT_TRUE(RADIO_getDriver(0)->IsPortOpen());
    ASSERT_TRUE(keyer.waitBytes("C3"));
    // The band outputs of both radios' bands (the radios start on 20 m).
    std::string bands;
    for (int r = 0; r < 2; ++r)
        bands += " " + Hex::hexOf(MULTIKEYER_encodeBandOutput(r, TOOLS_getBandFromFrequency(RADIO_getRxFrequency(r))));
    ASSERT_EQ(bands, " F5 C7 E5 C7");
    // Transmit radio 1 with both sidetones, the bands, latch, the mode again, and the Morse
    // engine's weight.
    EXPECT_EQ(keyer.takeBytes(), kStartBytes + " E7 C6" + bands + " C1 E7 C6 E0 E0 C3");
    for (const char* key : {"CwAutoLtrSpace", "CwSidetonePaddles", "CwSidetoneMachineSent"})
        EXPECT_EQ(setting(key), "no") << key;

    // Stopping the ports stops the driver; the keys decide the mode bits at the next start.
    stop();
    EXPECT_FALSE(MULTIKEYER_isActive());
    QxApp().WriteSettingStringByName("MultiKeyer", "CwAutoLtrSpace", "YES");
    QxApp().WriteSettingStringByName("MultiKeyer", "CwSidetonePaddles", "yes");
    QxApp().WriteSettingStringByName("MultiKeyer", "CwSidetoneMachineSent", "maybe");
    MULTIKEYER_setHeadphoneFlags(1, 1, 0);
    keyer.take();
    start();
    ASSERT_TRUE(keyer.waitBytes("C3"));
    // Auto letter space, split, transmit radio 1, sidetone on sent text only.
    EXPECT_EQ(keyer.takeBytes(), kStartBytes + " F5 C6" + bands + " C1 FD C6 E0 E0 C3");
    EXPECT_EQ(setting("CwSidetoneMachineSent"), "maybe");
    MULTIKEYER_setHeadphoneFlags(0, 0, 0);
}

TEST_F(MultiKeyerStation, StationOutputsReachTheKeyer)
{
    startQuiet();
    // Band outputs through the band-change handler: once per change, only "160" to "10".
    PORTS_onBandChange(0, 3, 0);
    PORTS_onBandChange(0, 3, 0);
    PORTS_onBandChange(1, 10, 0);
    PORTS_onBandChange(1, 10, 0);
    PORTS_onBandChange(1, 9, 0);
    MULTIKEYER_setBandOutput(2, 5);
    // The transmit radio through the radio manager.
    RADIO_selectRadio(1, 1);
    // Headphones.
    MULTIKEYER_setHeadphoneToggle(1);
    MULTIKEYER_setHeadphoneToggle(0);
    MULTIKEYER_setHeadphoneSplit(1);
    MULTIKEYER_setHeadphoneLatch(0);
    // Speed and weight from the Morse engine.
    MORSE_setWeight(40, 0);
    MORSE_speedDown(); // 23 WPM
    const std::string expected = "F3 C7 E9 C7 E3 C6 E8 CE E0 CE EB C6 C1 FC E3 C3 " +
                                 Hex::hexOf(MULTIKEYER_encodeSpeed(23)) + " " +
                                 Hex::hexOf(MULTIKEYER_encodeWeight(40, 23));
    EXPECT_TRUE(keyer.waitBytes(expected));
    EXPECT_EQ(keyer.takeBytes(), expected);
    EXPECT_EQ(MORSE_getSpeed(), 23);
}

TEST_F(MultiKeyerStation, AMessageRunsFromPttOnToPttOffAndRestoresTheSpeed)
{
    startQuiet();
    // "+" raises the keyer speed for the next word as a buffered change; "&" pairs become
    // prosigns; an "&" pair of other letters goes out as two letters; a trailing "&" is
    // dropped.
    sendHeld("CQ +TEST &KN &XY&");
    ASSERT_TRUE(keyer.waitBytes("C9"));
    ASSERT_TRUE(keyer.waitBytes("C6")); // the end: speed restored, then the mode
    const std::vector<int> events = keyer.take();
    const std::string bytes = Hex::bytesOf(events);
    const std::string code = [](const char* text) {
        std::vector<int> e;
        for (const char* c = text; *c; ++c)
            e.push_back(MULTIKEYER_charCode((unsigned char)*c));
        return Hex::bytesOf(e);
    }("ECQ ");
    EXPECT_EQ(bytes.rfind("C8 C5 CF " + code, 0), 0u) << bytes; // PTT on, start, not latched
    EXPECT_EQ(Hex::textOf(events), "ECQ TEST # XY");
    // 29 WPM goes out before "T" of "TEST", and only there.
    const std::string change = Hex::hexOf(MULTIKEYER_encodeBufferedSpeed(29));
    EXPECT_NE(bytes.find(change + " 03 02 08 03"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find(change), bytes.rfind(change));
    // The end: PTT off, the speed of the log header (25) with its weight, then the mode.
    const std::string end = "C9 F4 EB E0 F4 EB C2 E0 E0 C3 E7 C6";
    EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end) << bytes;
    // The keyer paced every character by its ready answer and was asked when it was done.
    EXPECT_GE(std::count(events.begin(), events.end(), int(SimMultiKeyer::PROBE_READY)), 12);
    EXPECT_GE(std::count(events.begin(), events.end(), int(SimMultiKeyer::PROBE_BUSY)), 1);

    // A latched headphone starts the message with the latch command.
    MULTIKEYER_setHeadphoneLatch(1);
    ASSERT_TRUE(keyer.waitBytes("C1"));
    keyer.take();
    send("E");
    ASSERT_TRUE(keyer.waitBytes("C9"));
    EXPECT_EQ(keyer.takeBytes().rfind("C8 C5 C1 02", 0), 0u);
}

TEST_F(MultiKeyerStation, TheMessageEndsOnlyWhenTheKeyerIsNoLongerBusy)
{
    startQuiet();
    keyer.heldBusy = true;
    send("TEST");
    ASSERT_TRUE(SimMultiKeyer::waitUntil([&] { return Hex::textOf(keyer.events()) == "TEST"; }, SimMultiKeyer::kEventBoundMs));
    // The transmit radio given meanwhile waits for the end of the message: the keyer is
    // asked, says busy, and is asked again, with neither the end nor the new radio sent.
    const int probes = keyer.count(SimMultiKeyer::PROBE_BUSY);
    MULTIKEYER_setTxRadio(1, 1);
    ASSERT_TRUE(SimMultiKeyer::waitUntil([&] { return keyer.count(SimMultiKeyer::PROBE_BUSY) >= std::max(2, probes + 1); },
                                         SimMultiKeyer::kEventBoundMs))
        << "the busy keyer was not asked again";
    EXPECT_EQ(Hex::bytesOf(keyer.events()).find("C9"), std::string::npos);
    EXPECT_EQ(Hex::bytesOf(keyer.events()).find("C6"), std::string::npos);
    keyer.heldBusy = false;
    ASSERT_TRUE(keyer.waitBytes("E3 C6"));
    const std::string bytes = keyer.takeBytes();
    // Mode with radio 1 at the end, then mode with radio 2 for the new transmit radio.
    EXPECT_NE(bytes.find("C9 F4 EB E0 F4 EB C2 E0 E0 C3 E7 C6 E3 C6"), std::string::npos) << bytes;

    // In Advanced SO2R the end of a message leaves the mode alone.
    SO2R_setTechnique(SO2R_TECHNIQUE_ADVANCED);
    send("E");
    ASSERT_TRUE(keyer.waitBytes("C3"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(keyer.takeBytes(), "C8 C5 CF 02 C9 F4 EB E0 F4 EB C2 E0 E0 C3");
    SO2R_setTechnique(SO2R_TECHNIQUE_SO1R);
}

TEST_F(MultiKeyerStation, ControlBytesOfTheSendStream)
{
    startQuiet();
    // An SO2R action waits for the next character and swallows a blank after it; one left at
    // the end goes with the end of the message. Grab spot, guess exchange and the key press
    // go to the main window; the radio, correction, dupe and live-call bytes do nothing.
    sendHeld(std::string("\x82 A\x90\x91\x88\x89\x92\x93\x94") + "\xA2" + "13 0" + "\xA3" + " B\x83");
    ASSERT_TRUE(keyer.waitBytes("C6"));
    const std::vector<int> events = keyer.take();
    EXPECT_EQ(Hex::textOf(events), "EAB");
    std::vector<platform::PostedMessage> messages = platform::takePostedMessages();
    std::vector<std::pair<uint32_t, uintptr_t>> got;
    for (const auto& m : messages)
        if (m.message != platform::WM_APP)
            got.emplace_back(m.message, m.wParam);
    const std::vector<std::pair<uint32_t, uintptr_t>> expected = {
        {QXM_SO2R_ACTION, 2}, {QXM_FEED_SPACE_KEY, 0}, {QXM_FEED_SPACE_CHAR, 0}, {WM_KEYDOWN, 13}, {QXM_SO2R_ACTION, 3}};
    EXPECT_EQ(got, expected);
    // The main window takes key presses from keyers by this mark.
    for (const auto& m : messages) {
        if (m.message == WM_KEYDOWN) {
            EXPECT_EQ(m.lParam, 0xFFFF);
        }
    }
}

TEST_F(MultiKeyerStation, TheKnobSpeedInACharactersAnswerBecomesTheProgramSpeed)
{
    startQuiet();
    struct Case {
        uint8_t answer;
        int speed; // program speed after it
    };
    // 93 is 25 WPM, the keyer's own speed: nothing changes; 117 is 20 WPM; 0 says nothing;
    // 3 would be 780 WPM, no speed a keyer runs at.
    const Case cases[] = {{0, 25}, {93, 25}, {3, 25}, {117, 20}, {117, 20}};
    for (const Case& c : cases) {
        keyer.queueReply(c.answer);
        send("E");
        ASSERT_TRUE(keyer.waitBytes("C9"));
        ASSERT_TRUE(keyer.waitBytes("C6"));
        keyer.take();
        EXPECT_EQ(MORSE_getSpeed(), c.speed) << int(c.answer);
        const auto refresh = posted(platform::WM_APP);
        const bool rate = std::any_of(refresh.begin(), refresh.end(), [](auto& m) { return m.wParam == QX_WND_RATE; });
        EXPECT_EQ(rate, &c == &cases[3]) << int(c.answer);
    }
}

TEST_F(MultiKeyerStation, AbortAndTune)
{
    startQuiet();
    keyer.notReady = true;
    keyer.heldBusy = true;
    send("TEST");
    ASSERT_TRUE(SimMultiKeyer::waitUntil([&] { return keyer.count(SimMultiKeyer::PROBE_READY) >= 3; }, 3000));
    MORSE_abort(); // the Morse engine passes it on
    ASSERT_TRUE(keyer.waitBytes("C0"));
    keyer.heldBusy = false;
    ASSERT_TRUE(keyer.waitBytes("C9"));
    ASSERT_TRUE(keyer.waitBytes("C6"));
    const std::vector<int> events = keyer.take();
    EXPECT_EQ(Hex::textOf(events), ""); // the text waiting was thrown away
    EXPECT_EQ(Hex::bytesOf(events).rfind("C8 C5 CF C0 C9", 0), 0u) << Hex::bytesOf(events);
    keyer.notReady = false;

    MULTIKEYER_tune();
    ASSERT_TRUE(keyer.waitBytes("C8 F0 CE"));
    EXPECT_EQ(keyer.takeBytes(), "C8 F0 CE");
    MULTIKEYER_abort();
    ASSERT_TRUE(keyer.waitBytes("C0 C9"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(keyer.takeBytes(), "C0 C9");
}

TEST_F(MultiKeyerStation, AKeyerThatStopsAnsweringHoldsNothing)
{
    startQuiet();
    // Not ready for good: a buffered speed change and the character after it still go out,
    // each after its bound of ready probes. The bound is a count, not a time: the wait lasts
    // as long as the probes keep coming, and the count between the bytes is checked.
    sendHeld("");
    keyer.notReady = true;
    send("+E");
    const MultiKeyerBytes changeBytes = MULTIKEYER_encodeBufferedSpeed(29);
    const std::string change = Hex::hexOf(changeBytes);
    ASSERT_TRUE(keyer.waitWhileProbing([&] { return Hex::bytesOf(keyer.events()).find("02 " + change + " 02") != std::string::npos; }))
        << Hex::bytesOf(keyer.events());
    const std::vector<int> events = keyer.events();
    const auto at = std::search(events.begin(), events.end(), changeBytes.begin(), changeBytes.end());
    ASSERT_NE(at, events.end());
    const auto before = std::find(std::make_reverse_iterator(at), events.rend(), 0x02).base();
    const auto after = std::find(at + std::ptrdiff_t(changeBytes.size()), events.end(), 0x02);
    ASSERT_NE(after, events.end());
    EXPECT_EQ(std::count(before, at, int(Hex::PROBE_READY)), MULTIKEYER_READY_PROBES);
    EXPECT_EQ(std::count(at + std::ptrdiff_t(changeBytes.size()), after, int(Hex::PROBE_READY)), MULTIKEYER_READY_PROBES);
    keyer.notReady = false;
    ASSERT_TRUE(keyer.waitBytes("C6"));
    keyer.take();

    // Silent in the middle of a message: stopping the ports ends it at once and joins the
    // send thread.
    keyer.heldBusy = true;
    send("TEST");
    ASSERT_TRUE(SimMultiKeyer::waitUntil([&] { return !Hex::textOf(keyer.events()).empty(); }, 3000));
    keyer.silent = true;
    testing::internal::CaptureStdout();
    const auto start = std::chrono::steady_clock::now();
    stop();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(MULTIKEYER_isActive());
    EXPECT_LT(ms.count(), 1000);
    EXPECT_NE(out.find("Oops, Keyer not talking!\n"), std::string::npos);
}

TEST_F(MultiKeyerStation, AStoppedKeyerLeavesNoTransmitterKeyed)
{
    startQuiet();
    keyer.heldBusy = true;
    send("E");
    ASSERT_TRUE(SimMultiKeyer::waitUntil([&] { return Hex::textOf(keyer.events()) == "E"; }, 3000));
    keyer.take();
    stop();
    EXPECT_TRUE(keyer.waitBytes("C0 C9"));
    EXPECT_EQ(keyer.takeBytes(), "C0 C9");
}

TEST_F(MultiKeyerStation, TheMorseEngineFeedsTheKeyerAMessage)
{
    startQuiet();
    keyer.keyMsPerChar = 200; // keying takes the keyer longer than the engine's feed
    MORSE_sendText(0, "TEST");
    ASSERT_TRUE(keyer.waitBytes("C9", 10000));
    ASSERT_TRUE(keyer.waitBytes("C6"));
    const std::vector<int> events = keyer.take();
    EXPECT_EQ(Hex::textOf(events), "TEST");
    const std::string bytes = Hex::bytesOf(events);
    EXPECT_EQ(bytes.rfind("C8 C5 CF 03", 0), 0u) << bytes;
    EXPECT_EQ(bytes.find("C8"), bytes.rfind("C8")) << bytes; // one message
}

// The cable of the keyer's port pulled mid-contest and plugged in again: the port takes the
// device again under another descriptor, and the keyer is keyed there, not through the old
// number, which by then names some other file.
class MultiKeyerPulledCable : public MultiKeyerStation {
protected:
    void SetUp() override
    {
        MultiKeyerStation::SetUp();
        setenv("QX_SERIAL_DEVICE_DIR", dir.file("dev").c_str(), 1);
        SERIAL_setReopenPeriod(100);
        ASSERT_TRUE(cable.Plug());
        QxApp().WriteSettingStringByName("SerialDevices", "COM2", cable.link.c_str());
        keyer.hangOn(cable.device());
    }
    void TearDown() override
    {
        MultiKeyerStation::TearDown();
        SERIAL_setReopenPeriod(0);
        unsetenv("QX_SERIAL_DEVICE_DIR");
    }
    CSerialComPort* port()
    {
        CSerial* serial = RADIO_getDriver(0) ? RADIO_getDriver(0)->GetOpenSerial() : nullptr;
        return serial ? dynamic_cast<CSerialComPort*>(serial->GetImplementation()) : nullptr;
    }
    // A message keyed whole, from PTT on to PTT off.
    bool keys(const std::string& text)
    {
        send(text);
        const bool ended = keyer.waitBytes("C9");
        return ended && Hex::textOf(keyer.take()) == text;
    }
    PluggedDevice cable{dir};
};

TEST_F(MultiKeyerPulledCable, TheKeyerKeysOnTheDeviceThePortTookAgain)
{
    startQuiet();
    ASSERT_NE(port(), nullptr);
    EXPECT_TRUE(keys("E"));
    const int before = port()->GetHandle();

    cable.Unplug();
    ASSERT_TRUE(SimMultiKeyer::waitUntil([&] { return port()->IsLost(); }, 3000));
    // The number the port let go goes to the next file opened, as anything in the program
    // may open one.
    std::vector<int> opened;
    for (int fd = -1; fd < before;) {
        fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        opened.push_back(fd);
    }
    for (int fd : opened)
        if (fd != before)
            ::close(fd);

    ASSERT_TRUE(cable.Plug());
    ASSERT_TRUE(SimMultiKeyer::waitUntil([&] { return !port()->IsLost(); }, 3000));
    keyer.hangOn(cable.device());
    keyer.elsewhere = 0; // the port set its lines on the new device before the keyer moved
    EXPECT_NE(port()->GetHandle(), before);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(keys("TEST"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the keyer answered every step";
    EXPECT_EQ(keyer.elsewhere.load(), 0);
    if (opened.back() == before)
        ::close(before);
}

} // namespace
