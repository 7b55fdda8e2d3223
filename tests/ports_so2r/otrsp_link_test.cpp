// The OTRSP link against a fake switching box (fake_line_device.py) on the far end of a
// socat pseudo-terminal pair, opened and closed by the port start-up as the program does
// it. Every command the box receives is compared with the protocol's tables.
#include "fake_device.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "ports/com_port_error_dlg.h"
#include "control/transmit/radio_free_access.h"
#include "control/so2r/otrsp_link.h"
#include "radio/radio_manager.h"

#include <algorithm>
#include <chrono>

using namespace qxtest;

namespace {

const char* kOtrspLine = "17 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000";
const char* kAllSupported = "NAME,FW,ERX,ETX,ECR0,ECR1,ECR2,ECR3,ECR4,ECR5,ECR6,ECR7,ECR8,ECR9";

// What a box that supports everything receives at open: 14 queries, 12 enabling commands,
// 4 outputs, the transmit radio and the receive audio.
constexpr size_t kOpenLines = 32;

// Lines that end with a run of "?TX" polls (then `after`): the polls' count, -1 when the
// lines are not of that shape.
int pollsBefore(const Lines& lines, size_t from, const Lines& after)
{
    if (lines.size() < from + after.size() || !std::equal(after.begin(), after.end(), lines.end() - long(after.size())))
        return -1;
    int polls = 0;
    for (size_t i = from; i < lines.size() - after.size(); ++i) {
        if (lines[i] != "?TX")
            return -1;
        ++polls;
    }
    return polls;
}

Lines queries()
{
    Lines q = {"?NAME", "?FW", "?ERX", "?ETX"};
    for (int k = 0; k < 10; ++k)
        q.push_back("?ECR" + std::to_string(k));
    return q;
}

Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct OtrspLink : FakeDeviceTest {
    void SetUp() override { setUpPort(kOtrspLine); }
    void set(const char* key, const char* value) { QxApp().WriteSettingStringByName("OTRSP", key, value); }
    void start(std::vector<std::string> options = {})
    {
        std::vector<std::string> arguments{"otrsp", pty.b, record, control};
        arguments.insert(arguments.end(), options.begin(), options.end());
        startDevice("fake_line_device.py", arguments);
    }
    // Radio 2's then radio 1's auxiliary outputs with no matrix set.
    Lines noOutputs() { return {"AUX20", "AUX40", "AUX10", "AUX30"}; }
};

} // namespace

TEST_F(OtrspLink, ABoxThatSupportsEverythingIsAskedEnabledAndSetUp)
{
    set("InitString", "AB;CD");
    start({"--supports", kAllSupported});
    open();
    ASSERT_EQ(OTRSP_getQueryState(), OTRSP_QUERY_DONE);
    EXPECT_EQ(OTRSP_getDeviceName(), "Fake SO2R Box");
    EXPECT_EQ(OTRSP_getFirmwareVersion(), "1.5");
    EXPECT_EQ(FRAME_getStatusText(4), "OTRSP Compatible Device Detected: Fake SO2R Box");
    EXPECT_EQ(OTRSP_supportsRxEvents(), 1);
    EXPECT_EQ(OTRSP_supportsTxEvents(), 1);
    EXPECT_EQ(OTRSP_hasPttEvents(), 1);
    Lines enable = {"ERX1", "ETX1"};
    for (int k = 0; k < 10; ++k)
        enable.push_back("ECR" + std::to_string(k) + "1");
    // Then the init string's pieces, the outputs, radio 1 to transmit (the box reports it:
    // no poll) and the receive audio on it.
    const Lines want = queries() + enable + Lines{"AB", "CD"} + noOutputs() + Lines{"TX1", "RX1"};
    EXPECT_EQ(take(want.size()), want);
    EXPECT_EQ(quiet(), Lines{});

    // A switch waits for the box's "$TX" report.
    OTRSP_setTxRadio(1, 0);
    EXPECT_EQ(OTRSP_getTxRadio(), 1);
    EXPECT_EQ(take(1), Lines{"TX2"});
    // Receive audio, radio 1 current.
    struct Step {
        int what, value;
        const char* sent;
    };
    const Step steps[] = {{1, 1, "RX1"}, {1, 2, "RX2"},  {1, 3, "RX1S"}, {1, 4, "RX1R"},  {2, 1, nullptr},
                          {4, -1, "RX1R"}, {3, 0, "RX1"}, {1, 2, "RX2"},   {4, -1, "RX1"}, {3, 1, "RX1S"}};
    for (const Step& s : steps) {
        OTRSP_setRx(s.what, s.value);
        EXPECT_EQ(take(s.sent ? 1 : 0, s.sent ? 3000 : 100), s.sent ? Lines{s.sent} : Lines{})
            << s.what << " " << s.value;
    }
}

TEST_F(OtrspLink, ABoxThatEchoesEveryQueryHasNoFeaturesAndIsPolledForItsTransmitRadio)
{
    set("InitString", "XY");
    start({"--supports", ""});
    open();
    EXPECT_EQ(OTRSP_getQueryState(), OTRSP_QUERY_DONE);
    EXPECT_EQ(OTRSP_getDeviceName(), "");
    EXPECT_EQ(OTRSP_getFirmwareVersion(), "");
    EXPECT_EQ(OTRSP_supportsRxEvents() + OTRSP_supportsTxEvents() + OTRSP_hasPttEvents(), 0);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(OTRSP_supportsContact(k), 0) << k;
    // No enabling command; the transmit radio confirmed by "?TX" polls.
    const Lines want = queries() + Lines{"XY"} + noOutputs() + Lines{"TX1"};
    Lines got = take(want.size() + 2);
    got = got + quiet();
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(Lines(got.begin(), got.begin() + long(want.size())), want);
    EXPECT_GE(pollsBefore(got, want.size(), {"RX1"}), 1);
    // A switch polls until the box answers (its second poll at the earliest).
    const int radio = 1 - OTRSP_getTxRadio();
    OTRSP_setTxRadio(radio, 0);
    EXPECT_EQ(OTRSP_getTxRadio(), radio);
    got = take(3);
    got = got + quiet();
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0], radio ? "TX2" : "TX1");
    EXPECT_GE(pollsBefore(got, 1, {}), 2);
    // Without PTT events the radio-free test asks the port layer.
    EXPECT_EQ(TOOLS_isRadioFree(-1), 1);
}

TEST_F(OtrspLink, ASilentBoxStallsTheChainAndReportsTheInitError)
{
    start({"--silent"});
    const auto begin = std::chrono::steady_clock::now();
    open();
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1500));
    EXPECT_EQ(FRAME_getStatusText(4), "OTRSP Device Init Error");
    EXPECT_EQ(OTRSP_getQueryState(), OTRSP_QUERY_IDLE);
    // The rest of the chain is not sent.
    const Lines want = {"?NAME", "AUX20", "AUX40", "AUX10", "AUX30", "TX1"};
    Lines got = take(want.size() + 2);
    got = got + quiet();
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(Lines(got.begin(), got.begin() + long(want.size())), want);
    EXPECT_GE(pollsBefore(got, want.size(), {"RX1"}), 1);
    // Unanswered, a switch polls 50 times.
    const int radio = 1 - OTRSP_getTxRadio();
    OTRSP_setTxRadio(radio, 0);
    got = take(51);
    EXPECT_EQ(got[0], radio ? "TX2" : "TX1");
    EXPECT_EQ(pollsBefore(got, 1, {}), 50);
    EXPECT_EQ(quiet(), Lines{});
}

TEST_F(OtrspLink, ContactEventsBecomeTransmitStateAndScripts)
{
    start({"--supports", kAllSupported});
    open();
    take(kOpenLines);
    // The box's "$TX1" after the switch at open refreshes once.
    EXPECT_TRUE(waitFor([&] {
        collect();
        return refreshes == 1;
    }));
    scripts.clear();
    refreshes = 0;

    // Contact 0 is PTT (UsePttEvents defaults to on): no script.
    tell("send $CR01");
    ASSERT_TRUE(waitFor([] { return OTRSP_isTransmitting() == 1; }));
    EXPECT_EQ(TOOLS_isRadioFree(0), 0) << "transmitting on radio 1";
    EXPECT_EQ(TOOLS_isRadioFree(1), 1);
    EXPECT_EQ(TOOLS_isRadioFree(-1), 0);
    OTRSP_setTxRadio(1, 0); // not during transmission
    EXPECT_EQ(quiet(), Lines{});
    tell("send $CR00");
    ASSERT_TRUE(waitFor([] { return OTRSP_isTransmitting() == 0; }));
    EXPECT_EQ(waitScripts(0), Events{});
    EXPECT_TRUE(waitFor([&] {
        collect();
        return refreshes == 2;
    }));

    tell("send $CR31");
    EXPECT_EQ(waitScripts(4), (Events{{4, 3}, {5, 3}, {8, 769}, {9, 769}}));
    tell("parts $CR|37\\r");
    EXPECT_EQ(waitScripts(2), (Events{{8, 775}, {9, 775}}));
    tell("send $CR37");
    tell("send $CRX1");
    tell("send $CR5");
    EXPECT_EQ(waitScripts(0), Events{}) << "no change, a non-digit contact, an empty value";
    tell("send $CR30");
    EXPECT_EQ(waitScripts(4), (Events{{6, 3}, {7, 3}, {8, 768}, {9, 768}}));
    tell("send $CR9300"); // the low 8 bits: 44
    EXPECT_EQ(waitScripts(2), (Events{{8, 9 * 256 + 44}, {9, 9 * 256 + 44}}));

    // "$TX" and "TX" report the transmit radio, "$RX" only refreshes.
    refreshes = 0;
    tell("send $TX2");
    ASSERT_TRUE(waitFor([] { return OTRSP_getTxRadio() == 1; }));
    tell("send TX1");
    ASSERT_TRUE(waitFor([] { return OTRSP_getTxRadio() == 0; }));
    tell("send $RX1");
    EXPECT_TRUE(waitFor([&] {
        collect();
        return refreshes == 3;
    }));

    // Without PTT events contact 0 runs the contact scripts.
    close();
    set("UsePttEvents", "0");
    seen = all().size();
    open();
    take(kOpenLines);
    collect();
    scripts.clear();
    tell("send $CR01");
    EXPECT_EQ(waitScripts(2), (Events{{4, 0}, {5, 0}}));
    EXPECT_EQ(OTRSP_isTransmitting(), 0);
    tell("send $CR02");
    EXPECT_EQ(waitScripts(0), Events{}) << "value 2: no event for contact 0";
    EXPECT_EQ(TOOLS_isRadioFree(-1), 1);
}

TEST_F(OtrspLink, AuxiliaryOutputsFollowTheBandOfEachRadio)
{
    // Mask 0x4321 on every band for both radios: groups 1, 2, 3, 4 from the lowest bits.
    for (const char* band : BAND_NAMES)
        QxApp().WriteSettingStringByName("EZMaster", ("OTRSP Aux@" + std::string(band)).c_str(), "17185 17185");
    start({"--supports", kAllSupported});
    open();
    Lines got = take(kOpenLines);
    ASSERT_EQ(got.size(), kOpenLines);
    EXPECT_EQ(Lines(got.begin() + 26, got.begin() + 30), Lines({"AUX22", "AUX44", "AUX11", "AUX33"}));
    const int band1 = RADIO_getBand(0), band2 = RADIO_getBand(1);
    OTRSP_setBandOutputs(0, band1); // the band last sent: nothing
    OTRSP_setBandOutputs(0, band1 == 5 ? 6 : 5);
    OTRSP_setBandOutputs(0, band1 == 5 ? 6 : 5);
    OTRSP_setBandOutputs(1, band2 == 5 ? 6 : 5);
    OTRSP_setBandOutputs(2, 7);
    OTRSP_setBandOutputs(0, BAND_COUNT);
    OTRSP_setBandOutputs(0, -1);
    EXPECT_EQ(take(4), Lines({"AUX11", "AUX33", "AUX22", "AUX44"}));
    EXPECT_EQ(quiet(), Lines{});
}

TEST_F(OtrspLink, SendDelayWritesOneCharacterAtATime)
{
    // The port's hex trace has a line for each write the program made: how the box's reads
    // grouped the bytes (a box woken late on a loaded machine takes two at once) does not count.
    QxApp().WriteSettingStringByName("Debug", "COM5", "Hex");
    set("SendDelay", "5");
    start({"--supports", kAllSupported});
    open();
    take(kOpenLines);
    const std::string trace = QxSettings().GetCfgPath() + "COM5_debug.txt";
    auto writes = [&] {
        Lines out;
        for (const std::string& line : all(trace))
            if (const size_t at = line.find(": -> "); at != std::string::npos)
                out.push_back(line.substr(at + 5));
        return out;
    };
    const size_t before = writes().size();
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(OTRSP_send("RX1S\r"), 5);
    // A pause after each character.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(25));
    EXPECT_EQ(take(1), Lines{"RX1S"});
    const Lines written = writes();
    const size_t from = std::min(before, written.size()), to = std::min(before + 5, written.size());
    EXPECT_EQ(Lines(written.begin() + long(from), written.begin() + long(to)), Lines({"52", "58", "31", "53", "0d"}));
}

TEST_F(OtrspLink, DontCheckTxSwitchingTakesTheSwitchAsDone)
{
    set("DontCheckTxSwitching", "1");
    start({"--supports", "NAME,FW"});
    open();
    take(20); // queries, outputs, the switch and the audio
    tell("autoreport 0");
    OTRSP_setTxRadio(1, 0);
    EXPECT_EQ(OTRSP_getTxRadio(), 1);
    EXPECT_EQ(take(1), Lines{"TX2"});
    EXPECT_EQ(quiet(), Lines{}) << "no poll";
}

TEST_F(OtrspLink, APortThatDoesNotOpenShowsTheDialogWithEachChoice)
{
    QxApp().WriteSettingStringByName("SerialDevices", "COM5", dir.file("missing").c_str());
    std::vector<std::string> shown;
    std::vector<int> answers = {CComPortErrorDlg::RESULT_RETRY, CComPortErrorDlg::RESULT_DISABLE_SESSION,
                                CComPortErrorDlg::RESULT_DISABLE_PERMANENTLY};
    auto previous = CComPortErrorDlg::SetHandler([&](const CComPortErrorDlg& d) {
        shown.push_back(d.FormatMessage());
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    EXPECT_EQ(OTRSP_open(), 0);
    EXPECT_EQ(shown, std::vector<std::string>(2, "Unable to open COM5 - OTRSP!"));
    EXPECT_EQ(OTRSP_isOpen(), 0);
    EXPECT_EQ(OTRSP_send("TX1\r"), -1);
    EXPECT_EQ(OTRSP_open(), 1);
    CComPortErrorDlg::SetHandler(previous);
    std::string line;
    QxApp().GetSettingStringByName("Interfaces", "COM5", "", line);
    EXPECT_EQ(line.rfind("-1 ", 0), 0u) << line;
    OTRSP_close();
}
