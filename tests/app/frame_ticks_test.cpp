/*
 * Drives the frame's periodic work by calling the tick methods directly, so no timer or real
 * waiting is involved. The fixture fills the hook table with lambdas that append a line of text to
 * one shared log or return flags the test sets. A test changes a flag or the clock, runs some
 * ticks and compares the log. Twelve fast ticks make one slow step, so run lengths are mostly
 * multiples of 12 to end on a slow-step boundary. The minute tick is called separately.
 */
#include "app/frame_ticks.h"
#include "foundation/frame_messages.h"
#include "ports/port_status.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {
// A frame's ticks with a clock the test sets and a record of what each tick asked for.
struct Ticks : ::testing::Test {
    int64_t now = 1700000001; // not a multiple of 10
    std::vector<std::string> log;
    bool transmitting = false, locked = false, networked = false;
    int scriptResult = 0;
    // Hooks start empty and are filled in SetUp. The clock lambda reads the member on every call,
    // so assigning now takes effect at the next tick.
    CFrameTicks ticks{{}, [this] { return now; }};

    void SetUp() override
    {
        auto& h = ticks.Hooks();
        h.repaintWindow = [this](int i) { log.push_back("repaint " + std::to_string(i)); };
        h.postRefresh = [this](uintptr_t c) { log.push_back("refresh " + std::to_string(c)); };
        h.clearStatusLine2 = [this] { log.push_back("clear status"); };
        h.transmitting = [this] { return transmitting; };
        h.interlockLocked = [this] { return locked; };
        h.interlockMessage = [this](const std::string& t) { log.push_back(t); };
        h.isCqKey = [](int key) { return key == 368; };
        h.playMessage = [this](int key, int radio) { log.push_back("play " + std::to_string(key)); };
        h.runScriptForKey = [this](int, int) {
            // The flag is up only while the follow-up script runs, so it has to be sampled here,
            // inside the hook.
            log.push_back(ticks.IsPostKeyProcess() ? "script after" : "script");
            return scriptResult;
        };
        h.networked = [this] { return networked; };
        h.sendTime = [this] { log.push_back("send time"); };
        h.showStatus = [this](int slot, const std::string& t) { log.push_back(std::to_string(slot) + " " + t); };
        // Empties the notice queue, which lives outside the fixture, so that texts left by an
        // earlier test don't show up in this log.
        PORTS_takeStatusTexts();
    }
    int count(const std::string& what) const { return int(std::count(log.begin(), log.end(), what)); }
    void run(int n)
    {
        for (int i = 0; i < n; ++i)
            ticks.OnFastTick();
    }
};
} // namespace

TEST_F(Ticks, SlowStepEveryTwelfthTickDoesTheClockWork)
{
    run(11);
    EXPECT_TRUE(log.empty());
    now = 1700000040; // second 0 and a multiple of ten
    run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"repaint 4", "repaint 9", "refresh 6"}));
    log.clear();
    // 45 seconds past the minute and no multiple of ten: the slow step still runs on the twelfth
    // tick but asks for nothing.
    now = 1700000045;
    run(12);
    EXPECT_TRUE(log.empty());
}

TEST_F(Ticks, PortNoticesLeftByPortThreadsGoToStatusLineTwoOnTheNextTick)
{
    std::thread([] {
        PORTS_postStatusText("NET1: connected");
        PORTS_postStatusText("NET2: lost connection to 127.0.0.1");
    }).join();
    // The join above guarantees that both notices are queued, in order, before this tick. One tick
    // takes them all, and the second run shows they are not repeated.
    run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"4 NET1: connected", "4 NET2: lost connection to 127.0.0.1"}));
    run(1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Ticks, StatusLineTwoAgesOutAfterSixteenSlowStepsAndOnlyOnce)
{
    ticks.ResetStatusAge();
    // 15 slow steps are 180 ticks, one step short of the limit; the next 12 ticks reach the
    // sixteenth.
    run(12 * 15);
    EXPECT_EQ(count("clear status"), 0);
    run(12);
    EXPECT_EQ(count("clear status"), 1);
    run(12 * 40);
    EXPECT_EQ(count("clear status"), 1);
    ticks.ResetStatusAge();
    run(12 * 16);
    EXPECT_EQ(count("clear status"), 2);
}

TEST_F(Ticks, TimeIsBroadcastEveryTwelfthSlowStepOnlyWhenNetworked)
{
    // 144 ticks are 12 slow steps of 12 ticks, one full broadcast interval.
    run(144);
    EXPECT_EQ(count("send time"), 0);
    networked = true;
    run(144);
    EXPECT_EQ(count("send time"), 1);
}

// Without work for every tick the timer runs once per slow step and each tick is one;
// with work, or the CQ repeat counting down, it runs every 100 ms and every twelfth tick is
// a slow step. Status line 2 ages out after sixteen slow steps in each case.
TEST_F(Ticks, TheTickPeriodFollowsTheWorkAndAnIdleTickIsAWholeSlowStep)
{
    bool work = false;
    ticks.Hooks().tickWork = [&] { return work; };
    struct Case {
        const char* what;
        bool work, repeat;
        int period, ticksPerSlowStep;
    };
    for (const Case& c : {Case{"idle", false, false, 1200, 1}, Case{"work", true, false, 100, 12},
                          Case{"CQ repeat", false, true, 100, 12}, Case{"idle again", false, false, 1200, 1}}) {
        work = c.work;
        ticks.SetRepeatActive(c.repeat);
        // Called in the idle cases too: with repeat inactive it must not start a countdown, or the
        // period would be 100 instead of 1200.
        ticks.StartCqRepeat(368, 0);
        EXPECT_EQ(ticks.Period(), c.period) << c.what;
        log.clear();
        ticks.ResetStatusAge();
        // Stops one tick short of sixteen slow steps: 15 ticks when idle, 191 when there is work.
        for (int i = 0; i < 16 * c.ticksPerSlowStep - 1; ++i)
            ticks.OnTick();
        EXPECT_EQ(count("clear status"), 0) << c.what;
        ticks.OnTick();
        EXPECT_EQ(count("clear status"), 1) << c.what;
        ticks.StopCqRepeat();
    }
}

TEST_F(Ticks, CqRepeatCountsIntervalFromTheEndOfTransmission)
{
    ticks.SetRepeatActive(true);
    ticks.SetRepeatInterval(30);
    ticks.StartCqRepeat(369, 0); // not a CQ key
    EXPECT_FALSE(ticks.IsCqRepeatRunning());
    ticks.StartCqRepeat(368, 0);
    ASSERT_TRUE(ticks.IsCqRepeatRunning());
    EXPECT_EQ(ticks.GetCountdown(), 30);

    transmitting = true; // the first CQ is still on the air: nothing counts
    run(20);
    EXPECT_EQ(ticks.GetCountdown(), 30);
    transmitting = false;
    // Thirty ticks bring the countdown from 30 to 0 without playing; the next tick plays and
    // reloads it to 30.
    run(30);
    EXPECT_EQ(count("play 368"), 0);
    run(1);
    EXPECT_EQ(count("play 368"), 1);
    EXPECT_EQ(ticks.GetCountdown(), 30);
}

TEST_F(Ticks, CqRepeatPausesOnceWhileInterlockedAndGoesOnAfter)
{
    ticks.SetRepeatActive(true);
    ticks.SetRepeatInterval(2);
    ticks.StartCqRepeat(368, 0);
    locked = true; // another station keys up during the countdown
    // Two ticks use up the interval and ten more wait at the lock. The message must appear once,
    // not on every waiting tick.
    run(2 + 10);
    EXPECT_EQ(count("CQ Repeat paused: another station is transmitting"), 1);
    EXPECT_EQ(count("play 368"), 0);
    locked = false;
    run(1);
    EXPECT_EQ(count("play 368"), 1);
}

TEST_F(Ticks, BoundScriptCanCancelOrFollowTheRepeatedMessage)
{
    struct Case {
        int result;
        std::vector<std::string> expected;
    };
    // A negative script result cancels the message, 0 lets it play, and 1 plays it and then runs
    // the script a second time.
    for (const Case& c : {Case{-1, {"script"}}, Case{0, {"script", "play 368"}},
                          Case{1, {"script", "play 368", "script after"}}}) {
        log.clear();
        scriptResult = c.result;
        ticks.SetRepeatActive(true);
        // With interval 0 the first tick is already due, so one run covers the whole sequence.
        ticks.SetRepeatInterval(0);
        ticks.StartCqRepeat(368, 0);
        log.clear();
        run(1);
        EXPECT_EQ(log, c.expected) << c.result;
        EXPECT_FALSE(ticks.IsPostKeyProcess());
        ticks.StopCqRepeat();
    }
}

TEST_F(Ticks, MinuteTickStopsWithoutALogAndFlushesWithOne)
{
    // The fixture sets no logLoaded hook, and an unset hook counts as no log: the result false
    // tells the caller to stop.
    EXPECT_FALSE(ticks.OnMinuteTick());
    bool loaded = true, busy = true;
    int flushed = 0;
    ticks.Hooks().logLoaded = [&] { return loaded; };
    ticks.Hooks().archiveBusy = [&] { return busy; };
    ticks.Hooks().flushQsos = [&] { ++flushed; };
    EXPECT_TRUE(ticks.OnMinuteTick());
    EXPECT_EQ(flushed, 0);
    busy = false;
    EXPECT_TRUE(ticks.OnMinuteTick());
    EXPECT_EQ(flushed, 1);
    // Both ticks with a log loaded asked for the refresh, including the one where a busy archive
    // held back the flush.
    EXPECT_EQ(count("refresh 17"), 2);
}
