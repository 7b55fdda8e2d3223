// Enter-Sends-Message on the real entry line of a CQ WW CW log: each Enter sends the
// message key the embedded "esm" script calls for, in Run and in S&P, the exchange-sent
// flag follows and only S&P logs on Enter; a user esm.qxs replaces the logic or lets it
// run after it, and one that fails swallows Enter.
#include "keying/cw/morse_engine.h"
#include "keying/keyer.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "control/so2r/so2r_operating.h"
#include "script_ui_fixture.h"
#include "station/entry_state.h"

#include <filesystem>

namespace {

using scriptuitest::settleEvents;

struct EsmUi : scriptuitest::ScriptUiTest {
    void SetUp() override
    {
        ScriptUiTest::SetUp();
        SO2R_setEsmMode(1, 1);
        // Every message key the script injects is noted on its way to the key road.
        lua("sentKeys = ''\n"
            "local send = LuaQxApp.SendFKey\n"
            "LuaQxApp.SendFKey = function(self, name, ...) sentKeys = sentKeys .. name .. ' ' "
            "return send(self, name, ...) end");
    }
    void TearDown() override
    {
        SO2R_setEsmMode(0, 1);
        ScriptUiTest::TearDown();
    }
    // Enter, then the keys the script sent for it.
    std::string enter()
    {
        lua("sentKeys = ''");
        key(Qt::Key_Return);
        settleEvents(20);
        return global("sentKeys");
    }
    void exchange()
    {
        key(Qt::Key_Space);
        key(Qt::Key_K, Qt::ControlModifier);
        type("14");
    }
    int exchangeSent() { return LUA_getQsoStatus(0)->nExchangeSent; }
    void writeEsm(const std::string& text) { qxtest::writeFile(root + "scripts/esm.qxs", text); }
};

TEST_F(EsmUi, RunSendsCqExchangeAndTuAndNeverLogsOnEnter)
{
    ASSERT_EQ(SO2R_getOperatingMode(0), SO2R_MODE_RUN);
    const int start = LOG_getQsoCount();
    EXPECT_EQ(enter(), "F1 ");
    EXPECT_EQ(KEYER_getLive()->GetTxRadio(), 0) << "the CQ reached the keyer facade";
    EXPECT_EQ(exchangeSent(), 0);

    type("dl1abc");
    EXPECT_EQ(enter(), "INSERT ");
    EXPECT_EQ(exchangeSent(), 1);
    EXPECT_EQ(enter(), "F5 F7 ") << "the same callsign again, still no exchange";
    EXPECT_EQ(LOG_getQsoCount(), start);

    exchange();
    EXPECT_EQ(enter(), "PLUS ") << "complete and the exchange sent: TU";
    EXPECT_EQ(exchangeSent(), 0) << "the block is cleared after TU";
    // The TU message's $CR pressed Enter while the script ran: that Enter stored the QSO.
    ASSERT_EQ(LOG_getQsoCount(), start + 1);
    EXPECT_STREQ(LOG_getQso(start)->szLoggedCall, "DL1ABC");
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.back().text;
}

TEST_F(EsmUi, SearchAndPounceCallsSendsTheExchangeThenLogsSilently)
{
    SO2R_setSearchAndPounceOption(1);
    SO2R_toggleOperatingMode(0);
    ASSERT_EQ(SO2R_getOperatingMode(0), SO2R_MODE_SP);
    const int start = LOG_getQsoCount();
    EXPECT_EQ(enter(), "F7 ");
    type("dl1abc");
    EXPECT_EQ(enter(), "F4 ");
    exchange();
    EXPECT_EQ(enter(), "F2 ");
    EXPECT_EQ(exchangeSent(), 1);
    EXPECT_EQ(LOG_getQsoCount(), start);
    EXPECT_EQ(enter(), "") << "logged without a message";
    ASSERT_EQ(LOG_getQsoCount(), start + 1);
    EXPECT_STREQ(LOG_getQso(start)->szLoggedCall, "DL1ABC");
    EXPECT_EQ(exchangeSent(), 0);

    // A dupe without an exchange: nothing is sent, nothing logged.
    type("dl1abc");
    EXPECT_EQ(enter(), "");
    EXPECT_EQ(LOG_getQsoCount(), start + 1);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.back().text;
}

TEST_F(EsmUi, AUserScriptReplacesTheLogicOrLetsItRunAfter)
{
    const int start = LOG_getQsoCount();
    writeEsm("userRuns = (userRuns or 0) + 1\nreturn QX_LUA_IGNORE_KEY\n");
    EXPECT_EQ(enter(), "") << "non-zero: the embedded logic does not run";
    EXPECT_EQ(global("userRuns"), "1");

    writeEsm("userRuns = userRuns + 1\n");
    EXPECT_EQ(enter(), "F1 ") << "no result: the embedded logic runs after it";
    EXPECT_EQ(global("userRuns"), "2");

    writeEsm("userRuns = userRuns + 1\nlocal x = nil + 1\n");
    type("dl1abc");
    exchange();
    EXPECT_EQ(enter(), "");
    EXPECT_EQ(LOG_getQsoCount(), start) << "an error swallows Enter";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("File esm.qxs:2:", 0), 0u) << errors[0];
    std::filesystem::remove(root + "scripts/esm.qxs");
}

// qxKeyer:Play reaches the keyer facade of the real main window as a custom message.
TEST_F(EsmUi, KeyerPlaySendsUpperCaseCustomTextOnTheChosenRadio)
{
    std::string shown;
    lua("qxKeyer:Play('cq test', 1)");
    MORSE_getDisplayText(shown);
    EXPECT_NE(shown.find("CQ TEST"), std::string::npos) << shown;
    EXPECT_EQ(KEYER_getLive()->GetTxRadio(), 1);
    lua("qxKeyer:Stop()");
    lua("qxKeyer:Play('tu', 5)");
    EXPECT_EQ(KEYER_getLive()->GetTxRadio(), LOG_getKeyboardRadio()) << "5 is no radio: the keyboard's";
    EXPECT_EQ(luaError("qxKeyer:Play('')"), "[qxKeyer:Play] Unable to play");
}

} // namespace

namespace {

// On phone the exchange, also the repeated one, is the F2 message.
struct EsmSsbUi : EsmUi {
    void prepare() override { modeCategory = 1; }
};

TEST_F(EsmSsbUi, RunOnPhoneSendsTheExchangeOnF2)
{
    type("dl1abc");
    EXPECT_EQ(enter(), "F2 ");
    EXPECT_EQ(exchangeSent(), 1);
    EXPECT_EQ(enter(), "F2 ");
    exchange();
    EXPECT_EQ(enter(), "PLUS ");
}

} // namespace
