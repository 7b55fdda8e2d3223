// The script engine: one Lua 5.1 state while a log is open (LUA_init after the log opened,
// LUA_shutdown when it closes), with the 17 global script objects and the API constants,
// and the runs of script files (".qxs" in the scripts folder) and embedded scripts.
// Everything runs on the UI thread; runs nest on the one state.
#pragma once
#include <cstdint>
#include <string>

struct lua_State;

// What a key-bound script answers.
enum : int { QX_LUA_IGNORE_KEY = -1, QX_LUA_PROCESS_KEY = 0, QX_LUA_IGNORE_SCRIPT = 1 };

// Embedded scripts by id.
constexpr int LUA_SCRIPT_ESM = 476;
constexpr int LUA_SCRIPT_CONSTANTS = 489;

// 0 and nothing done when the state exists already.
int LUA_init();
void LUA_shutdown();
// The state, null while no log is open.
lua_State* LUA_getState();

// Runs a script file. argument: Lua source text for qxArgument (null or empty: nil);
// from: a station name given to the script as a string (null: nil); out receives the
// result (-1 when the script did not return exactly one value, 0 after an error, unchanged
// when the file cannot be opened); checkExists: a missing file answers 0 at once; root: a
// run started from outside any script; key and modifiers: the binding's key, 0 for none.
// Result: the script's one number truncated, 0 without one (or without a state), -1 after
// an error, which has been shown to the user.
int LUA_runScriptFile(const std::string& path, const char* argument = nullptr, const char* from = nullptr,
                      int* out = nullptr, int checkExists = 1, int root = 1, int key = 0, int modifiers = 0);
// Runs the embedded script of that id; 0 when there is none or it failed.
int LUA_runEmbeddedScript(int id, const char* argument);
// The file of the embedded script's name in the scripts folder first; the embedded script
// when there is no such file or it answered 0.
int LUA_runScript(int id, const char* argument);
// The embedded script's text (empty when the id has none) and whether a name is one.
std::string LUA_getEmbeddedScript(int id);
int LUA_findScript(const std::string& name);

void LUA_showScriptError(const std::string& message, const char* path, int line);
const char* LUA_getApiVersion();

// The name of the script that started the current chain of runs.
std::string LUA_getRootScript();

// A script that does not come back by itself (a loop without end) is stopped by the
// operator's Esc or by closing the program: a hook counts the Lua instructions and, once a
// stop was asked for, raises an error at the next instruction of every run in progress,
// which no pcall of the script can hold for long. Stopped runs end like failed ones
// (-1) but show no "Script Error" dialog; status line 2 names the stopped script. Asking
// is one atomic store, safe from a signal handler; the request ends with the runs.
void LUA_requestStop();
bool LUA_isStopRequested();
// Whether a script runs now, from the start of the outermost run to its end.
bool LUA_isRunning();
// For the methods that let the message loop run or wait: raises the stop when it was
// asked for (never returns then).
void LUA_checkStop(lua_State* L);
// The message loop run by a script method (qxApp:ProcessMessages and the waits).
void LUA_processMessages();
// A method that waits without the message loop calls this between short sleeps: the
// windows may see Esc and the close box, the rest of the input waits for the script.
void LUA_pollWhileWaiting();
// True while the windows look at their input for a running script: nothing that may start
// another script runs then (the window thread's posted messages wait for the script).
bool LUA_isPollingWindows();

// The script status of an entry line: current and previous callsign, whether the
// exchange went out.
struct tagSCRIPT_QSO_STATUS {
    char szCallsign[14];
    char szPreviousCallsign[14];
    int32_t nExchangeSent;
};
static_assert(sizeof(tagSCRIPT_QSO_STATUS) == 32);

// Each acts on the block of the entry line that has the keyboard (nothing without a state).
void LUA_resetQsoStatus();
void LUA_resetExchangeSent();
void LUA_setExchangeSent();
void LUA_swapQsoStatus();
void LUA_saveQsoCallsign();
// The block of the primary (0) or secondary (1) entry line; null without a state.
tagSCRIPT_QSO_STATUS* LUA_getQsoStatus(int secondary);

// A text as a Lua string literal: quotes, backslashes, line breaks and control bytes
// escaped, other bytes unchanged, so that the value reaches the script as it was.
std::string LUA_quoteString(const std::string& text);
