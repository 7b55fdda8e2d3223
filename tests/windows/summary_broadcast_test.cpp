// The summary broadcast of a CQ WW log heard by a far station on loopback: the frames in
// order, 25 ms apart by the pacing timer, a fresh id each time, the totals-only form,
// and how enabling and the period drive timer 20.
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_transport.h"
#include "network/network_test_support.h"
#include "output/output_log_fixture.h"
#include "windows/summary/summary_broadcast.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace outtest;

class SummaryBroadcast : public OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        port = qxtest::freeUdpPort();
        ASSERT_NE(port, 0);
        const std::string ethernet = std::string("1 ") + qxtest::kLoopbackBroadcast + " " + std::to_string(port);
        QxApp().WriteSettingStringByName("Interfaces", "ETHERNET", ethernet.c_str());
        tagSUMMARY_TIMER_HOOKS hooks;
        hooks.startPeriodic = [this](int ms) { periodic = ms; };
        hooks.killPeriodic = [this] { periodic = -1; };
        hooks.schedulePace = [this](int ms) { paces.push_back(ms); };
        SUMMARY_setTimerHooks(hooks);
    }
    void TearDown() override
    {
        SUMMARY_setTimerHooks({});
        far.Close();
        OutputTest::TearDown();
    }
    // Opens the log with its network flag set or not, and the far station.
    void openLog(bool networkFlag)
    {
        Station s;
        std::string bytes = logBytes(s, {{"DL1AB", 5, 0, 140255, "59914", 0}, {"K1ZZ", 7, 0, 210300, "59905", 3},
                                         {"DL1AB", 5, 0, 140260, "59914", 12}});
        value<int32_t>(bytes, 9072, networkFlag ? 1 : 0);
        qxtest::writeFile(dir.file("NET.qx4"), bytes);
        ASSERT_EQ(far.Open(qxtest::kLoopbackBroadcast, port), 1);
        ASSERT_EQ(LOG_openLog(dir.file("NET.qx4"), 1), 1);
    }
    // Every SUMMARY: text heard so far.
    std::vector<std::string> heard()
    {
        std::vector<std::string> texts;
        char buffer[NETWORK_POLL_BUFFER];
        // A read takes every datagram waiting into the station's queue: each wake-up is
        // drained whole.
        while (qxtest::waitReadable(far.GetSocket(), 100))
            while (size_t n = far.ReceiveFrame(buffer, sizeof buffer - 1)) {
                buffer[n] = 0;
                char out[LAN_MAX_FRAME + 1];
                const std::string text(out, PROTOCOL_unseal(buffer, out));
                if (text.rfind("SUMMARY:", 0) == 0)
                    texts.push_back(text);
            }
        return texts;
    }
    void sendAll()
    {
        while (SUMMARY_sendNextFrame()) {
        }
    }

    int port = 0;
    CEtherNetwork far;
    int periodic = -1;
    std::vector<int> paces;
};

TEST_F(SummaryBroadcast, FramesFollowInOrderWithTheirSpacingAndAFreshId)
{
    openLog(false);
    heard();
    paces.clear();
    SUMMARY_broadcast();
    const int id = SUMMARY_getLastId();
    ASSERT_NE(id, 0);
    // The first frame goes at once, each next one waits for the pacing timer.
    EXPECT_GT(SUMMARY_getPendingFrames(), 2);
    const int pending = SUMMARY_getPendingFrames();
    sendAll();
    EXPECT_EQ(paces, std::vector<int>(size_t(pending), SUMMARY_FRAME_SPACING_MS));

    const std::vector<std::string> texts = heard();
    ASSERT_EQ(texts.size(), size_t(pending) + 1);
    const std::string tag = "SUMMARY: \"STN1\" \"\" " + std::to_string(id) + " ";
    for (const std::string& t : texts)
        EXPECT_EQ(t.rfind(tag, 0), 0u) << t;
    EXPECT_EQ(texts[0].substr(tag.size(), 4), "\"ID\"");
    EXPECT_EQ(texts[1].substr(tag.size(), 9), "\"HEADERS\"");
    EXPECT_NE(texts[2].find("\"ROW\" 1 \"160\" "), std::string::npos) << texts[2];
    EXPECT_TRUE(std::regex_search(texts.back(), std::regex("\"SCORE\" [0-9]+ [0-9]+ [0-9]+$"))) << texts.back();
    // The 20 m row counts one QSO (the dupe is left out) and its points.
    bool found = false;
    for (const std::string& t : texts)
        found = found || t.find("\"ROW\" 4 \"20\" 1 ") != std::string::npos;
    EXPECT_TRUE(found);

    for (int i = 0; i < 20; ++i) {
        const int before = SUMMARY_getLastId();
        SUMMARY_broadcast();
        sendAll();
        EXPECT_NE(SUMMARY_getLastId(), before);
        EXPECT_NE(SUMMARY_getLastId(), 0);
    }
}

TEST_F(SummaryBroadcast, TotalsOnlyLeavesTheLabelsTotalsAndScore)
{
    QxSettings().WriteSettingBool(SECTION_Summary, KEY_Summary_BroadcastNoBreakdown, 1);
    openLog(false);
    heard();
    SUMMARY_broadcast();
    sendAll();
    const std::vector<std::string> texts = heard();
    ASSERT_GT(texts.size(), 4u);
    for (const std::string& t : texts) {
        if (t.find("\"ROW\" 4 ") != std::string::npos) {
            EXPECT_NE(t.find("\"ROW\" 4 \"20\" 0 0 0 0 0 0"), std::string::npos) << t;
        }
        if (t.find("\"ROW\" 0 ") != std::string::npos) { // the totals row keeps its counts
            EXPECT_NE(t.find(" 2 "), std::string::npos) << t;
        }
    }
    QxSettings().WriteSettingBool(SECTION_Summary, KEY_Summary_BroadcastNoBreakdown, 0);
}

TEST_F(SummaryBroadcast, EnablingAndThePeriodDriveTimer20)
{
    QxSettings().WriteSettingBool(SECTION_Summary, KEY_Summary_BroadcastEnabled, 1);
    QxSettings().WriteSettingInt(SECTION_Summary, KEY_Summary_BroadcastPeriod, 120);
    openLog(true);
    // The log opens broadcasting: timer 20 at the period and one broadcast at once.
    EXPECT_EQ(periodic, 120000);
    sendAll();
    EXPECT_FALSE(heard().empty());

    SUMMARY_setBroadcastEnabled(false);
    EXPECT_EQ(periodic, -1);
    sendAll();
    EXPECT_TRUE(heard().empty());

    SUMMARY_setBroadcastPeriod(0);
    SUMMARY_setBroadcastEnabled(true); // sends once, starts no timer
    EXPECT_EQ(periodic, -1);
    sendAll();
    EXPECT_FALSE(heard().empty());
    SUMMARY_setBroadcastPeriod(600);
    EXPECT_EQ(periodic, 600000);
    int stored = 0;
    QxSettings().GetSettingInt(SECTION_Summary, KEY_Summary_BroadcastPeriod, 0, stored);
    EXPECT_EQ(stored, 600);
    SUMMARY_setBroadcastEnabled(false);
}

TEST_F(SummaryBroadcast, WithNobodyToTellTheLogOpensSilent)
{
    // A single operator without the network flag and with the LAN off.
    const std::string off = std::string("0 ") + qxtest::kLoopbackBroadcast + " " + std::to_string(port);
    QxApp().WriteSettingStringByName("Interfaces", "ETHERNET", off.c_str());
    QxSettings().WriteSettingBool(SECTION_Summary, KEY_Summary_BroadcastEnabled, 1);
    openLog(false);
    EXPECT_EQ(periodic, -1);
    EXPECT_EQ(SUMMARY_getPendingFrames(), 0);
    EXPECT_TRUE(heard().empty());
    QxSettings().WriteSettingBool(SECTION_Summary, KEY_Summary_BroadcastEnabled, 0);
}

} // namespace
