// The WinKey driver against a fake chip on a socat pseudo-terminal pair, opened by the port
// start-up as the program opens it: the admin sequence and its pauses, the version and the
// set-up, a message fed one character per echo with its live callsign, the speed pot in
// each speed mode, the paddle break-in and the radio change.
#include "app/qx_app.h"
#include "fake_winkeyer.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_engine.h"
#include "keying/winkey/winkey_port.h"
#include "keying/winkey/winkey_protocol.h"
#include "network/network_transport.h"
#include "platform/post_queue.h"
#include "../ports/serial_peers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace qxtest;

namespace {

using Bytes = std::vector<uint8_t>;

bool contains(const Bytes& all, const Bytes& part)
{
    return std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
}

struct WinkeyDriver : ::testing::Test {
    TempDir dir;
    PtyPair pty{dir};
    std::unique_ptr<FakeWinkeyer> chip;
    bool started = false;

    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        SETTINGS_initNames();
        QxApp().SetDataRoot(dir.path());
        QxApp().WriteSettingStringByName("SerialDevices", "COM2", pty.a.c_str());
        QxApp().WriteSettingStringByName("Interfaces", "COM2", "11 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000");
        QxSettings().WriteSettingInt(SECTION_Interfaces, KEY_Interfaces_PTTOnDelay, 30);
        QxSettings().WriteSettingInt(SECTION_Interfaces, KEY_Interfaces_PTTOffDelay, 80);
    }
    void TearDown() override
    {
        if (started)
            NETWORK_closePorts(0);
        chip.reset();
        platform::takePostedMessages();
        QxApp().SetIniPath("");
    }
    void set(unsigned key, int v) { QxSettings().WriteSettingInt(SECTION_WinKey, key, v); }
    void start(int version)
    {
        chip = std::make_unique<FakeWinkeyer>(pty.b, version);
        NETWORK_openPorts("", 0);
        started = true;
    }
    // Waits until the chip got `part` among the bytes since the last take; returns them all.
    Bytes waitBytes(const Bytes& part, int ms = 3000)
    {
        Bytes got;
        waitFor([&] {
            const Bytes more = chip->take();
            got.insert(got.end(), more.begin(), more.end());
            return contains(got, part);
        }, ms);
        return got;
    }
    bool waitKeyed(const std::string& text, int ms = 5000)
    {
        return waitFor([&] { return chip->keyed() == text && !WINKEYPORT_isSending(); }, ms);
    }
};

} // namespace

TEST_F(WinkeyDriver, OpeningRunsTheAdminSequenceDetectsTheVersionAndWritesTheSetup)
{
    const FakeWinkeyer::Clock::time_point opened = FakeWinkeyer::Clock::now();
    start(23);
    EXPECT_EQ(WINKEYPORT_getState(), WINKEYPORT_RUNNING);
    EXPECT_EQ(WINKEY_getVersion(), 23);
    EXPECT_EQ(FRAME_getStatusText(4), "WinKey v23 detected");
    ASSERT_TRUE(waitFor([&] { return chip->bytes().size() >= 28; }));
    const auto got = chip->received();
    Bytes bytes;
    for (auto& r : got)
        bytes.push_back(r.byte);
    // Host close, calibrate, 0xFF, echo test and host open; then the set-up for version 23:
    // PTT tail one step longer, the PTT bit in the pin byte.
    EXPECT_EQ(bytes, Bytes({0x00, 0x03, 0x00, 0x00, 0xFF, 0x00, 0x04, 0x55, 0x00, 0x02,
                            0x01, 10, 0x17, 50, 0x04, 3, 9, 0x09, 0x05, 0x05, 20, 40, 0xFF, 0x0E, 0x94, 0x07,
                            0x02, 0x00}));
    // Measured from the opening: on a loaded machine a byte may reach the chip late, which
    // shortens the gap after it, but never before it was written. A second after the
    // opening, 100 ms after the host close and 100 ms after the calibration.
    auto ms = [&](size_t b) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(got[b].at - opened).count();
    };
    EXPECT_GE(ms(2), 1090); // ... host close ... calibrate
    EXPECT_GE(ms(4), 1190); // ... calibrate ... 0xFF
}

TEST_F(WinkeyDriver, ASilentChipLeavesTheInitErrorAndThePortOpen)
{
    start(0);
    EXPECT_EQ(WINKEYPORT_getState(), WINKEYPORT_FAILED);
    EXPECT_EQ(FRAME_getStatusText(4), "Winkey Device Init Error");
    EXPECT_EQ(WINKEYPORT_isOpen(), 1);
    // Everything it receives is ignored; writes still go out.
    chip->take();
    chip->inject({0x41, 0xC2});
    MORSE_sendText(0, "K");
    EXPECT_TRUE(contains(waitBytes({'K'}), {0x0A, 'K'}));
}

TEST_F(WinkeyDriver, AMessageIsFedOneCharacterPerEchoAndTheCallFollowsCorrections)
{
    start(23);
    MORSE_sendText(0, "CQ TEST");
    ASSERT_TRUE(waitKeyed("CQ TEST"));
    // The chip never held more than the character it keyed.
    EXPECT_EQ(chip->mostWaiting(), 1);

    chip->clearKeyed();
    chip->holdEchoes(true);
    MORSE_setEntryCallsign(0, "DL1ABC", 6);
    MORSE_sendText(0, std::string(1, char(MORSE_CTL_LIVE_CALL)) + "TU");
    waitBytes({'D'});
    // Typed before the point already sent: that character is not sent twice.
    MORSE_setEntryCallsign(0, "DXL1ABC", 1);
    chip->holdEchoes(false);
    ASSERT_TRUE(waitKeyed("DL1ABC TU"));
    EXPECT_EQ(MORSE_getLastSentCall(0), "DXL1ABC");
}

TEST_F(WinkeyDriver, PotBytesDriveTheSpeedInEachSpeedMode)
{
    start(23);
    // Independent speed: the pot speed is kept, counted from the pot minimum of the set-up.
    chip->inject({0x8A});
    ASSERT_TRUE(waitFor([] { return WINKEY_getPotSpeed() == 30; }));
    set(KEY_WinKey_PotMinWpm, 10);
    WINKEYPORT_sendSetup();
    chip->inject({0x8A});
    ASSERT_TRUE(waitFor([] { return WINKEY_getPotSpeed() == 20; }));

    // Synchronized, set by the program only: the chip is put back to the program's speed.
    set(KEY_WinKey_IndependantSpeed, 0);
    set(KEY_WinKey_SyncSpeedMode, 1);
    WINKEYPORT_sendSetup();
    const int program = MORSE_getSpeed();
    chip->take();
    chip->inject({0x85});
    EXPECT_TRUE(contains(waitBytes({0x02, uint8_t(program)}), {0x02, uint8_t(program)}));

    // Synchronized by the pot: the pot speed becomes the program's; inside a message it also
    // goes in as a buffered change with the message's offset.
    set(KEY_WinKey_SyncSpeedMode, 0);
    EXPECT_EQ(WINKEYPORT_isSpeedLocked(), 1);
    chip->take();
    chip->inject({0x8A});
    EXPECT_TRUE(contains(waitBytes({0x02, 20}), {0x02, 20}));
    chip->holdEchoes(true);
    MORSE_sendText(0, "+TEST");
    waitBytes({'T'});
    chip->inject({0x8B});
    EXPECT_TRUE(contains(waitBytes({0x1C, 25}), {0x02, 21, 0x1C, 25}));
    chip->holdEchoes(false);
}

TEST_F(WinkeyDriver, APaddleBreakInAbortsTheMessageAndALastingOneDropsNewText)
{
    start(23);
    chip->holdEchoes(true);
    MORSE_sendText(0, "CQ CQ");
    waitBytes({'C'});
    platform::takePostedMessages();
    chip->inject({0xC2});
    // Clear buffer, then the pot speed back (independent speed).
    EXPECT_TRUE(contains(waitBytes({0x02, 0x00}), {0x0A, 0x02, 0x00}));
    EXPECT_EQ(WINKEY_isSending(), 0);
    bool stopped = false;
    waitFor([&] {
        for (auto& m : platform::takePostedMessages())
            stopped |= m.message == QXM_TX_ABORTED;
        return stopped;
    });
    EXPECT_TRUE(stopped);
    chip->holdEchoes(false);

    // Text while the paddle stays down for half a second is dropped.
    MORSE_sendText(0, "TEST");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Bytes after = chip->take();
    EXPECT_FALSE(contains(after, {'T'}));
    // 0xC0 clears the break-in: text goes out again. The chip's bytes are read in order, so
    // the pot byte behind it shows when the driver has taken the 0xC0, however long a busy
    // machine keeps the reader from running.
    const uint8_t pot = WINKEY_getPotSpeed() == WINKEY_getPotMinimum() + 10 ? 0x8B : 0x8A;
    chip->inject({0xC0, pot});
    ASSERT_TRUE(waitFor([&] { return WINKEY_getPotSpeed() == WINKEY_getPotMinimum() + (pot & 0x3F); }));
    chip->clearKeyed();
    MORSE_sendText(0, "K");
    EXPECT_TRUE(waitKeyed("K"));
}

TEST_F(WinkeyDriver, TheKeyingOutputFollowsTheRadioInRadio2OutputMode)
{
    set(KEY_WinKey_2ndOutput, 2);
    start(23);
    chip->take();
    // Radio 2 (index 1): its pin byte (0x08 with the PTT bit) goes before the message.
    MORSE_sendText(1, "K");
    EXPECT_TRUE(contains(waitBytes({'K'}), {0x09, 0x09, 0x0A}));
    EXPECT_EQ(WINKEYPORT_getRadio(), 1);
    ASSERT_TRUE(waitKeyed("K"));
    // A transmit-radio change inside the message: clear, radio 1's pin byte, the speed.
    chip->clearKeyed();
    MORSE_sendText(1, std::string("A") + char(MORSE_CTL_TX_RADIO1) + "B");
    const Bytes got = waitBytes({'B'});
    EXPECT_TRUE(contains(got, {0x0A, 0x09, 0x05, 0x1C})) << got.size();
    EXPECT_EQ(WINKEYPORT_getRadio(), 0);
    ASSERT_TRUE(waitFor([&] { return chip->keyed() == "AB"; }));
}
