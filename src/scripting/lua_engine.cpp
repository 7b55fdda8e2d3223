/*
 * Owns one Lua state and runs user script files and embedded scripts on it. LUA_init makes the
 * state and publishes the engine objects as globals; after that a run puts a line of local
 * variables before the script text, loads it, calls it protected and turns a single result into an
 * int. LuaEngineState holds what the functions share, and a ScriptRunGuard around each run counts
 * the nesting and carries out, when the outermost run ends, what had to wait. Stopping is
 * cooperative: a flag is set, and a hook that Lua calls turns it into a Lua error.
 */
#include "scripting/lua_engine.h"
#include "scripting/editor_link.h"
#include "scripting/esm_script.h"

#include "foundation/file_utils.h"
#include "foundation/key_codes.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "log/log_recount.h"
#include "log/store/qso_record.h"
#include "platform/message_box.h"
#include "scripting/lua_objects.h"
#include "scripting/lua_qx_script.h"
#include "scripting/script_constants.h"
#include "scripting/script_ui_hooks.h"
#include "station/entry_state.h"

extern "C" {
#include <lualib.h>
}

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

// Lua instructions between two looks at the stop request: Esc is seen within a few
// milliseconds, and the look costs nothing measurable.
constexpr int kStopHookCount = 4096;
// A run that has kept the window thread this long lets the windows see Esc and the close
// box (and repaint) at most this often.
constexpr auto kPollInterval = std::chrono::milliseconds(100);

// Set by Esc, by the close box and by a termination signal; a plain atomic store.
std::atomic<bool> g_stopRequested {false};
// A signal handler may store only to an atomic that is lock-free, so the build must fail where it
// is not.
static_assert(std::atomic<bool>::is_always_lock_free);

// A null L means that no engine is up. The object pointers are owned here, not by Lua: LUA_init
// fills them and LUA_shutdown deletes them.
struct LuaEngineState {
    lua_State* L = nullptr;
    std::string rootScript;
    CLuaQxApp* app = nullptr;
    CLuaQxKeyer* keyer = nullptr;
    CLuaQxQso* qso = nullptr;
    CLuaQxContest* contest = nullptr;
    CLuaQxOp* op = nullptr;
    CLuaQxRadio* radio = nullptr;
    CLuaQxRadioInactive* radioInactive = nullptr;
    CLuaQxRadioPrimary* radioPrimary = nullptr;
    CLuaQxRadioSecondary* radioSecondary = nullptr;
    CLuaQxRadio1* radio1 = nullptr;
    CLuaQxRadio2* radio2 = nullptr;
    CLuaQxMicroham* microham = nullptr;
    CLuaQxOtrsp* otrsp = nullptr;
    CLuaQxStatus* status = nullptr;
    CLuaQxGab* gab = nullptr;
    CLuaQxScript* script = nullptr;
    CLuaQxPacket* packet = nullptr;
    std::map<int, std::string> embeddedNames;
    // Runs in progress on the state; a log closed or opened while one runs (a message
    // box's event loop lets that happen) changes the state only once the runs ended.
    int runDepth = 0;
    bool pendingShutdown = false;
    // Set only while pendingShutdown is set, so that the new state is made after the old one is
    // closed.
    bool pendingInit = false;
    // The windows last saw their input, and whether they are looking now (no script may
    // start from there: the hook that looks cannot stop it).
    Clock::time_point lastPoll;
    bool polling = false;
    // A run of the current chain ended by a stop.
    bool stopped = false;
};

LuaEngineState& luaEngine()
{
    static LuaEngineState state;
    return state;
}

// Registers the class, makes the engine's object and publishes it; the object is never
// deleted by Lua.
template <class T> void publishEngineObject(lua_State* L, T*& slot, const char* globalName)
{
    // The class must be registered first, because Push looks up the metatable that Register
    // creates and raises an error without it.
    CLuaQxBinder<T>::Register(L);
    slot = new T(L);
    CLuaQxBinder<T>::Push(L, slot, false);
    lua_setfield(L, LUA_GLOBALSINDEX, globalName);
}

template <class T> void deleteEngineObject(T*& slot)
{
    // The null matters after a shutdown: LUA_getQsoStatus and LUA_swapQsoStatus test the qso
    // pointer to see whether there is a status at all.
    delete slot;
    slot = nullptr;
}

// print(text): one argument, to SciTE's output pane or, when the settings ask for it or
// SciTE cannot take it, to a message box.
void showPrinted(const char* text)
{
    const std::string shown = text ? text : "";
    if (SCRIPTEDITOR_print(shown) != 0)
        platform::messageBox(shown, "Quoxtera", platform::MB_OK | platform::MB_ICONINFORMATION);
}

int luaPrint(lua_State* L)
{
    if (lua_gettop(L) != 1) {
        char message[256];
        // The message goes into a plain array because lua_error leaves by longjmp, which would
        // skip the destructor of a std::string.
        std::snprintf(message, sizeof message, "[%s] %s", "print",
                      APP_string(58781, "Bad number of arguments").c_str());
        lua_pushstring(L, message);
        return lua_error(L);
    }
    // lua_tostring gives null for nil, a boolean or a table; showPrinted then shows an empty text.
    showPrinted(lua_tostring(L, 1));
    return 0;
}

int truncatedResult(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return int(value);
}

std::string scriptFileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Appends to text instead of replacing it: LUA_runScriptFile passes a string that already holds
// the line of local variables.
bool readScriptFile(const std::string& path, std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buffer[2048];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    std::fclose(f);
    return true;
}

// "chunk:line:text" as Lua reports a compile or run error of a chunk named chunk: the
// line, or -1 when the text has none.
int scriptErrorLine(const std::string& error, const std::string& chunk, std::string& rest)
{
    if (error.compare(0, chunk.size(), chunk) != 0 || error.size() <= chunk.size() || error[chunk.size()] != ':')
        return -1;
    size_t at = chunk.size() + 1;
    const size_t digits = at;
    while (at < error.size() && error[at] >= '0' && error[at] <= '9')
        ++at;
    // More than nine digits are refused so that atoi cannot overflow an int.
    if (at == digits || at >= error.size() || error[at] != ':' || at - digits > 9)
        return -1;
    rest = error.substr(at + 1);
    return std::atoi(error.c_str() + digits);
}

int statusBlockIndex()
{
    return LOG_isSecondaryEntryActive() ? 1 : 0;
}

// The radio binding a script forces lasts while it and the scripts it started run.
void clearForcedBinding()
{
    LOG_setForceBindToNonActiveRadio(0);
    LOG_setForceBindToActiveRadio(0);
}

void stopHook(lua_State* L, lua_Debug*);

// With whenDue, as the hook calls it, the poll is skipped until kPollInterval has passed; without
// it the windows are polled at once. A poll in progress blocks another one either way.
void pollWindows(bool whenDue)
{
    LuaEngineState& e = luaEngine();
    const auto& poll = SCRIPT_uiHooks().pollWhileRunning;
    if (e.polling || (whenDue && Clock::now() - e.lastPoll < kPollInterval))
        return;
    e.polling = true;
    // The hook runs inside Lua's C frames, so an exception must not leave here; catching it also
    // makes sure that polling is cleared again.
    try {
        poll();
    } catch (...) {
    }
    e.polling = false;
    // Taken after the poll, so that a slow poll does not make the next one due immediately.
    e.lastPoll = Clock::now();
}

[[noreturn]] void raiseStop(lua_State* L)
{
    // From here every instruction raises, so that a pcall of the script cannot hold it.
    lua_sethook(L, stopHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "stopped");
    std::abort(); // luaL_error does not return
}

// Looks at the flag twice because the poll in between may be what sets it. Relaxed order is
// enough: the flag guards no other data.
void stopHook(lua_State* L, lua_Debug*)
{
    if (!g_stopRequested.load(std::memory_order_relaxed)) {
        pollWindows(true);
        if (!g_stopRequested.load(std::memory_order_relaxed))
            return;
    }
    raiseStop(L);
}

// A run that failed because it was stopped: no dialog, the chain notes it.
bool endedByStop()
{
    if (!g_stopRequested.load())
        return false;
    luaEngine().stopped = true;
    return true;
}

// Must live on the stack for the whole run. Only the outermost guard resets the stop request and
// does the closing work; a nested run just changes the depth, so a stop ends the whole chain.
struct ScriptRunGuard {
    ScriptRunGuard()
    {
        LuaEngineState& e = luaEngine();
        if (e.runDepth++ > 0)
            return;
        // A request made while nothing ran (a signal) is not one for this run.
        g_stopRequested.store(false);
        e.stopped = false;
        e.lastPoll = Clock::now();
    }
    ~ScriptRunGuard()
    {
        LuaEngineState& e = luaEngine();
        if (--e.runDepth > 0)
            return;
        clearForcedBinding();
        // Copied before the reset, because the status line further down still needs it.
        const bool stopped = e.stopped;
        g_stopRequested.store(false);
        e.stopped = false;
        // Undoes the count of 1 that raiseStop may have set; otherwise later scripts would call
        // the hook on every instruction.
        if (e.L)
            lua_sethook(e.L, stopHook, LUA_MASKCOUNT, kStopHookCount);
        // The close comes before the open, since LUA_init does nothing while a state exists. The
        // depth is already 0 here, so LUA_shutdown does not put itself off again.
        if (e.pendingShutdown) {
            e.pendingShutdown = false;
            LUA_shutdown();
        }
        if (e.pendingInit) {
            e.pendingInit = false;
            LUA_init();
        }
        const tagSCRIPT_UI_HOOKS& hooks = SCRIPT_uiHooks();
        // An exception leaving a destructor would terminate the program.
        try {
            if (stopped)
                hooks.statusLine2("Script " + e.rootScript + " stopped");
            hooks.runsEnded();
        } catch (...) {
        }
    }
    ScriptRunGuard(const ScriptRunGuard&) = delete;
    ScriptRunGuard& operator=(const ScriptRunGuard&) = delete;
};

} // namespace

// Makes a Lua string literal that stays on one line, whatever the text holds. Bytes from 128 up
// pass unchanged, so UTF-8 survives.
std::string LUA_quoteString(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        // Where char is signed, bytes above 127 would be negative and would pass the test for
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (byte < 32 || byte == 127) {
                char escape[8];
                // Three digits are always written because Lua reads up to three: byte 1 followed
                // by the character 2 gives \0012, while \12 would be read as byte 12.
                std::snprintf(escape, sizeof escape, "\\%03u", unsigned(byte));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

lua_State* LUA_getState()
{
    return luaEngine().L;
}

// Only sets the flag. The script ends at the hook's next look or at LUA_checkStop; a request made
// while nothing runs is dropped when the next run starts.
void LUA_requestStop()
{
    g_stopRequested.store(true);
}

bool LUA_isStopRequested()
{
    return g_stopRequested.load();
}

bool LUA_isRunning()
{
    return luaEngine().runDepth > 0;
}

// For native functions, whose own time the instruction hook does not see. It may leave by longjmp,
// so the caller must hold no object with a destructor.
void LUA_checkStop(lua_State* L)
{
    if (g_stopRequested.load())
        raiseStop(L);
}

// Unlike pollWindows this does not set polling, so scripts may start from the messages handled
// here.
void LUA_processMessages()
{
    SCRIPT_uiHooks().processMessages();
    luaEngine().lastPoll = Clock::now();
}

void LUA_pollWhileWaiting()
{
    pollWindows(false);
}

bool LUA_isPollingWindows()
{
    return luaEngine().polling;
}

std::string LUA_getRootScript()
{
    return luaEngine().rootScript;
}

const char* LUA_getApiVersion()
{
    return "1.11.0";
}

// Returns 1 only when it made a new state; 0 means that one exists already, that the open was put
// off, or that Lua could not allocate one.
int LUA_init()
{
    LuaEngineState& e = luaEngine();
    if (e.pendingShutdown) {
        e.pendingInit = true;
        return 0;
    }
    if (e.L)
        return 0;
    lua_State* L = luaL_newstate();
    if (!L)
        return 0;
    luaL_openlibs(L);
    lua_sethook(L, stopHook, LUA_MASKCOUNT, kStopHookCount);
    // Set before the constants script runs below, because LUA_runEmbeddedScript takes the state
    // from here.
    e.L = L;
    publishEngineObject(L, e.app, "qxApp");
    publishEngineObject(L, e.keyer, "qxKeyer");
    publishEngineObject(L, e.qso, "qxQso");
    publishEngineObject(L, e.contest, "qxContest");
    publishEngineObject(L, e.op, "qxOp");
    publishEngineObject(L, e.radio, "qxRadio");
    publishEngineObject(L, e.radioInactive, "qxRadioInactive");
    publishEngineObject(L, e.radioPrimary, "qxRadioPrimary");
    publishEngineObject(L, e.radioSecondary, "qxRadioSecondary");
    publishEngineObject(L, e.radio1, "qxRadio1");
    publishEngineObject(L, e.radio2, "qxRadio2");
    publishEngineObject(L, e.microham, "qxMicroham");
    publishEngineObject(L, e.otrsp, "qxOtrsp");
    publishEngineObject(L, e.status, "qxStatus");
    publishEngineObject(L, e.gab, "qxGab");
    CLuaQxScript::BuildKeyTable();
    publishEngineObject(L, e.script, "qxScript");
    publishEngineObject(L, e.packet, "qxPacket");
    // Comes after luaL_openlibs, whose own print this replaces.
    lua_pushcclosure(L, luaPrint, 0);
    lua_setfield(L, LUA_GLOBALSINDEX, "print");
    e.embeddedNames = {{LUA_SCRIPT_ESM, "esm"}, {LUA_SCRIPT_CONSTANTS, "constants"}};
    LUA_runEmbeddedScript(LUA_SCRIPT_CONSTANTS, nullptr);
    e.rootScript.clear();
    return 1;
}

void LUA_shutdown()
{
    LuaEngineState& e = luaEngine();
    if (!e.L)
        return;
    // Closing now would free the state under the lua_pcall still running on it, so the outermost
    // guard does it later. A close also cancels an open that was waiting: close, open, close ends
    // closed.
    if (e.runDepth > 0) {
        e.pendingShutdown = true;
        e.pendingInit = false;
        return;
    }
    lua_gc(e.L, LUA_GCCOLLECT, 0);
    // lua_close runs the remaining __gc methods, and the userdata still point at the engine
    // objects, so those are deleted only afterwards.
    lua_close(e.L);
    e.L = nullptr;
    deleteEngineObject(e.app);
    deleteEngineObject(e.keyer);
    deleteEngineObject(e.qso);
    deleteEngineObject(e.contest);
    deleteEngineObject(e.op);
    deleteEngineObject(e.radio);
    deleteEngineObject(e.radioInactive);
    deleteEngineObject(e.radioPrimary);
    deleteEngineObject(e.radioSecondary);
    deleteEngineObject(e.radio1);
    deleteEngineObject(e.radio2);
    deleteEngineObject(e.microham);
    deleteEngineObject(e.otrsp);
    deleteEngineObject(e.status);
    deleteEngineObject(e.gab);
    CLuaQxScript::FreeKeyTable();
    deleteEngineObject(e.script);
    deleteEngineObject(e.packet);
    e.embeddedNames.clear();
}

// Returns the script's number, 0 when it gave no single result or could not be read, and -1 when
// it failed or was stopped. out tells these apart: it gets the number, -1 without a single result
// and 0 after a failure; the early returns leave it untouched.
int LUA_runScriptFile(const std::string& path, const char* argument, const char* from, int* out, int checkExists,
                      int root, int key, int modifiers)
{
    LuaEngineState& e = luaEngine();
    lua_State* L = e.L;
    if (!L || e.polling)
        return 0;
    if (checkExists && !TOOLS_fileExists(path))
        return 0;
    const ScriptRunGuard running;
    const std::string fileName = scriptFileNameOf(path);
    // Only the last extension goes: "cq.run.qxs" becomes "cq.run".
    const size_t dot = fileName.find_last_of('.');
    const std::string current = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    std::string keyName;
    int keyModifiers = modifiers;
    // A script started by another one keeps the root name already stored. A root run without a key
    // reports no modifiers.
    if (root) {
        e.rootScript = current;
        keyModifiers = 0;
        if (key) {
            TOOLS_getKeyName(key, modifiers, keyName, 1);
            keyModifiers = modifiers;
        }
    }
    // The argument is inserted as Lua source, so a string must arrive already quoted, whereas from
    // is quoted below.
    const std::string arg = argument && *argument ? argument : "nil";
    // These variables must take exactly one line, because the error report subtracts one from
    // Lua's line numbers. Lua counts \r\n as a single line break.
    std::string text = "local qxArgument = " + arg + "; local qxArg = " + arg +
                       "; local qxFrom = " + (from ? LUA_quoteString(from) : std::string("nil")) +
                       "; local qxCurrentScript = " + LUA_quoteString(current) +
                       "; local qxRootScript = " + LUA_quoteString(e.rootScript) +
                       "; local qxKey = " + LUA_quoteString(keyName) +
                       "; local qxModifiers = " + std::to_string(keyModifiers) + ";\r\n";
    if (!readScriptFile(path, text))
        return 0;

    // The chunk is named after the file, so that Lua's messages read "name:line:".
    const std::string chunk = "=" + fileName;
    // A script may be started by another on the same state, so results are counted from this
    // height and the stack is cut back to it, leaving the caller's values alone.
    const int base = lua_gettop(L);
    int rc = luaL_loadbuffer(L, text.data(), text.size(), chunk.c_str());
    if (rc == 0)
        rc = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (rc != 0 && endedByStop()) {
        lua_settop(L, base);
        if (out)
            *out = 0;
        return -1;
    }
    if (rc != 0) {
        const char* raw = lua_tostring(L, -1);
        // Copied before the stack is cut, after which Lua may collect the string.
        const std::string error = raw ? raw : "";
        lua_settop(L, base);
        std::string rest;
        const int line = scriptErrorLine(error, fileName, rest);
        char number[16];
        std::string message = "File " + fileName + ":";
        if (line >= 1) {
            std::snprintf(number, sizeof number, "%d", line - 1);
            message += number;
            message += ":" + rest;
        } else {
            message += error;
        }
        // The guard would clear this only at the end of the outermost run, but the error display
        // below may come well before that.
        clearForcedBinding();
        LUA_showScriptError(message, path.c_str(), line >= 1 ? line - 1 : -1);
        if (out)
            *out = 0;
        return -1;
    }
    const int results = lua_gettop(L) - base;
    // Two or more results count as none, and a single result that is not a number counts as 0.
    if (results == 1) {
        const int value = truncatedResult(lua_tonumber(L, -1));
        lua_settop(L, base);
        if (out)
            *out = value;
        return value;
    }
    lua_settop(L, base);
    if (out)
        *out = -1;
    return 0;
}

std::string LUA_getEmbeddedScript(int id)
{
    if (id == LUA_SCRIPT_CONSTANTS)
        return SCRIPTCONST_buildText();
    if (id == LUA_SCRIPT_ESM)
        return ESM_getScriptText();
    return {};
}

// Unlike a script file, a failure or stop here returns 0, the same as a script without a result.
int LUA_runEmbeddedScript(int id, const char* argument)
{
    lua_State* L = luaEngine().L;
    if (!L || luaEngine().polling)
        return 0;
    // Fetched before the guard is made, so that an unknown id, which gives an empty text, does not
    // set off the guard's closing work.
    const std::string body = LUA_getEmbeddedScript(id);
    if (body.empty())
        return 0;
    const ScriptRunGuard running;
    const std::string arg = argument && *argument ? argument : "nil";
    const std::string text = "local qxArgument = " + arg + "; local qxArg = " + arg + ";\r\n" + body;
    const int base = lua_gettop(L);
    int rc = luaL_loadbuffer(L, text.data(), text.size(), "=embedded");
    if (rc == 0)
        rc = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (rc != 0 && endedByStop()) {
        lua_settop(L, base);
        return 0;
    }
    if (rc != 0) {
        const char* raw = lua_tostring(L, -1);
        char message[1024];
        // The string table's text serves as the format, so it must take an int first and then a
        // string. A long message is cut at 1023 characters.
        std::snprintf(message, sizeof message,
                      APP_string(58789, "Embedded script ID: %d\r\nError: %s\n").c_str(), id, raw ? raw : "");
        lua_settop(L, base);
        LUA_showScriptError(message, nullptr, 0);
        return 0;
    }
    int value = 0;
    if (lua_gettop(L) - base == 1)
        value = truncatedResult(lua_tonumber(L, -1));
    lua_settop(L, base);
    return value;
}

int LUA_runScript(int id, const char* argument)
{
    LuaEngineState& e = luaEngine();
    auto it = e.embeddedNames.find(id);
    if (!e.L || it == e.embeddedNames.end())
        return 0;
    // The TU message that "esm" sends logs the QSO by pressing Enter ($CR) while the script
    // still runs: that Enter stores the QSO; deciding again would send TU without end.
    static bool s_running[2] = {false, false};
    // One flag for "esm" and one for "constants", so each can start the other but not itself.
    bool& running = s_running[id == LUA_SCRIPT_ESM ? 0 : 1];
    if (running)
        return 0;
    running = true;
    // Clears the flag on every way out, including exceptions.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{running};
    const std::string path = QxSettings().GetScriptPath() + it->second + ".qxs";
    if (TOOLS_fileExists(path)) {
        const int result = LUA_runScriptFile(path, argument, nullptr, nullptr, 0, 1, 0, 0);
        // A user file that ran and returned 0, or gave no value, goes on to the embedded script; a
        // failure returns -1 and does not.
        if (result != 0)
            return result;
    }
    return LUA_runEmbeddedScript(id, argument);
}

int LUA_findScript(const std::string& name)
{
    for (const char* embedded : {"esm", "constants"})
        if (strcasecmp(name.c_str(), embedded) == 0)
            return 1;
    return 0;
}

void LUA_showScriptError(const std::string& message, const char* path, int line)
{
    const tagSCRIPT_UI_HOOKS& hooks = SCRIPT_uiHooks();
    // Without a path there is no file to open, so the editor step is for script files only, and
    // only when the hook answers true.
    if (!hooks.scriptError(message, path == nullptr) || !path)
        return;
    if (SCRIPTEDITOR_openFile(path, line) != 0)
        hooks.statusLine2(APP_string(58778, "Unable to use the script editor"));
}

// Points into the engine's qso object: null when no engine is up, and not to be kept across
// LUA_shutdown.
tagSCRIPT_QSO_STATUS* LUA_getQsoStatus(int secondary)
{
    CLuaQxQso* qso = luaEngine().qso;
    return qso ? &qso->m_status[secondary ? 1 : 0] : nullptr;
}

void LUA_resetQsoStatus()
{
    // Clears the whole block, both callsigns included, whereas LUA_resetExchangeSent clears only
    // the sent mark.
    if (tagSCRIPT_QSO_STATUS* s = LUA_getQsoStatus(statusBlockIndex()))
        *s = tagSCRIPT_QSO_STATUS {};
}

void LUA_resetExchangeSent()
{
    if (tagSCRIPT_QSO_STATUS* s = LUA_getQsoStatus(statusBlockIndex()))
        s->nExchangeSent = 0;
}

void LUA_setExchangeSent()
{
    if (tagSCRIPT_QSO_STATUS* s = LUA_getQsoStatus(statusBlockIndex()))
        s->nExchangeSent = 1;
}

// Swaps the contents, not the objects: a pointer from LUA_getQsoStatus stays on its block and then
// sees the other entry's values.
void LUA_swapQsoStatus()
{
    if (CLuaQxQso* qso = luaEngine().qso)
        std::swap(qso->m_status[0], qso->m_status[1]);
}

void LUA_saveQsoCallsign()
{
    const int secondary = statusBlockIndex();
    tagSCRIPT_QSO_STATUS* s = LUA_getQsoStatus(secondary);
    if (!s)
        return;
    // The old call must move to the previous one before it is overwritten below.
    std::memcpy(s->szPreviousCallsign, s->szCallsign, sizeof s->szCallsign);
    const tagQSO_v4* q = secondary ? LOG_getSecondaryEntryQso() : LOG_getEntryQso(-1);
    // Clearing first leaves no tail of a longer call behind a shorter one, and leaves an empty
    // call when there is no entry QSO.
    std::memset(s->szCallsign, 0, sizeof s->szCallsign);
    if (q)
        std::memcpy(s->szCallsign, q->szLoggedCall, strnlen(q->szLoggedCall, 13));
}
