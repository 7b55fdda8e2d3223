// The microHAM links against a fake keyer (fake_line_device.py) on the far end of a socat
// pseudo-terminal pair, opened and closed by the port start-up as the program does it.
// Every command the keyer receives is compared with the protocol's tables.
#include "fake_device.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "log/operators.h"
#include "ports/com_port_error_dlg.h"
#include "control/transmit/radio_free_access.h"
#include "control/so2r/microham_link.h"
#include "control/so2r/so2r_lines.h"
#include "radio/radio_manager.h"

using namespace qxtest;

namespace {

const char* kMk2rLine = "15 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000";
const char* kMicroKeyerLine = "16 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000";


struct MicrohamLink : FakeDeviceTest {
    void SetUp() override { setUpPort(kMk2rLine); }
    void TearDown() override
    {
        OPERATOR_clear();
        FakeDeviceTest::TearDown();
    }
    void set(const char* section, const char* key, const char* value)
    {
        QxApp().WriteSettingStringByName(section, key, value);
    }
    void start(std::vector<std::string> options = {})
    {
        std::vector<std::string> arguments{"microham", pty.b, record, control};
        arguments.insert(arguments.end(), options.begin(), options.end());
        startDevice("fake_line_device.py", arguments);
    }
    void expectInitError(const std::vector<std::string>& options);
    std::string mask(int bits)
    {
        std::string text;
        for (int i = 0; i < 16; ++i)
            text += (bits >> i) & 1 ? '1' : '0';
        return text;
    }
};

} // namespace

TEST_F(MicrohamLink, Mk2rOpensWithTheHandshakeAndSetsOutputsTransmitRadioAndAudio)
{
    // Radio 1's outputs on every band: mask 5; radio 2 has none.
    for (const char* band : BAND_NAMES)
        set("EZMaster", ("Acc@" + std::string(band)).c_str(), "5 0");
    start({"--model", "2R", "--firmware", "0123"});
    open();
    const int band1 = RADIO_getBand(0), band2 = RADIO_getBand(1);
    ASSERT_GE(band1, 0);
    ASSERT_GE(band2, 0);
    EXPECT_EQ(MICROHAM_isOpen(), 1);
    EXPECT_EQ(MICROHAM_getInitState(), MICROHAM_INIT_DONE);
    EXPECT_EQ(MICROHAM_getDeviceType(), MICROHAM_MODEL_MK2R);
    EXPECT_EQ(MICROHAM_getFirmwareVersion(), "123") << "one leading 0 dropped";
    EXPECT_EQ(FRAME_getStatusText(4), "micro KEYER 2R v123 detected");
    // The handshake, radio 2's then radio 1's outputs (the first are always sent), radio 1
    // to transmit (confirmed by the keyer) and the receive audio on it.
    const Lines want = {"V", "C", "I1", "AM2" + mask(0), "AM1" + mask(5), "FT1", "FR1"};
    EXPECT_EQ(take(want.size()), want);
    EXPECT_EQ(quiet(), Lines{});

    // Outputs go only when a mask changes.
    MICROHAM_setBandOutputs(0, band1);
    MICROHAM_setBandOutputs(0, BAND_COUNT);
    MICROHAM_setBandOutputs(0, -1);
    MICROHAM_setBandOutputs(2, band1);
    MICROHAM_setBandOutputs(1, band1); // radio 2's mask there is 0, as last sent
    EXPECT_EQ(quiet(), Lines{});
    // Read at open: a new mask for radio 2 on another band.
    const int other = band2 == 5 ? 6 : 5;
    set("EZMaster", ("Acc@" + std::string(BAND_NAMES[other])).c_str(), "0 65535");
    close();
    seen = all().size();
    open();
    take(7);
    MICROHAM_setBandOutputs(1, other);
    EXPECT_EQ(take(1), Lines{"AM2" + mask(0xFFFF)});

    // Receive audio: focus, latch, stereo and re-apply, radio 1 current.
    struct Step {
        int what, value;
        const char* sent; // nullptr: nothing
    };
    const Step steps[] = {
        {1, 1, "FR1"}, {1, 2, "FR2"}, {1, 3, "FRS"}, {1, 4, "FRS"}, {1, 9, nullptr},
        {2, 1, nullptr},
        {4, -1, nullptr}, // focus 9 is remembered: nothing to re-apply
        {1, 2, "FR2"},  {4, -1, "FR2"},
        // Once split was used, re-apply follows it whatever the focus.
        {3, 0, "FR1"},  {1, 2, "FR2"},  {4, -1, "FR1"}, {3, 1, "FRS"}, {4, -1, "FRS"},
    };
    for (const Step& s : steps) {
        MICROHAM_setRx(s.what, s.value);
        EXPECT_EQ(take(s.sent ? 1 : 0, s.sent ? 3000 : 100), s.sent ? Lines{s.sent} : Lines{})
            << s.what << " " << s.value;
    }
}

TEST_F(MicrohamLink, Mk2rTransmissionFootswitchesAndTransmitRadio)
{
    start();
    open();
    take(7);
    ASSERT_EQ(MICROHAM_getTxRadio(), 0);
    collect();
    scripts.clear();
    refreshes = 0;

    // PTT on radio 2, split across writes.
    tell("parts P0|1\\r");
    ASSERT_TRUE(waitFor([] { return MICROHAM_isTransmitting() == 1; }));
    EXPECT_EQ(MICROHAM_getTxRadio(), 1);
    EXPECT_TRUE(waitFor([&] {
        collect();
        return refreshes == 1;
    }));
    // The radio-free test asks the MK2R: radio 2 is busy, radio 1 free, both not.
    EXPECT_EQ(TOOLS_isRadioFree(1), 0);
    EXPECT_EQ(TOOLS_isRadioFree(0), 1);
    EXPECT_EQ(TOOLS_isRadioFree(-1), 0);
    // A switch during transmission is neither sent nor remembered.
    EXPECT_EQ(MICROHAM_setTxRadio(0, 1), 1);
    EXPECT_EQ(quiet(), Lines{});
    tell("send P10");
    ASSERT_TRUE(waitFor([] { return MICROHAM_getTxRadio() == 0; }));
    tell("send P00");
    ASSERT_TRUE(waitFor([] { return MICROHAM_isTransmitting() == 0; }));
    EXPECT_EQ(MICROHAM_getTxRadio(), 0) << "the end of transmission keeps the radio";
    EXPECT_EQ(TOOLS_isRadioFree(-1), 1);

    // The switch waits for the keyer's report.
    EXPECT_EQ(MICROHAM_setTxRadio(1, 0), 1);
    EXPECT_EQ(MICROHAM_getTxRadio(), 1);
    EXPECT_EQ(take(1), Lines{"FT2"});
    tell("send FT1");
    ASSERT_TRUE(waitFor([] { return MICROHAM_getTxRadio() == 0; }));

    // Footswitches: the second pressed, the first pressed, both released, one line split.
    tell("send H01");
    EXPECT_EQ(waitScripts(2), (Events{{0, 1}, {1, 1}}));
    tell("send H11");
    EXPECT_EQ(waitScripts(2), (Events{{0, 0}, {1, 0}}));
    tell("parts H|00\\r");
    EXPECT_EQ(waitScripts(4), (Events{{2, 0}, {3, 0}, {2, 1}, {3, 1}}));
    tell("send H00");
    EXPECT_EQ(waitScripts(0), Events{}) << "no change, no event";
    tell("send VS2P"); // not an initialisation line any more
    usleep(100000);
    EXPECT_EQ(MICROHAM_getDeviceType(), MICROHAM_MODEL_MK2R);

    close();
    EXPECT_EQ(MICROHAM_isOpen(), 0);
    EXPECT_EQ(MICROHAM_setTxRadio(1, 1), 0);
    EXPECT_EQ(MICROHAM_send("X\r"), -1);
    MICROHAM_setRx(1, 1);
    EXPECT_EQ(quiet(), Lines{});
}

TEST_F(MicrohamLink, DvkCommandsFollowTheSettingAndTheLoggedInOperator)
{
    start();
    open();
    take(7);
    EXPECT_EQ(MICROHAM_dvkPlay(3), 1);
    EXPECT_EQ(take(1), Lines{"MP3"}) << "nobody logged in: no bank";
    OPERATOR_setLoggedOperator(OPERATOR_addOrUpdate("F5XYZ", "", "", ""));
    EXPECT_EQ(MICROHAM_dvkPlay(2), 1);
    EXPECT_EQ(MICROHAM_dvkRecord(4), 1);
    EXPECT_EQ(MICROHAM_dvkAbort(), 1);
    EXPECT_EQ(MICROHAM_dvkStopRecording(), 1);
    OPERATOR_setLoggedOperator(OPERATOR_addOrUpdate("DL1AB", "", "", ""));
    EXPECT_EQ(MICROHAM_dvkRecord(1), 1);
    EXPECT_EQ(take(7), Lines({"MBF5XYZ", "MP2", "MR4", "MA", "MRS", "MBDL1AB", "MR1"}));
    // Raw text: up to its first zero, or the length given.
    EXPECT_EQ(MICROHAM_send(std::string("AB\r\0X", 5)), 3);
    EXPECT_EQ(MICROHAM_send("CDEF\r", 2), 2);
    EXPECT_EQ(MICROHAM_send("\r"), 1);
    EXPECT_EQ(take(2), Lines({"AB", "CD"}));

    // Without EnableDVK nothing is sent: the voice keyer tries the next device.
    close();
    set("MK2R", "EnableDVK", "0");
    seen = all().size();
    open();
    take(7);
    EXPECT_EQ(MICROHAM_dvkPlay(1), 0);
    EXPECT_EQ(MICROHAM_dvkRecord(1), 0);
    EXPECT_EQ(MICROHAM_dvkAbort(), 0);
    EXPECT_EQ(MICROHAM_dvkStopRecording(), 0);
    EXPECT_EQ(quiet(), Lines{});
}

// A keyer that never completes the handshake: the init error, and the link stays usable.
void MicrohamLink::expectInitError(const std::vector<std::string>& options)
{
    FRAME_setStatusText(4, "");
    start(options);
    open();
    EXPECT_EQ(FRAME_getStatusText(4), "MicroHAM Device Init Error");
    EXPECT_EQ(MICROHAM_getInitState(), MICROHAM_INIT_IDLE);
    EXPECT_EQ(MICROHAM_isOpen(), 1);
    // The transmit-radio switch still goes out (its wait runs out unanswered).
    const Lines want = {"V", "C", "AM2" + mask(0), "AM1" + mask(0), "FT1", "FR1"};
    EXPECT_EQ(take(want.size(), 5000), want);
    EXPECT_EQ(MICROHAM_send("X\r"), 2);
    EXPECT_EQ(take(1), Lines{"X"});
}

TEST_F(MicrohamLink, ASilentKeyerReportsTheInitError) { expectInitError({"--silent"}); }

TEST_F(MicrohamLink, AHandshakeBeforeTheModelIsIgnored) { expectInitError({"--c1-first"}); }

TEST_F(MicrohamLink, MicroKeyerOpensReportsPttAndItsFootswitchInItsOwnOrder)
{
    setUpPort(kMicroKeyerLine);
    start({"--model", "M3", "--firmware", "V1.2"});
    open();
    EXPECT_EQ(MICROHAM_isMicroKeyerOpen(), 1);
    EXPECT_EQ(MICROHAM_isOpen(), 0);
    EXPECT_EQ(MICROKEYER_getInitState(), MICROHAM_INIT_DONE);
    EXPECT_EQ(MICROKEYER_getDeviceType(), MICROKEYER_MODEL_MKIII);
    EXPECT_EQ(MICROKEYER_getFirmwareVersion(), "V1.2") << "only a leading 0 is dropped";
    EXPECT_EQ(FRAME_getStatusText(4), "micro KEYER III vV1.2 detected");
    EXPECT_EQ(take(3), Lines({"V", "C", "I1"}));
    EXPECT_EQ(quiet(), Lines{}) << "no outputs or transmit radio on a one-radio keyer";
    collect();
    scripts.clear();

    tell("send P1");
    ASSERT_TRUE(waitFor([] { return MICROKEYER_isTransmitting() == 1; }));
    tell("send P0");
    ASSERT_TRUE(waitFor([] { return MICROKEYER_isTransmitting() == 0; }));
    tell("send H1");
    EXPECT_EQ(waitScripts(2), (Events{{1, 0}, {0, 0}}));
    tell("send H0");
    EXPECT_EQ(waitScripts(2), (Events{{3, 0}, {2, 0}}));

    OPERATOR_setLoggedOperator(OPERATOR_addOrUpdate("F5XYZ", "", "", ""));
    EXPECT_EQ(MICROKEYER_dvkPlay(1), 1);
    EXPECT_EQ(MICROKEYER_dvkPlay(2), 1);
    EXPECT_EQ(MICROHAM_dvkPlay(2), 0) << "no MK2R";
    EXPECT_EQ(take(3), Lines({"MBF5XYZ", "MP1", "MP2"}));
}

TEST_F(MicrohamLink, APortThatDoesNotOpenShowsTheDialogWithEachChoice)
{
    struct Case {
        const char* portLine;
        const char* message;
        int (*openLink)();
        int (*isOpen)();
    };
    const Case cases[] = {
        {kMk2rLine, "Unable to open COM5 - MK2!", MICROHAM_open, MICROHAM_isOpen},
        {kMicroKeyerLine, "Unable to open COM5 - MKII!", MICROKEYER_open, MICROHAM_isMicroKeyerOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        QxApp().WriteSettingStringByName("Interfaces", "COM5", c.portLine);
        QxApp().WriteSettingStringByName("SerialDevices", "COM5", dir.file("missing").c_str());
        std::vector<std::string> shown;
        std::vector<int> answers = {CComPortErrorDlg::RESULT_RETRY, CComPortErrorDlg::RESULT_DISABLE_SESSION};
        auto previous = CComPortErrorDlg::SetHandler([&](const CComPortErrorDlg& d) {
            shown.push_back(d.FormatMessage());
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
        EXPECT_EQ(c.openLink(), 0);
        EXPECT_EQ(shown, std::vector<std::string>(2, c.message)) << "retried once";
        EXPECT_EQ(c.isOpen(), 0);

        // Disabled for good: the port's line is reset and the open ends.
        answers = {CComPortErrorDlg::RESULT_DISABLE_PERMANENTLY};
        EXPECT_EQ(c.openLink(), 1);
        CComPortErrorDlg::SetHandler(previous);
        std::string line;
        QxApp().GetSettingStringByName("Interfaces", "COM5", "", line);
        EXPECT_EQ(line.rfind("-1 ", 0), 0u) << line;
    }
    MICROHAM_close();
    MICROKEYER_close();
}

TEST_F(MicrohamLink, TheRouterCheckOnlySaysItIsNotAvailable)
{
    FRAME_setStatusText(4, "");
    platform::takePostedMessages();
    MICROHAM_checkRouter();
    EXPECT_EQ(FRAME_getStatusText(4), "") << "not asked for";
    set("MK2R", "CheckMicrohamRouter", "1");
    set("MK2R", "StartMicrohamRouter", "1");
    set("MK2R", "MicrohamRouterPath", "/bin/true");
    MICROHAM_checkRouter();
    EXPECT_EQ(FRAME_getStatusText(4), "The microHAM router check is not available on this system");
    EXPECT_EQ(platform::takePostedMessages().size(), 1u) << "one status text, nothing else";
}
