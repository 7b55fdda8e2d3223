// The started program under a flood of valid station status and gab frames (10,000 a
// second) while another station logs QSOs: every QSO arrives, and whatever the flood cost
// is counted in the Status window and said once on the status line.
#include "foundation/frame_status_text_access.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "network/gab_store.h"
#include "network/network_trace.h"
#include "network/protocol_messages.h"
#include "network/ui/status_wnd.h"
#include "station/status_list_state.h"
#include "far_qso_frame.h"
#include "lan_station_fixture.h"
#include "ui_wait.h"

#include <QAction>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using qxtest::settle;
using qxtest::waitFor;

// The texts said on the LAN's status line while it runs, sampled as the program runs.
struct LanFlood : qxtest::LanStationFixture, ::testing::WithParamInterface<const char*> {
    std::set<std::string> said;
    void run(int ms)
    {
        waitFor([&] {
            said.insert(frame->StatusText(2));
            return false;
        }, ms);
    }
    bool wasSaid(const std::string& part) const
    {
        return std::any_of(said.begin(), said.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
    }
};

TEST_P(LanFlood, QsosTypedAtAnotherStationWinOverAFloodOfStatusOrGab)
{
    const std::string kind = GetParam();
    CStatusWnd* w = showStatusWindow();
    ASSERT_NE(w, nullptr);

    // Every flood frame is one a real station sends, from 64 stations: sealed here, sent
    // from a thread.
    std::vector<std::string> flooding;
    for (int i = 0; i < 64; ++i) {
        std::string text = kind == "STATUS:" ? "STATUS: \"S" + std::to_string(i) + "\" \"\" 0 5 0 0 " +
                                                   std::to_string(140000 + i) + " \"0\" 0 \"0\" 0 \"OP\""
                                             : "GAB: \"G" + std::to_string(i) + "\" \"\" \"flood line " + std::to_string(i) + "\"";
        PROTOCOL_seal(text);
        flooding.push_back(text);
    }
    constexpr int kQsos = 16;
    std::vector<std::string> qsos;
    for (int i = 1; i <= kQsos; ++i)
        qsos.push_back(qxtest::farQsoFrame("MULT", i, int64_t(std::time(nullptr)) - 600 + i));
    const NETWORK_DROP_COUNTS before = NETWORK_getDropCounts();
    const int logged = LOG_getQsoCount();

    CEtherNetwork device;
    ASSERT_EQ(device.Open("127.255.255.255", port), 1);
    std::atomic<bool> stop{false};
    std::atomic<long> flooded{0};
    std::thread flood([&] {
        using Clock = std::chrono::steady_clock;
        size_t next = 0;
        // Ten frames every millisecond.
        for (auto at = Clock::now(); !stop; at += std::chrono::milliseconds(1)) {
            std::this_thread::sleep_until(at);
            for (int i = 0; i < 10; ++i, ++next) {
                const std::string& f = flooding[next % flooding.size()];
                device.SendFrame(f.c_str(), f.size() + 1);
                ++flooded;
            }
        }
    });
    run(300);
    for (const std::string& q : qsos) {
        ASSERT_EQ(far.SendFrame(q.c_str(), q.size() + 1), 1);
        run(150);
    }
    run(300);
    stop = true;
    flood.join();
    EXPECT_GT(flooded.load(), 20000);
    // One more QSO behind the whole flood: the socket is read in order, so once it is
    // logged every flood frame has been read and its loss, if any, counted.
    const std::string last = qxtest::farQsoFrame("MULT", kQsos + 1, int64_t(std::time(nullptr)) - 100);
    ASSERT_EQ(far.SendFrame(last.c_str(), last.size() + 1), 1);

    // Every QSO arrives once the flood has been read; a loss the system's buffer forced
    // is counted.
    const int expectedCount = logged + kQsos + 1;
    const bool all = waitFor([&] { return LOG_getQsoCount() == expectedCount; }, 20000);
    run(300);
    const NETWORK_DROP_COUNTS after = NETWORK_getDropCounts();
    const uint64_t lost = after.overflow - before.overflow;
    if (!all) {
        EXPECT_GE(lost, uint64_t(expectedCount - LOG_getQsoCount())) << "QSOs missing without a lost frame counted";
    }
    if (kind == "GAB:") {
        // The flood's lines are held to the LAN's rate of 120 a minute from all senders.
        int flooders = 0;
        for (int i = 0; i <= GAB_getLastIndex(); ++i)
            if (const tagGAB* line = GAB_getRecord(i); line && std::string(line->szText).rfind("flood line", 0) == 0)
                ++flooders;
        EXPECT_GT(flooders, 0);
        EXPECT_LE(flooders, 120);
    }

    // Whatever was lost or given up is shown where the LAN's state is.
    const uint64_t gone = (after.overflow + after.chatterDropped) - (before.overflow + before.chatterDropped);
    // The gab refusal is said; a flood notice said in the same poll takes its place on the
    // line before it could show.
    if (kind == "GAB:") {
        EXPECT_TRUE(wasSaid("Gab from G") || gone) << "the gab refused past its rate";
    }
    if (gone) {
        const std::string expected = "Lost frames: " + std::to_string(after.overflow + after.chatterDropped);
        EXPECT_TRUE(waitFor([&] {
            w->repaint();
            return w->LostFramesText() == expected;
        })) << w->LostFramesText();
        EXPECT_TRUE(wasSaid(lost ? "LAN flood: frames lost; type SYNC to fetch missed QSOs"
                                 : "LAN flood: station status and gab dropped, QSOs kept"));
        // Said once: more of it leaves the status line to what came since (unless frames
        // are lost now where only status or gab was given up before: that is news).
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "later news");
        settle(100);
        const uint64_t overflow = NETWORK_getDropCounts().overflow;
        for (int i = 0; i < 3000; ++i)
            device.SendFrame(flooding[0].c_str(), flooding[0].size() + 1);
        settle(500);
        if (lost || NETWORK_getDropCounts().overflow == overflow) {
            EXPECT_EQ(frame->StatusText(2), "* later news *");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, LanFlood, ::testing::Values("STATUS:", "GAB:"),
                         [](const auto& info) { return std::string(info.param).substr(0, std::string(info.param).size() - 1); });

} // namespace
