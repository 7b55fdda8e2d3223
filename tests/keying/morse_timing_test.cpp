// Element timing on the CW line, PTT around the text, abort and the transmit-radio switch,
// measured on the recorded line edges of the station's ports.
#include "keying_fixture.h"

#include "keying/cw/morse_engine.h"

#include <cstdlib>

using namespace qxtest;

namespace {

// Each switch within 6 ms of the rule: the size of the scheduler's occasional delay on a
// busy machine, a tenth of a dit at 20 WPM.
constexpr int kTolerance = 6;

// What of `got` is further than the tolerance from `want`, interval by interval.
std::string intervalMisses(const std::vector<int>& got, const std::vector<int>& want)
{
    std::string misses;
    for (size_t i = 0; i < got.size(); ++i)
        if (i >= want.size() || std::abs(got[i] - want[i]) > kTolerance)
            misses += " interval " + std::to_string(i) + ": " + std::to_string(got[i]) + " ms, not " +
                      (i < want.size() ? std::to_string(want[i]) : "none") + ";";
    return misses;
}

struct TimingCase {
    const char* name;
    std::string text;
    int wpm, weight, ctSpace, compensation;
    std::vector<int> downUp; // key-down, key-up, key-down, ... from the first key-down
    int tail;                // last key-up to PTT off
};

} // namespace

TEST_F(KeyingStation, ElementsFollowSpeedWeightCompensationAndTheGapRules)
{
    const std::vector<TimingCase> cases = {
        // 20 WPM: dit 60, dah 3:1 180; the character gap adds two dits to the element gap.
        {"plain", "TE", 20, 30, 0, 0, {180, 180, 60}, 60},
        // Weight 4:1 and 5 ms compensation: every key-down 5 ms longer, the gap after it shorter.
        {"weight and compensation", "TE", 20, 40, 0, 5, {245, 175, 65}, 55},
        // A word space is one dit on its own, one element gap, then the character gap.
        {"word space", "E E", 20, 30, 0, 0, {60, 420, 60}, 60},
        {"word space, CT spacing", "E E", 20, 30, 1, 0, {60, 360, 60}, 60},
        // "&" joins two letters into one sign.
        {"prosign", "&AR", 20, 30, 0, 0, {60, 60, 180, 60, 60, 60, 180, 60, 60}, 60},
        // "^" is half a dah, and no character gap follows it.
        {"half gap", "E^E", 20, 30, 0, 0, {60, 270, 60}, 60},
        {"half gap, CT spacing", "E^E", 20, 30, 1, 0, {60, 240, 60}, 60},
        // "+" raises the rest of the text by 4 WPM: 24 WPM, dit 50.
        {"speed burst", "E+E", 20, 30, 0, 0, {60, 180, 50}, 50},
        // Marks that would take the speed to zero or below leave it at 1 WPM: dit 1200.
        {"slowest", "E-----E", 20, 30, 0, 0, {60, 180, 1200}, 1200},
        // The final blank of a text is not keyed: after the E's character gap PTT drops, where
        // a keyed word space would add two more dits.
        {"final blank", "E ", 20, 30, 0, 0, {60}, 180},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        setInterface(KEY_Interfaces_CwKeyingCompensation, c.compensation);
        setOption(KEY_Options_CwWeight, c.weight);
        setOption(KEY_Options_CwCtSpace, c.ctSpace);
        EXPECT_EQ(untilOnTime([&] {
            startStation(c.wpm);
            MORSE_sendText(0, c.text, 0);
            const auto edges = waitSent(fd1);
            auto measured = lineEdges(edges, fd1, true);
            const auto ptt = lineEdges(edges, fd1, false);
            EXPECT_TRUE(lineEdges(edges, fd2, true).empty()); // radio 2 stays quiet
            stopStation();
            if (ptt.size() != 2 || measured.size() != c.downUp.size() + 1)
                return TimedAttempt{"edges: " + std::to_string(measured.size()) + " CW, " +
                                    std::to_string(ptt.size()) + " PTT"};
            std::vector<int> got = intervals(measured);
            std::vector<int> want = c.downUp;
            got.push_back(msBetween(measured.back().at, ptt.back().at));
            want.push_back(c.tail);
            measured.push_back(ptt.back());
            return TimedAttempt{intervalMisses(got, want), worstLag(measured)};
        }), "");
    }
}

TEST_F(KeyingStation, PttLeadsTheFirstElementAndTextsJoinedByTildeHaveNoWordSpace)
{
    setInterface(KEY_Interfaces_PTTOnDelay, 40);
    EXPECT_EQ(untilOnTime([&] {
        startStation(30); // dit 40
        // Both texts are queued before the first E is done: "~" joins them without a blank.
        MORSE_sendText(0, "EE~", 0);
        MORSE_sendText(0, "T", 1);
        const auto edges = waitSent(fd1);
        stopStation();
        const auto cw = lineEdges(edges, fd1, true);
        const auto ptt = lineEdges(edges, fd1, false);
        if (ptt.size() != 2 || cw.empty())
            return TimedAttempt{"edges: " + std::to_string(cw.size()) + " CW, " + std::to_string(ptt.size()) + " PTT"};
        std::string misses;
        if (msBetween(ptt[0].at, cw.front().at) < 40 - 1)
            misses += " PTT leads by " + std::to_string(msBetween(ptt[0].at, cw.front().at)) + " ms;";
        if (decodeMorse(cw, 40) != "EET")
            misses += " keyed " + decodeMorse(cw, 40) + ";";
        // The gap before the T is a character gap, not a word space.
        const std::vector<int> got = intervals(cw);
        if (got.size() != 5)
            return TimedAttempt{misses + " " + std::to_string(got.size()) + " intervals", worstLag(cw)};
        return TimedAttempt{misses + intervalMisses({got[3]}, {120}), worstLag(cw)};
    }), "");
}

TEST_F(KeyingStation, AbortStopsWithinOneElementAndDropsWhatIsQueued)
{
    startStation(20);
    EXPECT_EQ(untilOnTime([&] {
        MORSE_sendText(0, "TEST TEST TEST", 0);
        EXPECT_TRUE(keyWaitFor([&] { return lineEdges(lines.peek(), fd1, true).size() >= 6; }));
        const auto abortAt = KeyClock::now();
        MORSE_abort();
        // The abort counts from when it was asked for: the test's own thread held back
        // between the clock and the call counts as late as a switch would.
        const int askLag = msBetween(abortAt, KeyClock::now());
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const auto edges = lines.take();
        auto cw = lineEdges(edges, fd1, true);
        const auto ptt = lineEdges(edges, fd1, false);
        if (ptt.size() != 2 || cw.empty())
            return TimedAttempt{"edges: " + std::to_string(cw.size()) + " CW, " + std::to_string(ptt.size()) + " PTT"};
        std::string misses;
        if (cw.back().on)
            misses += " the key is left down;";
        // A dah and its element gap at most, then PTT off.
        if (msBetween(abortAt, cw.back().at) > 180 + kTolerance)
            misses += " last key-up " + std::to_string(msBetween(abortAt, cw.back().at)) + " ms after;";
        if (msBetween(abortAt, ptt.back().at) > 240 + kTolerance)
            misses += " PTT off " + std::to_string(msBetween(abortAt, ptt.back().at)) + " ms after;";
        cw.push_back(ptt.back());
        return TimedAttempt{misses, std::max(askLag, worstLag(cw))};
    }), "");
    std::string display = "x";
    MORSE_getDisplayText(display);
    EXPECT_EQ(display, "");
    // Nothing is left to send: the next text starts from the beginning.
    MORSE_sendText(0, "E", 0);
    EXPECT_EQ(decodeMorse(lineEdges(waitSent(fd1), fd1, true), 60), "E");
}

TEST_F(KeyingStation, SwitchingTheTransmitRadioKeysTheRestOnTheOtherRadio)
{
    startStation(24); // dit 50
    MORSE_sendText(0, "MM TEST", 0);
    // The first M taken, the second not yet: switch while the first M is keyed.
    ASSERT_TRUE(keyWaitFor([&] { return lineEdges(lines.peek(), fd1, true).size() >= 1; }));
    MORSE_switchTxRadio(1);
    EXPECT_EQ(MORSE_getTxRadio(), 1);
    ASSERT_TRUE(keyWaitFor([&] { return lineEdges(lines.peek(), fd2, false).size() >= 2; }, 8000));
    const auto edges = lines.take();
    const auto ptt1 = lineEdges(edges, fd1, false), ptt2 = lineEdges(edges, fd2, false);
    ASSERT_EQ(ptt1.size(), 2u);
    ASSERT_EQ(ptt2.size(), 2u);
    EXPECT_LE(ptt1[1].at, ptt2[0].at); // radio 1 stops transmitting before radio 2 starts
    const std::string first = decodeMorse(lineEdges(edges, fd1, true), 50);
    const std::string rest = decodeMorse(lineEdges(edges, fd2, true), 50);
    EXPECT_TRUE(first == "M" || first == "T" || first.empty()) << first;
    EXPECT_EQ(rest, "M TEST");
}
