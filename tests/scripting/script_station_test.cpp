// The station's script objects on a real CQ WW log: qxKeyer's speed and stored messages,
// qxContest, qxOp, qxGab and qxStatus with a second LAN station on the loopback broadcast,
// the SO2R device objects without a device, and the radio objects over the radio manager
// with a CAT port on a pseudo-terminal.
#include "keying/cw/morse_engine.h"
#include "keying/cw_message_store.h"
#include "log/entry/entry_keys.h"
#include "station/operator_state.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "network/ether_network.h"
#include "network/gab_store.h"
#include "network/lan_frame.h"
#include "network/network_test_support.h"
#include "network/network_transport.h"
#include "network/protocol_messages.h"
#include "network/status_list.h"
#include "platform/post_queue.h"
#include "script_fixture.h"

#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using scripttest::ScriptTest;

// Adds only eval() to the script fixture; log, Lua state and recorded message boxes come from
// ScriptTest. Tests needing a LAN set it up themselves.
class ScriptStationTest : public ScriptTest {
protected:
    // Runs the text as the right side of an assignment to the Lua global r and reads r back as
    // text, so numbers, booleans and nil compare as "12", "true" and "nil". A failing call returns
    // its error text instead, which then shows up in the failed comparison.
    std::string eval(const std::string& text)
    {
        lua("r = nil");
        const std::string error = lua("r = " + text);
        return error.empty() ? globalText("r") : error;
    }
};

TEST_F(ScriptStationTest, KeyerSpeedAndStoredMessagesWithTheirErrors)
{
    // The rows pin the limits and the rounding: 8 is raised to 12, 75 is lowered to 60, and 28.9
    // loses its fraction to give 28.
    struct {
        const char* set;
        int wpm;
    } speeds[] = {{"8", 12}, {"75", 60}, {"28.9", 28}, {"12", 12}};
    for (const auto& s : speeds) {
        EXPECT_EQ(lua(std::string("qxKeyer:SetCwSpeed(") + s.set + ")"), "") << s.set;
        EXPECT_EQ(MORSE_getSpeed(), s.wpm) << s.set;
        // The lower-case spelling is deliberate: method names are found regardless of case, unlike
        // the key names checked below.
        EXPECT_EQ(eval("qxKeyer:getcwspeed()"), std::to_string(s.wpm));
    }

    // F2 is index 1 in the message store, and a third argument of 1 selects the SP bank. The text
    // is stored in capitals.
    EXPECT_EQ(lua("qxKeyer:SetMessage('F2', 'tu 5nn', 1)"), "");
    EXPECT_EQ(MORSEMSG_getText(1, MORSEMSG_SET_SP), "TU 5NN");
    EXPECT_NE(qxtest::readFile(path()).find("TU 5NN"), std::string::npos) << "the header was saved";
    // With no third argument the message goes to the RUN bank; INSERT is index 7.
    EXPECT_EQ(lua("qxKeyer:SetMessage('INSERT', 'x')"), "");
    EXPECT_EQ(MORSEMSG_getText(7, MORSEMSG_SET_RUN), "X");

    // Key names are case-sensitive, so 'f2' is refused where 'F2' was accepted, and bank 2 is out
    // of range. Play and Stop answer a wrong argument with their own "Unable to" text rather than
    // the argument-count message.
    const struct {
        const char* call;
        const char* error;
    } errors[] = {
        {"qxKeyer:SetMessage('f2', 'x')", "[qxKeyer:SetMessage] Unknown function key"},
        {"qxKeyer:SetMessage('F2', 'x', 2)", "[qxKeyer:SetMessage] Unknown message bank"},
        {"qxKeyer:SetMessage('F2')", "[qxKeyer:SetMessage] Bad number of arguments"},
        {"qxKeyer:Play('')", "[qxKeyer:Play] Unable to play"},
        {"qxKeyer:Play()", "[qxKeyer:Play] Unable to play"},
        {"qxKeyer:Stop(1)", "[qxKeyer:Stop] Unable to stop"},
        {"qxKeyer:GetCwSpeed(1)", "[qxKeyer:GetCwSpeed] No argument required"},
        {"qxKeyer:SetCwSpeed()", "[qxKeyer:SetCwSpeed] Bad number of arguments"},
        {"qxKeyer:GrabHighlightedCallsign(0, 1)", "[qxKeyer:GrabHighlightedCallsign] No argument required"},
        {"qxKeyer:Load()", "[qxKeyer:Load] Bad number of arguments"},
    };
    for (const auto& e : errors)
        EXPECT_EQ(lua(e.call), e.error) << e.call;
    // An additional message out of range, or empty, sends nothing and raises nothing.
    for (const char* call : {"qxKeyer:PlayAdditionalMsg(13)", "qxKeyer:PlayAdditionalMsg(0)",
                             "qxKeyer:PlayAdditionalMsg(3)", "qxKeyer:Play('cq', 5)", "qxKeyer:Stop()"})
        EXPECT_EQ(lua(call), "") << call;
}

TEST_F(ScriptStationTest, KeyerLoadsAMessageFileFromTheOperatorFolder)
{
    // A bare name is looked for in the current operator's folder.
    std::string folder = OPERATOR_getCurrentOpPath();
    if (folder.back() != '/')
        folder += '/';
    // The folder has to exist before the file is written into it; an existing one is no error.
    std::filesystem::create_directories(folder);
    // The F1 line under [RUN] should land at index 0 of the RUN bank, which is read back below
    // along with its copy in the log file.
    qxtest::writeFile(folder + "run.smsg", "#\n[RUN]\nF1 CQ FROM SCRIPT\n");
    EXPECT_EQ(eval("qxKeyer:Load('run.smsg')"), "true");
    EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_RUN), "CQ FROM SCRIPT");
    EXPECT_NE(qxtest::readFile(path()).find("CQ FROM SCRIPT"), std::string::npos);
    // Emptied so that a box found afterwards can only come from the missing file. That failure
    // reaches the script as false, not as a raised error.
    boxes.boxes.clear();
    EXPECT_EQ(eval("qxKeyer:Load('missing.smsg')"), "false");
    EXPECT_FALSE(boxes.boxes.empty()) << "the file error is shown";
}

TEST_F(ScriptStationTest, ContestOperatorAndDevicesAnswerWithoutDevices)
{
    EXPECT_EQ(eval("qxContest:GetContestId()"), std::to_string(LOG_getContestId()));
    EXPECT_EQ(eval("qxContest:getmycallsign()"), LOG_getMyCallsign());
    EXPECT_EQ(eval("qxContest:IsExchangeRequired()"), "true");
    EXPECT_EQ(eval("qxContest:IsSelfSpotPermitted()"), "false") << "no radio under CAT";
    EXPECT_EQ(eval("qxOp:GetCallsign()"), "");
    EXPECT_EQ(eval("qxOp:getnick()"), "");
    EXPECT_EQ(eval("qxOp:getpath()"), OPERATOR_getCurrentOpPath());
    EXPECT_EQ(eval("qxMicroham:GetDeviceId()"), "0");
    EXPECT_EQ(eval("qxMicroham:GetFirmwareVersion()"), "");
    EXPECT_EQ(eval("qxOtrsp:GetDeviceName()"), "");
    // Well-formed sends with no device or network behind them do nothing and raise nothing.
    for (const char* call : {"qxMicroham:Send('FT1\\r')", "qxOtrsp:send('TX1')", "qxPacket:SendSelfSpot()"})
        EXPECT_EQ(lua(call), "") << call;
    // Arguments are checked even with no device present: an empty string for qxMicroham:Send is an
    // error, while the valid text above passed quietly. For qxGab:Send the third argument 'yes' is
    // refused, where the LAN test passes true.
    const struct {
        const char* call;
        const char* error;
    } errors[] = {
        {"qxContest:GetMyCallsign(1)", "[qxContest:GetMyCallsign] No argument required"},
        {"qxOp:GetPath(1)", "[qxOp:GetPath] No argument required"},
        {"qxMicroham:Send('')", "[qxMicroham:Send] Bad argument"},
        {"qxOtrsp:Send()", "[qxOtrsp:Send] Bad number of arguments"},
        {"qxPacket:SendSelfSpot(1)", "[qxPacket:SendSelfSpot] Bad number of arguments"},
        {"qxPacket:Send()", "[qxPacket:Send] Bad number of arguments"},
        {"qxGab:Send('hi', 'S2', 'yes')", "[qxGab:Send] Bad argument"},
        {"qxGab:Send()", "[qxGab:Send] Bad number of arguments"},
        {"qxStatus:GetList(1)", "[qxStatus:GetList] No argument required"},
        {"qxStatus:GetStatus()", "[qxStatus:GetStatus] Bad number of arguments"},
        {"qxStatus:GetFreq()", "[qxStatus:GetFreq] Bad number of arguments"},
    };
    for (const auto& e : errors)
        EXPECT_EQ(lua(e.call), e.error) << e.call;
    // Without the network nobody is listed.
    EXPECT_EQ(eval("qxStatus:GetFreq('20', 'cw')"), "0");
}

TEST_F(ScriptStationTest, StatusAndChatWithASecondStationOnTheLan)
{
    // The port is shared by this station and the simulated far end, so it goes into the ETHERNET
    // setting and the station is named before the ports are opened.
    const int port = qxtest::freeUdpPort();
    ASSERT_NE(port, 0);
    const std::string ethernet = std::string("1 ") + qxtest::kLoopbackBroadcast + " " + std::to_string(port);
    QxApp().WriteSettingStringByName("Interfaces", "ETHERNET", ethernet.c_str());
    qxtest::setStationName("RUN");
    NETWORK_openPorts(path().c_str(), 0);
    ASSERT_NE(NETWORK_getUdpTransport(), nullptr);
    if (!STATUS_isOpen())
        STATUS_init(path());
    qxtest::FarStation far(port);
    far.drain();
    // Two far stations: S2 a multiplier station with the support bit on 20 m CW, S3 a
    // second run station; S3 then falls silent long enough to drop from the script's list.
    far.send("STATUS: \"S3\" \"\" 1 3 0 0 70100 0 0 1 0 \"\"");
    // Each round polls first, then looks for the station, and only then waits up to 100 ms, so a
    // lost frame ends the loop after about a second instead of hanging the test.
    for (int i = 0; i < 10 && NETWORK_poll() >= 0 && !STATUS_findStation("S3"); ++i)
        qxtest::waitReadable(NETWORK_getUdpTransport()->GetSocket(), 100);
    ASSERT_NE(STATUS_findStation("S3"), nullptr);
    // The timer handler is called directly to age S3 without real waiting. S2 is announced only
    // afterwards, so it is still fresh when the list is read.
    for (int step = 0; step < 62; ++step)
        STATUS_onTimer();
    // Frequencies travel in tenths of a kHz: 140250 is read back as 14025 and the pass frequency
    // 140300 as 14030.
    far.send("STATUS: \"S2\" \"\" 6 5 0 0 140250 0 0 1 140300 \"DL1AB\"");
    for (int i = 0; i < 10 && NETWORK_poll() >= 0 && !STATUS_findStation("S2"); ++i)
        qxtest::waitReadable(NETWORK_getUdpTransport()->GetSocket(), 100);
    ASSERT_NE(STATUS_findStation("S2"), nullptr);

    std::string listed;
    // pairs() promises no order, so names are joined with commas and searched for one by one. The
    // comma keeps "S2," from matching a longer name that merely starts with S2.
    ASSERT_EQ(lua("r = '' for i, name in pairs(qxStatus:GetList()) do r = r .. name .. ',' end"), "");
    listed = globalText("r");
    EXPECT_NE(listed.find("S2,"), std::string::npos) << listed;
    EXPECT_NE(listed.find("RUN,"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("S3"), std::string::npos) << "timed out: " << listed;
    EXPECT_EQ(eval("qxStatus:GetMyStation()"), "RUN");
    EXPECT_EQ(eval("qxStatus:GetStatus('s2')"), "nil") << "names match exactly";
    EXPECT_EQ(eval("qxStatus:GetStatus('S2').type"), "M+");
    // S3 has left the list, but its record is kept and can still be asked for by name.
    EXPECT_EQ(eval("qxStatus:GetStatus('S3').type"), "R2");
    EXPECT_EQ(eval("qxStatus:GetStatus('S2').band"), "20");
    EXPECT_EQ(eval("qxStatus:GetStatus('S2').mode"), "CW");
    EXPECT_EQ(eval("qxStatus:GetStatus('S2').radio1Freq"), "14025");
    EXPECT_EQ(eval("qxStatus:GetStatus('S2').radio2IsManual"), "true");
    EXPECT_EQ(eval("qxStatus:GetStatus('S2').passFreq"), "14030");
    EXPECT_EQ(eval("qxStatus:GetStatus('S2').operator"), "DL1AB");
    // Band 5 and mode 0 are the store's numbers for '20' and 'cw'; dividing by 10 turns its tenths
    // into the kHz the script sees.
    EXPECT_EQ(eval("qxStatus:getfreq('20', 'cw')"), std::to_string(STATUS_getStationFreqOnBandMode(5, 0) / 10));

    // Chat: to everybody with a local copy; to one station without one.
    far.drain();
    // Taken before both sends, so the difference counts local copies: the first message adds one,
    // the second suppresses its own with true.
    const int before = GAB_getLastIndex();
    EXPECT_EQ(lua("qxGab:Send('hello all')"), "");
    EXPECT_EQ(lua("qxGab:Send('just you', 'S2', true)"), "");
    std::vector<std::string> heard;
    // Reads until a wait passes with no frame, keeping only those that begin with GAB:, since
    // other traffic may arrive in between.
    for (std::string f = far.receive(500); !f.empty(); f = far.receive(300))
        if (qxtest::textOf(f).rfind("GAB:", 0) == 0)
            heard.push_back(qxtest::textOf(f));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NE(heard[0].find("hello all"), std::string::npos) << heard[0];
    EXPECT_NE(heard[1].find("S2"), std::string::npos) << heard[1];
    EXPECT_EQ(GAB_getLastIndex(), before + 1) << "only the first line is shown here";

    // Cluster lines go to the cluster and to the station that holds it; a self-spot in a
    // contest that forbids it is stopped with the alert and goes nowhere.
    far.drain();
    // Clears messages already posted, so an alert found below belongs to the self-spot.
    platform::takePostedMessages();
    EXPECT_EQ(lua("qxPacket:Send('DX 14025 DL1ABC')"), "");
    // Spotting the log's own callsign makes this a self-spot. The call still returns without a
    // script error; the refusal shows only in the posted alert and the absent packet.
    EXPECT_EQ(lua(std::string("qxPacket:send('DX 14025 ") + LOG_getMyCallsign() + "')"), "");
    std::vector<std::string> packets;
    for (std::string f = far.receive(500); !f.empty(); f = far.receive(300))
        if (qxtest::textOf(f).rfind("SENDPKT:", 0) == 0)
            packets.push_back(qxtest::textOf(f));
    // One packet means the self-spot was held back. The check on its text also shows that a
    // carriage return is added to the line.
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_NE(packets[0].find("DX 14025 DL1ABC\r"), std::string::npos) << packets[0];
    bool alert = false;
    for (const auto& m : platform::takePostedMessages())
        alert |= m.message == WM_APP_SELFSPOT_ALERT;
    EXPECT_TRUE(alert);
    NETWORK_closePorts(0);
}

} // namespace
