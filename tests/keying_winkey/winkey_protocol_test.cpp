// The WinKeyer host protocol without a port: the set-up bytes from the settings and the
// chip's version, and the sender that hands a message to the chip one character at a time
// with its speed marks, merges, live callsign and control bytes.
#include "app/qx_app.h"
#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_engine.h"
#include "keying/winkey/winkey_protocol.h"
#include "platform/post_queue.h"
#include "ports/ports_config.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace qxtest;

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kLive(1, char(MORSE_CTL_LIVE_CALL));

struct WinkeyProtocol : ::testing::Test {
    TempDir dir;
    int speed = 0;

    void SetUp() override
    {
        SETTINGS_initNames();
        QxApp().SetDataRoot(dir.path());
        WINKEY_init();
        speed = MORSE_getSpeed();
        platform::takePostedMessages();
    }
    void TearDown() override
    {
        WINKEY_abort(nullptr, 0, 0);
        WINKEY_shutdown();
        MORSE_setWeight(30, 0);
        platform::takePostedMessages();
        QxApp().SetIniPath("");
    }
    void set(unsigned key, int v) { QxSettings().WriteSettingInt(SECTION_WinKey, key, v); }
    Bytes queue(const std::string& text, int radio = 0, int join = 0)
    {
        uint8_t b[16];
        const int n = WINKEY_queueText(radio, text, b, 16, join);
        return Bytes(b, b + n);
    }
    Bytes next(int capacity = 256)
    {
        std::vector<uint8_t> b(size_t(capacity) + 1);
        const int n = WINKEY_nextBytes(b.data(), capacity);
        return Bytes(b.begin(), b.begin() + n);
    }
    // Echoes until the message ends; every call's bytes in order.
    std::vector<Bytes> drain()
    {
        std::vector<Bytes> out;
        for (int i = 0; i < 100 && WINKEY_isSending(); ++i)
            out.push_back(next());
        return out;
    }
    template <class F> Bytes build(F f)
    {
        uint8_t b[64];
        const int n = f(b, 64);
        return Bytes(b, b + n);
    }
};

Bytes B(std::initializer_list<int> v)
{
    Bytes out;
    for (int x : v)
        out.push_back(uint8_t(x));
    return out;
}

} // namespace

TEST_F(WinkeyProtocol, SetupFollowsTheSettingsAndTheChipsVersion)
{
    PORTS_setPttOnDelay(50);
    QxSettings().WriteSettingInt(SECTION_Interfaces, KEY_Interfaces_PTTOffDelay, 120);
    set(KEY_WinKey_Wk2PttTailControl, 3);
    set(KEY_WinKey_SidetoneFrequency, 4);
    // Version 23: the tail gets one more step and the hang kind sets its pin bits.
    WINKEY_setVersion(23);
    EXPECT_EQ(build(WINKEY_buildSetup), B({0x01, 6, 0x17, 50, 0x04, 5, 13, 0x09, 0x25, 0x05, 20, 40, 0xFF,
                                           0x0E, 0x94, 0x07, 0x02, 0x00}));
    // Version 10: no hang kind, no extra tail; the pot speed went already and stays sent.
    WINKEY_setVersion(10);
    EXPECT_EQ(build(WINKEY_buildSetup), B({0x01, 6, 0x17, 50, 0x04, 5, 12, 0x09, 0x05, 0x05, 20, 40, 0xFF,
                                           0x0E, 0x94, 0x07}));
    EXPECT_EQ(WINKEY_getPotSpeed(), 0);
    // Too small a buffer: nothing.
    uint8_t small[17];
    EXPECT_EQ(WINKEY_buildSetup(small, 17), 0);
}

TEST_F(WinkeyProtocol, SetupBytesOfEachSettingAreExact)
{
    // Ratio from the weight, limited to 33..66.
    for (auto [weight, ratio] : {std::pair{20, 33}, {30, 50}, {40, 66}, {10, 33}, {60, 66}}) {
        MORSE_setWeight(weight, 0);
        EXPECT_EQ(build(WINKEY_buildRatio), B({0x17, ratio})) << weight;
    }
    // Mode register: Iambic A with nothing else is 0x14; each flag its bit.
    set(KEY_WinKey_PaddleWatchdog, 0);
    EXPECT_EQ(build(WINKEY_buildMode), B({0x0E, 0x14}));
    struct { unsigned section, key; int value; int mode; } modes[] = {
        {SECTION_WinKey, KEY_WinKey_PaddleWatchdog, 1, 0x94}, {SECTION_WinKey, KEY_WinKey_KeyingMode, 1, 0x84},
        {SECTION_WinKey, KEY_WinKey_KeyingMode, 2, 0xA4},     {SECTION_WinKey, KEY_WinKey_KeyingMode, 3, 0xB4},
        {SECTION_WinKey, KEY_WinKey_SwapPaddles, 1, 0xBC},    {SECTION_WinKey, KEY_WinKey_Autospace, 1, 0xBE},
        {SECTION_Options, KEY_Options_CwCtSpace, 1, 0xBF},    {SECTION_WinKey, KEY_WinKey_KeyingMode, 7, 0x9F},
    };
    for (auto& m : modes) {
        QxSettings().WriteSettingInt(m.section, m.key, m.value);
        EXPECT_EQ(build(WINKEY_buildMode), B({0x0E, m.mode})) << m.key << "=" << m.value;
    }
    // Pot range: the smaller and larger of the two after their limits.
    set(KEY_WinKey_PotMinWpm, 40);
    set(KEY_WinKey_PotMaxWpm, 10);
    EXPECT_EQ(build(WINKEY_buildPotSetup), B({0x05, 0x0A, 0x1E, 0xFF}));
    EXPECT_EQ(WINKEY_getPotMinimum(), 10);
    set(KEY_WinKey_PotMinWpm, 1);
    set(KEY_WinKey_PotMaxWpm, 150);
    EXPECT_EQ(build(WINKEY_buildPotSetup), B({0x05, 5, 94, 0xFF}));
    // Sidetone index 0..9 gives 10..1; out of range reads 0.
    for (auto [index, byte] : {std::pair{0, 10}, {9, 1}, {12, 10}}) {
        set(KEY_WinKey_SidetoneFrequency, index);
        EXPECT_EQ(build(WINKEY_buildSidetone), B({0x01, byte}));
    }
    // Pin configuration by the second output (no WinKey port: not on radio 2).
    for (auto [output, pins] : {std::pair{0, 0x05}, {1, 0x06}, {2, 0x04}, {5, 0x05}}) {
        set(KEY_WinKey_2ndOutput, output);
        EXPECT_EQ(build(WINKEY_buildPinConfig), B({0x09, pins})) << output;
    }
    // Link builders and the capacity rule.
    EXPECT_EQ(build(WINKEY_buildOpenSequence), B({0x00, 0x04, 0x55, 0x00, 0x02}));
    EXPECT_EQ(build(WINKEY_buildHostClose), B({0x00, 0x03}));
    uint8_t one[1];
    EXPECT_EQ(WINKEY_buildEchoTest(one, 1), 0);
    EXPECT_EQ(WINKEY_buildRatio(one, 1), 0);
}

TEST_F(WinkeyProtocol, AMessageGoesOutOneCharacterPerEchoAndEndsWithThePotSpeed)
{
    // Start: clear buffer, then the first character only.
    EXPECT_EQ(queue("cq!"), B({0x0A, 'C'}));
    EXPECT_EQ(WINKEY_isSending(), 1);
    std::string shown;
    WINKEY_getDisplayText(shown);
    EXPECT_EQ(shown, std::string("q!\xB1"));
    // Lower case goes out upper-cased, a character the chip does not key is dropped.
    EXPECT_EQ(next(), B({'Q'}));
    // The end: the pot speed back (independent speed is on by default).
    EXPECT_EQ(next(), B({0x02, 0x00}));
    EXPECT_EQ(WINKEY_isSending(), 0);

    // The next message puts the program's speed back before its first character.
    EXPECT_EQ(queue("A"), B({0x0A, 0x02, speed, 'A'}));
    // A message queued while one runs yields nothing and is appended, with a blank when joined.
    EXPECT_EQ(queue("B", 0, 1), Bytes{});
    EXPECT_EQ(queue("C~"), Bytes{});
    EXPECT_EQ(queue("D", 0, 1), Bytes{}); // after "~": no blank
    EXPECT_EQ(drain(), (std::vector<Bytes>{B({' '}), B({'B'}), B({'C'}), B({'D'}), B({0x02, 0x00})}));
}

TEST_F(WinkeyProtocol, SpeedMarksAreBufferedSpeedChangesCancelledAtTheEnd)
{
    set(KEY_WinKey_IndependantSpeed, 0);
    WINKEY_setVersion(10);
    (void)build(WINKEY_buildSetup); // refreshes the caches: independent speed off
    EXPECT_EQ(queue("CQ+ TEST"), B({0x0A, 'C'}));
    EXPECT_EQ(next(), B({'Q'}));
    EXPECT_EQ(next(), B({0x1C, speed + 4, ' '}));
    EXPECT_EQ(WINKEY_getSpeedOffset(), 4);
    EXPECT_EQ(WINKEY_getSpeed(), speed + 4);
    for (char c : std::string("TEST"))
        EXPECT_EQ(next(), B({c}));
    EXPECT_EQ(next(), B({0x1E}));
    EXPECT_EQ(WINKEY_getSpeedOffset(), 0);

    // Equal buffered speeds are not repeated; the chip gets 5..99.
    EXPECT_EQ(build([](uint8_t* o, int c) { return WINKEY_buildBufferedSpeed(3, o, c); }), B({0x1C, 5}));
    EXPECT_EQ(build([](uint8_t* o, int c) { return WINKEY_buildBufferedSpeed(3, o, c); }), Bytes{});
    EXPECT_EQ(build([](uint8_t* o, int c) { return WINKEY_buildBufferedSpeed(150, o, c); }), B({0x1C, 99}));
}

TEST_F(WinkeyProtocol, MergesHalfSpacesAndSmallBuffers)
{
    WINKEY_setVersion(10);
    EXPECT_EQ(queue("&ar^K"), B({0x0A, 0x1B, 'A', 'R'}));
    EXPECT_EQ(next(), B({'|', 'K'}));
    drain();
    // Version 0 (a chip that never answered): no half space.
    WINKEY_setVersion(0);
    EXPECT_EQ(queue("^K"), B({0x0A, 0x02, speed, 'K'}));
    drain();
    // A buffer of 2 bytes or less gets nothing; the sender leaves room for a 2-byte command.
    EXPECT_EQ(queue("AB"), B({0x0A, 0x02, speed, 'A'}));
    EXPECT_EQ(next(2), Bytes{});
    EXPECT_EQ(next(3), B({'B'}));
}

TEST_F(WinkeyProtocol, TheLiveCallsignFollowsCorrectionsAndDeferrals)
{
    WINKEY_setEntryCallsign(0, "DL1ABC", 6);
    EXPECT_EQ(queue(kLive + "TU"), B({0x0A, 'D'}));
    EXPECT_EQ(next(), B({'L'}));
    // A letter typed before the point already sent moves the point: "L" is not sent again.
    WINKEY_setEntryCallsign(0, "DXL1ABC", 1);
    EXPECT_EQ(next(), B({'1'}));
    // A letter typed after it is sent as typed.
    WINKEY_setEntryCallsign(0, "DXL1ABCD", 8);
    std::string rest;
    for (const Bytes& b : drain())
        rest.append(b.begin(), b.end());
    EXPECT_EQ(rest, std::string("ABCD TU\x02") + '\0');
    EXPECT_EQ(MORSE_getLastSentCall(0), "DXL1ABCD");

    // Logged: the next call waits until the sender is outside the live callsign.
    WINKEY_deferCallsign(0);
    WINKEY_setEntryCallsign(0, "W1AW", 4);
    EXPECT_EQ(queue(kLive), B({0x0A, 0x02, speed, 'W'}));
    EXPECT_EQ(next(), B({'1'}));
}

TEST_F(WinkeyProtocol, ControlBytesActWhenTheSenderReachesThem)
{
    // SO2R action, key press, the entry key and space go to the main window.
    const std::string text = std::string("\x81") + char(MORSE_CTL_KEY) + "13 0" + char(MORSE_CTL_KEY_END) + " A" +
                             char(MORSE_CTL_GRAB_SPOT) + char(MORSE_CTL_GUESS_EXCHANGE) + "B" +
                             char(MORSE_CTL_DUPE_CHECK) + " C";
    EXPECT_EQ(queue(text), B({0x0A, 'A'}));
    EXPECT_EQ(next(), B({'B'}));
    EXPECT_EQ(next(), B({'C'})); // no dupe: the blank after the check is dropped
    int so2r = 0, keys = 0, entry = 0, space = 0;
    for (auto& m : platform::takePostedMessages()) {
        so2r += m.message == QXM_SO2R_ACTION && m.wParam == 1;
        keys += m.message == WM_KEYDOWN && m.wParam == 13 && m.lParam == 0xFFFF;
        entry += m.message == QXM_FEED_SPACE_KEY;
        space += m.message == QXM_FEED_SPACE_CHAR;
    }
    EXPECT_EQ(std::vector<int>({so2r, keys, entry, space}), std::vector<int>({1, 1, 1, 1}));
    drain();

    // A key press without its two numbers removes nothing and the text is keyed.
    EXPECT_EQ(queue(std::string(1, char(MORSE_CTL_KEY)) + "X"), B({0x0A, 0x02, speed, 'X'}));
    drain();
}

TEST_F(WinkeyProtocol, ACommandItemWaitsForTheMainWindowOnTheReaderThread)
{
    const std::string item = std::string(1, char(MORSE_CTL_SCRIPT)) + "myscript" + char(MORSE_CTL_SCRIPT_END);
    EXPECT_EQ(queue("A" + item + " B"), B({0x0A, 'A'}));
    std::atomic<bool> done{false};
    Bytes got;
    std::thread reader([&] {
        got = next();
        done.store(true);
    });
    bool posted = false;
    for (int i = 0; i < 200 && !posted; ++i) {
        for (auto& m : platform::takePostedMessages())
            posted |= m.message == QXM_SCRIPT_STEP;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(posted);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FALSE(done.load()); // waits for the command to run
    std::string command;
    WINKEY_takeQueuedCommand(command);
    EXPECT_EQ(command, "myscript");
    WINKEY_releaseWait();
    reader.join();
    EXPECT_EQ(got, B({'B'}));
    drain();

    // On the caller's (UI) thread the handler runs it directly; "@" items do not wait.
    int ran = 0;
    WINKEY_setCommandHandler([&] {
        std::string c;
        WINKEY_takeQueuedCommand(c);
        ran += c == "run";
        WINKEY_releaseWait();
    });
    const std::string first = std::string(1, char(MORSE_CTL_SCRIPT)) + "run" + char(MORSE_CTL_SCRIPT_END);
    EXPECT_EQ(queue(first + "K"), B({0x0A, 0x02, speed, 'K'}));
    EXPECT_EQ(ran, 1);
    WINKEY_setCommandHandler({});
    drain();
    const std::string at = std::string(1, char(MORSE_CTL_SCRIPT)) + "@s" + char(MORSE_CTL_SCRIPT_END);
    EXPECT_EQ(queue("A" + at + "B"), B({0x0A, 0x02, speed, 'A'}));
    EXPECT_EQ(next(), B({'B'}));
    std::string c;
    WINKEY_takeQueuedCommand(c);
    EXPECT_EQ(c, "@s");
}

TEST_F(WinkeyProtocol, InsertAndAbort)
{
    EXPECT_EQ(queue("AB"), B({0x0A, 'A'}));
    WINKEY_insertText("TU");
    std::string shown;
    WINKEY_getDisplayText(shown);
    EXPECT_EQ(shown, std::string("TU B\xB1"));
    EXPECT_EQ(next(), B({'T'}));
    // Abort: the clear byte, nothing left, no message.
    uint8_t b[4];
    EXPECT_EQ(WINKEY_abort(b, 4, 1), 1);
    EXPECT_EQ(b[0], 0x0A);
    EXPECT_EQ(WINKEY_isSending(), 0);
    WINKEY_getDisplayText(shown);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(WINKEY_abort(b, 2, 1), 0);
    // An empty insert leaves the buffer empty: the next message still starts.
    WINKEY_insertText("");
    EXPECT_EQ(queue("K"), B({0x0A, 'K'}));
    // Shut down: the text operations do nothing.
    WINKEY_shutdown();
    EXPECT_EQ(queue("K"), Bytes{});
    EXPECT_EQ(next(), Bytes{});
}

TEST_F(WinkeyProtocol, ACorrectionPointSendsTheCallTakenAtMessageStartWhenItChanged)
{
    // The Morse engine keeps the entry line's call of the message start; it runs here
    // without a port, as the program runs it with a WinKey.
    MORSE_init();
    MORSE_setEntryCallsign(0, "DL1ABD", 6);
    MORSE_snapshotCall(0);
    WINKEY_setEntryCallsign(0, "DL1ABC", 6);
    const std::string text = kLive + " TU " + char(MORSE_CTL_CORRECT);
    std::string sent;
    Bytes first = queue(text);
    sent.append(first.begin() + 1, first.end());
    for (const Bytes& b : drain())
        sent.append(b.begin(), b.end());
    MORSE_stopThread();
    EXPECT_EQ(sent, std::string("DL1ABC TU DL1ABD \x02") + '\0');
    EXPECT_EQ(MORSE_getLastSentCall(0), "DL1ABC");
}
