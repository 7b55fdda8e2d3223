// The bindings store and [ScriptKeys]: one key and one text command per binding after
// every change, entries without key and command dropped, bindings of missing files
// dropped at load and save, quoting of arguments, qxScript's assignments, and the runs a
// key or a text command starts.
#include "script_fixture.h"

#include "foundation/text_utils.h"
#include "platform/ini_store.h"

#include <tuple>

using scripttest::ScriptTest;

namespace {

class BindingsTest : public ScriptTest {
protected:
    std::string ini(const std::string& key)
    {
        std::string value;
        QxSettings().GetSettingStringByName("ScriptKeys", key.c_str(), "<none>", value);
        return value;
    }
    std::vector<std::string> sectionKeys()
    {
        std::vector<std::string> keys;
        for (const auto& [key, value] : platform::getProfileSection("ScriptKeys", QxSettings().GetIniPath()))
            keys.push_back(key + "=" + value);
        return keys;
    }
    // name, key, modifiers, argument, text command of binding i.
    std::tuple<std::string, int, int, std::string, std::string> binding(int i)
    {
        std::string argument, command;
        int key = 0, mods = 0;
        SCRIPTS_getBinding(i, argument, key, mods, command);
        return {SCRIPTS_getName(i), key, mods, argument, command};
    }
    void writeSection(const std::vector<std::pair<std::string, std::string>>& keys)
    {
        platform::writeProfileSection("ScriptKeys", keys, QxSettings().GetIniPath());
    }
};

} // namespace

TEST(IniValueQuoting, EnclosingQuotesSurviveTheReader)
{
    const char* const values[] = {"\"hello\"", "\"", "\"\"", "plain", "a\"", "\"a", "", "14025"};
    for (const char* v : values) {
        std::string text = v;
        TOOLS_quoteIniValue(text);
        TOOLS_unquoteIniValue(text);
        EXPECT_EQ(text, v);
    }
    std::string quoted = "\"hello\"";
    TOOLS_quoteIniValue(quoted);
    EXPECT_EQ(quoted, "\\\"hello\\\"");
}

// Ctrl+F1 bound to a second script leaves the first without it; the first, without a
// text command, is gone from the store and from the section with its argument. A
// binding with only a command survives; one with only an argument does not.
TEST_F(BindingsTest, AKeyOrCommandBelongsToOneBindingAndEmptyOnesVanish)
{
    for (const char* name : {"first", "second", "third", "fourth"})
        writeScript(name, "return 0");
    QxSettings().WriteSettingStringByName("Neighbour", "Kept", "yes");
    EXPECT_FALSE(SCRIPTS_addBinding("first", 368, 4, "\"arg\"", ""));
    EXPECT_FALSE(SCRIPTS_addBinding("third", 0, 0, "", "HELLO"));
    EXPECT_FALSE(SCRIPTS_addBinding("fourth", 0, 0, "\"only\"", ""));
    EXPECT_EQ(SCRIPTS_findByName("fourth"), -1) << "an argument alone is no binding";
    SCRIPTS_save();
    EXPECT_EQ(ini("Argument0"), "\\\"arg\\\"") << "each enclosing quote protected";
    SCRIPTS_load();
    EXPECT_EQ(std::get<3>(binding(SCRIPTS_findByName("first"))), "\"arg\"") << "read back as it was";
    EXPECT_TRUE(SCRIPTS_addBinding("second", 368, 4, "", "HELLO"));
    ASSERT_EQ(SCRIPTS_getCount(), 1) << "first lost its key, third its command: both are gone";
    EXPECT_EQ(binding(0), std::make_tuple(std::string("second"), 368, 4, std::string(), std::string("HELLO")));
    SCRIPTS_save();
    EXPECT_EQ(sectionKeys(), (std::vector<std::string>{"Key0=368 4", "Argument0=", "Script0=second", "TextCmd0=HELLO"}));
    std::string kept;
    QxSettings().GetSettingStringByName("Neighbour", "Kept", "", kept);
    EXPECT_EQ(kept, "yes") << "the other sections stay as they were";

    // Update: the keep mask keeps what it names; others lose what the binding takes.
    EXPECT_FALSE(SCRIPTS_addBinding("first", 369, 0, "1", "BYE"));
    EXPECT_TRUE(SCRIPTS_updateBinding(SCRIPTS_findByName("second"), 369, 0, "2", "X", 2 | 4));
    EXPECT_EQ(binding(SCRIPTS_findByName("second")),
              std::make_tuple(std::string("second"), 369, 0, std::string(), std::string("HELLO")));
    EXPECT_EQ(binding(SCRIPTS_findByName("first")),
              std::make_tuple(std::string("first"), 0, 0, std::string("1"), std::string("BYE")));
    EXPECT_FALSE(SCRIPTS_updateBinding(5, 1, 0, "", "", 0));
    EXPECT_EQ(SCRIPTS_renameBinding(5, "x"), 1);
    EXPECT_EQ(SCRIPTS_deleteBinding(-1), 1);
    EXPECT_EQ(SCRIPTS_findByName("FIRST"), SCRIPTS_findByName("first"));
}

// Loading: a malformed key skips one binding, a missing number ends the list (however
// long it is), and bindings of missing files are dropped from the section at once.
TEST_F(BindingsTest, LoadingReadsUpToTheFirstGapAndDropsMissingFiles)
{
    writeScript("a", "return 0");
    writeSection({{"Key0", "368 0"}, {"Script0", "a"}, {"Argument0", "\\\"x y\\\""},
                  {"Key1", "junk"}, {"Script1", "a"},
                  {"Key2", "369 0"}, {"Script2", "gone"}, {"TextCmd2", "GONE"},
                  {"Key4", "370 0"}, {"Script4", "a"}});
    SCRIPTS_load();
    ASSERT_EQ(SCRIPTS_getCount(), 1);
    EXPECT_EQ(binding(0), std::make_tuple(std::string("a"), 368, 0, std::string("\"x y\""), std::string()));
    EXPECT_EQ(ini("Script1"), "<none>") << "the section was rewritten without the missing file";
    EXPECT_EQ(ini("Argument0"), "\\\"x y\\\"");

    // More than 256 bindings all come back.
    std::vector<std::pair<std::string, std::string>> many;
    for (int n = 0; n < 300; ++n) {
        many.emplace_back("Key" + std::to_string(n), std::to_string(1000 + n) + " 0");
        many.emplace_back("Script" + std::to_string(n), "a");
    }
    writeSection(many);
    SCRIPTS_load();
    EXPECT_EQ(SCRIPTS_getCount(), 300);
    std::remove(scriptFile("a").c_str());
    SCRIPTS_load();
    EXPECT_EQ(SCRIPTS_getCount(), 0);
    EXPECT_TRUE(sectionKeys().empty());
}

// qxScript's assignments: key names, Ctrl variants, arguments made Lua strings, errors,
// and [ScriptKeys] rewritten at once.
TEST_F(BindingsTest, QxScriptAssignmentsChangeAndSaveTheBindings)
{
    writeScript("s", "return 0");
    writeScript("t", "return 0");
    struct Case {
        const char* call;
        int key, mods;
    };
    const Case keys[] = {
        {"qxScript:AssignFKey('s', 'f5')", 372, 0},
        {"qxScript:AssignFKey('s', ' F5 ', 1)", 372, 1},
        {"qxScript:AssignFKey('s', 'tab', 4)", 265, 4},
        {"qxScript:AssignFKey('s', 'plus', 4)", 363, 4},
        {"qxScript:AssignFKey('s', 'Insert')", 301, 0},
        {"qxScript:AssignKey('s', 'a', 4)", 97, 4},
        {"qxScript:AssignKeyCode('s', 321, 4)", 321, 4},
    };
    for (const Case& c : keys) {
        ASSERT_EQ(lua(c.call), "") << c.call;
        ASSERT_EQ(SCRIPTS_getCount(), 1) << c.call;
        EXPECT_EQ(std::get<1>(binding(0)), c.key) << c.call;
        EXPECT_EQ(std::get<2>(binding(0)), c.mods) << c.call;
        EXPECT_EQ(ini("Key0"), std::to_string(c.key) + " " + std::to_string(c.mods)) << c.call;
    }
    const std::pair<const char*, const char*> arguments[] = {
        {"14025", "14025"}, {"hello", "\"hello\""}, {"true", "true"}, {"\"done\"", "\"done\""}, {"-1.5", "-1.5"}};
    for (const auto& [given, stored] : arguments) {
        ASSERT_EQ(lua(std::string("qxScript:AssignArgument('s', '") + given + "')"), "");
        EXPECT_EQ(std::get<3>(binding(0)), stored) << given;
        EXPECT_EQ(std::get<1>(binding(0)), 321) << "the key is kept";
    }
    ASSERT_EQ(lua("qxScript:AssignTextCommand('s', 'Go')"), "");
    EXPECT_EQ(ini("TextCmd0"), "Go");
    // Another script takes the key; s keeps its command, then loses it and is gone.
    ASSERT_EQ(lua("qxScript:AssignKeyCode('t', 321, 4)"), "");
    EXPECT_EQ(std::get<1>(binding(SCRIPTS_findByName("s"))), 0);
    ASSERT_EQ(lua("qxScript:AssignTextCommand('t', 'Go')"), "");
    EXPECT_EQ(SCRIPTS_findByName("s"), -1);
    ASSERT_EQ(lua("qxScript:AssignKeyCode('t', 0, 4)"), "");
    EXPECT_EQ(binding(0), std::make_tuple(std::string("t"), 0, 0, std::string(), std::string("Go")));
    // No file, no binding; an argument alone does not last.
    ASSERT_EQ(lua("qxScript:AssignKeyCode('nofile', 300)"), "");
    EXPECT_EQ(SCRIPTS_findByName("nofile"), -1);
    ASSERT_EQ(lua("qxScript:AssignArgument('s', 'x')"), "");
    EXPECT_EQ(SCRIPTS_findByName("s"), -1);

    EXPECT_EQ(lua("qxScript:AssignFKey('t', 'F13')"), "[qxScript:AssignFKey] Unknown function key");
    EXPECT_EQ(lua("qxScript:AssignKey('t')"), "[qxScript:AssignKey] Bad number of arguments");
    EXPECT_EQ(lua("qxScript:AssignArgument('t', 'a', 'b')"), "[qxScript:AssignArgument] Bad number of arguments");
    EXPECT_NE(lua("qxScript:AssignKeyCode('t', {})").find("number expected"), std::string::npos);
}

// Keys run their script with its argument and answer its result; text commands take a
// typed argument after "/" as a string, whatever it holds; case counts; unbound words
// and, without a log, bound keys run nothing.
TEST_F(BindingsTest, KeysAndTextCommandsRunTheirScripts)
{
    writeScript("k", "seen = qxArgument; key = qxKey; return qxArgument");
    writeScript("c", "typed = qxArgument; from = qxFrom");
    SCRIPTS_addBinding("k", 368, 0, "-1", "");
    SCRIPTS_addBinding("c", 0, 0, "\"default\"", "HELLO");
    EXPECT_EQ(SCRIPTS_runForKey(368, 0), -1);
    EXPECT_EQ(globalText("key"), "F1");
    EXPECT_EQ(SCRIPTS_runForKey(368, 1), 0);
    EXPECT_EQ(SCRIPTS_runForKey(369, 0), 0);

    const std::tuple<const char*, bool, const char*> commands[] = {
        {"HELLO/14025", true, "14025"},
        {"HELLO/", true, ""},
        {"HELLO", true, "default"},
        {"HELLO/a\"b)--", true, "a\"b)--"},
        {"hello/1", false, "untouched"},
        {"/1", false, "untouched"},
        {"BYE", false, "untouched"},
    };
    for (const auto& [text, runs, typed] : commands) {
        EXPECT_EQ(lua("typed = 'untouched'"), "");
        EXPECT_EQ(SCRIPTS_runForTextCommand(text, "STN2"), runs) << text;
        EXPECT_EQ(globalText("typed"), typed) << text;
    }
    EXPECT_EQ(globalText("from"), "STN2");
    EXPECT_TRUE(boxes.boxes.empty()) << lastBox();

    ASSERT_EQ(LOG_openLog("", 1), 1);
    EXPECT_EQ(SCRIPTS_runForKey(368, 0), 0) << "no log, no state: the key counts as unbound";
    EXPECT_FALSE(SCRIPTS_runForTextCommand("HELLO", nullptr));
}

// A script step of a keyer message: "name(argument)", "@" keeps the keyer waiting.
TEST_F(BindingsTest, KeyerScriptStepsRunTheirFile)
{
    writeScript("step", "stepArg = qxArgument");
    EXPECT_TRUE(SCRIPTS_runKeyerCall("step(\"x\")"));
    EXPECT_EQ(globalText("stepArg"), "x");
    EXPECT_FALSE(SCRIPTS_runKeyerCall("@step(42)"));
    EXPECT_EQ(globalText("stepArg"), "42");
    EXPECT_TRUE(SCRIPTS_runKeyerCall("step"));
    EXPECT_EQ(globalText("stepArg"), "nil");
    EXPECT_TRUE(SCRIPTS_runKeyerCall(""));
}
