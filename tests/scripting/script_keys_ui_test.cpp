// Script bindings from the real main window: a script bound to Enter decides whether the
// QSO is stored and whether it runs again after the key, and a text command typed into
// the callsign field runs its script, with or without a "/" argument.
#include "station/entry_state.h"
#include "log/log_recount.h"
#include "script_ui_fixture.h"

namespace {

using scriptuitest::settleEvents;

struct ScriptKeysUi : scriptuitest::ScriptUiTest {
    void prepare() override
    {
        scripts["enter"] = "enterRuns = (enterRuns or 0) + 1\r\nenterKey = qxKey .. '/' .. qxModifiers .. '/' .. "
                           "qxCurrentScript\r\nreturn enterResult or 0\r\n";
        scripts["hello"] = "helloArg = qxArgument\n";
        bindings = {{"Key0", "13 0"}, {"Argument0", ""},     {"Script0", "enter"}, {"TextCmd0", ""},
                    {"Key1", "0 0"},  {"Argument1", "\\\"bound\\\""}, {"Script1", "hello"}, {"TextCmd1", "HELLO"}};
    }
    void enterQso(const char* call)
    {
        type(call);
        key(Qt::Key_Space);
        key(Qt::Key_K, Qt::ControlModifier);
        type("14");
        key(Qt::Key_Return);
        settleEvents(20);
    }
};

} // namespace

TEST_F(ScriptKeysUi, AScriptBoundToEnterDecidesWhetherTheQsoIsStored)
{
    const int start = LOG_getQsoCount();
    lua("enterResult = QX_LUA_IGNORE_KEY");
    enterQso("DL1ABC");
    EXPECT_EQ(global("enterRuns"), "1");
    EXPECT_EQ(global("enterKey"), "RETURN/0/enter");
    EXPECT_EQ(LOG_getQsoCount(), start) << "the key was swallowed";
    EXPECT_STREQ(LOG_getEntryQso(-1)->szLoggedCall, "DL1ABC");

    lua("enterResult = QX_LUA_PROCESS_KEY");
    key(Qt::Key_Return);
    settleEvents(20);
    EXPECT_EQ(global("enterRuns"), "2");
    EXPECT_EQ(LOG_getQsoCount(), start + 1);

    lua("enterResult = QX_LUA_IGNORE_SCRIPT");
    enterQso("OH2XYZ");
    EXPECT_EQ(LOG_getQsoCount(), start + 2);
    EXPECT_EQ(global("enterRuns"), "4") << "once before the key, once after it";
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.back().text;

    // A failing script reports its file and line and swallows the key; the next press
    // runs on the same, still usable state.
    qxtest::writeFile(root + "scripts/enter.qxs", "enterRuns = enterRuns + 1\nlocal x = nil + 1\n");
    enterQso("G4ABC");
    EXPECT_EQ(LOG_getQsoCount(), start + 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("File enter.qxs:2:", 0), 0u) << errors[0];
    EXPECT_EQ(global("enterRuns"), "5");
}

TEST_F(ScriptKeysUi, TextCommandsTypedInTheCallsignFieldRunTheirScript)
{
    const int start = LOG_getQsoCount();
    type("HELLO/14025");
    key(Qt::Key_Return);
    settleEvents(20);
    EXPECT_EQ(global("helloArg"), "14025");
    EXPECT_STREQ(LOG_getEntryQso(-1)->szLoggedCall, "") << "taken as a command";

    type("HELLO");
    key(Qt::Key_Return);
    settleEvents(20);
    EXPECT_EQ(global("helloArg"), "bound") << "the binding's own argument";

    // Words the program knows keep their own meaning beside the bindings.
    lua("helloArg = 'untouched'");
    type("CUTON");
    key(Qt::Key_Return);
    settleEvents(20);
    EXPECT_EQ(global("helloArg"), "untouched");
    EXPECT_FALSE(frame->IsCwCutNumbersTranslationDisabled());
    EXPECT_EQ(LOG_getQsoCount(), start);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.back().text;
}
