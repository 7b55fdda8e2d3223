// The transmit and keying lines: LPT1's register bytes for every function, the band data of
// both code sets, the serial role lists built from the port table, and what happens when
// the parallel port cannot be opened or stops taking writes.
#include "transmit_fixture.h"

#include "radio/radio_manager.h"

#include <chrono>
#include <functional>

using namespace qxtest;

namespace {

struct LptCase {
    const char* name;
    const char* record;
    int pttDisabled;
    std::function<void()> act;
    std::vector<std::string> writes;
};

} // namespace

// Each LPT1 function writes its bits and nothing else; a disabled function writes nothing.
TEST_F(TransmitTest, ParallelPortFunctionsWriteTheirRegisterBits)
{
    const LptCase cases[] = {
        {"CW and PTT", "888 0 0 0 0 0 1 0 0 0 0 0 0", 0,
         [] { PORTS_pttOn(0); PORTS_cwKeyDown(); PORTS_cwKeyUp(); PORTS_pttOff(); },
         {"C0D", "C05", "C0D", "C09"}},
        // PttDisabled keeps pin 16 low but the station still counts as transmitting; PTT off
        // clears the bit whatever the flag.
        {"PttDisabled", "888 0 0 0 0 0 1 0 0 0 0 0 0", 1,
         [] {
             PORTS_pttOn(0);
             EXPECT_EQ(PORTS_isTransmitting(), 1);
             PORTS_pttOff();
             EXPECT_EQ(PORTS_isTransmitting(), 0);
         },
         {"C09"}},
        {"no CW and PTT", "888 1 1 1 0 0 0 1 1 0 1 0 0", 0,
         [] { PORTS_pttOn(0); PORTS_cwKeyDown(); PORTS_cwKeyUp(); PORTS_pttOff(); }, {}},
        {"active radio", "888 0 0 0 0 1 0 0 0 0 0 0 0", 0,
         [] { PORTS_setActiveRadio(1); PORTS_setActiveRadio(0); }, {"C0B", "C09"}},
        // Held while transmitting; PTT off applies the current radio (radio 1 here).
        {"active radio frozen", "888 0 0 0 0 1 0 0 0 0 0 0 0", 0,
         [] { PORTS_setActiveRadio(1); PORTS_pttOn(0); PORTS_setActiveRadio(0); PORTS_pttOff(); }, {"C0B", "C09"}},
        {"headphones", "888 0 0 0 0 0 0 0 0 0 1 0 0", 0,
         [] {
             PORTS_setHeadphonesControl(1);
             EXPECT_EQ(PORTS_getHeadphonesControl(), 1);
             PORTS_setHeadphonesControl(0);
         },
         {"D04", "D00"}},
        {"stereo on pin 9", "888 0 0 0 0 0 0 0 1 0 0 0 0", 0,
         [] { PORTS_setStereoRxAudio(1); EXPECT_EQ(PORTS_getStereoRxAudio(), 1); PORTS_setStereoRxAudio(0); },
         {"D80", "D00"}},
        {"stereo on pin 5", "888 0 0 0 0 0 0 0 1 1 0 0 0", 0,
         [] { PORTS_setStereoRxAudio(1); PORTS_setStereoRxAudio(0); }, {"D08", "D00"}},
        {"stereo on no pin", "888 0 0 0 0 0 0 0 1 2 0 0 0", 0,
         [] { PORTS_setStereoRxAudio(1); EXPECT_EQ(PORTS_getStereoRxAudio(), 0); }, {}},
        {"DVK 1-4 and stop", "888 1 1 0 0 0 0 0 0 0 0 0 0", 0,
         [] { PORTS_pulseDvk(0, 0); PORTS_pulseDvk(0, 0); PORTS_pulseDvk(4, 0); PORTS_pulseDvkStop(); },
         {"D02", "D00", "D01", "D00"}},
        {"DVK 5-6", "888 0 0 0 0 0 0 1 0 0 0 0 0", 0,
         [] { PORTS_pulseDvk(5, 0); PORTS_pulseDvk(1, 0); PORTS_pulseDvkStop(); }, {"D40"}},
        // 20 m is code 5 (bits 0 and 6) beside the headphones bit; a repeat, radio 2 and
        // 2KM write nothing; 70 cm is code 12 (bits 6 and 7).
        {"band data Yaesu", "888 0 0 1 0 0 0 0 0 0 1 0 0", 0,
         [] {
             PORTS_setHeadphonesControl(1);
             PORTS_onBandChange(0, 5, 0);
             PORTS_onBandChange(0, 5, 0);
             PORTS_onBandChange(1, 3, 0);
             PORTS_onBandChange(0, 14, 0);
             PORTS_onBandChange(0, 0, 0);
         },
         {"D04", "D45", "DC4"}},
        {"band data 60 m as 50 MHz", "888 0 0 1 0 0 0 0 0 0 0 0 1", 0, [] { PORTS_onBandChange(0, 27, 0); },
         {"DA0"}},
        {"band data VHF+ on radio 2", "888 0 0 1 1 0 0 0 0 0 0 1 0", 0,
         [] { PORTS_onBandChange(0, 12, 0); PORTS_onBandChange(1, 12, 0); PORTS_onBandChange(1, 5, 0); },
         {"D21"}},
    };
    for (const LptCase& c : cases) {
        SCOPED_TRACE(c.name);
        setLpt(c.record);
        QxSettings().WriteSettingBool(SECTION_Interfaces, KEY_Interfaces_PttDisabled, c.pttDisabled);
        start();
        EXPECT_EQ(lpt.take(), (std::vector<std::string>{"D00", "C09"})) << "idle bytes at start";
        EXPECT_EQ(lpt.opened, "/dev/parport0");
        c.act();
        EXPECT_EQ(lpt.take(), c.writes);
        stop();
        lpt.take();
    }
}

TEST_F(TransmitTest, BandDataCodesOfBothSets)
{
    // Band indexes 0..27: 2KM 160 80 40 30 20 17 15 12 10 50 70 144 222 432 902 1296 2320
    // 3400 5700 10G 24G 47G 76G 122G 134G 241G 60.
    const int yaesu[28] = {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, 11, -1, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3};
    const int vhf[28] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -1, -1, -1};
    for (int band = 0; band < 28; ++band) {
        SCOPED_TRACE(band);
        EXPECT_EQ(PORTS_getBandDataCode(0, 0, band), yaesu[band]);
        EXPECT_EQ(PORTS_getBandDataCode(1, 0, band), vhf[band]);
    }
    EXPECT_EQ(PORTS_getBandDataCode(0, 1, 27), 10);
    EXPECT_EQ(PORTS_getBandDataCode(0, 2, 27), 13);
    EXPECT_EQ(PORTS_getBandDataCode(1, 2, 27), -1);
}

// A voice-message pulse raises and drops its pin once, 100 ms apart, on the caller's thread.
TEST_F(TransmitTest, DvkPulseLastsAHundredMilliseconds)
{
    setLpt("888 1 0 0 0 0 0 0 0 0 0 0 0");
    start();
    lpt.take();
    const auto begin = std::chrono::steady_clock::now();
    PORTS_pulseDvk(2, 1);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(100));
    EXPECT_EQ(lpt.take(), (std::vector<std::string>{"D08", "D00"}));
}

// PTT on refreshes the secondary-radio window and waits the PTT ON delay; a new base
// address in use switches PTT off first.
TEST_F(TransmitTest, PttOnWaitsItsDelayAndAnAddressChangeEndsTransmission)
{
    setLpt("888 0 0 0 0 0 1 0 0 0 0 0 0");
    QxSettings().WriteSettingInt(SECTION_Interfaces, KEY_Interfaces_PTTOnDelay, 120);
    start();
    EXPECT_EQ(PORTS_getLptAddress(), 888);
    lpt.take();
    platform::takePostedMessages();
    const auto begin = std::chrono::steady_clock::now();
    PORTS_pttOn(0);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(120));
    const auto posted = platform::takePostedMessages();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().message, platform::WM_APP);
    EXPECT_EQ(posted.back().wParam, 22u);
    PORTS_setLptAddress(0x278);
    EXPECT_EQ(PORTS_isTransmitting(), 0);
    EXPECT_EQ(PORTS_getLptAddress(), 0x278);
    EXPECT_EQ(lpt.take(), (std::vector<std::string>{"C0D", "C09"}));
}

// The roles of each port's RTS and DTR lines, sorted by radio; outside the built lists the
// PTT and role switches touch no line. (The serial layer puts a driven DTR line back to its
// state after every RTS switch: "RTS+ DTR-" below is one RTS switch.)
TEST_F(TransmitTest, RoleListsFollowThePortTable)
{
    PtyPair p2{dir}, p3{dir}, p4{dir}, p5{dir};
    ASSERT_TRUE(p2.ok() && p3.ok() && p4.ok() && p5.ok());
    setRolePort(2, p2.a, LINE_MODE_ALWAYS_ON, LINE_MODE_ACTIVE_RADIO, 0);
    setRolePort(3, p3.a, LINE_MODE_PTT, LINE_MODE_CW, 2);
    setRolePort(4, p4.a, LINE_MODE_HEADPHONES, LINE_MODE_STEREO, 0);
    setRolePort(5, p5.a, LINE_MODE_PTT, LINE_MODE_CW, 0);
    start();
    PORTS_openOtherPorts();
    lines.take();
    using V = std::vector<std::string>;
    const auto rts = [this](int port, const char* sign, const char* dtrState) {
        return V{ev(port, (std::string("RTS") + sign).c_str()), ev(port, (std::string("DTR") + dtrState).c_str())};
    };
    const auto cat = [](std::initializer_list<V> parts) {
        V out;
        for (const V& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    PTT_buildLineLists();
    EXPECT_EQ(lines.take(), cat({rts(2, "+", "-"), {ev(2, "DTR-")}, rts(3, "-", "-"), {ev(3, "DTR-")},
                                 rts(4, "-", "-"), {ev(4, "DTR-")}, rts(5, "-", "-"), {ev(5, "DTR-")}}));

    PORTS_pttOn(1); // radio 2: its own port and the one of both radios
    PORTS_cwKeyDown();
    PORTS_cwKeyUp();
    EXPECT_EQ(PTT_isPttOn(), 1);
    PORTS_pttOff();
    EXPECT_EQ(lines.take(), cat({rts(3, "+", "-"), rts(5, "+", "-"), {ev(3, "DTR+"), ev(5, "DTR+")},
                                 {ev(3, "DTR-"), ev(5, "DTR-")}, rts(3, "-", "-"), rts(5, "-", "-"), {ev(2, "DTR-")}}));
    PORTS_pttOn(0);
    EXPECT_EQ(lines.take(), rts(5, "+", "-"));
    PORTS_pttOff();
    lines.take();

    PORTS_setActiveRadio(1);
    PORTS_setHeadphonesControl(1);
    PORTS_setStereoRxAudio(1);
    EXPECT_EQ(PORTS_getStereoRxAudio(), 1);
    EXPECT_EQ(lines.take(), cat({{ev(2, "DTR+")}, rts(4, "+", "-"), {ev(4, "DTR+")}}));

    PTT_clearLineLists();
    PORTS_pttOn(0);
    PORTS_setActiveRadio(0);
    PORTS_setHeadphonesControl(0);
    PORTS_pttOff();
    EXPECT_TRUE(lines.take().empty());
}

// PttDisabled: the serial PTT lines stay off while the PTT state is kept.
TEST_F(TransmitTest, PttDisabledKeepsTheSerialPttLinesOff)
{
    PtyPair p2{dir};
    ASSERT_TRUE(p2.ok());
    setRolePort(2, p2.a, LINE_MODE_PTT, LINE_MODE_CW, 0);
    QxSettings().WriteSettingBool(SECTION_Interfaces, KEY_Interfaces_PttDisabled, 1);
    start(true);
    lines.take();
    PORTS_pttOn(0);
    EXPECT_EQ(PTT_isPttOn(), 1);
    EXPECT_EQ(PORTS_isTransmitting(), 1);
    PORTS_cwKeyDown();
    EXPECT_EQ(lines.take(), (std::vector<std::string>{ev(2, "DTR+")}));
    PORTS_pttOff();
    EXPECT_EQ(lines.take(), (std::vector<std::string>{ev(2, "DTR-"), ev(2, "RTS-"), ev(2, "DTR-")}));
}

// No device, or no right to it: said once, and the station runs as without a parallel port
// while its serial lines still switch. The real ppdev driver gives the system's text.
TEST_F(TransmitTest, ParallelPortThatDoesNotOpenIsReportedAndLeftOut)
{
    PtyPair p2{dir};
    ASSERT_TRUE(p2.ok());
    setRolePort(2, p2.a, LINE_MODE_PTT, LINE_MODE_CW, 0);
    setLpt("888 0 0 0 0 0 1 0 0 0 0 0 0");
    lpt.openError = "Permission denied";
    start(true);
    EXPECT_EQ(statusTexts(), (std::vector<std::string>{"LPT1 (/dev/parport0) cannot be used: Permission denied"}));
    EXPECT_EQ(PORTS_getLptAddress(), 0);
    lines.take();
    PORTS_pttOn(0);
    EXPECT_EQ(lines.take(), (std::vector<std::string>{ev(2, "RTS+"), ev(2, "DTR-")}));
    PORTS_pttOff();
    EXPECT_TRUE(lpt.take().empty());
    stop();

    PORTS_setLptDriver(nullptr);
    const std::string missing = dir.path() + "/parport9";
    QxApp().WriteSettingStringByName("ParallelDevices", "LPT1", missing.c_str());
    start();
    EXPECT_EQ(statusTexts(), (std::vector<std::string>{"LPT1 (" + missing + ") cannot be used: No such file or directory"}));
    EXPECT_EQ(PORTS_getLptAddress(), 0);
}

// A write the driver refuses is reported once with the system's text; the port is then
// released and left alone, as on a station without one.
TEST_F(TransmitTest, FailingParallelWriteIsReportedOnceAndThePortDropped)
{
    setLpt("888 0 0 0 0 0 1 0 0 0 0 0 0");
    start();
    lpt.take();
    lpt.writeError = "Input/output error";
    PORTS_pttOn(0);
    EXPECT_EQ(statusTexts(), (std::vector<std::string>{
                                 "LPT1 (/dev/parport0) failed: Input/output error; the parallel port is no longer used"}));
    EXPECT_EQ(lpt.closes, 1);
    EXPECT_EQ(PORTS_getLptAddress(), 0);
    EXPECT_EQ(PORTS_isTransmitting(), 1);
    PORTS_cwKeyDown();
    lpt.writeError.clear();
    PORTS_cwKeyUp();
    PORTS_pttOff();
    EXPECT_TRUE(statusTexts().empty());
    EXPECT_TRUE(lpt.take().empty());
}

// Before the ports start and after they stop nothing transmits.
TEST_F(TransmitTest, TransmitStateLivesWithThePorts)
{
    setLpt("888 0 0 0 0 0 1 0 0 0 0 0 0");
    start();
    EXPECT_TRUE(lpt.isOpen);
    PORTS_pttOn(0);
    EXPECT_EQ(PORTS_isTransmitting(), 1);
    stop();
    EXPECT_EQ(PORTS_isTransmitting(), 0);
    EXPECT_FALSE(lpt.isOpen);
}
