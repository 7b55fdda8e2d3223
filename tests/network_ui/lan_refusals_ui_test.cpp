// What the started program refuses where a LAN frame arrives, and how it shows it: a sked
// the sked dialog would not take (said once on the status line, counted), a station status
// with a frequency no radio can have, a spot call longer than a spot holds (one rule for
// the LAN and the cluster roads); the Status window counts the refused frames.
#include "cluster/spot_store.h"
#include "foundation/frame_status_text_access.h"
#include "log/entry/text_commands.h"
#include "maps/sked_list.h"
#include "network/network_trace.h"
#include "network/status_list.h"
#include "network/ui/status_wnd.h"
#include "lan_station_fixture.h"
#include "test_support.h"
#include "ui_wait.h"

#include <QAction>
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

using qxtest::settle;
using qxtest::waitFor;

struct LanRefusals : qxtest::LanStationFixture {
    // Every frame sent so far has been through the dispatcher.
    void drain(uint64_t frames)
    {
        const uint64_t target = NETWORK_getDropCounts().accepted + NETWORK_getDropCounts().refused + frames;
        ASSERT_TRUE(waitFor([&] {
            const NETWORK_DROP_COUNTS c = NETWORK_getDropCounts();
            return c.accepted + c.refused >= target;
        }));
    }
    static std::string addSked(const std::string& time, const std::string& frequency, int band, const char* call)
    {
        return "ADDSKED: \"MULT\" \"\" " + time + " " + frequency + " " + std::to_string(band) + " 0 \"" + call +
               "\" \"note\"";
    }
    // The spots of a band with the call whole, and with a call that begins as it does.
    static int spotsOf(int band, const std::string& call, bool whole)
    {
        int n = 0;
        for (const auto& s : BANDMAP_getBandList(band))
            n += whole ? call == s->szCall : std::strncmp(s->szCall, call.c_str(), 10) == 0;
        return n;
    }
};

TEST_F(LanRefusals, ASkedTheDialogWouldRefuseIsRefusedOnArrivalSaidOnceAndCounted)
{
    const int64_t now = int64_t(std::time(nullptr));
    const std::string soon = std::to_string(now + 3600);
    const std::string nonsense[] = {
        addSked("0", "140250", 5, "DL1ABC"),
        addSked("18446744073709551615", "140250", 5, "DL1ABC"),
        addSked(std::to_string(now + 400 * 86400), "140250", 5, "DL1ABC"),
        addSked(soon, "0", 5, "DL1ABC"),
        addSked(soon, "4294967295", 5, "DL1ABC"),
        addSked(soon, "101200", 4, "DL1ABC"), // 30 m: not a band of CQ WW
        addSked(soon, "140250", 3, "DL1ABC"), // the band is not the frequency's
        addSked(soon, "140250", 5, ""),
        addSked(soon, "140250", 5, "1234"),
        "UPDATESKED: \"MULT\" \"\" " + soon + " 140250 \"DL1ABC\" 0 0 5 0 \"DL1ABC\" \"n\"",
    };
    const int skeds = SKED_getCount();
    const uint64_t refused = NETWORK_getDropCounts().refused;
    for (const std::string& frame : nonsense)
        send(frame);
    send(addSked(soon, "140250", 5, "DL1ABC"));
    drain(std::size(nonsense) + 1);
    EXPECT_EQ(NETWORK_getDropCounts().refused - refused, std::size(nonsense));
    ASSERT_EQ(SKED_getCount(), skeds + 1);
    EXPECT_EQ(SKED_getAt(skeds)->time, now + 3600);
    EXPECT_EQ(SKED_getAt(skeds)->frequency, 140250u);
    EXPECT_TRUE(waitFor([&] { return frame->StatusText(2).find("Network refused an impossible sked from MULT") != std::string::npos; }))
        << frame->StatusText(2);
    // Said once: another refusal leaves the status line to what came since.
    FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "later news");
    settle(100);
    send(nonsense[0]);
    drain(1);
    settle(200);
    EXPECT_EQ(frame->StatusText(2), "* later news *");
    EXPECT_EQ(NETWORK_getDropCounts().refused - refused, std::size(nonsense) + 1);
    // The file holds the one sked taken.
    const std::string file = qxtest::readFile(SKED_getFilePath());
    EXPECT_EQ(file.find("-00:00"), std::string::npos) << file;
}

// Frequencies in 100 Hz units: beyond the highest band (250 GHz) no radio is tuned, and a
// number past 32 bits is no frequency; such a status is refused, a real one is shown.
TEST_F(LanRefusals, AStatusWithAFrequencyNoRadioHasIsRefused)
{
    struct Case {
        const char* station;
        const char* radio1;
        const char* radio2;
        const char* pass;
        bool taken;
    } cases[] = {
        {"S1", "140250", "0", "99999999999", false},
        {"S2", "4294967295", "0", "0", false},
        {"S3", "140250", "2500000001", "0", false},
        {"S4", "140250", "70100", "142000", true},
        {"S5", "2500000000", "0", "100000", true}, // the top of the highest band; 10 MHz
    };
    const uint64_t refused = NETWORK_getDropCounts().refused;
    int refusals = 0;
    for (const Case& c : cases) {
        send(std::string("STATUS: \"") + c.station + "\" \"\" 0 5 0 0 " + c.radio1 + " \"0\" " + c.radio2 + " \"0\" " +
             c.pass + " \"OP\"");
        refusals += !c.taken;
    }
    drain(std::size(cases));
    for (const Case& c : cases)
        EXPECT_EQ(STATUS_findStation(c.station) != nullptr, c.taken) << c.station;
    EXPECT_EQ(NETWORK_getDropCounts().refused - refused, uint64_t(refusals));
    ASSERT_TRUE(STATUS_findStation("S4"));
    EXPECT_EQ(STATUS_findStation("S4")->passFreq, 142000u);
}

// One rule for a spot's call, whichever road brings it: a call that a spot cannot hold
// whole (more than 13 characters) is dropped, on the LAN (BANDMAP:, refused and counted)
// as from the cluster (a line another station shares with RCVDPKT:).
TEST_F(LanRefusals, ASpotCallTooLongForASpotIsDroppedOnBothRoads)
{
    struct Case {
        std::string call;
        bool kept;
    } cases[] = {
        {"DL1ABC", true},
        {"VP2E/DL1ABC/P", true},   // 13
        {"VP2EE/DL1ABC/P", false}, // 14
        {"DL1ABC" + std::string(34, 'X'), false},
        {"DL1ABC" + std::string(54, 'Y'), false},
    };
    const uint64_t refused = NETWORK_getDropCounts().refused;
    // The cluster road's call differs from the LAN's in one letter: a station spotted twice
    // on a band is one spot.
    auto clusterCall = [](std::string call) { return call.replace(3, 1, "Z"); };
    int khz = 14010, lanRefusals = 0;
    for (const Case& c : cases) {
        // The LAN road: an operator's spot from another station.
        send("BANDMAP: \"MULT\" \"\" " + std::to_string(khz * 10) + " 0 \"" + c.call + "\" 0");
        lanRefusals += !c.kept;
        // The cluster road: a spot line another station read from its cluster.
        std::string line = "DX de DL1ZZ:";
        line.resize(16, ' ');
        line += std::to_string(khz + 2) + ".0  " + clusterCall(c.call);
        line.resize(std::max<size_t>(line.size() + 1, 39), ' ');
        line += "CQ";
        line.resize(std::max<size_t>(line.size() + 1, 70), ' ');
        char hhmm[8];
        const std::time_t now = std::time(nullptr);
        std::strftime(hhmm, sizeof hhmm, "%H%MZ", std::gmtime(&now));
        send("RCVDPKT: \"FAR\" \"\" \"" + line + hhmm + "\n\"");
        khz += 5;
    }
    drain(2 * std::size(cases));
    settle(300);
    for (const Case& c : cases) {
        EXPECT_EQ(spotsOf(5, c.call, c.kept), c.kept ? 1 : 0) << c.call;
        EXPECT_EQ(spotsOf(5, clusterCall(c.call), c.kept), c.kept ? 1 : 0) << clusterCall(c.call);
    }
    EXPECT_EQ(NETWORK_getDropCounts().refused - refused, uint64_t(lanRefusals));
}

// A remote COPYLOG writes a dated copy of the whole log: from the LAN, one per five minutes;
// the others are answered as not carried out, with the reason, and the refusal is said once.
TEST_F(LanRefusals, RemoteCopiesOfTheLogAreBoundedByARate)
{
    auto copies = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            n += e.path().filename().string().rfind("cqww_", 0) == 0 && e.path().extension() == ".qx4";
        return n;
    };
    heard("GAB:");
    std::vector<std::string> answers;
    for (int i = 0; i < 3; ++i) {
        // A second apart: each copy would have a name of its own.
        if (i)
            settle(1100);
        send("REMOTE: \"MULT\" \"RUN\" \"COPYLOG\" 0");
        // Each refusal is followed by its reason, on a line of its own.
        ASSERT_TRUE(waitFor([&] {
            for (const std::string& g : heard("GAB:"))
                answers.push_back(g);
            return answers.size() == size_t(i ? 2 * i + 1 : 1);
        })) << i;
    }
    ASSERT_EQ(answers.size(), 5u);
    for (size_t reason : {2u, 4u})
        EXPECT_NE(answers[reason].find("one copy, clear or rewrite of the log from the LAN per 5 minutes"), std::string::npos)
            << answers[reason];
    answers = {answers[0], answers[1], answers[3]};
    EXPECT_EQ(copies(), 1);
    EXPECT_NE(answers[0].find("was carried out"), std::string::npos) << answers[0];
    EXPECT_NE(answers[1].find("was NOT carried out"), std::string::npos) << answers[1];
    EXPECT_NE(answers[2].find("was NOT carried out"), std::string::npos) << answers[2];
    EXPECT_TRUE(waitFor([&] {
        return frame->StatusText(2) == "* Remote COPYLOG from MULT refused: one copy, clear or rewrite of the log from the LAN per 5 minutes *";
    })) << frame->StatusText(2);
    // The operator's own COPYLOG is no LAN request.
    ASSERT_EQ(LOG_processTextCommand("COPYLOG", nullptr, nullptr), 1);
    settle(1100);
    ASSERT_EQ(LOG_processTextCommand("COPYLOG", nullptr, nullptr), 1);
    EXPECT_EQ(copies(), 3);
}

// The Status window, where the LAN's state is shown, counts the frames refused on arrival.
TEST_F(LanRefusals, TheStatusWindowCountsTheRefusedFrames)
{
    CStatusWnd* w = showStatusWindow();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 3; ++i)
        send("BOGUS: \"MULT\" \"\" " + std::to_string(i));
    drain(3);
    const NETWORK_DROP_COUNTS c = NETWORK_getDropCounts();
    const std::string expected = "Refused frames: " + std::to_string(c.refused + c.badChecksum);
    EXPECT_TRUE(waitFor([&] {
        w->repaint();
        return w->RefusedFramesText() == expected;
    })) << w->RefusedFramesText();
    const int lines = w->ClientRect().height() / w->LineHeight();
    EXPECT_EQ(lines, STATUS_getCount() + 2) << "the header, the stations and the count";
}

} // namespace
