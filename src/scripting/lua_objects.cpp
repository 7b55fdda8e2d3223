/*
 * Shared groundwork of the script classes: lower-case method names, labelled Lua errors, one
 * script calling another, and the deletion of C++ objects when Lua collects their userdata.
 * CallScript writes its optional value as Lua source and passes it with the file path to
 * LUA_runScriptFile. Strings live in inner scopes or frames that have ended before a Lua error is
 * raised.
 */
#include "scripting/lua_objects.h"

#include "foundation/settings_store.h"
#include "foundation/string_table.h"

#include <cstring>
#include <string>

void CLuaQx::RunAliasChunk(lua_State* L, const char* className, const char* const* names)
{
    std::string chunk;
    // The list ends with a null pointer. For the class LuaQxKeyer, the name Play adds
    // "LuaQxKeyer.play = LuaQxKeyer.Play;", so the class table must already be a global when the
    // chunk runs.
    for (const char* const* name = names; *name; ++name) {
        std::string lower(*name);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        chunk += std::string(className) + "." + lower + " = " + className + "." + *name + ";";
    }
    const int base = lua_gettop(L);
    if (luaL_loadstring(L, chunk.c_str()) == 0)
        lua_pcall(L, 0, LUA_MULTRET, 0);
    // Drops whatever the load or the call left, an error message included: a failing chunk raises
    // nothing and leaves the stack balanced.
    lua_settop(L, base);
}

int CLuaQx::ReportError(lua_State* L, const char* label, unsigned stringId)
{
    // Built in a plain buffer: lua_error does not return, and nothing with a destructor
    // may be alive then.
    char message[512];
    {
        std::string text;
        if (!APP_loadString(stringId, text))
            text = APP_string(58779, "Unknown error");
        std::snprintf(message, sizeof message, "[%s] %s", label, text.c_str());
    }
    lua_pushstring(L, message);
    lua_error(L);
    __builtin_unreachable();
}

namespace {

// The value of a CallScript as Lua source; strings become escaped literals, so that a
// quote or a line break in them reaches the called script as it was.
void callScriptArgument(lua_State* L, int index, std::string& out)
{
    char number[64];
    switch (lua_type(L, index)) {
    case LUA_TNIL: out = "nil"; break;
    case LUA_TBOOLEAN: out = lua_toboolean(L, index) ? "true" : "false"; break;
    case LUA_TNUMBER:
        std::snprintf(number, sizeof number, "%f", lua_tonumber(L, index));
        out = number;
        break;
    case LUA_TSTRING: {
        size_t length = 0;
        const char* s = lua_tolstring(L, index, &length);
        out = LUA_quoteString(std::string(s, length));
        break;
    }
    // Tables, functions and other objects have no source form here; the called script receives the
    // address as a plain number.
    default:
        std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(
                                                         reinterpret_cast<uintptr_t>(lua_topointer(L, index))));
        out = number;
        break;
    }
}

// The run itself, with its strings, in a frame of its own that has ended before the
// caller may raise an error.
bool runCalledScript(lua_State* L, int hasValue, const char* name, int& result)
{
    std::string argument;
    if (hasValue)
        callScriptArgument(L, 2, argument);
    const std::string path = QxSettings().GetScriptPath() + name + ".qxs";
    int out = -1;
    result = LUA_runScriptFile(path, argument.empty() ? nullptr : argument.c_str(), nullptr, &out, 0, 0, 0, 0);
    // After an error the result is -1 and out is 0; without a single return value they are 0 and
    // -1. Both pairs differ, and CallScript then returns nothing.
    return result == out;
}

} // namespace

int CLuaQx::CallScript(lua_State* L, const char* label)
{
    LUAQX_requireCount(L, label, 1, 2);
    const int count = lua_gettop(L);
    size_t length = 0;
    const char* name = luaL_checklstring(L, 1, &length);
    if (length == 0)
        LUAQX_fail(L, label, LUAQX_BAD_ARGUMENT_COUNT);
    int result = 0;
    bool ran = false;
    try {
        ran = runCalledScript(L, count == 2, name, result);
    } catch (...) {
        ran = false;
    }
    lua_settop(L, 0);
    if (!ran)
        return 0;
    lua_pushnumber(L, result);
    return 1;
}

void LUAQX_getWeakSubtable(lua_State* L, int tableIndex, const char* name, const char* mode)
{
    lua_getfield(L, tableIndex, name);
    if (!lua_isnil(L, -1))
        return;
    // tableIndex must be absolute or a pseudo-index, because the new table already lies on the
    // stack when the last lua_setfield uses it. The table serves as its own metatable, and one
    // reference stays on top for the caller.
    lua_pop(L, 1);
    lua_checkstack(L, 3);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setmetatable(L, -2);
    lua_pushstring(L, mode);
    lua_setfield(L, -2, "__mode");
    lua_pushvalue(L, -1);
    lua_setfield(L, tableIndex, name);
}

int LUAQX_collect(lua_State* L)
{
    // This optional table is keyed by the userdata itself; an entry there keeps the C++ object
    // from being deleted.
    if (luaL_getmetafield(L, 1, "do not trash")) {
        lua_pushvalue(L, 1);
        lua_rawget(L, -2);
        const bool kept = !lua_isnil(L, -1);
        lua_pop(L, 2);
        if (kept)
            return 0;
    }
    auto** box = static_cast<CLuaQx**>(lua_touserdata(L, 1));
    // The box is emptied after the delete, so a second call for the same userdata does nothing.
    if (box && *box) {
        delete *box;
        *box = nullptr;
    }
    return 0;
}

