// The radio script objects on a real CQ WW log, Radio 1 a CAT radio on a pseudo-terminal:
// which radio each object names (also under the forced binding), SendHex bytes arriving at
// the far end of the CAT port, SetFreq moving the radio and the entry line's band, and the
// labelled errors that change nothing.
#include "../ports/serial_peers.h"
#include "log/entry/entry_keys.h"
#include "log/entry/text_commands.h"
#include "log/store/qso_record.h"
#include "platform/post_queue.h"
#include "ports/serial_config.h"
#include "radio/radio_generic.h"
#include "radio/radio_manager.h"
#include "rules/rules_access.h"
#include "script_fixture.h"
#include "station/so2r_settings.h"

#include <poll.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace {

using scripttest::ScriptTest;

constexpr int kDummyModel = 9999;

class ScriptRadioTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        ASSERT_TRUE(pty.ok());
        QxApp().WriteSettingStringByName("SerialDevices", "COM3", pty.a.c_str());
        const std::string line = std::to_string(DEVICE_KIND_RADIO1) + " 9600 3 0 0 0 0 4 4 0 0 0 \"-empty-\" 7000";
        QxApp().WriteSettingStringByName("Interfaces", "COM3", line.c_str());
        QxApp().WriteSettingStringByName("Interfaces", "RADIO1", std::to_string(kDummyModel).c_str());
        RADIO_openAll();
        ASSERT_NE(RADIO_getDriver(0), nullptr);
        ASSERT_TRUE(RADIO_getDriver(0)->IsPortOpen());
        peer = qxtest::openPeer(pty.b);
        ASSERT_GE(peer, 0);
    }
    void TearDown() override
    {
        if (peer >= 0)
            ::close(peer);
        RADIO_closeAll();
        LOG_setForceBindToNonActiveRadio(0);
        SO2R_setTechnique(SO2R_TECHNIQUE_SO1R);
        ScriptTest::TearDown();
    }
    std::string eval(const std::string& text)
    {
        lua("r = nil");
        const std::string error = lua("r = " + text);
        return error.empty() ? globalText("r") : error;
    }
    // What reached the far end of the CAT port within the wait.
    std::string received(int ms = 500)
    {
        std::string bytes;
        pollfd p{peer, POLLIN, 0};
        while (::poll(&p, 1, ms) > 0) {
            char buffer[256];
            const ssize_t n = ::read(peer, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, size_t(n));
            ms = 100;
        }
        return bytes;
    }

    qxtest::TempDir peers;
    qxtest::PtyPair pty{peers};
    int peer = -1;
};

TEST_F(ScriptRadioTest, EachObjectNamesItsRadioAtEveryCall)
{
    const int current = RADIO_getCurrentRadio();
    EXPECT_EQ(eval("qxRadio1:GetRadioId()"), "0");
    EXPECT_EQ(eval("qxRadio2:getradioid()"), "1");
    EXPECT_EQ(eval("qxRadio:GetRadioId()"), std::to_string(current));
    EXPECT_EQ(eval("qxRadioPrimary:GetRadioId()"), std::to_string(current));
    EXPECT_EQ(eval("qxRadioSecondary:GetRadioId()"), std::to_string(1 - current));
    EXPECT_EQ(eval("qxRadioInactive:GetRadioId()"), std::to_string(1 - current));
    // The keyboard on the secondary entry line: qxRadio follows it.
    SO2R_setTechnique(SO2R_TECHNIQUE_ADVANCED);
    LOG_setForceBindToNonActiveRadio(1);
    EXPECT_EQ(eval("qxRadio:GetRadioId()"), std::to_string(1 - current));
    EXPECT_EQ(eval("qxRadioSecondary:GetRadioId()"), std::to_string(1 - current));
    EXPECT_EQ(eval("qxRadioInactive:GetRadioId()"), std::to_string(current));
}

TEST_F(ScriptRadioTest, SendHexPutsTheBytesOnTheCatPortAndRefusesBadText)
{
    EXPECT_EQ(lua("qxRadio1:SendHex('fe0a')"), "");
    EXPECT_EQ(received(), std::string("\xFE\x0A", 2));
    EXPECT_EQ(lua("qxRadio1:Send('FA;')"), "");
    EXPECT_EQ(received(), "FA;");

    const struct {
        std::string call, error;
    } errors[] = {
        {"qxRadio1:SendHex('fe0')", "[qxRadio1:SendHex] The hex string must have an even number of characters"},
        {"qxRadio1:SendHex('fe0g')", "[qxRadio1:SendHex] Bad argument"},
        {"qxRadio1:SendHex('')", "[qxRadio1:SendHex] Bad argument"},
        // Past the 512-byte buffer: refused whole rather than overflowing it.
        {"qxRadio1:SendHex(string.rep('ab', 513))", "[qxRadio1:SendHex] Bad argument"},
        {"qxRadio1:Send('')", "[qxRadio1:Send] Bad argument"},
        {"qxRadio1:GetFreq(2)", "[qxRadio1:GetFreq] Bad argument"},
        {"qxRadio:GetFreq(-1)", "[qxRadio:GetFreq] Bad argument"},
        {"qxRadio2:GetRadioId(1)", "[qxRadio2:GetRadioId] No argument required"},
        {"qxRadio1:GetFreqInactiveVfo(1)", "[qxRadio1:GetFreqInactiveVfo] No argument required"},
        {"qxRadio1:GetFreqInactiveVfo(1, 2)", "[qxRadio1:GetFreqInactiveVfo] Bad number of arguments"},
        {"qxRadio1:GetBand(1)", "[qxRadio1:GetBand] Bad number of arguments"},
        {"qxRadio1:SetFreq()", "[qxRadio1:SetFreq] Bad number of arguments"},
        {"qxRadio1:SetFreq(14025, 2)", "[qxRadio1:SetFreq] Bad argument"},
        {"qxRadio1:SetFreq(0)", "[qxRadio1:SetFreq] Bad argument"},
        {"qxRadio1:SetFreqSubVfo(14025, 1)", "[qxRadio1:SetFreqSubVfo] No argument required"},
        {"qxRadio1:SetSplit(0)", "[qxRadio1:SetSplit] Bad argument"},
        {"qxRadio1:Process(-1)", "[qxRadio1:Process] Bad argument"},
        {"qxRadio1:Process(1, 2)", "[qxRadio1:Process] Bad number of arguments"},
    };
    for (const auto& e : errors)
        EXPECT_EQ(lua(e.call), e.error) << e.call;
    EXPECT_EQ(received(200), "") << "nothing went out for a refused call";
}

TEST_F(ScriptRadioTest, SetFreqMovesTheRadioAndTheEntryLinesBand)
{
    platform::takePostedMessages();
    EXPECT_EQ(lua("qxRadio1:SetFreq(14025.3)"), "");
    EXPECT_EQ(RADIO_getVfoFrequency(0, RADIO_getVfo(0)), 140253u);
    EXPECT_EQ(eval("qxRadio1:GetFreq()"), "14025.3");
    EXPECT_EQ(eval("qxRadio1:GetBand()"), "20");
    EXPECT_EQ(LOG_getEntryQso(0)->nBandID, 5) << "the entry line follows";
    bool refreshed = false;
    for (const auto& m : platform::takePostedMessages())
        refreshed |= m.message == platform::WM_APP && m.wParam == 13;
    EXPECT_TRUE(refreshed);

    // 5 kHz lies in no band: nothing changes and nothing is raised.
    EXPECT_EQ(lua("qxRadio1:SetFreq(5)"), "");
    EXPECT_EQ(eval("qxRadio1:GetFreq()"), "14025.3");
    EXPECT_EQ(eval("qxRadio1:GetCqData()"), "nil");
    EXPECT_EQ(lua("qxRadio1:Process() qxRadio1:Process(3)"), "");
}

// "onBandChange" runs for a band change made from the logger as for one at the rig: a band
// name or a frequency typed in the callsign field, qxRadio:SetFreq, Alt+F1/Alt+F2; once per
// new band, and not for what leaves the entry line's band alone (the other VFO, the same band).
TEST_F(ScriptRadioTest, BandChangesMadeFromTheLoggerRunOnBandChange)
{
    writeScript("onBandChange", "bands = (bands or \"\") .. qxArgument .. \" \"\n");
    // From a band none of the steps goes to.
    LOG_processTextCommand("3525", nullptr, nullptr);
    EXPECT_EQ(lua("bands = nil"), "");
    const struct {
        std::function<void()> change;
        const char* announced; // the script's arguments so far
    } steps[] = {
        {[] { LOG_processTextCommand("40", nullptr, nullptr); }, "40/0 "},
        {[] { LOG_processTextCommand("14025", nullptr, nullptr); }, "40/0 20/0 "},
        {[this] { EXPECT_EQ(lua("qxRadio:SetFreq(21025)"), ""); }, "40/0 20/0 15/0 "},
        {[this] { EXPECT_EQ(lua("qxRadio:SetFreqInactiveVfo(28025)"), ""); }, "40/0 20/0 15/0 "},
        {[] { LOG_processTextCommand("21030", nullptr, nullptr); }, "40/0 20/0 15/0 "},
        {[] { LOG_changeEntryBand(LOG_getEntryQso(-1), RULES_getNextBand(LOG_getEntryQso(-1)->nBandID)); },
         "40/0 20/0 15/0 10/0 "},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(globalText("bands"), step.announced);
    }
    EXPECT_TRUE(boxes.boxes.empty()) << lastBox();
}

} // namespace
