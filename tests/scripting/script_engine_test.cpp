// The engine on a real log: a fresh state per log with its objects and constants, the
// runs of script files (results, prefix locals, error reports with the file's own line
// numbers), print, embedded scripts and the status blocks.
#include "script_fixture.h"

#include "station/entry_state.h"
#include "scripting/lua_binder.h"
#include "scripting/script_constants.h"
#include "scripting/script_ui_hooks.h"

#include <chrono>

#include <regex>
#include <set>
#include <sstream>

using scripttest::ScriptTest;

namespace {

const char* const kGlobalObjects[] = {"qxApp",   "qxKeyer",  "qxQso",       "qxContest", "qxOp",
                                      "qxRadio", "qxRadioInactive", "qxRadioPrimary", "qxRadioSecondary",
                                      "qxRadio1", "qxRadio2", "qxMicroham", "qxOtrsp",  "qxStatus",
                                      "qxGab",   "qxScript", "qxPacket"};

} // namespace

// Every log gets its own state: the 17 objects and every constant of the script, and a
// global a script set is gone after the log is opened again.
TEST_F(ScriptTest, OpeningALogGivesAFreshStateWithTheObjectsAndConstants)
{
    lua_State* L = LUA_getState();
    for (const char* name : kGlobalObjects) {
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        EXPECT_EQ(lua_type(L, -1), LUA_TUSERDATA) << name;
        lua_pop(L, 1);
    }
    EXPECT_EQ(CLuaQx::LiveObjects(), 17);

    // Each line of the constants text defines its global with its value.
    std::istringstream text(SCRIPTCONST_buildText());
    std::string line;
    int defined = 0;
    const std::regex assignment(R"(^(QX_\w+) = (-?\d+);\r$)");
    while (std::getline(text, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, assignment))
            continue;
        lua_getfield(L, LUA_GLOBALSINDEX, m[1].str().c_str());
        EXPECT_TRUE(lua_isnumber(L, -1)) << m[1];
        EXPECT_EQ(lua_tonumber(L, -1), std::stod(m[2].str())) << m[1];
        lua_pop(L, 1);
        ++defined;
    }
    // 86 constants beside the windows of the window list, the published contest ids of the
    // contest list and the published radio model ids of the model list.
    constexpr int kWindows = 0
#define QX_WINDOW(ID, number) +1
#include "foundation/window_list.h"
#undef QX_WINDOW
        ;
    constexpr int kPublishedContests = 0
#define QX_CONTEST(...) +1
#define QX_CONTEST_UNPUBLISHED(...)
#include "rules/contest_list.h"
        ;
    constexpr int kPublishedRadioModels = 0
#define QX_RADIO_MODEL(ID, number, name, flags, traits, Class, place) +(place != 0)
#include "ports/radio_models.h"
        ;
    EXPECT_EQ(defined, 86 + kWindows + kPublishedContests + kPublishedRadioModels);
    EXPECT_EQ(SCRIPTCONST_getCount(), 86 + kWindows + kPublishedContests + kPublishedRadioModels);
    const struct {
        const char* name;
        int value;
    } spot[] = {{"QX_RADIO_IC746Pro", 17761}, {"QX_RADIO_IC746", 1746},     {"QX_RADIO_UNKNOWN", -1},
                {"QX_LUA_IGNORE_KEY", -1},   {"QX_RADIO_MAX", 2},          {"QX_RADIO_VFO_NUM", 2},
                {"QX_RADIO_1", 0},           {"QX_RADIO_2", 1},            {"QX_OVERLAY_NONE", 1},
                {"QX_CATEGORY_SINGLE_OP", 1}, {"QX_WND_CLOCK", 4},         {"QX_CONTEST_CVA_DX", 3901},
                {"QX_KEY_CTRL", 4},          {"QX_QSY_STATUS_MULT_FORBIDDEN", 6}};
    for (const auto& c : spot)
        EXPECT_EQ(globalText(c.name), std::to_string(c.value)) << c.name;
    EXPECT_EQ(globalText("QX_CONTEST_DARC_HSW_ID"), "nil") << "not among the published contests";
    // Each window of the window list is its constant, at its number.
#define QX_WINDOW(ID, number) EXPECT_EQ(globalText(#ID), std::to_string(number)) << #ID;
#include "foundation/window_list.h"
#undef QX_WINDOW
    // Each model of the model list that scripts are given is its constant; another is none.
#define QX_RADIO_MODEL(ID, number, name, flags, traits, Class, place) \
    EXPECT_EQ(globalText(#ID), place != 0 ? std::to_string(number) : std::string("nil")) << #ID;
#include "ports/radio_models.h"

    EXPECT_EQ(lua("leftOver = 42; QX_MODE_CW = 99"), "");
    ASSERT_EQ(LOG_openLog("", 1), 1);
    EXPECT_EQ(LUA_getState(), nullptr);
    EXPECT_EQ(CLuaQx::LiveObjects(), 0);
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    ASSERT_NE(LUA_getState(), nullptr);
    EXPECT_EQ(globalText("leftOver"), "nil");
    EXPECT_EQ(globalText("QX_MODE_CW"), "0");
    EXPECT_EQ(LUA_init(), 0) << "a second start leaves the state alone";
}

// Results: one number truncated toward zero; no value or two give 0 (out -1); an error
// gives -1 (out 0) and a report naming the file and the line in the file.
TEST_F(ScriptTest, ResultsAndErrorReportsCountLinesOfTheFile)
{
    struct Case {
        const char* text;
        int result, out;
        const char* box; // the report's start, empty for none
    };
    const Case cases[] = {
        {"return 1.9", 1, 1, ""},
        {"return -0.5", 0, 0, ""},
        {"return -1", -1, -1, ""},
        {"x = 1", 0, -1, ""},
        {"return 1, 2", 0, -1, ""},
        {"return 'abc'", 0, 0, ""},
        {"a = 1\nb = 2\n\n\nerror('boom: really')", -1, 0, "File t.qxs:5: boom: really"},
        {"a = 1\r\nb = 2\r\n\r\n\r\nerror('crlf')", -1, 0, "File t.qxs:5: crlf"},
        {"\n\nreturn +", -1, 0, "File t.qxs:3: unexpected symbol"},
        {"error({})", -1, 0, "File t.qxs:"},
    };
    for (const Case& c : cases) {
        writeScript("t", c.text);
        boxes.boxes.clear();
        int out = 77;
        EXPECT_EQ(LUA_runScriptFile(scriptFile("t"), nullptr, nullptr, &out), c.result) << c.text;
        EXPECT_EQ(out, c.out) << c.text;
        if (*c.box) {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.text;
            EXPECT_EQ(boxes.boxes[0].text.rfind(c.box, 0), 0u) << boxes.boxes[0].text;
            EXPECT_EQ(boxes.boxes[0].caption, "Script Error");
        } else {
            EXPECT_TRUE(boxes.boxes.empty()) << c.text << ": " << lastBox();
        }
    }
    // The state stays usable, and what ran before the error stays done.
    EXPECT_EQ(globalText("b"), "2");
    EXPECT_EQ(lua("assert(QX_MODE_SSB == 1)"), "");

    // A missing file: 0 at once, no report; out unchanged.
    boxes.boxes.clear();
    int out = 77;
    EXPECT_EQ(LUA_runScriptFile(scriptFile("nothere"), nullptr, nullptr, &out, 0), 0);
    EXPECT_EQ(out, 77);
    EXPECT_TRUE(boxes.boxes.empty());
}

// The prefix: an argument is Lua source (a bare word is a variable, an invalid one is an
// error on line 0); the names, the from station and the key reach the script as the
// texts they are, whatever characters they hold.
TEST_F(ScriptTest, PrefixLocalsReachTheScript)
{
    writeScript("show", "shown = {arg = qxArgument, arg2 = qxArg, from = qxFrom, current = qxCurrentScript,\n"
                        "  root = qxRootScript, key = qxKey, mods = qxModifiers}\n");
    auto field = [&](const char* name) {
        EXPECT_EQ(lua(std::string("value = tostring(shown.") + name + ")"), "");
        return globalText("value");
    };
    LUA_runScriptFile(scriptFile("show"), "\"foo\"", "STN\"2\nx", nullptr, 1, 1, 368, 4);
    EXPECT_EQ(field("arg"), "foo");
    EXPECT_EQ(field("arg2"), "foo");
    EXPECT_EQ(field("from"), "STN\"2\nx");
    EXPECT_EQ(field("current"), "show");
    EXPECT_EQ(field("root"), "show");
    EXPECT_EQ(field("key"), "F1");
    EXPECT_EQ(field("mods"), "4");

    LUA_runScriptFile(scriptFile("show"), "foo", nullptr, nullptr, 1, 1, '\\', 0);
    EXPECT_EQ(field("arg"), "nil") << "a bare word is a (nil) variable";
    EXPECT_EQ(field("from"), "nil");
    EXPECT_EQ(field("key"), "\\");
    LUA_runScriptFile(scriptFile("show"), "14025", nullptr, nullptr, 1, 1, '"', 0);
    EXPECT_EQ(field("arg"), "14025");
    EXPECT_EQ(field("key"), "\"");

    // Not a root run: the root name stays, no key.
    LUA_runScriptFile(scriptFile("show"), nullptr, nullptr, nullptr, 1, 0, 368, 0);
    EXPECT_EQ(field("root"), "show");
    EXPECT_EQ(field("key"), "");

    boxes.boxes.clear();
    EXPECT_EQ(LUA_runScriptFile(scriptFile("show"), "(", nullptr), -1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("File show.qxs:0:", 0), 0u) << boxes.boxes[0].text;
}

// print takes exactly one value; nil prints an empty line.
TEST_F(ScriptTest, PrintShowsOneValue)
{
    EXPECT_EQ(lua("print('hello')"), "");
    EXPECT_EQ(lua("print(12)"), "");
    EXPECT_EQ(lua("print(nil)"), "");
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].text, "hello");
    EXPECT_EQ(boxes.boxes[1].text, "12");
    EXPECT_EQ(boxes.boxes[2].text, "");
    EXPECT_EQ(lua("print('a', 'b')"), "[print] Bad number of arguments");
    EXPECT_EQ(lua("print()"), "[print] Bad number of arguments");
}

// "esm" by id: a user file answering non-zero replaces the embedded script; a syntax
// error in it swallows the key (-1). Names of embedded scripts are found in any case.
TEST_F(ScriptTest, ScriptByIdPrefersTheUserFile)
{
    // No file: the embedded logic, which in Run never lets Enter log.
    EXPECT_EQ(LUA_runScript(LUA_SCRIPT_ESM, nullptr), -1);
    writeScript("esm", "ran = (ran or 0) + 1; return -1");
    EXPECT_EQ(LUA_runScript(LUA_SCRIPT_ESM, nullptr), -1);
    writeScript("esm", "ran = (ran or 0) + 1; return 0");
    EXPECT_EQ(LUA_runScript(LUA_SCRIPT_ESM, nullptr), -1) << "0: the embedded logic runs after the file";
    EXPECT_EQ(globalText("ran"), "2");
    writeScript("esm", "return (");
    EXPECT_EQ(LUA_runScript(LUA_SCRIPT_ESM, nullptr), -1);
    EXPECT_EQ(LUA_getRootScript(), "esm");
    EXPECT_EQ(LUA_runScript(12345, nullptr), 0);
    EXPECT_EQ(LUA_findScript("ESM"), 1);
    EXPECT_EQ(LUA_findScript("Constants"), 1);
    EXPECT_EQ(LUA_findScript("esm2"), 0);
    EXPECT_STREQ(LUA_getApiVersion(), "1.11.0");
}

// The status blocks of the two entry lines: the callsign moves to "previous" on save,
// the exchange flag sets and resets, swap exchanges the blocks; nothing without a log.
TEST_F(ScriptTest, StatusBlocksFollowTheEntryLine)
{
    tagQSO_v4* entry = LOG_getEntryQso(-1);
    ASSERT_NE(entry, nullptr);
    std::strcpy(entry->szLoggedCall, "DL1ABC");
    LUA_saveQsoCallsign();
    std::strcpy(entry->szLoggedCall, "OH2XYZ");
    LUA_saveQsoCallsign();
    LUA_setExchangeSent();
    tagSCRIPT_QSO_STATUS* primary = LUA_getQsoStatus(0);
    ASSERT_NE(primary, nullptr);
    EXPECT_STREQ(primary->szCallsign, "OH2XYZ");
    EXPECT_STREQ(primary->szPreviousCallsign, "DL1ABC");
    EXPECT_EQ(primary->nExchangeSent, 1);
    LUA_swapQsoStatus();
    EXPECT_STREQ(LUA_getQsoStatus(1)->szCallsign, "OH2XYZ");
    EXPECT_STREQ(primary->szCallsign, "");
    LUA_swapQsoStatus();
    LUA_resetExchangeSent();
    EXPECT_EQ(primary->nExchangeSent, 0);
    LUA_resetQsoStatus();
    EXPECT_STREQ(primary->szPreviousCallsign, "");

    ASSERT_EQ(LOG_openLog("", 1), 1);
    EXPECT_EQ(LUA_getQsoStatus(0), nullptr);
    LUA_resetQsoStatus();
    LUA_saveQsoCallsign();
    EXPECT_EQ(LUA_runScriptFile(scriptFile("t")), 0);
}

// A log closed and opened again while a script runs (a message box lets the event loop
// run): the running script finishes on its state, then the new log gets a fresh one.
TEST_F(ScriptTest, ALogChangeDuringARunWaitsForTheRunToEnd)
{
    const std::string log = path();
    auto previous = platform::setMessageBoxHandler([log](const std::string&, const std::string&, unsigned) {
        LOG_openLog("", 1);
        LOG_openLog(log, 1);
        return platform::IDOK;
    });
    writeScript("reopen", "before = 1\nprint('reopen')\nafter = QX_MODE_SSB + 1\nreturn after");
    EXPECT_EQ(LUA_runScriptFile(scriptFile("reopen")), 2);
    platform::setMessageBoxHandler(previous);
    ASSERT_NE(LUA_getState(), nullptr);
    EXPECT_EQ(globalText("before"), "nil") << "a fresh state for the log opened again";
    EXPECT_EQ(globalText("QX_MODE_SSB"), "1");
    EXPECT_EQ(CLuaQx::LiveObjects(), 17);
}

// The reference that ships in doc/ names every method of every global object as
// "qxObject:Method(" (the six radio objects share qxRadio's entries), every object and the
// API version, so a method added to a table without a line in the reference fails here.
TEST_F(ScriptTest, TheShippedReferenceNamesEveryObjectAndMethod)
{
    const std::string doc = qxtest::readFile(QX_DOC_FOLDER "LuaApiDoc.txt");
    ASSERT_FALSE(doc.empty());
    EXPECT_NE(doc.find(std::string("API version ") + LUA_getApiVersion()), std::string::npos);
    ASSERT_EQ(lua(R"(
        local names = {}
        for object, value in pairs(_G) do
            if type(value) == "userdata" and object:sub(1, 2) == "qx" then
                for method, f in pairs(getmetatable(value)) do
                    -- the lower-case aliases and the constructor are left out
                    if type(f) == "function" and method:match("^%u") then
                        names[#names + 1] = object .. ":" .. method
                    end
                end
            end
        end
        table.sort(names)
        publishedMethods = table.concat(names, "\n"))"),
              "");
    std::istringstream names(globalText("publishedMethods"));
    std::string name;
    std::set<std::string> objects;
    int methods = 0;
    while (std::getline(names, name)) {
        const std::string object = name.substr(0, name.find(':'));
        objects.insert(object);
        ++methods;
        std::string entry = name + "(";
        if (object.compare(0, 7, "qxRadio") == 0)
            entry = "qxRadio" + name.substr(object.size()) + "(";
        EXPECT_NE(doc.find(entry), std::string::npos) << entry << " is not in doc/LuaApiDoc.txt";
    }
    EXPECT_EQ(objects.size(), std::size(kGlobalObjects));
    for (const char* object : kGlobalObjects)
        EXPECT_NE(doc.find(object), std::string::npos) << object;
    EXPECT_GT(methods, 100);
}

// A script that never ends by itself: the windows get a look at their input while it holds
// the thread (or inside the methods that let the message loop run), and a stop asked for
// there ends it at its next instruction, pcall and coroutines notwithstanding, with no
// error dialog, a note on status line 2, and the state ready for the next run.
TEST_F(ScriptTest, AStopEndsAScriptThatDoesNotEnd)
{
    using Clock = std::chrono::steady_clock;
    std::string status;
    int polls = 0, pumps = 0;
    // The stop is asked for only while a looping script runs, a while after it began, and
    // the looks the windows get after it are counted: the script ends at its next
    // instruction, so none may follow however slow the machine is.
    bool stopping = false, requested = false;
    int looksAfterTheRequest = 0;
    Clock::time_point start;
    auto stopAfterAWhile = [&] {
        if (requested)
            ++looksAfterTheRequest;
        else if (stopping && Clock::now() - start > std::chrono::milliseconds(300)) {
            requested = true;
            LUA_requestStop();
        }
    };
    tagSCRIPT_UI_HOOKS& hooks = SCRIPT_uiHooks();
    hooks.pollWhileRunning = [&] { ++polls; stopAfterAWhile(); };
    hooks.processMessages = [&] { ++pumps; stopAfterAWhile(); };
    hooks.statusLine2 = [&status](const std::string& text) { status = text; };
    writeScript("inner", "while true do end");
    const struct {
        const char* text;
        bool pumps; // the loop runs the message loop itself
    } cases[] = {
        {"while true do end", false},
        {"local n = 0\nwhile true do n = n + 1 end", false},
        {"while true do pcall(function() while true do end end) end", false},
        {"while true do coroutine.resume(coroutine.create(function() while true do end end)) end", false},
        {"qxApp:CallScript(\"inner\")\nwhile true do end", false},
        {"qxApp:Sleep(3600000)\nreturn 5", false},
        {"while true do qxApp:ProcessMessages() end", true},
        {"while true do pcall(qxApp.ProcessMessages, qxApp) end", true},
        {"qxApp:Timeout(3600000)\nreturn 5", true},
    };
    for (const auto& c : cases) {
        writeScript("loop", c.text);
        polls = pumps = looksAfterTheRequest = 0;
        status.clear();
        requested = false;
        stopping = true;
        start = Clock::now();
        int out = 7;
        EXPECT_EQ(LUA_runScriptFile(scriptFile("loop"), nullptr, nullptr, &out), -1) << c.text;
        stopping = false;
        EXPECT_TRUE(requested) << c.text;
        EXPECT_EQ(looksAfterTheRequest, 0) << c.text << ": the script went on after the stop";
        EXPECT_EQ(out, 0) << c.text;
        EXPECT_GT(c.pumps ? pumps : polls, 0) << c.text;
        EXPECT_TRUE(boxes.boxes.empty()) << c.text << ": " << lastBox();
        EXPECT_EQ(status, "Script loop stopped") << c.text;
        EXPECT_FALSE(LUA_isRunning());
        EXPECT_FALSE(LUA_isStopRequested());
        // The request ended with the run: the next one runs to its end, however long a
        // loaded machine takes over it (the windows get their looks meanwhile).
        writeScript("after", "local n = 0\nfor i = 1, 300000 do n = n + 1 end\nreturn 7");
        EXPECT_EQ(LUA_runScriptFile(scriptFile("after")), 7) << c.text;
    }
    // A request made while nothing ran (a signal at rest) is not one for the next run; a
    // short script never gives the windows a look.
    hooks.pollWhileRunning = [&polls] { ++polls; };
    LUA_requestStop();
    polls = 0;
    writeScript("after", "return 8");
    EXPECT_EQ(LUA_runScriptFile(scriptFile("after")), 8);
    EXPECT_EQ(polls, 0);
    // While the windows look, nothing they handle may start a script: the hook that looks
    // could not stop it.
    hooks.pollWhileRunning = [this] {
        EXPECT_EQ(LUA_runScriptFile(scriptFile("after")), 0);
        EXPECT_TRUE(LUA_isPollingWindows());
        LUA_requestStop();
    };
    writeScript("loop", "while true do end");
    EXPECT_EQ(LUA_runScriptFile(scriptFile("loop")), -1);
    SCRIPT_uiHooks() = tagSCRIPT_UI_HOOKS {};
}
