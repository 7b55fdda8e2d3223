// The Morse engine's behaviour beyond timing: the live callsign, correction, control bytes,
// script calls, the carrier, serial numbers and the CW settings.
#include "keying_fixture.h"

#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "keying/cw/morse_engine.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"

#include <cstdlib>

using namespace qxtest;

namespace {

// A text made of one control byte. In the tests below it is keyed as the callsign given to
// MORSE_setEntryCallsign, and it can be joined to plain text, as in kLiveCall + " TU".
const std::string kLiveCall(1, char(MORSE_CTL_LIVE_CALL));
// Texts are read back at a speed where a late edge of a loaded machine cannot turn a dit
// into a dah: 24 WPM, dit 50 ms.
constexpr int kDecodeWpm = 24, kDecodeDit = 50;

// The characters the keying thread reported taking, in order (message 32810).
std::string takenSoFar(std::vector<platform::PostedMessage>& seen)
{
    // Taking empties the queue, so the messages are kept in the caller's vector from one poll to
    // the next. Clear that vector before waiting on another sending.
    for (auto& m : platform::takePostedMessages())
        seen.push_back(m);
    std::string taken;
    // The result is rebuilt from the whole vector on every call, so its size is a running count.
    // Spaces and lower codes are left out, so a word gap does not add to it.
    for (auto& m : seen)
        if (m.message == QXM_TO_MODAL_DIALOG && m.lParam > ' ')
            taken += char(m.lParam);
    return taken;
}

} // namespace

TEST_F(KeyingStation, LiveCallsignFollowsEditsWithoutRepeatingKeyedCharacters)
{
    startStation(kDecodeWpm);
    // Drops what is already queued, so that the count starts with this sending.
    platform::takePostedMessages();
    MORSE_setEntryCallsign(0, "DL1ABC", 6);
    MORSE_sendText(0, kLiveCall, 0);
    std::vector<platform::PostedMessage> seen;
    // The edit has to land in the middle of the call, hence the wait for three characters and the
    // slow speed.
    ASSERT_TRUE(keyWaitFor([&] { return takenSoFar(seen).size() >= 3; }));
    // "DL1" taken; the operator inserts a letter before them: the rest goes on after the
    // keyed characters instead of starting over.
    MORSE_setEntryCallsign(0, "DXL1ABC", 2);
    // Going on at the bare index 3 of "DXL1ABC" would key the 1 twice, as "DL11ABC". The engine
    // allows for the inserted X and goes on with "ABC". The 2 passed with the edit is the position
    // just after the X; the other calls pass the full length.
    EXPECT_EQ(decodeMorse(lineEdges(waitSent(fd1), fd1, true), kDecodeDit), "DL1ABC");
    // The call on record is the edited one, although the air carried "DL1ABC".
    EXPECT_EQ(MORSE_getLastSentCall(0), "DXL1ABC");

    // A change after the keyed position is keyed as typed.
    MORSE_setEntryCallsign(0, "K1AB", 4);
    MORSE_sendText(0, kLiveCall, 0);
    // The vector still holds the first call's characters, and with them the next wait would pass
    // at once.
    seen.clear();
    ASSERT_TRUE(keyWaitFor([&] { return takenSoFar(seen).size() >= 1; }));
    MORSE_setEntryCallsign(0, "K1ABC", 5);
    EXPECT_EQ(decodeMorse(lineEdges(waitSent(fd1), fd1, true), kDecodeDit), "K1ABC");
}

TEST_F(KeyingStation, ALoggedQsoFinishesItsCallBeforeTheNextOneIsTaken)
{
    startStation(kDecodeWpm);
    platform::takePostedMessages();
    MORSE_setEntryCallsign(0, "OH2XX", 5);
    MORSE_sendText(0, kLiveCall + " TU", 0);
    std::vector<platform::PostedMessage> seen;
    ASSERT_TRUE(keyWaitFor([&] { return takenSoFar(seen).size() >= 1; }));
    // Comes while the call is being keyed and before the entry line changes. From here the empty
    // text and "W1AW" must not touch the rest of "OH2XX".
    MORSE_onQsoLogged(0);
    MORSE_setEntryCallsign(0, "", 0); // the entry line empties after the store
    MORSE_setEntryCallsign(0, "W1AW", 4);
    EXPECT_EQ(decodeMorse(lineEdges(waitSent(fd1), fd1, true), kDecodeDit), "OH2XX TU");
    // The next call comes in once the keyed one is done.
    MORSE_sendText(0, kLiveCall, 0);
    EXPECT_EQ(decodeMorse(lineEdges(waitSent(fd1), fd1, true), kDecodeDit), "W1AW");
}

TEST_F(KeyingStation, CorrectionSendsTheFullCallOrOnlyTheChangedPart)
{
    startStation(kDecodeWpm);
    // smart asks for the changed part only, split at the area digit: "DL1ABD" after "DL1ABC" gives
    // "ABD", "DL2ABC" gives "DL2". When both sides differ, or a single letter is left after the
    // digit, the full call goes out. result is 0 when there is nothing to send, either because the
    // calls are equal or because noCorrect is set.
    struct Case {
        const char* sent;
        const char* typed;
        int smart, noCorrect;
        int result;
        const char* out;
    } cases[] = {
        {"DL1ABC", "DL1ABD", 0, 0, 1, "DL1ABD"}, {"DL1ABC", "DL1ABD", 1, 0, 1, "ABD"},
        {"DL1ABC", "DL2ABC", 1, 0, 1, "DL2"},    {"DL1ABC", "DL1AB", 1, 0, 1, "AB"},
        {"DL1ABC", "DL1A", 1, 0, 1, "DL1A"},     {"K1ABC", "W1ABC", 1, 0, 1, "W1"},
        {"K1ABC", "W2XYZ", 1, 0, 1, "W2XYZ"},    {"DL1ABC/P", "DL1ABC/M", 1, 0, 1, "/M"},
        {"EA8ABC", "EA8ABC", 1, 0, 0, ""},       {"DL1ABC", "DL1ABD", 1, 1, 0, ""},
        {"XX", "XY", 1, 0, 1, "XY"}, // no area digit: the full call
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sent) + " -> " + c.typed);
        MORSE_setSmartCorrect(c.smart);
        MORSE_setNoCorrect(c.noCorrect);
        MORSE_setEntryCallsign(0, c.typed, int(std::strlen(c.typed)));
        // MORSE_buildCorrection is handed just the sent call. The typed one reaches it through the
        // entry callsign and this snapshot, so both steps must come first.
        MORSE_snapshotCall(0);
        std::string out;
        EXPECT_EQ(MORSE_buildCorrection(c.sent, 0, out), c.result);
        // With result 0 the text is not compared, so the empty out in those rows is a filler and
        // not an expectation.
        if (c.result) {
            EXPECT_EQ(out, c.out);
        }
    }

    // On the air: the call keyed, then changed, then the correction code keys only the part.
    MORSE_setNoCorrect(0);
    MORSE_setSmartCorrect(1);
    MORSE_setEntryCallsign(0, "DL1ABC", 6);
    MORSE_sendText(0, kLiveCall, 0);
    // The first call must be finished before the change; otherwise the edit would be followed live
    // instead of being corrected afterwards.
    waitSent(fd1);
    MORSE_setEntryCallsign(0, "DL1ABD", 6);
    MORSE_snapshotCall(0);
    MORSE_sendText(0, std::string(1, char(MORSE_CTL_CORRECT)) + "TU", 0);
    // The text has no space between the correction code and "TU", yet a word gap is keyed there.
    EXPECT_EQ(decodeMorse(lineEdges(waitSent(fd1), fd1, true), kDecodeDit), "ABD TU");
    EXPECT_EQ(MORSE_getLastSentCall(0), "DL1ABD");
}

TEST_F(KeyingStation, ControlBytesPostTheirMessagesAndAreNotKeyed)
{
    startStation(kDecodeWpm);
    platform::takePostedMessages();
    std::string text = "E";
    text += char(MORSE_CTL_GUESS_EXCHANGE);
    text += char(MORSE_CTL_GRAB_SPOT);
    // The low bits carry the action number: 0x82 arrives as QXM_SO2R_ACTION with wParam 2.
    text += char(0x82); // SO2R action 2
    text += char(MORSE_CTL_KEY);
    text += "117 0";
    text += char(MORSE_CTL_KEY_END);
    text += " E";
    MORSE_sendText(0, text, 0);
    // The space before the second E does not read back as a word gap here, so the expected text is
    // "EE".
    EXPECT_EQ(decodeMorse(lineEdges(waitSent(fd1), fd1, true), kDecodeDit), "EE");
    std::vector<uint32_t> order;
    bool keyPosted = false, so2rPosted = false;
    for (auto& m : platform::takePostedMessages()) {
        if (m.message == QXM_FEED_SPACE_CHAR || m.message == QXM_FEED_SPACE_KEY)
            order.push_back(m.message);
        if (m.message == WM_KEYDOWN)
            keyPosted = m.wParam == 117u && m.lParam == 0xFFFF;
        if (m.message == QXM_SO2R_ACTION)
            so2rPosted = m.wParam == 2u;
    }
    // The two messages must come in the order of their bytes in the text, which is why they are
    // collected in a list and not as flags.
    EXPECT_EQ(order, (std::vector<uint32_t>{QXM_FEED_SPACE_CHAR, QXM_FEED_SPACE_KEY}));
    EXPECT_TRUE(keyPosted);
    EXPECT_TRUE(so2rPosted);
}

TEST_F(KeyingStation, AScriptCallHoldsKeyingUntilReleasedAndNeverHoldsTheShutDown)
{
    startStation(kDecodeWpm);
    platform::takePostedMessages();
    std::string text = "E";
    text += char(MORSE_CTL_SCRIPT);
    text += "myScript(1,2)";
    text += char(MORSE_CTL_SCRIPT_END);
    text += " T";
    MORSE_sendText(0, text, 0);
    ASSERT_TRUE(keyWaitFor([] {
        for (auto& m : platform::takePostedMessages())
            if (m.message == QXM_SCRIPT_STEP)
                return true;
        return false;
    }));
    // The message is just a signal; the call's text, without its enclosing control bytes, is
    // fetched separately.
    std::string call;
    MORSE_takeScriptCall(call);
    EXPECT_EQ(call, "myScript(1,2)");
    EXPECT_EQ(MORSE_isWaitingForScript(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // peek leaves the edges in place, so the decoding after the release still begins with this E.
    EXPECT_EQ(decodeMorse(lineEdges(lines.peek(), fd1, true), kDecodeDit), "E"); // held
    MORSE_releaseScriptWait();
    // The wait shows on the air as a pause after the E.
    EXPECT_EQ(decodeMorse(lineEdges(waitSent(fd1), fd1, true), kDecodeDit), "E T");

    // A call the main window never answers: closing the ports still ends the thread.
    MORSE_sendText(0, text, 0);
    ASSERT_TRUE(keyWaitFor([] { return MORSE_isWaitingForScript() == 1; }));
    const auto start = KeyClock::now();
    // The thread is still waiting for a release that never comes, so closing must break that wait
    // itself. The bound is one second.
    stopStation();
    EXPECT_LT(msBetween(start, KeyClock::now()), 1000);
    EXPECT_EQ(MORSE_isRunning(), 0);
}

TEST_F(KeyingStation, CarrierRunsSteadyOrPulsedUntilSwitchedOff)
{
    startStation(30);
    // The body returns its misses as text together with the worst lag; an empty text is a good
    // attempt. It ends with the carrier off and the edges taken, so a further run starts from a
    // clean state.
    EXPECT_EQ(untilOnTime([&] {
        MORSE_setCarrier(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        auto cw = lineEdges(lines.peek(), fd1, true);
        EXPECT_EQ(cw.size(), 1u); // down, and stays down
        EXPECT_TRUE(!cw.empty() && cw[0].on);
        EXPECT_EQ(PORTS_isTransmitting(), 1);
        // Goes from steady to pulsed without switching off, so the first intervals include the
        // long steady stretch.
        MORSE_setCarrier(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        MORSE_setCarrier(0);
        // Two edges on the port's other line, on and off, show that the transmission has ended.
        // Taking the edges sooner could lose the last ones.
        EXPECT_TRUE(keyWaitFor([&] { return lineEdges(lines.peek(), fd1, false).size() >= 2; }));
        const auto edges = lines.take();
        cw = lineEdges(edges, fd1, true);
        EXPECT_EQ(PORTS_isTransmitting(), 0);
        // Pulses: 25 ms on, 25 ms off.
        const std::vector<int> got = intervals(cw);
        if (got.size() < 8)
            return TimedAttempt{std::to_string(got.size()) + " intervals"};
        EXPECT_FALSE(cw.back().on);
        std::string misses;
        // Skips the first two intervals, with the steady stretch and the changeover, and the last
        // two, which the switch-off may cut short. With 12 intervals, numbers 2 to 9 are checked,
        // and 19 to 31 ms passes.
        for (size_t i = 2; i + 2 < got.size(); ++i)
            if (std::abs(got[i] - 25) > 6)
                misses += " interval " + std::to_string(i) + ": " + std::to_string(got[i]) + " ms;";
        return TimedAttempt{misses, worstLag({cw.begin() + 2, cw.end() - 1})};
    }), "");
}

TEST_F(KeyingStation, SpeedLivesInTheLogHeaderWithItsDefaultsAndLimits)
{
    tagLOG_HEADER* h = LOG_getHeader();
    // Points at the live header, so a value written here is what the engine reads next.
    h->nCwSpeed = 0;
    MORSE_setSpeed(0); // nothing stored: 30
    // The default is stored in the header, not merely returned.
    EXPECT_EQ(h->nCwSpeed, 30);
    EXPECT_EQ(MORSE_getSpeed(), 30);
    EXPECT_EQ(MORSE_getDitMs(), 40);
    h->nCwSpeed = 8; // below 12 in an old file: 34 is used
    // A speed that is too low is replaced, not raised to the limit of 12.
    EXPECT_EQ(MORSE_getSpeed(), 34);
    MORSE_setSpeed(59);
    MORSE_speedUp();
    EXPECT_EQ(MORSE_getSpeed(), 60);
    MORSE_speedUp();
    EXPECT_EQ(MORSE_getSpeed(), 60);
    MORSE_setSpeed(13);
    MORSE_speedDown();
    EXPECT_EQ(MORSE_getSpeed(), 12);
    MORSE_speedDown();
    EXPECT_EQ(MORSE_getSpeed(), 12);
}

TEST_F(KeyingStation, OptionsLoadClampedAndTheSettersSaveThem)
{
    // The options are read when the station starts, so they must be set before it. The 9 and the
    // 55 are out of range and come back as 4 and 40.
    setOption(KEY_Options_CwAbbrevMode, 9);
    setOption(KEY_Options_CwWeight, 55);
    setOption(KEY_Options_CwSpeedBursts, 0);
    setOption(KEY_Options_CwNoSound, 0);
    startStation(30);
    EXPECT_EQ(MORSE_getCutNumberMode(), 4);
    EXPECT_EQ(MORSE_getWeight(), 40);
    EXPECT_EQ(MORSE_getSpeedBursts(), 0); // stays off after the restart
    EXPECT_EQ(MORSE_getNoSound(), 1);     // no PC speaker: always a plain timed line
    EXPECT_EQ(MORSE_getWorkDupes(), 1);

    MORSE_setSpacedDigits(1);
    MORSE_setNoSound(0);
    MORSE_setWeight(25, 1);
    MORSE_setCutNumberMode(2);
    MORSE_setCustomTable("TABCDEFGHIJKL");
    auto read = [](const char* key) {
        std::string v;
        QxApp().GetSettingStringByName("Options", key, "", v);
        return v;
    };
    EXPECT_EQ(read("CwSpacedDigits"), "1");
    EXPECT_EQ(read("CwNoSound"), "0");
    EXPECT_EQ(read("CwWeight"), "25");
    EXPECT_EQ(read("CwAbbrevMode"), "2");
    // Thirteen characters are given and the first ten are kept, one for each digit.
    EXPECT_EQ(read("CwCustomTable"), "TABCDEFGHI");
    // The setting was saved as 0 above, but the getter still answers 1.
    EXPECT_EQ(MORSE_getNoSound(), 1);
    // The weight is the dah length in tenths of a dit: 25 with a 40 ms dit gives 100 ms.
    EXPECT_EQ(MORSE_getDahMs(), MORSE_getDitMs() * 25 / 10);
}

TEST_F(KeyingStation, SerialNumbersCutAndSpacedByTheTables)
{
    // In mode 4 a digit is the index into the table: with "OABCDEFGHN", 105 becomes "AOE". lzOnly
    // leaves zeros after the first other digit alone, so 100 becomes "A00" while 5, padded to
    // "005", becomes "OOE". With "OAB", 23 is padded to "023" and stops at the 3, giving "OB".
    struct Case {
        int mode, noLeadingZeros, lzOnly;
        const char* table;
        int serial;
        const char* out;
    } cases[] = {
        {0, 0, 0, "", 5, "005"},         {1, 0, 0, "", 5, "TT5"},          {1, 0, 0, "", 100, "100"},
        {1, 1, 0, "", 5, "5"},           {2, 0, 0, "", 90, "TNT"},          {2, 0, 0, "", 109, "1TN"},
        {3, 0, 0, "", 123, "AUV"},       {3, 0, 0, "", 4567, "4E6B"},      {3, 0, 0, "", 890, "DNT"},
        {4, 0, 0, "OABCDEFGHN", 105, "AOE"}, {4, 0, 1, "OABCDEFGHN", 5, "OOE"},
        {4, 0, 1, "OABCDEFGHN", 100, "A00"}, {4, 0, 0, "OAB", 23, "OB"}, // a digit beyond the table ends it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.serial));
        MORSE_setCutNumberMode(c.mode);
        MORSE_setNoLeadingZeros(c.noLeadingZeros);
        MORSE_setCustomLzOnly(c.lzOnly);
        if (*c.table)
            MORSE_setCustomTable(c.table);
        // Padding to three digits comes first, since the cut works on the finished text and has to
        // see the leading zeros. Four digits, as in 4567, pass whole.
        std::string s = MORSE_formatSerial(c.serial);
        MORSE_applyCutNumbers(s);
        EXPECT_EQ(s, c.out);
    }
    // The settings outlast the loop, so they are put back before the spacing is checked on a plain
    // "005".
    MORSE_setCutNumberMode(0);
    MORSE_setNoLeadingZeros(0);
    MORSE_setSpacedDigits(1);
    std::string s = MORSE_formatSerial(5);
    MORSE_spaceDigits(s);
    // The mark goes between digits, with none after the last.
    EXPECT_EQ(s, "0^0^5");
    s.clear();
    MORSE_spaceDigits(s);
    EXPECT_EQ(s, "");
    MORSE_setSpacedDigits(0);
    s = "123";
    MORSE_spaceDigits(s);
    EXPECT_EQ(s, "123");
}
