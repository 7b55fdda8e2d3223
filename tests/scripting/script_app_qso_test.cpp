// qxApp and qxQso on a real CQ WW log, with scripted window hooks standing for the main
// window: keys injected into the key road, text commands here and at another station of
// the LAN (a second station on the loopback broadcast), Caps Lock, the radio binding and
// its end with the script run, dialogs, waits, windows, paths and window messages, and the
// QSO being entered as the keyboard's entry line holds it.
#include "station/entry_state.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/entry_window_link.h"
#include "log/file/log_accessors.h"
#include "log/log_recount.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_transport.h"
#include "network/network_test_support.h"
#include "station/so2r_settings.h"
#include "script_fixture.h"
#include "scripting/lua_qx_app.h"
#include "scripting/script_ui_hooks.h"
#include "rules/rules_factory.h"
#include "foundation/frame_messages.h"

#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using scripttest::ScriptTest;

// Each hook writes what it is given into a member, so a test runs a script text through lua() and
// then compares the member with what should have reached the window side. Hooks that must answer,
// such as the input box, take the answer from members the test fills beforehand.
class ScriptAppTest : public ScriptTest {
protected:
    // The hooks and the entry window link are global objects, and the lambdas put into them hold
    // this fixture's address. They are valid only as long as the fixture lives, which is why
    // TearDown has to empty both.
    void SetUp() override
    {
        ScriptTest::SetUp();
        tagSCRIPT_UI_HOOKS& h = SCRIPT_uiHooks();
        h.modifiers = [this] { return held; };
        h.routeKey = [this](int code, int modifiers) {
            routed.emplace_back(code, modifiers);
            return 0;
        };
        h.processMessages = [this] { ++pumps; };
        h.setCapsLock = [this](bool on) {
            ++capsSwitches;
            caps = on;
        };
        LOG_entryWindowLink().capsLockOn = [this] { return caps; };
        // The return value tells whether the index names a window; here 0 to 30 do. The call is
        // recorded before the answer, so a refused index is in windowCalls too.
        h.windowCommand = [this](int command, int index) {
            windowCalls.emplace_back(command, index);
            return index >= 0 && index <= 30;
        };
        // A negative index is accepted because -1 is a valid target of SetWindowColor, not a
        // missing window. Only an index above 30 is refused.
        h.setWindowColor = [this](int index, int r, int g, int b, int slot) {
            colors.push_back({index, r, g, b, slot});
            return index < 0 || index <= 30;
        };
        // One call becomes one line, caption|prompt|value|kind, with the value as it was before
        // the answer, for example "Count|How many?|7|1". With no answer queued the box counts as
        // cancelled and value stays as it was; otherwise the first answer is used up.
        h.inputBox = [this](const std::string& caption, const std::string& prompt, std::string& value, int kind) {
            asked.push_back(caption + "|" + prompt + "|" + value + "|" + std::to_string(kind));
            if (answers.empty())
                return false;
            value = answers.front();
            answers.erase(answers.begin());
            return true;
        };
        // The notice is only written down and the hook returns at once, so a test can ask for
        // 2000000 ms without waiting for it.
        h.timeoutBox = [this](int64_t ms, const std::string& text, bool abortable) {
            notices.push_back(std::to_string(ms) + "|" + text + "|" + (abortable ? "abort" : "no"));
        };
    }
    // All of this is global and would carry over into the next test. The hooks and the link go
    // back to empty objects because their lambdas point into this fixture; both forced bindings
    // and the SO2R technique are put back as well, before the base class ends.
    void TearDown() override
    {
        SCRIPT_uiHooks() = tagSCRIPT_UI_HOOKS{};
        LOG_entryWindowLink() = tagENTRY_WINDOW_LINK{};
        LOG_setForceBindToNonActiveRadio(0);
        LOG_setForceBindToActiveRadio(0);
        SO2R_setTechnique(SO2R_TECHNIQUE_SO1R);
        ScriptTest::TearDown();
    }
    // Runs the text and gives the value of the global `r` (or the error text).
    std::string eval(const std::string& text)
    {
        // Clearing r first keeps a result of an earlier call from passing for this one. The text
        // goes behind "r = ", so it must be an expression, and of several results only the first
        // is kept.
        lua("r = nil");
        const std::string error = lua("r = " + text);
        return error.empty() ? globalText("r") : error;
    }

    // The modifier mask the hook reports: 1 is Shift, and the key cases show 2 for Alt and 4 for
    // Ctrl. The values add up, so 5 is Shift with Ctrl.
    int held = 0;
    bool caps = false;
    int capsSwitches = 0, pumps = 0;
    std::vector<std::pair<int, int>> routed, windowCalls;
    std::vector<std::vector<int>> colors;
    std::vector<std::string> asked, answers, notices;
};

using Keys = std::vector<std::pair<int, int>>;

TEST_F(ScriptAppTest, InjectedKeysTakeTheKeyRoadWithTheirCodesAndModifiers)
{
    // A call without a modifier argument, or with -1, takes this held state, hence the 1 in those
    // rows. A given modifier replaces it and is not added: SendKey('ab', 4) arrives with 4, not 5.
    held = 1; // Shift held while the script runs
    // Letters arrive as capitals, one key for each character. With Ctrl or Alt, 256 is added to
    // the letter: 'X' is 88, so SendAltKey('x') gives 344 with modifier 2. Key names are matched
    // without regard to case or outer blanks. A name of blanks alone sends nothing and raises no
    // error, while an empty one is an error.
    struct Case {
        const char* call;
        Keys keys;
    } cases[] = {
        {"qxApp:SendKey('cq test')", {{'C', 1}, {'Q', 1}, {' ', 1}, {'T', 1}, {'E', 1}, {'S', 1}, {'T', 1}}},
        {"qxApp:SendKey('ab', 4)", {{'A' + 256, 4}, {'B' + 256, 4}}},
        {"qxApp:SendKey('x', -1)", {{'X', 1}}},
        {"qxApp:SendKey('\\196', 0)", {{196, 0}}}, // a Windows-1252 letter keeps its character code
        {"qxApp:SendFKey('f1')", {{368, 1}}},
        {"qxApp:SendFKey(' PLUS ', 4)", {{363, 4}}},
        {"qxApp:SendFKey('tab', 4)", {{265, 4}}},
        {"qxApp:SendFKey('Insert', 0)", {{301, 0}}},
        {"qxApp:SendCtrlKey('TAB')", {{265, 4}}},
        {"qxApp:SendCtrlKey('plus')", {{363, 4}}},
        {"qxApp:SendAltKey('x')", {{344, 2}}},
        {"qxApp:SendAltKey('F5')", {{372, 2}}},
        {"qxApp:SendAltKey('  ')", {}},
        {"qxApp:SendKeyCode(301)", {{301, 1}}},
        {"qxApp:SendKeyCode(301, 2)", {{301, 2}}},
        {"qxApp:sendfkey('esc')", {{27, 1}}},
    };
    for (const Case& c : cases) {
        // Emptied for each case, since the comparison is with the whole list; the row that expects
        // no key at all depends on it.
        routed.clear();
        EXPECT_EQ(lua(c.call), "") << c.call;
        EXPECT_EQ(routed, c.keys) << c.call;
    }
    held = 5;
    EXPECT_EQ(eval("qxApp:GetKeyState()"), "5");
}

TEST_F(ScriptAppTest, MisuseRaisesTheLabelledErrorAndChangesNothing)
{
    // A number past the last window names none.
    const std::string past = std::to_string(QX_WND_COUNT);
    // The table below holds bare pointers, so these two texts need names of their own: the c_str()
    // of a temporary would dangle before the loop reads it.
    const std::string showPast = "qxApp:ShowWindow(" + past + ")", colourPast = "qxApp:SetWindowColor(" + past + ", 0, 0, 0)";
    // The label carries the method's proper spelling even when the script wrote it in lower case,
    // as the setsentserial row shows. The text commands in this table include a mode of 4, refused
    // here because a station is named; with an empty station the same mode is accepted.
    const char* cases[][2] = {
        {"qxApp:SendFKey('F13')", "[qxApp:SendFKey] Unknown function key"},
        {"qxApp:SendFKey('')", "[qxApp:SendFKey] Bad argument"},
        {"qxApp:SendAltKey('')", "[qxApp:SendAltKey] Unknown function key"},
        {"qxApp:SendKey('')", "[qxApp:SendKey] Bad number of arguments"},
        {"qxApp:SendCtrlKey('a', 'b')", "[qxApp:SendCtrlKey] Bad number of arguments"},
        {"qxApp:GetKeyState(1)", "[qxApp:GetKeyState] No argument required"},
        {"qxApp:IsCapsLock(1)", "[qxApp:IsCapsLock] Bad number of arguments"},
        {"qxApp:SetForceBindToActiveRadio(1)", "[qxApp:SetForceBindToActiveRadio] No argument required"},
        {"qxApp:TextCommand('')", "[qxApp:TextCommand] Unknown text command"},
        {"qxApp:TextCommand('NOSUCHWORDX')", "[qxApp:TextCommand] Unknown text command"},
        {"qxApp:TextCommand('hello', 'STN2', 4)", "[qxApp:TextCommand] Bad argument"},
        {"qxApp:InputText(1, 2, 3, 4)", "[qxApp:InputText] Bad number of arguments"},
        {"qxApp:InputNumber(1, 2, 3, 4)", "[qxApp:InputNumber] Bad number of arguments"},
        {"qxApp:TimeoutBox(99)", "[qxApp:TimeoutBox] Bad argument"},
        {"qxApp:TimeoutBox(2000, 'x', 'yes')", "[qxApp:TimeoutBox] Bad argument"},
        {"qxApp:Sleep(-1)", "[qxApp:Sleep] Bad argument"},
        {"qxApp:Sleep(4294967295)", "[qxApp:Sleep] Bad argument"},
        {"qxApp:Timeout()", "[qxApp:Timeout] Bad number of arguments"},
        {showPast.c_str(), "[qxApp:ShowWindow] Unknown window"},
        {"qxApp:WizzWindow(-1)", "[qxApp:WizzWindow] Unknown window"},
        {"qxApp:SetWindowColor(-1, 256, 0, 0)", "[qxApp:SetWindowColor] Bad argument"},
        {"qxApp:SetWindowColor(4, 0, -1, 0)", "[qxApp:SetWindowColor] Bad argument"},
        {colourPast.c_str(), "[qxApp:SetWindowColor] Unknown window"},
        {"qxApp:SetWindowColor(4, 0, 0)", "[qxApp:SetWindowColor] Bad number of arguments"},
        {"qxApp:GetLuaApiVersion(1)", "[qxApp:GetLuaApiVersion] No argument required"},
        {"qxApp:GetCtyPath(1)", "[qxApp:GetCtyPath] No argument required"},
        {"qxApp:ProcessMessages(1)", "[qxApp:ProcessMessages] Bad number of arguments"},
        {"qxApp:PostMessage('', '', 1, 0, 0)", "[qxApp:PostMessage] Bad argument"},
        {"qxApp:SendMessage('x', '', -1, 0, 0)", "[qxApp:SendMessage] Bad argument"},
        {"qxApp:SendMessage('x', '', 1, -1, 0)", "[qxApp:SendMessage] Bad argument"},
        {"qxApp:CallScript('')", "[qxApp:CallScript] Bad number of arguments"},
        {"qxQso:IsDupe(1)", "[qxQso:IsDupe] No argument required"},
        {"qxQso:GetData(1, 2)", "[qxQso:GetData] No argument required"},
        {"qxQso:SetSentSerial()", "[qxQso:SetSentSerial] Bad number of arguments"},
        {"qxQso:setsentserial(1, 2)", "[qxQso:SetSentSerial] Bad number of arguments"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lua(c[0]), c[1]) << c[0];
    // Checked once after the whole table: an error raised only after a key, a notice, a dispatch
    // or a Caps Lock switch had gone out would leave its trace in one of these members.
    EXPECT_TRUE(routed.empty());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(pumps, 0);
    EXPECT_EQ(capsSwitches, 0);
    // A value of the wrong type is the script library's own error.
    EXPECT_NE(lua("qxApp:SendKeyCode({})").find("number expected, got table"), std::string::npos)
        << lua("qxApp:SendKeyCode({})");
}

TEST_F(ScriptAppTest, TextCommandsRunHereOrGoToAnotherStationWithoutRunningHere)
{
    // The script counts its own runs, so the counter tells a command that ran here from one that
    // was only sent. It starts from nil, hence the "or 0".
    writeScript("hello", "helloRuns = (helloRuns or 0) + 1\n");
    ASSERT_EQ(lua("qxScript:AssignTextCommand('hello', 'HELLO')"), "");
    // The command was assigned as HELLO; outer blanks and case do not matter when it is looked up.
    EXPECT_EQ(lua("qxApp:TextCommand('  hello ')"), "");
    EXPECT_EQ(globalText("helloRuns"), "1");
    EXPECT_EQ(lua("qxApp:TextCommand('hello', '', 4)"), "") << "an empty station runs it here, the mode unread";
    EXPECT_EQ(globalText("helloRuns"), "2");

    // The LAN on loopback, and a second station listening on the same port.
    const int port = qxtest::freeUdpPort();
    ASSERT_NE(port, 0);
    const std::string ethernet = std::string("1 ") + qxtest::kLoopbackBroadcast + " " + std::to_string(port);
    QxApp().WriteSettingStringByName("Interfaces", "ETHERNET", ethernet.c_str());
    // This name comes back as the first quoted field of the frames heard below, the sender of the
    // command.
    qxtest::setStationName("RUN");
    NETWORK_openPorts(path().c_str(), 0);
    ASSERT_NE(NETWORK_getUdpTransport(), nullptr);
    // The second station must be listening before the commands go out: UDP keeps nothing for a
    // socket that is opened later.
    CEtherNetwork far;
    ASSERT_EQ(far.Open(qxtest::kLoopbackBroadcast, port), 1);
    // Collects frames until a wait of 200 passes with nothing to read. The inner loop empties the
    // socket after each wake-up, as several frames may have come in together. Only REMOTE: texts
    // are kept, so other frames on the port do not disturb the comparison.
    auto heard = [&far] {
        std::vector<std::string> texts;
        char buffer[NETWORK_POLL_BUFFER], out[LAN_MAX_FRAME + 1];
        while (qxtest::waitReadable(far.GetSocket(), 200))
            while (size_t n = far.ReceiveFrame(buffer, sizeof buffer)) {
                // PROTOCOL_unseal fills out and returns the length of the text, and both arguments
                // are evaluated before the string is built from them. The inner std::string gives
                // the received bytes the closing zero that a C string needs.
                const std::string text(out, PROTOCOL_unseal(std::string(buffer, n).c_str(), out));
                if (text.rfind("REMOTE:", 0) == 0)
                    texts.push_back(text);
            }
        return texts;
    };
    // The station '*' travels as an empty field and a missing mode as 0. The command is trimmed
    // and put in capitals before it is sent, so ' wizz' becomes "WIZZ".
    EXPECT_EQ(lua("qxApp:TextCommand('hello', '*', 2)"), "");
    EXPECT_EQ(lua("qxApp:TextCommand(' wizz', 'STN2')"), "");
    EXPECT_EQ(heard(), (std::vector<std::string>{"REMOTE: \"RUN\" \"\" \"HELLO\" 2",
                                                  "REMOTE: \"RUN\" \"STN2\" \"WIZZ\" 0"}));
    EXPECT_EQ(globalText("helloRuns"), "2") << "sent, not run here";
    NETWORK_closePorts(0);
    EXPECT_TRUE(boxes.boxes.empty()) << lastBox();
}

TEST_F(ScriptAppTest, CapsLockSwitchesOnlyWhenItMustAndDispatchesAfterwards)
{
    EXPECT_EQ(eval("qxApp:IsCapsLock()"), "false");
    // Caps Lock is off at the start, so there is nothing to reset and no switch may be counted.
    EXPECT_EQ(lua("qxApp:ResetCapsLock()"), "");
    EXPECT_EQ(capsSwitches, 0);
    EXPECT_EQ(lua("qxApp:SetCapsLock()"), "");
    EXPECT_EQ(capsSwitches, 1);
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(eval("qxApp:iscapslock()"), "true");
    EXPECT_EQ(lua("qxApp:SetCapsLock()"), "");
    EXPECT_EQ(capsSwitches, 1) << "already on: no key events";
    EXPECT_EQ(lua("qxApp:ToggleCapsLock()"), "");
    EXPECT_FALSE(caps);
    EXPECT_EQ(capsSwitches, 2);

    // Bound to the secondary radio in Advanced SO2R, Caps Lock moves the keyboard there.
    SO2R_setTechnique(SO2R_TECHNIQUE_ADVANCED);
    // The keyboard's radio now follows the Caps Lock state read through the entry window link. The
    // toggle above left it off, so the first answer is the primary radio and SetCapsLock moves it
    // to the secondary.
    SO2R_setCapsLockBinding(1);
    EXPECT_EQ(eval("qxQso:IsCurrentFieldSecondaryRadio()"), "false");
    EXPECT_EQ(lua("qxApp:SetCapsLock()"), "");
    EXPECT_EQ(eval("qxQso:IsCurrentFieldSecondaryRadio()"), "true");
    // TearDown puts back the technique but not this binding, so the test does it itself.
    SO2R_setCapsLockBinding(0);
}

TEST_F(ScriptAppTest, RadioBindingHoldsOnlyInAdvancedSo2rAndOnlyWhileTheScriptRuns)
{
    SO2R_setTechnique(SO2R_TECHNIQUE_SO1R);
    // Outside Advanced SO2R both calls are accepted without an error and simply leave nothing set.
    EXPECT_EQ(lua("qxApp:SetForceBindToActiveRadio() qxApp:SetForceBindToNonActiveRadio()"), "");
    EXPECT_EQ(eval("qxApp:GetForceBindToActiveRadio()"), "false");
    EXPECT_EQ(eval("qxApp:getforcebindtononactiveradio()"), "false");

    SO2R_setTechnique(SO2R_TECHNIQUE_ADVANCED);
    EXPECT_EQ(lua("qxApp:SetForceBindToNonActiveRadio()"), "");
    EXPECT_EQ(eval("qxQso:IsCurrentFieldSecondaryRadio()"), "true");
    // Text run through lua() does not end the forcing: it is still there in the next calls. Only
    // the run of a script file, further down, clears it at its end.
    EXPECT_EQ(lua("qxApp:SetForceBindToActiveRadio()"), "");
    EXPECT_EQ(eval("qxApp:getforcebindtoactiveradio()"), "true");
    EXPECT_EQ(eval("qxApp:GetForceBindToNonActiveRadio()"), "false") << "setting one clears the other";
    EXPECT_EQ(eval("qxQso:IsCurrentFieldPrimaryRadio()"), "true");
    EXPECT_EQ(lua("qxApp:ResetForceBindToActiveRadio()"), "");
    EXPECT_EQ(eval("qxApp:GetForceBindToActiveRadio()"), "false");

    // A script file's forcing lasts while it and the scripts it calls run; a failing run
    // ends it too.
    writeScript("inner", "innerSees = qxApp:GetForceBindToNonActiveRadio()\n");
    // The called script reads the binding into a global, and the caller reads it again afterwards.
    // This shows that the end of the inner script does not release what the outer one has set.
    writeScript("pin", "qxApp:SetForceBindToNonActiveRadio()\nqxApp:CallScript('inner')\n"
                       "stillPinned = qxApp:GetForceBindToNonActiveRadio()\n");
    LUA_runScriptFile(scriptFile("pin"));
    EXPECT_EQ(globalText("innerSees"), "true");
    EXPECT_EQ(globalText("stillPinned"), "true");
    EXPECT_EQ(LOG_getForceBindToNonActiveRadio(), 0);
    EXPECT_EQ(LOG_getForceBindToActiveRadio(), 0);
    // The binding is set before the file runs, so the 0 below can only come from the end of the
    // failing run. The one box expected is the report of that failure.
    ASSERT_EQ(lua("qxApp:SetForceBindToActiveRadio()"), "");
    writeScript("broken", "local x = nil + 1\n");
    LUA_runScriptFile(scriptFile("broken"), nullptr, nullptr, nullptr, 1, 0);
    EXPECT_EQ(LOG_getForceBindToActiveRadio(), 0);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(ScriptAppTest, DialogsAnswerWithTheirDefaultsAndValues)
{
    // One answer is queued for the first box and reaches the script as its number, 7. The two
    // boxes after it find no queued answer and give 1.
    boxes.answers = {platform::IDNO};
    EXPECT_EQ(eval("qxApp:MessageBox('Go on?', 4)"), "7");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Quoxtera script");
    EXPECT_EQ(boxes.boxes[0].flags, 4u);
    EXPECT_EQ(eval("qxApp:MessageBox('x', 1, 'Mine')"), "1");
    EXPECT_EQ(boxes.boxes.back().caption, "Mine");
    EXPECT_EQ(eval("qxApp:alertbox('Hello')"), "1");
    EXPECT_EQ(boxes.boxes.back().flags, 0u);

    // An empty answer list means the box was cancelled and gives nil, whereas {""} is an accepted
    // empty entry and counts as the integer 0. "12abc" gives 12, the leading digits. The script
    // passes prompt, caption and default in that order, while the hook records the caption first.
    // Empty arguments fall back to the default caption and prompt.
    struct Case {
        const char* call;
        std::vector<std::string> answer;
        const char* result;
        const char* asked;
    } cases[] = {
        {"qxApp:InputInteger()", {"42"}, "42", "Quoxtera script|Enter an integer:||1"},
        {"qxApp:InputInteger()", {}, "nil", "Quoxtera script|Enter an integer:||1"},
        {"qxApp:InputInteger('How many?', 'Count', '7')", {"12abc"}, "12", "Count|How many?|7|1"},
        {"qxApp:InputInteger()", {""}, "0", "Quoxtera script|Enter an integer:||1"},
        {"qxApp:InputNumber()", {"14025.3"}, "14025.3", "Quoxtera script|Enter a number:||2"},
        {"qxApp:InputText('', '', '')", {"dl1abc"}, "dl1abc", "Quoxtera script|Enter a text:||0"},
        {"qxApp:InputUpperText('Call?')", {"DL1ABC"}, "DL1ABC", "Quoxtera script|Call?||3"},
        {"qxApp:InputText()", {}, "nil", "Quoxtera script|Enter a text:||0"},
    };
    for (const Case& c : cases) {
        asked.clear();
        answers = c.answer;
        EXPECT_EQ(eval(c.call), c.result) << c.call;
        EXPECT_EQ(asked, std::vector<std::string>{c.asked}) << c.call;
    }

    // Given only a time, the notice has an empty text and cannot be aborted.
    EXPECT_EQ(lua("qxApp:TimeoutBox(2000) qxApp:TimeoutBox(2000000, 'Wait', true)"), "");
    EXPECT_EQ(notices, (std::vector<std::string>{"2000||no", "2000000|Wait|abort"}));
}

TEST_F(ScriptAppTest, WaitsDispatchOrBlockAsAsked)
{
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    // Zero and negative times return at once without a dispatch, unlike Sleep, for which a
    // negative time is an error.
    EXPECT_EQ(lua("qxApp:Timeout(0) qxApp:Timeout(-5)"), "");
    EXPECT_EQ(pumps, 0);
    // Bounds wide enough for a loaded machine: what they catch is a wait that never ends.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));

    start = Clock::now();
    EXPECT_EQ(lua("qxApp:Timeout(120)"), "");
    const auto waited = Clock::now() - start;
    // Steps of at least 50 ms until the time is up, one dispatch after each: at least the
    // time asked and 50 ms a step. A busy machine stretches a step and so makes fewer (two
    // steps of 80 and 50 ms end after 130 ms), never a shorter wait.
    EXPECT_GE(pumps, 1) << "Timeout dispatches while it waits";
    // With steps of 50 ms the ends fall at 50, 100 and 150 ms, and the third is already past 120.
    EXPECT_LE(pumps, 3) << "one dispatch after each 50 ms step";
    EXPECT_GE(waited, std::chrono::milliseconds(120));
    EXPECT_GE(waited, pumps * std::chrono::milliseconds(50));

    pumps = 0;
    start = Clock::now();
    EXPECT_EQ(lua("qxApp:Sleep(60)"), "");
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_EQ(pumps, 0) << "Sleep dispatches nothing";
    EXPECT_EQ(lua("qxApp:ProcessMessages()"), "");
    EXPECT_EQ(pumps, 1);
}

TEST_F(ScriptAppTest, WindowsPathsAndWindowMessages)
{
    // A fractional index is cut, not rounded: 4.9 hides window 4.
    EXPECT_EQ(lua("qxApp:ShowWindow(4) qxApp:HideWindow(4.9) qxApp:ToggleWindow(6) qxApp:wizzwindow(30)"), "");
    EXPECT_EQ(windowCalls, (Keys{{SCRIPT_WINDOW_SHOW, 4}, {SCRIPT_WINDOW_HIDE, 4}, {SCRIPT_WINDOW_TOGGLE, 6},
                                 {SCRIPT_WINDOW_WIZZ, 30}}));
    // A missing slot becomes 0, and any negative index reaches the hook as -1, so -7 is recorded
    // as -1.
    EXPECT_EQ(lua("qxApp:SetWindowColor(-1, 255, 0, 0) qxApp:SetWindowColor(-7, 1, 2, 3, 2) "
                  "qxApp:SetWindowColor(4, 0, 255, 0, 3)"),
              "");
    EXPECT_EQ(colors, (std::vector<std::vector<int>>{{-1, 255, 0, 0, 0}, {-1, 1, 2, 3, 2}, {4, 0, 255, 0, 3}}));

    const CQxSettings& s = QxSettings();
    const std::pair<const char*, std::string> paths[] = {
        {"GetLogPath", dir.path()},
        {"GetCfgPath", s.GetCfgPath()},
        {"GetCtyPath", s.GetCountryFilesPath()},
        {"GetDatabasePath", s.GetDatabasePath()},
        {"GetOpPath", s.GetOpPath()},
        {"GetScriptPath", s.GetScriptPath()},
        {"GetExtraPath", s.GetExtraPath()},
        {"GetLogFileName", "CQWW.qx4"},
        {"GetIniFileName", s.GetIniFileName()},
        {"GetLuaApiVersion", "1.11.0"},
    };
    for (const auto& [method, expected] : paths)
        EXPECT_EQ(eval(std::string("qxApp:") + method + "()"), expected) << method;
    // Scripts append a file name straight to these folders, so each must end in a slash.
    // GetAppPath and GetCurrentOpPath are checked for this alone.
    for (const char* method : {"GetLogPath", "GetAppPath", "GetCfgPath", "GetCtyPath", "GetDatabasePath", "GetOpPath",
                               "GetScriptPath", "GetExtraPath", "GetCurrentOpPath"}) {
        const std::string folder = eval(std::string("qxApp:") + method + "()");
        EXPECT_TRUE(!folder.empty() && folder.back() == '/') << method << " " << folder;
    }

    // No window of another program is ever found here: nothing pretends to deliver.
    EXPECT_EQ(eval("qxApp:GetLastError()"), "0");
    // The two calls fail differently: SendMessage returns the text FAIL, PostMessage returns nil.
    // Both leave 1400, the Windows code for an invalid window handle, for GetLastError.
    EXPECT_EQ(eval("qxApp:SendMessage('Some Program', '', 1024, 1, 2)"), "FAIL");
    EXPECT_EQ(eval("qxApp:GetLastError()"), std::to_string(SCRIPT_ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(eval("qxApp:PostMessage('Some Program', 'Edit', 1024, 1, 2, 'text')"), "nil");
    EXPECT_EQ(eval("qxApp:GetLastError()"), "1400");
}

// qxQso on the entry line that has the keyboard.

class ScriptQsoTest : public ScriptAppTest {
protected:
    // The pointer leads to the live entry line, so what a test writes through it is what the next
    // script call reads.
    tagQSO_v4* entry() { return LOG_getEntryQso(-1); }
};

TEST_F(ScriptQsoTest, TheStatusBlockFollowsEnterAndTheScripts)
{
    std::strcpy(entry()->szLoggedCall, "DL1ABC");
    // Each save keeps the call before it, and "repeated" compares the two. The first save sets
    // DL1ABC against an empty call, the second DL1ABC against DL1ABC. OH2XYZ later differs from
    // the DL1ABC before it.
    LUA_saveQsoCallsign();
    EXPECT_EQ(eval("qxQso:IsCallsignRepeated()"), "false");
    LUA_saveQsoCallsign();
    EXPECT_EQ(eval("qxQso:IsCallsignRepeated()"), "true");
    EXPECT_EQ(lua("qxQso:SetExchangeSent()"), "");
    EXPECT_EQ(eval("qxQso:IsExchangeSent()"), "true");
    EXPECT_EQ(LUA_getQsoStatus(0)->nExchangeSent, 1);
    EXPECT_EQ(lua("qxQso:ResetExchangeSent()"), "");
    EXPECT_EQ(eval("qxQso:isexchangesent()"), "false");
    std::strcpy(entry()->szLoggedCall, "OH2XYZ");
    LUA_saveQsoCallsign();
    EXPECT_EQ(eval("qxQso:IsCallsignRepeated()"), "false");
    EXPECT_EQ(lua("qxQso:SetExchangeSent() qxQso:ClearStatus()"), "");
    EXPECT_EQ(eval("qxQso:IsCallsignRepeated()"), "true") << "both callsigns empty";
    EXPECT_EQ(eval("qxQso:IsExchangeSent()"), "false");

    // The secondary entry line has a block of its own.
    SO2R_setTechnique(SO2R_TECHNIQUE_ADVANCED);
    // Forcing the binding moves the current entry line to the secondary radio, so the same script
    // call now writes block 1. Block 0 keeps the 0 that ClearStatus left in it.
    LOG_setForceBindToNonActiveRadio(1);
    EXPECT_EQ(lua("qxQso:SetExchangeSent()"), "");
    EXPECT_EQ(LUA_getQsoStatus(1)->nExchangeSent, 1);
    EXPECT_EQ(LUA_getQsoStatus(0)->nExchangeSent, 0);
    std::strcpy(LOG_getSecondaryEntryQso()->szLoggedCall, "K1AB?");
    EXPECT_EQ(eval("qxQso:IsCallsignIncomplete()"), "true");
    EXPECT_EQ(eval("qxQso:IsCurrentFieldSecondaryRadio()"), "true");
    // Back on the primary line the call is OH2XYZ, without a question mark, so the answer changes
    // with the line alone.
    LOG_setForceBindToNonActiveRadio(0);
    EXPECT_EQ(eval("qxQso:IsCallsignIncomplete()"), "false");
}

TEST_F(ScriptQsoTest, TheEntryQsoAsTheScriptsSeeIt)
{
    tagQSO_v4* q = entry();
    EXPECT_EQ(eval("qxQso:IsCallsignEmpty()"), "true");
    // The field under the cursor, folded into callsign, exchange and other; the main
    // window lays the fields out for the contest.
    LOG_setupEntryFields();
    // The loop moves the cursor by writing byCurrentField directly; the old position is kept to be
    // put back at the end.
    const int cursor = q->byCurrentField;
    int callsignField = -1;
    for (int i = 0; i < ENTRY_FIELD_COUNT; ++i) {
        // Type 0 marks a slot without a field in this contest. For the others exactly one of the
        // three questions must answer true.
        const int type = LOG_getEntryField(i)->type;
        if (type == 0)
            continue;
        q->byCurrentField = uint8_t(i);
        const bool exchange = type == FIELD_RCVD || type == FIELD_LOCATOR || type == FIELD_INFO ||
                              type == FIELD_INFO2 || type == FIELD_PRECEDENCE;
        EXPECT_EQ(eval("qxQso:IsCurrentFieldCallsign()"), type == FIELD_CALLSIGN ? "true" : "false") << type;
        EXPECT_EQ(eval("qxQso:IsCurrentFieldExchange()"), exchange ? "true" : "false") << type;
        EXPECT_EQ(eval("qxQso:IsCurrentFieldOther()"), type != FIELD_CALLSIGN && !exchange ? "true" : "false") << type;
        if (type == FIELD_CALLSIGN)
            callsignField = i;
    }
    // Without a callsign field the -1 would turn into 255 when stored in byCurrentField, so the
    // test stops here.
    ASSERT_GE(callsignField, 0);
    q->byCurrentField = uint8_t(callsignField);
    EXPECT_EQ(eval("qxQso:IsCurrentFieldEmpty()"), "true");
    EXPECT_EQ(eval("qxQso:IsOperatingModeRun()"), "true");
    EXPECT_EQ(eval("qxQso:IsQsoApproved()"), "false");
    EXPECT_EQ(eval("qxQso:IsDupe()"), "false");

    // CQ WW CW: the three RST digits alone are no exchange; in SSB two.
    std::strcpy(q->szLoggedCall, "DL1ABC");
    struct Case {
        int mode;
        const char* rcvd;
        const char* empty;
    } cases[] = {{0, "599", "true"}, {0, "59914", "false"}, {0, "", "true"}, {1, "59", "true"}, {1, "5914", "false"}};
    for (const Case& c : cases) {
        q->nModeID = c.mode;
        std::strcpy(q->szRcvd, c.rcvd);
        EXPECT_EQ(eval("qxQso:IsExchangeEmpty()"), c.empty) << c.mode << " " << c.rcvd;
    }
    // The loop's last case leaves the mode at 1, which is phone; the CW checks need it set back to
    // 0.
    EXPECT_EQ(eval("qxQso:IsModePhone()"), "true");
    EXPECT_EQ(eval("qxQso:GetModeId()"), "1");
    q->nModeID = 0;
    EXPECT_EQ(eval("qxQso:IsModeCw()"), "true");
    EXPECT_EQ(eval("qxQso:IsModeDigital()"), "false");
    std::strcpy(q->szRcvd, "59914");
    std::strcpy(q->szRstSent, "599");
    EXPECT_EQ(eval("qxQso:IsQsoApproved()"), "true");
    EXPECT_EQ(eval("qxQso:IsCurrentFieldEmpty()"), "false");

    // The frequency is kept in tenths of a kilohertz, so 140253 reads as 14025.3, and band 5 reads
    // as "20".
    q->dwFrequency = 140253;
    q->nBandID = 5;
    lua("d = qxQso:GetData()");
    // The received text "59914" is split into the report 599 and the exchange 14. The time is
    // empty because the entry line has not been logged.
    const char* table[][2] = {{"d.callsign", "DL1ABC"}, {"d.band", "20"},          {"d.mode", "CW"},
                              {"d.freq", "14025.3"},    {"d.rstReceived", "599"}, {"d.exchReceived", "14"},
                              {"d.rstSent", "599"},     {"d.stnName", q->szStationName}, {"d.gridsquare", ""},
                              {"d.time", ""}};
    for (const auto& t : table)
        EXPECT_EQ(eval(t[0]), t[1]) << t[0];
    // GetData counts the logged QSOs from 1. Both 0 and count + 1 give the entry line, and count +
    // 2 gives nil. A loop over the log therefore meets the entry line after the last QSO and has
    // to stop at its empty time.
    const int count = LOG_getQsoCount();
    EXPECT_EQ(eval("qxQso:GetData(0).callsign"), "DL1ABC");
    EXPECT_EQ(eval("qxQso:GetData(" + std::to_string(count + 1) + ").callsign"), "DL1ABC");
    EXPECT_EQ(eval("qxQso:GetData(" + std::to_string(count + 2) + ")"), "nil");
    // The loop over the log the reference gives stops at the logged QSOs.
    lua("n = 0 while true do local d = qxQso:GetData(n + 1) if not d or d.time == '' then break end n = n + 1 end");
    EXPECT_EQ(eval("n"), std::to_string(count));
    // A number far outside the integer range gives nil, like an index past the end.
    EXPECT_EQ(eval("qxQso:GetData(1e300)"), "nil");
    q->nModeID = 9;
    EXPECT_EQ(eval("qxQso:GetData().mode"), "nil");
    q->nModeID = 0;

    // Sweepstakes keeps its check, precedence and section elsewhere.
    const int contest = LOG_getHeader()->nContestId;
    // The contest number in the header and the rules object must change together, and both are put
    // back before the serial check, which counts on CQ WW.
    LOG_getHeader()->nContestId = 104;
    RULES_create(104, LOG_getHeader()->nModeCategoryId);
    // The check is read from szRcvd2, so rstReceived gives 72 although szRcvd still holds "59914".
    std::strcpy(q->szRcvd2, "72");
    std::strcpy(q->szPrecedence, "A");
    lua("d = qxQso:GetData()");
    EXPECT_EQ(eval("d.rstReceived"), "72");
    EXPECT_EQ(eval("d.miscInfo2Received"), "A");
    EXPECT_EQ(eval("d.gridsquare"), "");
    LOG_getHeader()->nContestId = contest;
    RULES_create(contest, LOG_getHeader()->nModeCategoryId);

    // CQ WW has no serial numbers: the serial stays.
    q->nSerialSent = 3;
    // Both calls are accepted without an error and the 3 remains.
    EXPECT_EQ(lua("qxQso:SetSentSerial(25) qxQso:SetSentSerial(0)"), "");
    EXPECT_EQ(q->nSerialSent, 3);
    q->byCurrentField = uint8_t(cursor);
}

} // namespace
