// The distributor's time in the started program: the clock call is the test's own (never
// the machine's). Time is taken only from the station that announced itself as the
// distributor, only when it is a time this program can run at, and said on the status
// line; a station that may not set its clock asks once, however many TIME: frames come
// while the question is up, and keeps taking keys after it. A distributor greets a
// station that joins later with its own HELLO:, so that station knows whose time to take.
#include "log/file/log_accessors.h"
#include "log/store/log_header.h"
#include "station/entry_state.h"
#include "network/network_trace.h"
#include "network/protocol.h"
#include "network/time_distribution.h"
#include "platform/message_box.h"
#include "lan_station_fixture.h"
#include "test_support.h"
#include "ui_wait.h"

#include <QTest>
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

using qxtest::settle;
using qxtest::waitFor;

struct TimeSync : qxtest::LanStationFixture {
    std::vector<int64_t> set; // the times the program asked the clock to take
    int refuse = 0;

    void SetUp() override
    {
        LanStationFixture::SetUp();
        NETWORK_setClockSetter([this](const std::tm& utc, int) {
            std::tm copy = utc;
            set.push_back(int64_t(timegm(&copy)));
            return refuse;
        });
        PROTOCOL_setTimeRefused(0);
    }
    void TearDown() override
    {
        NETWORK_setClockSetter({});
        PROTOCOL_setTimeRefused(0);
        LanStationFixture::TearDown();
    }
    static std::string hello(const char* name, const char* role, int instance = 4321)
    {
        return std::string("HELLO: \"") + name + "\" \"\" " + std::to_string(instance) + " 131 \"" + role + "\" " +
               std::to_string(LOG_getContestId()) + " " + std::to_string(LOG_getModeCategoryId()) + " 0";
    }
    static std::string time(const char* name, const std::string& value)
    {
        return std::string("TIME: \"") + name + "\" \"\" " + value;
    }
    // Every frame sent so far has been through the dispatcher.
    void drain(uint64_t frames)
    {
        const uint64_t target = NETWORK_getDropCounts().accepted + NETWORK_getDropCounts().refused + frames;
        ASSERT_TRUE(waitFor([&] {
            const NETWORK_DROP_COUNTS c = NETWORK_getDropCounts();
            return c.accepted + c.refused >= target;
        }));
    }
    std::string statusLine() const { return frame->StatusText(2); }
};

TEST_F(TimeSync, TheClockTakesOnlyTheAnnouncedDistributorsTimeWhenItIsATime)
{
    const int64_t now = int64_t(std::time(nullptr));
    // A station that never said it distributes the time: its time is no time here.
    send(time("STN9", "0"));
    send(time("STN9", std::to_string(now + 100)));
    drain(2);
    EXPECT_TRUE(set.empty());
    EXPECT_TRUE(waitFor([&] { return statusLine().find("STN9") != std::string::npos; })) << statusLine();
    EXPECT_NE(statusLine().find("not the time distributor"), std::string::npos) << statusLine();

    // The distributor: times before this program was built, none at all, and beyond any
    // date are refused; only its real time sets the clock, said with the station and the step.
    send(hello("DIST", "MASTER"));
    for (const char* nonsense : {"0", "-5", "1000000000", "18446744073709551615", "99999999999999"})
        send(time("DIST", nonsense));
    drain(6);
    EXPECT_TRUE(set.empty());
    send(time("DIST", std::to_string(now + 100)));
    ASSERT_TRUE(waitFor([&] { return set.size() == 1; }));
    EXPECT_EQ(set[0], now + 100);
    EXPECT_TRUE(waitFor([&] { return statusLine().find("Clock set from DIST") != std::string::npos; })) << statusLine();
    EXPECT_TRUE(statusLine().find("+100 s") != std::string::npos || statusLine().find("+99 s") != std::string::npos ||
                statusLine().find("+101 s") != std::string::npos)
        << statusLine();

    // Another station's time is still not taken while a distributor is known.
    send(time("STN9", std::to_string(now + 200)));
    drain(1);
    EXPECT_EQ(set.size(), 1u);

    // The distributor that starts again without distributing is no longer one.
    send(hello("DIST", "SLAVE", 4322));
    send(time("DIST", std::to_string(now + 300)));
    drain(2);
    EXPECT_EQ(set.size(), 1u);
    EXPECT_TRUE(boxes.boxes.empty());
}

// 50 TIME: frames to a station that may not set its clock: the question is asked once, its
// box up (the program's timers running, as under a modal box) while the rest arrive; after
// No the status line says the time is ignored, and the entry line takes keys.
TEST_F(TimeSync, AStreamOfTimeFramesAsksOnceAndTheStationKeepsTakingKeys)
{
    refuse = 1;
    send(hello("DIST", "MASTER"));
    drain(1);
    const int64_t now = int64_t(std::time(nullptr));
    int questions = 0, deepest = 0, depth = 0;
    std::string question;
    const uint64_t target = NETWORK_getDropCounts().accepted + 50;
    platform::MessageBoxHandler previous =
        platform::setMessageBoxHandler([&](const std::string& text, const std::string&, unsigned flags) {
            ++questions;
            deepest = std::max(deepest, ++depth);
            question = text;
            EXPECT_EQ(flags & platform::MB_TYPEMASK, unsigned(platform::MB_YESNO));
            waitFor([&] { return NETWORK_getDropCounts().accepted >= target; }, 10000);
            --depth;
            return platform::IDNO;
        });
    for (int i = 0; i < 50; ++i)
        send(time("DIST", std::to_string(now + i)));
    EXPECT_TRUE(waitFor([&] { return NETWORK_getDropCounts().accepted >= target && depth == 0; }, 15000));
    settle(300);
    platform::setMessageBoxHandler(previous);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(set.size(), 1u) << "the clock is tried once";
    EXPECT_EQ(question.find("Windows"), std::string::npos) << question;
    EXPECT_NE(question.find("CAP_SYS_TIME"), std::string::npos) << question;
    EXPECT_EQ(PROTOCOL_isTimeRefused(), 1);
    EXPECT_TRUE(waitFor([&] { return statusLine().find("this computer may not set its clock") != std::string::npos; }))
        << statusLine();

    // Later frames are relayed and ask nothing more.
    send(time("DIST", std::to_string(now + 60)));
    drain(1);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(set.size(), 1u);

    QWidget* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    entry->activateWindow();
    QTest::keyClicks(entry, QStringLiteral("DL1ABC"));
    EXPECT_TRUE(waitFor([] {
        const tagQSO_v4* q = LOG_getKeyboardEntryQso();
        return q && std::string(q->szLoggedCall) == "DL1ABC";
    }));
}

// This station distributes the time: a station that joins later (its HELLO: passes every
// check) hears this station's HELLO: with "MASTER" in answer; one that is refused, or whose
// log is of no contest, does not.
struct TimeDistributor : qxtest::LanStationFixture {
    void configure(tagLOG_HEADER& header) override { header.nTimeDistribution = 1; }
    std::string hello(const char* name, const char* role, int contest, int mode)
    {
        return std::string("HELLO: \"") + name + "\" \"\" 777 131 \"" + role + "\" " + std::to_string(contest) + " " +
               std::to_string(mode) + " 0";
    }
};

TEST_F(TimeDistributor, AStationThatJoinsLaterHearsWhoDistributesTheTime)
{
    ASSERT_EQ(NETWORK_isTimeDistributor(), 1);
    settle(200);
    heard("HELLO:");
    struct Case {
        const char* what;
        std::string frame;
        bool answered;
    } cases[] = {
        {"a station of the same contest and mode", hello("S2", "SLAVE", LOG_getContestId(), LOG_getModeCategoryId()), true},
        {"a second distributor (refused)", hello("S3", "MASTER", LOG_getContestId(), LOG_getModeCategoryId()), false},
        {"a log of no contest", hello("S4", "SLAVE", 0, LOG_getModeCategoryId()), false},
    };
    for (const Case& c : cases) {
        send(c.frame);
        settle(400);
        const std::vector<std::string> answers = heard("HELLO: \"RUN\"");
        EXPECT_EQ(answers.size(), c.answered ? 1u : 0u) << c.what;
        if (!answers.empty()) {
            EXPECT_NE(answers[0].find("\"MASTER\""), std::string::npos) << answers[0];
        }
    }
}

} // namespace
