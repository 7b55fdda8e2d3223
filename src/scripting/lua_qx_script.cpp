/*
 * Turns Lua calls into changes of the stored script bindings. Each assigning method checks its Lua
 * arguments first, converts them to a key code, an argument source or a text command, and passes
 * them to AssignBinding, which looks the script up by name, adds or updates its binding and saves.
 * The keep mask sent along differs with the kind of value the method supplies. Only AssignFKey
 * needs the shared key-name table, so BuildKeyTable has to run before it, and after FreeKeyTable
 * no name is found. C++ exceptions thrown while assigning are caught here and do not travel on
 * into Lua.
 */
#include "scripting/lua_qx_script.h"

#include "foundation/key_codes.h"
#include "foundation/text_utils.h"
#include "scripting/script_bindings.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// Null until BuildKeyTable runs and again after FreeKeyTable; FindKey then answers 0 for every
// name.
std::unique_ptr<std::map<std::string, int>> g_scriptKeyNames;

// The count is the caller's lua_gettop. Two arguments give 0; a third that is not a number raises
// a Lua error before anything is assigned.
int optionalModifiers(lua_State* L, int count)
{
    return count >= 3 ? int(luaL_checknumber(L, 3)) : 0;
}

// The label of each method in error texts.
constexpr const char* kLabelCall = "qxScript:Call";
constexpr const char* kLabelKeyCode = "qxScript:AssignKeyCode";
constexpr const char* kLabelKey = "qxScript:AssignKey";
constexpr const char* kLabelFKey = "qxScript:AssignFKey";
constexpr const char* kLabelArgument = "qxScript:AssignArgument";
constexpr const char* kLabelTextCommand = "qxScript:AssignTextCommand";


// The argument a script assigns, as Lua source: numbers, true and false stay as they are,
// any other text becomes a string between double quotes.
std::string argumentSource(const char* text)
{
    std::string value(text);
    // Empty text stays empty and does not become a pair of quotes.
    if (value.empty() || TOOLS_isFloatNumber(value.c_str()) || value == "true" || value == "false")
        return value;
    // Quotes are added only where they are missing: abc becomes "abc", and "abc" stays as it is.
    if (value.front() != '"')
        value.insert(value.begin(), '"');
    // A lone quote counts as the opening one only, hence the size test: " becomes "".
    if (value.size() < 2 || value.back() != '"')
        value += '"';
    return value;
}

// Keeps a C++ exception from unwinding through the Lua library that called the method. The callers
// ignore the result, so they need no failure path of their own.
int assignSafely(const char* name, int key, int modifiers, const char* argument, const char* textCommand, int keep)
{
    try {
        return CLuaQxScript::AssignBinding(name, key, modifiers, argument, textCommand, keep);
    } catch (...) {
        return 0;
    }
}

} // namespace

// The header declares this array without a size, so the null pair marks its end; a new method goes
// before it.
const CLuaQxMethod<CLuaQxScript> CLuaQxScript::kMethods[] = {
    {"Call", &CLuaQxScript::Call},
    {"AssignKeyCode", &CLuaQxScript::AssignKeyCode},
    {"AssignKey", &CLuaQxScript::AssignKey},
    {"AssignFKey", &CLuaQxScript::AssignFKey},
    {"AssignArgument", &CLuaQxScript::AssignArgument},
    {"AssignTextCommand", &CLuaQxScript::AssignTextCommand},
    {nullptr, nullptr},
};

CLuaQxScript::CLuaQxScript(lua_State* L) : CLuaQx(L)
{
    LUAQX_runAliases<CLuaQxScript>(L);
}

void CLuaQxScript::BuildKeyTable()
{
    // A second call keeps the table that is already there.
    if (g_scriptKeyNames)
        return;
    g_scriptKeyNames = std::make_unique<std::map<std::string, int>>();
    // Relies on the codes of F1 to F12 being consecutive: F5 gets KEY_F1 + 4.
    for (int f = 1; f <= 12; ++f)
        (*g_scriptKeyNames)["F" + std::to_string(f)] = KEY_F1 + f - 1;
    (*g_scriptKeyNames)["INSERT"] = KEY_INSERT;
    (*g_scriptKeyNames)["PLUS"] = '+';
    (*g_scriptKeyNames)["ESC"] = 27;
    (*g_scriptKeyNames)["TAB"] = 9;
}

void CLuaQxScript::FreeKeyTable()
{
    // The pointer is null afterwards, so BuildKeyTable can build the table anew.
    g_scriptKeyNames.reset();
}

// The size must be at least 1, as the terminator is always written. Only the letters a to z are
// raised, and blanks inside the name stay: " f5 " becomes "F5".
void CLuaQxScript::NormaliseKeyName(const char* text, char* out, size_t size)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    size_t n = 0;
    // Stops one short of the size to leave room for the terminator; a buffer of 32 takes 31
    // characters and the rest is cut.
    for (; text[n] && n + 1 < size; ++n)
        out[n] = (text[n] >= 'a' && text[n] <= 'z') ? char(text[n] - 'a' + 'A') : text[n];
    while (n > 0 && (out[n - 1] == ' ' || out[n - 1] == '\t'))
        --n;
    out[n] = '\0';
}

// The comparison is exact, so the name has to go through NormaliseKeyName first. As 0 means not
// found, no key in the table may have the code 0.
int CLuaQxScript::FindKey(const char* name)
{
    if (!g_scriptKeyNames)
        return 0;
    auto it = g_scriptKeyNames->find(name);
    return it == g_scriptKeyNames->end() ? 0 : it->second;
}

int CLuaQxScript::AssignBinding(const char* name, int key, int modifiers, const char* argument,
                                const char* textCommand, int keepMask)
{
    // The name decides between adding and changing. The keep mask matters only for a binding that
    // exists; a new one takes all values as passed.
    const int index = SCRIPTS_findByName(name);
    if (index < 0)
        SCRIPTS_addBinding(name, key, modifiers, argument, textCommand);
    else
        SCRIPTS_updateBinding(index, key, modifiers, argument, textCommand, keepMask);
    SCRIPTS_save();
    return 0;
}

int CLuaQxScript::Call(lua_State* L)
{
    return CallScript(L, kLabelCall);
}

int CLuaQxScript::AssignKeyCode(lua_State* L)
{
    LUAQX_requireCount(L, kLabelKeyCode, 2, 3);
    int modifiers = optionalModifiers(L, lua_gettop(L));
    // A fraction is cut off: 65.9 gives 65.
    const int key = int(luaL_checknumber(L, 2));
    const char* name = luaL_checkstring(L, 1);
    // Without a key, modifiers have nothing to modify, so they are dropped even when the script
    // passed some.
    if (key == 0)
        modifiers = 0;
    assignSafely(name, key, modifiers, "", "", 6);
    return 0;
}

int CLuaQxScript::AssignKey(lua_State* L)
{
    LUAQX_requireCount(L, kLabelKey, 2, 3);
    int modifiers = optionalModifiers(L, lua_gettop(L));
    const char* text = luaL_checkstring(L, 2);
    // Only the first byte counts and its case is kept: "a" gives 97, "A" gives 65. The cast keeps
    // bytes above 127 positive, and empty text yields its terminator, 0.
    const int key = static_cast<unsigned char>(text[0]);
    if (key == 0)
        modifiers = 0;
    const char* name = luaL_checkstring(L, 1);
    assignSafely(name, key, modifiers, "", "", 6);
    return 0;
}

int CLuaQxScript::AssignFKey(lua_State* L)
{
    LUAQX_requireCount(L, kLabelFKey, 2, 3);
    int modifiers = optionalModifiers(L, lua_gettop(L));
    const char* text = luaL_checkstring(L, 2);
    int key = 0;
    // Empty text skips the table and assigns key 0. Text of blanks only is not empty here; it
    // normalises to an empty name, which the table lacks, and is reported as unknown.
    if (*text == '\0') {
        modifiers = 0;
    } else {
        char keyName[32];
        NormaliseKeyName(text, keyName, sizeof keyName);
        key = FindKey(keyName);
        if (key == 0)
            ReportError(L, kLabelFKey, LUAQX_UNKNOWN_FUNCTION_KEY);
        // Only TAB and PLUS change their code with Ctrl; the other names keep the one from the
        // table.
        if (modifiers & KEYMOD_CTRL) {
            // With Ctrl these keys arrive as key-down events.
            if (key == 9)
                key = int(KEY_VIRTUAL) + int(VK_TAB);
            else if (key == '+')
                key = KEY_NUMPAD_PLUS;
        }
    }
    const char* name = luaL_checkstring(L, 1);
    // The methods that set a key share the mask 6; AssignArgument passes 5 and AssignTextCommand
    // 3.
    assignSafely(name, key, modifiers, "", "", 6);
    return 0;
}

int CLuaQxScript::AssignArgument(lua_State* L)
{
    LUAQX_requireCount(L, kLabelArgument, 2, 2);
    const char* name = luaL_checkstring(L, 1);
    const char* text = luaL_checkstring(L, 2);
    // Building the source string can throw as well, so the try covers it along with the
    // assignment. The Lua checks stay outside, where their errors still reach the script and no
    // C++ string is alive yet.
    try {
        const std::string source = argumentSource(text);
        CLuaQxScript::AssignBinding(name, 0, 0, source.c_str(), "", 5);
    } catch (...) {
    }
    return 0;
}

int CLuaQxScript::AssignTextCommand(lua_State* L)
{
    LUAQX_requireCount(L, kLabelTextCommand, 2, 2);
    const char* textCommand = luaL_checkstring(L, 2);
    const char* name = luaL_checkstring(L, 1);
    // The zero key, zero modifiers and empty argument only fill the parameter list; an existing
    // binding is updated under the mask 3.
    assignSafely(name, 0, 0, "", textCommand, 3);
    return 0;
}
