// The class binding as scripts see it: hidden metatables, tostring, objects made from
// the class tables and deleted when collected (the engine's never), the colon rule,
// aliases, and calls of one script from another, nested and failing.
#include "script_fixture.h"

#include "scripting/lua_binder.h"

using scripttest::ScriptTest;

TEST_F(ScriptTest, ObjectsShowTheirClassTableAndName)
{
    EXPECT_EQ(lua("assert(getmetatable(qxApp) == LuaQxApp)"), "");
    EXPECT_EQ(lua("assert(getmetatable(qxScript) == LuaQxScript)"), "");
    EXPECT_EQ(lua("text = tostring(qxApp)"), "");
    const std::string text = globalText("text");
    EXPECT_EQ(text.rfind("LuaQxApp (0x", 0), 0u) << text;
    EXPECT_EQ(text.back(), ')');
    EXPECT_EQ(lua("assert(type(qxRadio1) == 'userdata' and getmetatable(qxRadio1) == LuaQxRadio1)"), "");
}

TEST_F(ScriptTest, ScriptMadeObjectsAreDeletedWhenCollectedAndEngineObjectsNever)
{
    ASSERT_EQ(CLuaQx::LiveObjects(), 17);
    EXPECT_EQ(lua("a = LuaQxScript(); b = LuaQxScript:new(); c = LuaQxApp.new()\n"
                  "assert(a ~= b and a ~= qxScript and getmetatable(a) == LuaQxScript)\n"
                  "assert(a.call == a.Call)"),
              "");
    EXPECT_EQ(CLuaQx::LiveObjects(), 20);
    // A made object works like the global one.
    writeScript("seven", "return 7");
    EXPECT_EQ(lua("assert(a:Call('seven') == 7)"), "");
    EXPECT_EQ(lua("a = nil; b = nil; c = nil; collectgarbage('collect'); collectgarbage('collect')"), "");
    EXPECT_EQ(CLuaQx::LiveObjects(), 17);
    // The engine's own objects survive a collection even when a script drops its names.
    EXPECT_EQ(lua("local keep = qxScript; qxScript = nil; qxApp = nil; collectgarbage('collect')"), "");
    EXPECT_EQ(CLuaQx::LiveObjects(), 17);
    // Objects still alive at the close are deleted by it, once.
    EXPECT_EQ(lua("d = LuaQxQso()"), "");
    EXPECT_EQ(CLuaQx::LiveObjects(), 18);
    ASSERT_EQ(LOG_openLog("", 1), 1);
    EXPECT_EQ(CLuaQx::LiveObjects(), 0);
}

// Methods need the colon; the lower-case aliases are the same functions.
TEST_F(ScriptTest, MethodsNeedTheColonAndAnswerToTheirAliases)
{
    const std::string dot = lua("qxScript.Call('x')");
    EXPECT_NE(dot.find("bad argument #1"), std::string::npos) << dot;
    EXPECT_NE(dot.find("LuaQxScript expected"), std::string::npos) << dot;
    EXPECT_NE(lua("qxScript.Call(qxApp, 'x')").find("LuaQxScript expected"), std::string::npos);
    const char* names[] = {"Call", "AssignKeyCode", "AssignKey", "AssignFKey", "AssignArgument", "AssignTextCommand"};
    for (const char* name : names) {
        std::string lower(name);
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(lua("assert(LuaQxScript." + lower + " == LuaQxScript." + name + " and LuaQxScript." + name + ")"),
                  "")
            << name;
    }
    writeScript("seven", "return 7");
    EXPECT_EQ(lua("assert(qxScript:call('seven') == 7)"), "");
}

// Call: the value becomes Lua source (numbers with six decimals, strings as literals that
// keep quotes and line breaks), the result comes back; a failing or silent script gives
// no value; an empty name or no argument is a bad count.
TEST_F(ScriptTest, CallPassesTheValueAndReturnsTheResult)
{
    writeScript("echo", "got = qxArgument; gotType = type(qxArgument); depth = (depth or 0) + 1; return 5");
    struct Case {
        const char* call;
        const char* got;
        const char* type;
    };
    const Case cases[] = {
        {"r = qxScript:Call('echo', 3)", "3", "number"},
        {"r = qxScript:Call('echo', 'abc')", "abc", "string"},
        {"r = qxScript:Call('echo', 'a\"b\\nc')", "a\"b\nc", "string"},
        {"r = qxScript:Call('echo', true)", "true", "boolean"},
        {"r = qxScript:Call('echo', nil)", "nil", "nil"},
        {"r = qxScript:Call('echo')", "nil", "nil"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua("got = 'unset'"), "");
        EXPECT_EQ(lua(c.call), "") << c.call;
        EXPECT_EQ(globalText("r"), "5") << c.call;
        EXPECT_EQ(lua("got = tostring(got)"), "");
        EXPECT_EQ(globalText("got"), c.got) << c.call;
        EXPECT_EQ(globalText("gotType"), c.type) << c.call;
    }
    EXPECT_TRUE(boxes.boxes.empty()) << lastBox();

    EXPECT_EQ(lua("qxScript:Call('')"), "[qxScript:Call] Bad number of arguments");
    EXPECT_EQ(lua("qxScript:Call()"), "[qxScript:Call] Bad number of arguments");
    EXPECT_EQ(lua("qxScript:Call('a', 1, 2)"), "[qxScript:Call] Bad number of arguments");

    // A missing file and a script that returns nothing give no value, without a report.
    writeScript("silent", "x = 1");
    EXPECT_EQ(lua("n = select('#', qxScript:Call('nothere')) + select('#', qxScript:Call('silent'))"), "");
    EXPECT_EQ(globalText("n"), "0");
    EXPECT_TRUE(boxes.boxes.empty()) << lastBox();
}

// Runs nest on the one state: an outer script calls an inner one that fails; the inner
// error is reported with its own file and line, the outer goes on and finishes.
TEST_F(ScriptTest, AnErrorInANestedRunLeavesTheOuterRunGoing)
{
    writeScript("inner", "innerRan = true\nlocal t = nil\nreturn t.field");
    writeScript("outer", "before = qxRootScript\nlocal r = qxScript:Call('inner')\nafter = tostring(r)\n"
                         "current = qxCurrentScript\nreturn 3");
    EXPECT_EQ(LUA_runScriptFile(scriptFile("outer")), 3);
    EXPECT_EQ(globalText("innerRan"), "true");
    EXPECT_EQ(globalText("after"), "nil");
    EXPECT_EQ(globalText("before"), "outer");
    EXPECT_EQ(globalText("current"), "outer");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("File inner.qxs:3:", 0), 0u) << boxes.boxes[0].text;
    EXPECT_EQ(LUA_getRootScript(), "outer") << "a nested call is not a root run";
    EXPECT_EQ(lua_gettop(LUA_getState()), 0) << "nothing left on the stack";
}
