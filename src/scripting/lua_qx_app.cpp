/*
 * Carries out the calls a script makes on the application object: keys and text commands, dialogs,
 * waits, window commands, paths and file names. A method checks its argument count and types
 * first, then passes the work to the user interface hooks, the log, the network or the settings,
 * and pushes its result for Lua. C++ exceptions from most of that work are caught here and become
 * a default result or a script error. The waiting methods end with LUA_checkStop, so a stop asked
 * for meanwhile is raised once their loop is over. The only state kept in these functions is the
 * last window message error.
 */
#include "scripting/lua_qx_app.h"

#include "foundation/key_codes.h"
#include "foundation/settings_store.h"
#include "log/entry/entry_keys.h"
#include "log/entry_window_link.h"
#include "log/entry/text_commands.h"
#include "network/network_transport.h"
#include "network/protocol_messages.h"
#include "platform/message_box.h"
#include "scripting/lua_engine.h"
#include "scripting/lua_qx_script.h"
#include "scripting/script_ui_hooks.h"
#include "station/entry_state.h"
#include "station/operator_state.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

// Every method reads and checks its arguments before it builds anything with a
// destructor: ReportError and the luaL_check* calls leave by longjmp.

namespace {

constexpr const char* kScriptDialogCaption = "Quoxtera script";
// Sleep's largest value is the system's endless wait.
constexpr double kScriptSleepLimit = 4294967294.0;

// Written by PostMessage and SendMessage and read by GetLastError. It is 0 until the first such
// call, and reading does not clear it.
uint32_t g_lastMessageError = 0;

void appProcessMessages()
{
    LUA_processMessages();
}

// One key down the main window's road. A bound script it starts runs nested, and its
// failure has been shown already: nothing comes back here but the key's result.
void appRouteKey(int code, int modifiers)
{
    try {
        SCRIPT_uiHooks().routeKey(code, modifiers);
    } catch (...) {
    }
}

bool appCapsLockOn() { return LOG_entryWindowLink().capsLockOn(); }

// A text command as it is run or sent: upper case, no blanks at either end.
std::string appCommandText(const char* command)
{
    std::string text(command);
    // Only the letters a to z change; other bytes, such as those of UTF-8 characters, pass through
    // whatever the locale is.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    // For "  abc " the first non-blank is at 2 and the last at 4, so substr(2, 3) gives "ABC". A
    // text of blanks alone becomes empty.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Runs a text command here: 1 when the command processor took it.
int appRunTextCommandHere(const char* command)
{
    try {
        // A command of blanks alone answers 0 without reaching the command processor, and so does
        // an exception; TextCommand reports both as an unknown command.
        const std::string text = appCommandText(command);
        return text.empty() ? 0 : LOG_processTextCommand(text.c_str(), nullptr, nullptr);
    } catch (...) {
        return 0;
    }
}

void appSendTextCommand(const char* station, const char* command, int mode)
{
    // A station of "*" is passed on as an empty name. TextCommand never hands over an empty
    // station itself, since it runs those commands locally, so the two cases cannot be confused. A
    // failure to send is swallowed and the script is not told.
    try {
        NETWORK_sendRemote(std::strcmp(station, "*") == 0 ? "" : station, appCommandText(command).c_str(), mode);
        NETWORK_poll();
    } catch (...) {
    }
}

// SendAltKey and SendCtrlKey: the key code of a name of the table, else of the first
// character in its key-down form; 0 when nothing is left after trimming.
int appNamedOrCharacterKey(const char* text)
{
    char name[64];
    CLuaQxScript::NormaliseKeyName(text, name, sizeof name);
    if (!name[0])
        return 0;
    // A name from the key table wins over the character form. For any other text only the first
    // character of the normalised name counts; the rest is dropped.
    const int key = CLuaQxScript::FindKey(name);
    return key ? key : int(KEY_VIRTUAL) + static_cast<unsigned char>(name[0]);
}

// With Ctrl, Tab and the plus key come as key-down events.
int appCtrlForm(int key)
{
    if (key == VK_TAB)
        return int(KEY_VIRTUAL) + int(VK_TAB);
    if (key == '+')
        return KEY_NUMPAD_PLUS;
    return key;
}

// wanted is 1 for on, 0 for off and negative for toggle.
int appSwitchCapsLock(lua_State* L, const char* label, int wanted)
{
    LUAQX_requireCount(L, label, 0, 0);
    const bool on = appCapsLockOn();
    // A toggle is turned into a definite target first, the opposite of the present state, so the
    // comparison below lets it through.
    if (wanted < 0)
        wanted = on ? 0 : 1;
    // When the lock is already as wanted, neither the hook nor the message loop runs.
    if (on == (wanted != 0))
        return 0;
    SCRIPT_uiHooks().setCapsLock(wanted != 0);
    // The message loop runs once before the script goes on, so other pending events may be handled
    // inside this call too.
    appProcessMessages();
    return 0;
}

// The caller works out value before the argument count is checked here, so it should come from a
// plain read that changes nothing.
int appPushBoolean(lua_State* L, const char* label, bool value)
{
    LUAQX_requireCount(L, label, 0, 0, LUAQX_NO_ARGUMENT);
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

int appForceBind(lua_State* L, const char* label, void (*set)(int), int flag)
{
    // The count is checked before the setter runs, so a call with arguments raises an error and
    // leaves the flag as it was.
    LUAQX_requireCount(L, label, 0, 0, LUAQX_NO_ARGUMENT);
    set(flag);
    return 0;
}

int appWindowCommand(lua_State* L, const char* label, int command)
{
    LUAQX_requireCount(L, label, 1, 1);
    const int index = LUAQX_intArgument(L, 1);
    // The answer is 0 for success or else the id of the error text, which goes straight into the
    // script error.
    if (const unsigned error = CLuaQxApp::ApplyWindowCommand(command, index))
        LUAQX_fail(L, label, error);
    return 0;
}

std::string appWithFinalSlash(std::string path)
{
    // An empty path stays empty; a slash added to it would turn it into the root directory.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// PostMessage and SendMessage: the checks both make. Without Win32 windows no window of
// that title exists here, so the target is always null.
void appCheckWindowMessage(lua_State* L, const char* label)
{
    LUAQX_requireCount(L, label, 5, 6);
    size_t titleLength = 0;
    luaL_checklstring(L, 1, &titleLength);
    // Arguments 2, 5 and 6 are checked for their type only and their values are dropped.
    // luaL_checkstring also accepts numbers, so a number passes as the text arguments.
    luaL_checkstring(L, 2);
    const int64_t message = LUAQX_truncatedArgument(L, 3);
    const int64_t wParam = LUAQX_truncatedArgument(L, 4);
    luaL_checknumber(L, 5);
    if (lua_gettop(L) == 6)
        luaL_checkstring(L, 6);
    // The title, message and wParam are judged only after all type checks have passed, so a wrong
    // type is reported before a wrong value.
    if (wParam < 0 || message < 0 || titleLength == 0)
        LUAQX_fail(L, label, LUAQX_BAD_ARGUMENT);
}

} // namespace

// Pairs the name a script uses with the member function. The null pair marks the end, so a new
// method goes above it.
const CLuaQxMethod<CLuaQxApp> CLuaQxApp::kMethods[] = {
    {"TextCommand", &CLuaQxApp::TextCommand},
    {"MessageBox", &CLuaQxApp::MessageBox},
    {"AlertBox", &CLuaQxApp::AlertBox},
    {"Sleep", &CLuaQxApp::Sleep},
    {"GetKeyState", &CLuaQxApp::GetKeyState},
    {"SendKeyCode", &CLuaQxApp::SendKeyCode},
    {"SendKey", &CLuaQxApp::SendKey},
    {"SendFKey", &CLuaQxApp::SendFKey},
    {"SendAltKey", &CLuaQxApp::SendAltKey},
    {"SendCtrlKey", &CLuaQxApp::SendCtrlKey},
    {"IsCapsLock", &CLuaQxApp::IsCapsLock},
    {"SetCapsLock", &CLuaQxApp::SetCapsLock},
    {"ResetCapsLock", &CLuaQxApp::ResetCapsLock},
    {"ToggleCapsLock", &CLuaQxApp::ToggleCapsLock},
    {"InputText", &CLuaQxApp::InputText},
    {"InputUpperText", &CLuaQxApp::InputUpperText},
    {"InputNumber", &CLuaQxApp::InputNumber},
    {"InputInteger", &CLuaQxApp::InputInteger},
    {"ProcessMessages", &CLuaQxApp::ProcessMessages},
    {"ShowWindow", &CLuaQxApp::ShowWindow},
    {"HideWindow", &CLuaQxApp::HideWindow},
    {"ToggleWindow", &CLuaQxApp::ToggleWindow},
    {"WizzWindow", &CLuaQxApp::WizzWindow},
    {"SetWindowColor", &CLuaQxApp::SetWindowColor},
    {"CallScript", &CLuaQxApp::CallScript},
    {"IsPostKeyProcess", &CLuaQxApp::IsPostKeyProcess},
    {"GetLogPath", &CLuaQxApp::GetLogPath},
    {"GetAppPath", &CLuaQxApp::GetAppPath},
    {"GetCfgPath", &CLuaQxApp::GetCfgPath},
    {"GetCtyPath", &CLuaQxApp::GetCtyPath},
    {"GetDatabasePath", &CLuaQxApp::GetDatabasePath},
    {"GetOpPath", &CLuaQxApp::GetOpPath},
    {"GetScriptPath", &CLuaQxApp::GetScriptPath},
    {"GetExtraPath", &CLuaQxApp::GetExtraPath},
    {"GetCurrentOpPath", &CLuaQxApp::GetCurrentOpPath},
    {"GetLogFileName", &CLuaQxApp::GetLogFileName},
    {"GetIniFileName", &CLuaQxApp::GetIniFileName},
    {"GetLuaApiVersion", &CLuaQxApp::GetLuaApiVersion},
    {"SetForceBindToNonActiveRadio", &CLuaQxApp::SetForceBindToNonActiveRadio},
    {"ResetForceBindToNonActiveRadio", &CLuaQxApp::ResetForceBindToNonActiveRadio},
    {"GetForceBindToNonActiveRadio", &CLuaQxApp::GetForceBindToNonActiveRadio},
    {"SetForceBindToActiveRadio", &CLuaQxApp::SetForceBindToActiveRadio},
    {"ResetForceBindToActiveRadio", &CLuaQxApp::ResetForceBindToActiveRadio},
    {"GetForceBindToActiveRadio", &CLuaQxApp::GetForceBindToActiveRadio},
    {"PostMessage", &CLuaQxApp::PostMessage},
    {"SendMessage", &CLuaQxApp::SendMessage},
    {"GetLastError", &CLuaQxApp::GetLastError},
    {"Timeout", &CLuaQxApp::Timeout},
    {"TimeoutBox", &CLuaQxApp::TimeoutBox},
    {nullptr, nullptr},
};

CLuaQxApp::CLuaQxApp(lua_State* L) : CLuaQx(L)
{
    // Adds the lower-case spelling of the method names, for example textcommand beside
    // TextCommand.
    LUAQX_runAliases<CLuaQxApp>(L);
}

int CLuaQxApp::CurrentModifiers()
{
    // Only the Shift, Alt and Ctrl bits are let through; anything else the hook reports is masked
    // out before a script or a key route sees it.
    return SCRIPT_uiHooks().modifiers() & (KEYMOD_SHIFT | KEYMOD_ALT | KEYMOD_CTRL);
}

uint32_t CLuaQxApp::LastMessageError()
{
    return g_lastMessageError;
}

// Keyboard, text commands and radio binding.

int CLuaQxApp::TextCommand(lua_State* L)
{
    constexpr const char* label = "qxApp:TextCommand";
    LUAQX_requireCount(L, label, 1, 3);
    const int count = lua_gettop(L);
    // The arguments are read from the last to the first, so when several have the wrong type the
    // error names the last of them.
    const int mode = count == 3 ? LUAQX_intArgument(L, 3) : 0;
    const char* station = count >= 2 ? luaL_checkstring(L, 2) : nullptr;
    size_t length = 0;
    const char* command = luaL_checklstring(L, 1, &length);
    if (length == 0)
        LUAQX_fail(L, label, LUAQX_UNKNOWN_TEXT_COMMAND);
    // Without a station, or with an empty one, the command runs in this program and mode is not
    // looked at: a mode of 9 is accepted here, while with a station it raises an error.
    if (!station || !*station) {
        if (appRunTextCommandHere(command) == 0)
            LUAQX_fail(L, label, LUAQX_UNKNOWN_TEXT_COMMAND);
        return 0;
    }
    // Only the modes 0 to 3 may go out to another station; the check comes before anything is
    // sent.
    if (mode < 0 || mode > 3)
        LUAQX_fail(L, label, LUAQX_BAD_ARGUMENT);
    appSendTextCommand(station, command, mode);
    return 0;
}

int CLuaQxApp::GetKeyState(lua_State* L)
{
    LUAQX_requireCount(L, "qxApp:GetKeyState", 0, 0, LUAQX_NO_ARGUMENT);
    lua_pushnumber(L, CurrentModifiers());
    return 1;
}

int CLuaQxApp::SendKeyCode(lua_State* L)
{
    LUAQX_requireCount(L, "qxApp:SendKeyCode", 1, 2);
    // -1 stands for "not given". A negative value from the script means the same: the modifier
    // keys held at this moment are used. An explicit 0 sends the key without modifiers even while
    // the operator holds some.
    int modifiers = lua_gettop(L) == 2 ? LUAQX_intArgument(L, 2) : -1;
    const int code = LUAQX_intArgument(L, 1);
    if (modifiers < 0)
        modifiers = CurrentModifiers();
    appRouteKey(code, modifiers);
    return 0;
}

int CLuaQxApp::SendKey(lua_State* L)
{
    constexpr const char* label = "qxApp:SendKey";
    LUAQX_requireCount(L, label, 1, 2);
    int modifiers = lua_gettop(L) == 2 ? LUAQX_intArgument(L, 2) : -1;
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    if (length == 0)
        LUAQX_fail(L, label, LUAQX_BAD_ARGUMENT_COUNT);
    // The held modifiers are read once, before the loop, so the whole text goes out with the same
    // ones even if the operator lets go of a key meanwhile.
    if (modifiers < 0)
        modifiers = CurrentModifiers();
    // The script's string stays on the stack below anything a nested run pushes; the
    // copy only keeps the loop independent of it.
    const std::string keys(text, length);
    // With Alt or Ctrl the characters are sent in key-down form by adding KEY_VIRTUAL; with Shift
    // alone or no modifier they go out as plain characters.
    const int virtualForm = (modifiers & (KEYMOD_ALT | KEYMOD_CTRL)) ? int(KEY_VIRTUAL) : 0;
    for (const char c : keys) {
        // Letters are sent as capitals: "a1" routes 65 and then 49. The unsigned type keeps bytes
        // above 127 from becoming negative key codes.
        const auto byte = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        appRouteKey(byte + virtualForm, modifiers);
    }
    return 0;
}

int CLuaQxApp::SendFKey(lua_State* L)
{
    constexpr const char* label = "qxApp:SendFKey";
    LUAQX_requireCount(L, label, 1, 2);
    int modifiers = lua_gettop(L) == 2 ? LUAQX_intArgument(L, 2) : -1;
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    if (length == 0)
        LUAQX_fail(L, label, LUAQX_BAD_ARGUMENT);
    char name[64];
    CLuaQxScript::NormaliseKeyName(text, name, sizeof name);
    int key = CLuaQxScript::FindKey(name);
    // Unlike SendAltKey and SendCtrlKey, this method does not fall back to a single character: a
    // name that is not in the key table is an error.
    if (key == 0)
        LUAQX_fail(L, label, LUAQX_UNKNOWN_FUNCTION_KEY);
    if (modifiers < 0)
        modifiers = CurrentModifiers();
    // The form is chosen from the final modifiers, so a Ctrl key that is merely held down during
    // the call changes the code of Tab and plus as well.
    if (modifiers & KEYMOD_CTRL)
        key = appCtrlForm(key);
    appRouteKey(key, modifiers);
    return 0;
}

int CLuaQxApp::SendAltKey(lua_State* L)
{
    constexpr const char* label = "qxApp:SendAltKey";
    LUAQX_requireCount(L, label, 1, 1);
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    if (length == 0)
        LUAQX_fail(L, label, LUAQX_UNKNOWN_FUNCTION_KEY);
    // An empty text has raised an error above, but one that normalises to nothing sends no key and
    // reports nothing. The modifier is Alt alone, whatever keys the operator holds.
    if (const int key = appNamedOrCharacterKey(text))
        appRouteKey(key, KEYMOD_ALT);
    return 0;
}

int CLuaQxApp::SendCtrlKey(lua_State* L)
{
    constexpr const char* label = "qxApp:SendCtrlKey";
    LUAQX_requireCount(L, label, 1, 1);
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    if (length == 0)
        LUAQX_fail(L, label, LUAQX_UNKNOWN_FUNCTION_KEY);
    // The key is looked up first and then brought into its Ctrl form, because the table may answer
    // with the plain Tab or plus code. Held modifiers are ignored, as in SendAltKey.
    if (const int key = appNamedOrCharacterKey(text))
        appRouteKey(appCtrlForm(key), KEYMOD_CTRL);
    return 0;
}

int CLuaQxApp::IsCapsLock(lua_State* L)
{
    LUAQX_requireCount(L, "qxApp:IsCapsLock", 0, 0);
    lua_pushboolean(L, appCapsLockOn() ? 1 : 0);
    return 1;
}

int CLuaQxApp::SetCapsLock(lua_State* L) { return appSwitchCapsLock(L, "qxApp:SetCapsLock", 1); }
int CLuaQxApp::ResetCapsLock(lua_State* L) { return appSwitchCapsLock(L, "qxApp:ResetCapsLock", 0); }
int CLuaQxApp::ToggleCapsLock(lua_State* L) { return appSwitchCapsLock(L, "qxApp:ToggleCapsLock", -1); }

int CLuaQxApp::IsPostKeyProcess(lua_State* L)
{
    LUAQX_requireCount(L, "qxApp:IsPostKeyProcess", 0, 0);
    lua_pushboolean(L, SCRIPT_uiHooks().isPostKeyProcess() ? 1 : 0);
    return 1;
}

int CLuaQxApp::SetForceBindToNonActiveRadio(lua_State* L)
{
    return appForceBind(L, "qxApp:SetForceBindToNonActiveRadio", LOG_setForceBindToNonActiveRadio, 1);
}
int CLuaQxApp::ResetForceBindToNonActiveRadio(lua_State* L)
{
    return appForceBind(L, "qxApp:ResetForceBindToNonActiveRadio", LOG_setForceBindToNonActiveRadio, 0);
}
int CLuaQxApp::GetForceBindToNonActiveRadio(lua_State* L)
{
    return appPushBoolean(L, "qxApp:GetForceBindToNonActiveRadio", LOG_getForceBindToNonActiveRadio() != 0);
}
int CLuaQxApp::SetForceBindToActiveRadio(lua_State* L)
{
    return appForceBind(L, "qxApp:SetForceBindToActiveRadio", LOG_setForceBindToActiveRadio, 1);
}
int CLuaQxApp::ResetForceBindToActiveRadio(lua_State* L)
{
    return appForceBind(L, "qxApp:ResetForceBindToActiveRadio", LOG_setForceBindToActiveRadio, 0);
}
int CLuaQxApp::GetForceBindToActiveRadio(lua_State* L)
{
    return appPushBoolean(L, "qxApp:GetForceBindToActiveRadio", LOG_getForceBindToActiveRadio() != 0);
}

// Dialogs.

int CLuaQxApp::ShowMessageBox(const char* text, const char* caption, unsigned type)
{
    // An exception must not travel through Lua's C frames. The script sees it as a cancelled box,
    // so a question that could not be shown does not count as agreed to.
    try {
        return platform::messageBox(text, caption, type);
    } catch (...) {
        return platform::IDCANCEL;
    }
}

int CLuaQxApp::MessageBox(lua_State* L)
{
    LUAQX_requireCount(L, "qxApp:MessageBox", 1, 3);
    const int count = lua_gettop(L);
    const char* caption = count == 3 ? luaL_checkstring(L, 3) : kScriptDialogCaption;
    // The type is passed on unchecked as the message box flags; without it the box has only an OK
    // button.
    const unsigned type = count >= 2 ? unsigned(LUAQX_intArgument(L, 2)) : platform::MB_OK;
    const char* text = luaL_checkstring(L, 1);
    // text and caption point into strings that Lua owns. They stay valid while the box is open
    // because the arguments are still on the stack. The script receives the button's id as a
    // number.
    lua_pushnumber(L, ShowMessageBox(text, caption, type));
    return 1;
}

int CLuaQxApp::AlertBox(lua_State* L)
{
    LUAQX_requireCount(L, "qxApp:AlertBox", 1, 1);
    const char* text = luaL_checkstring(L, 1);
    lua_pushnumber(L, ShowMessageBox(text, kScriptDialogCaption, platform::MB_OK));
    return 1;
}

namespace {

// The box itself, in a frame whose strings have gone before the caller pushes.
bool appRunInputBox(int kind, const char* prompt, const char* caption, const char* initial, std::string& value)
{
    auto& box = SCRIPT_uiHooks().inputBox;
    try {
        // Plain and upper-case text share the last prompt. A prompt or caption that is null or
        // empty is replaced by its default, so a script can pass "" to skip one.
        const char* defaultPrompt = kind == SCRIPT_INPUT_INTEGER  ? "Enter an integer:"
                                    : kind == SCRIPT_INPUT_NUMBER ? "Enter a number:"
                                                                  : "Enter a text:";
        // value works in both directions: it goes in as the initial text and is read by InputBox
        // as the entry afterwards.
        value = initial && *initial ? initial : "";
        return box(caption && *caption ? caption : kScriptDialogCaption, prompt && *prompt ? prompt : defaultPrompt,
                   value, kind);
    } catch (...) {
        return false;
    }
}

} // namespace

int CLuaQxApp::InputBox(lua_State* L, int kind, const char* label)
{
    // All three arguments are optional, in the order prompt, caption, initial text.
    LUAQX_requireCount(L, label, 0, 3);
    const int count = lua_gettop(L);
    const char* initial = count >= 3 ? luaL_checkstring(L, 3) : nullptr;
    const char* caption = count >= 2 ? luaL_checkstring(L, 2) : nullptr;
    const char* prompt = count >= 1 ? luaL_checkstring(L, 1) : nullptr;
    bool ok = false;
    double number = 0;
    {
        // This block ends the string's life before the nil or the number is pushed; a text result
        // has to be pushed inside it, while value still exists.
        std::string value;
        ok = appRunInputBox(kind, prompt, caption, initial, value);
        // strtoll reads the leading digits only: "12x" gives 12, and a text without digits gives
        // 0. strtod below treats fractions and exponents the same way.
        if (ok && kind == SCRIPT_INPUT_INTEGER)
            number = double(std::strtoll(value.c_str(), nullptr, 10));
        else if (ok && kind == SCRIPT_INPUT_NUMBER)
            number = std::strtod(value.c_str(), nullptr);
        // Clears the arguments only now, after the box has returned, because prompt, caption and
        // initial point into them.
        lua_settop(L, 0);
        if (ok && (kind == SCRIPT_INPUT_TEXT || kind == SCRIPT_INPUT_UPPER))
            lua_pushlstring(L, value.data(), value.size());
    }
    // Nil tells a cancelled or failed box from an accepted empty text or an entered 0, so scripts
    // should compare with nil.
    if (!ok)
        lua_pushnil(L);
    else if (kind == SCRIPT_INPUT_INTEGER || kind == SCRIPT_INPUT_NUMBER)
        lua_pushnumber(L, number);
    return 1;
}

int CLuaQxApp::InputText(lua_State* L) { return InputBox(L, SCRIPT_INPUT_TEXT, "qxApp:InputText"); }
int CLuaQxApp::InputUpperText(lua_State* L) { return InputBox(L, SCRIPT_INPUT_UPPER, "qxApp:InputUpperText"); }
int CLuaQxApp::InputNumber(lua_State* L) { return InputBox(L, SCRIPT_INPUT_NUMBER, "qxApp:InputNumber"); }
int CLuaQxApp::InputInteger(lua_State* L) { return InputBox(L, SCRIPT_INPUT_INTEGER, "qxApp:InputInteger"); }

int CLuaQxApp::TimeoutBox(lua_State* L)
{
    constexpr const char* label = "qxApp:TimeoutBox";
    LUAQX_requireCount(L, label, 1, 3);
    const int count = lua_gettop(L);
    // The third argument must be a real boolean. Lua counts 0 as true, so accepting a number would
    // make 0 mean abortable.
    if (count == 3 && !lua_isboolean(L, 3))
        LUAQX_fail(L, label, LUAQX_BAD_ARGUMENT);
    const bool abortable = count == 3 && lua_toboolean(L, 3);
    const char* text = count >= 2 ? luaL_checkstring(L, 2) : "";
    const int64_t timeout = LUAQX_truncatedArgument(L, 1);
    // 100 is the smallest timeout accepted; smaller and negative ones raise an error before the
    // box is opened.
    if (timeout < 100)
        LUAQX_fail(L, label, LUAQX_BAD_ARGUMENT);
    try {
        // The script gets no return value, so it cannot tell a box that ran out from one that was
        // aborted or failed to open.
        SCRIPT_uiHooks().timeoutBox(timeout, text, abortable);
    } catch (...) {
    }
    return 0;
}

// Waits.

int CLuaQxApp::Sleep(lua_State* L)
{
    constexpr const char* label = "qxApp:Sleep";
    LUAQX_requireCount(L, label, 1, 1);
    const int64_t milliseconds = LUAQX_truncatedArgument(L, 1);
    // A negative value would be the system's endless wait: the program would never wake.
    if (milliseconds < 0 || double(milliseconds) > kScriptSleepLimit)
        LUAQX_fail(L, label, LUAQX_BAD_ARGUMENT);
    // The user interface waits as it would on the system's sleep, but a long sleep is cut
    // into short ones, so that Esc or closing the program ends it.
    using Clock = std::chrono::steady_clock;
    // The steady clock makes the wait independent of changes to the system time.
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    // Sleep(120) sleeps about 50, 50 and 20 ms: the last slice is cut to what remains. A stop
    // request is noticed after one slice at the latest, apart from the time the polling takes.
    for (auto now = Clock::now(); now < end && !LUA_isStopRequested(); now = Clock::now()) {
        std::this_thread::sleep_for(std::min<Clock::duration>(end - now, std::chrono::milliseconds(50)));
        LUA_pollWhileWaiting();
    }
    // Raised here, outside the loop, because LUA_checkStop does not return when a stop was asked
    // for. Sleep(0) skips the loop but still reaches this check.
    LUA_checkStop(L);
    return 0;
}

int CLuaQxApp::Timeout(lua_State* L)
{
    LUAQX_requireCount(L, "qxApp:Timeout", 1, 1);
    const int64_t milliseconds = LUAQX_truncatedArgument(L, 1);
    // Zero and negative values return at once without an error, whereas Sleep rejects negative
    // ones.
    if (milliseconds <= 0)
        return 0;
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    // Each turn sleeps a full 50 ms and then runs the message loop, so the program keeps working
    // during the wait, where Sleep only polls the windows. The end is not exact: Timeout(10) takes
    // at least 50 ms and Timeout(120) about 150.
    while (Clock::now() < end && !LUA_isStopRequested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        appProcessMessages();
    }
    LUA_checkStop(L);
    return 0;
}

int CLuaQxApp::ProcessMessages(lua_State* L)
{
    LUAQX_requireCount(L, "qxApp:ProcessMessages", 0, 0);
    appProcessMessages();
    // The check follows the message loop because Esc or the close box may have been handled in it.
    LUA_checkStop(L);
    return 0;
}

// Windows.

unsigned CLuaQxApp::ApplyWindowCommand(int command, int index)
{
    try {
        // Turns the hook's yes or no into the convention of the caller, 0 for done. A refusal and
        // an exception both come out as an unknown window.
        return SCRIPT_uiHooks().windowCommand(command, index) ? 0u : unsigned(LUAQX_UNKNOWN_WINDOW);
    } catch (...) {
        return LUAQX_UNKNOWN_WINDOW;
    }
}

int CLuaQxApp::ShowWindow(lua_State* L) { return appWindowCommand(L, "qxApp:ShowWindow", SCRIPT_WINDOW_SHOW); }
int CLuaQxApp::HideWindow(lua_State* L) { return appWindowCommand(L, "qxApp:HideWindow", SCRIPT_WINDOW_HIDE); }
int CLuaQxApp::ToggleWindow(lua_State* L) { return appWindowCommand(L, "qxApp:ToggleWindow", SCRIPT_WINDOW_TOGGLE); }
int CLuaQxApp::WizzWindow(lua_State* L) { return appWindowCommand(L, "qxApp:WizzWindow", SCRIPT_WINDOW_WIZZ); }

int CLuaQxApp::SetWindowColor(lua_State* L)
{
    constexpr const char* label = "qxApp:SetWindowColor";
    LUAQX_requireCount(L, label, 4, 5);
    // The slot is optional and 0 by default. It is passed on without a range check; only the three
    // colour parts are tested below.
    const int slot = lua_gettop(L) == 5 ? LUAQX_intArgument(L, 5) : 0;
    const int blue = LUAQX_intArgument(L, 4);
    const int green = LUAQX_intArgument(L, 3);
    const int red = LUAQX_intArgument(L, 2);
    const int index = LUAQX_intArgument(L, 1);
    // Each part must lie in 0 to 255, and one bad part refuses the call before any window changes.
    for (const int component : {red, green, blue})
        if (component < 0 || component > 255)
            LUAQX_fail(L, label, LUAQX_BAD_ARGUMENT);
    bool found = false;
    try {
        // Every negative index is folded into -1, so the hook sees a single special value.
        found = SCRIPT_uiHooks().setWindowColor(index < 0 ? -1 : index, red, green, blue, slot);
    } catch (...) {
        found = false;
    }
    // A missing window is an error only for an index the script named. With an index of -5 the
    // hook gets -1, and even a refusal or an exception ends quietly.
    if (!found && index >= 0)
        LUAQX_fail(L, label, LUAQX_UNKNOWN_WINDOW);
    return 0;
}

int CLuaQxApp::CallScript(lua_State* L)
{
    return CLuaQx::CallScript(L, "qxApp:CallScript");
}

// Paths and file names.

int CLuaQxApp::PushPath(lua_State* L, int kind, const char* label)
{
    LUAQX_requireCount(L, label, 0, 0, LUAQX_NO_ARGUMENT);
    {
        const CQxSettings& s = QxSettings();
        std::string path;
        // The kinds 0 to 7 come from the settings; any other number gives the folder of the
        // current operator. The numbers must match those in the one-line methods further down.
        switch (kind) {
        case 0: path = s.GetLogPath(); break;
        case 1: path = s.GetAppPath(); break;
        case 2: path = s.GetCfgPath(); break;
        case 3: path = s.GetCountryFilesPath(); break;
        case 4: path = s.GetDatabasePath(); break;
        case 5: path = s.GetOpPath(); break;
        case 6: path = s.GetScriptPath(); break;
        case 7: path = s.GetExtraPath(); break;
        default: path = OPERATOR_getCurrentOpPath(); break;
        }
        path = appWithFinalSlash(path);
        // Lua makes its own copy of the bytes, so path may go at the end of the block.
        lua_pushlstring(L, path.data(), path.size());
    }
    return 1;
}

int CLuaQxApp::PushFileName(lua_State* L, int kind, const char* label)
{
    LUAQX_requireCount(L, label, 0, 0, LUAQX_NO_ARGUMENT);
    {
        // Kind 0 is the log file and any other kind the ini file. The name is pushed as the
        // settings give it, without the slash handling of PushPath.
        const std::string name = kind == 0 ? QxSettings().GetLogFileName() : QxSettings().GetIniFileName();
        lua_pushlstring(L, name.data(), name.size());
    }
    return 1;
}

// The second argument selects the case in PushPath, and the label names the method in an error;
// both have to be changed together when a method is added.
int CLuaQxApp::GetLogPath(lua_State* L) { return PushPath(L, 0, "qxApp:GetLogPath"); }
int CLuaQxApp::GetAppPath(lua_State* L) { return PushPath(L, 1, "qxApp:GetAppPath"); }
int CLuaQxApp::GetCfgPath(lua_State* L) { return PushPath(L, 2, "qxApp:GetCfgPath"); }
int CLuaQxApp::GetCtyPath(lua_State* L) { return PushPath(L, 3, "qxApp:GetCtyPath"); }
int CLuaQxApp::GetDatabasePath(lua_State* L) { return PushPath(L, 4, "qxApp:GetDatabasePath"); }
int CLuaQxApp::GetOpPath(lua_State* L) { return PushPath(L, 5, "qxApp:GetOpPath"); }
int CLuaQxApp::GetScriptPath(lua_State* L) { return PushPath(L, 6, "qxApp:GetScriptPath"); }
int CLuaQxApp::GetExtraPath(lua_State* L) { return PushPath(L, 7, "qxApp:GetExtraPath"); }
int CLuaQxApp::GetCurrentOpPath(lua_State* L) { return PushPath(L, 8, "qxApp:GetCurrentOpPath"); }
int CLuaQxApp::GetLogFileName(lua_State* L) { return PushFileName(L, 0, "qxApp:GetLogFileName"); }
int CLuaQxApp::GetIniFileName(lua_State* L) { return PushFileName(L, 1, "qxApp:GetIniFileName"); }

int CLuaQxApp::GetLuaApiVersion(lua_State* L)
{
    LUAQX_requireCount(L, "qxApp:GetLuaApiVersion", 0, 0, LUAQX_NO_ARGUMENT);
    lua_pushstring(L, LUA_getApiVersion());
    return 1;
}

// Window messages to other programs. There are no Win32 windows on this desktop, so no
// window of the title is ever found: the message goes nowhere and says so.

int CLuaQxApp::PostMessage(lua_State* L)
{
    appCheckWindowMessage(L, "qxApp:PostMessage");
    // The script gets no return value here, so GetLastError is its way to learn that the message
    // was not delivered.
    g_lastMessageError = SCRIPT_ERROR_INVALID_WINDOW_HANDLE;
    return 0;
}

int CLuaQxApp::SendMessage(lua_State* L)
{
    appCheckWindowMessage(L, "qxApp:SendMessage");
    g_lastMessageError = SCRIPT_ERROR_INVALID_WINDOW_HANDLE;
    // The arguments are cleared first, leaving "FAIL" alone on the stack as the result. The error
    // code is set as well, so a script can test either one.
    lua_settop(L, 0);
    lua_pushstring(L, "FAIL");
    return 1;
}

int CLuaQxApp::GetLastError(lua_State* L)
{
    LUAQX_requireCount(L, "qxApp:GetLastError", 0, 0);
    lua_pushnumber(L, g_lastMessageError);
    return 1;
}
