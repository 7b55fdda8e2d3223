// How a script class of the program becomes visible to Lua. Each class derives from
// CLuaQx, names itself (kClassName) and lists its methods (kMethods, ended by a null
// name); CLuaQxBinder<T> registers the class table and its hidden metatable, wraps
// objects in userdata holding one pointer, dispatches colon calls to the member
// functions and deletes the objects Lua owns when they are collected. Engine-owned
// objects are listed in the metatable's "do not trash" table and are never deleted by Lua.
//
// Lua raises errors with longjmp: a native function here must not hold a C++ object with
// a destructor when it raises one (or calls a luaL_check* that may). Methods read their
// arguments first and raise through ReportError before they build strings.
#pragma once
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cstdint>
#include <cstdio>
#include <new>

class CLuaQx {
public:
    explicit CLuaQx(lua_State*) { ++s_liveObjects; }
    virtual ~CLuaQx() { --s_liveObjects; }
    CLuaQx(const CLuaQx&) = delete;
    CLuaQx& operator=(const CLuaQx&) = delete;

    // Raises "[label] text" with the string table's text of the id ("Unknown error" when
    // it has none). Does not return.
    [[noreturn]] static int ReportError(lua_State* L, const char* label, unsigned stringId);
    // qxApp:CallScript and qxScript:Call: runs name.qxs of the scripts folder with the
    // optional value as its argument; its number, or no value.
    static int CallScript(lua_State* L, const char* label);
    // Gives the class table a lower-case alias of every method ("LuaQxScript.call =
    // LuaQxScript.Call;"); a chunk that fails is ignored.
    static void RunAliasChunk(lua_State* L, const char* className, const char* const* names);

    // Script objects alive now, the engine's and the scripts' own (UI thread only).
    static int LiveObjects() { return s_liveObjects; }

private:
    static inline int s_liveObjects = 0;
};

template <class T> struct CLuaQxMethod {
    const char* name;
    int (T::*call)(lua_State*);
};

// Message ids of the string table that script errors carry.
enum : unsigned {
    LUAQX_UNKNOWN_TEXT_COMMAND = 58780,
    LUAQX_BAD_ARGUMENT_COUNT = 58781,
    LUAQX_NO_ARGUMENT = 58782,
    LUAQX_BAD_ARGUMENT = 58783,
    LUAQX_UNKNOWN_FUNCTION_KEY = 58784,
    LUAQX_UNABLE_TO_PLAY = 58785,
    LUAQX_UNABLE_TO_STOP = 58786,
    LUAQX_UNABLE_TO_SET_CW_SPEED = 58788,
    LUAQX_UNKNOWN_WINDOW = 58793,
    LUAQX_HEX_ODD_LENGTH = 58965,
    LUAQX_UNKNOWN_MESSAGE_BANK = 59064,
};

// Drops the arguments and raises the error.
[[noreturn]] inline void LUAQX_fail(lua_State* L, const char* label, unsigned message)
{
    lua_settop(L, 0);
    CLuaQx::ReportError(L, label, message);
}

// Raises the error (by default "Bad number of arguments") unless low <= count <= high.
inline void LUAQX_requireCount(lua_State* L, const char* label, int low, int high,
                               unsigned message = LUAQX_BAD_ARGUMENT_COUNT)
{
    const int count = lua_gettop(L);
    if (count < low || count > high)
        LUAQX_fail(L, label, message);
}

// A number argument truncated toward zero, kept within the integers a method can use.
inline int64_t LUAQX_truncatedArgument(lua_State* L, int index)
{
    const double value = luaL_checknumber(L, index);
    if (value != value)
        return 0;
    if (value >= 9.2e18)
        return INT64_MAX;
    if (value <= -9.2e18)
        return INT64_MIN;
    return int64_t(value);
}

inline int LUAQX_intArgument(lua_State* L, int index)
{
    const int64_t value = LUAQX_truncatedArgument(L, index);
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int(value);
}

// The lower-case aliases of every method of T's table.
template <class T> void LUAQX_runAliases(lua_State* L)
{
    const char* names[64];
    size_t n = 0;
    for (const CLuaQxMethod<T>* m = T::kMethods; m->name && n + 1 < sizeof names / sizeof names[0]; ++m)
        names[n++] = m->name;
    names[n] = nullptr;
    if (n)
        CLuaQx::RunAliasChunk(L, T::kClassName, names);
}

// Shared bodies of every class.
int LUAQX_collect(lua_State* L);
void LUAQX_getWeakSubtable(lua_State* L, int tableIndex, const char* name, const char* mode);

template <class T> class CLuaQxBinder {
public:
    static void Register(lua_State* L)
    {
        lua_newtable(L);
        const int methods = lua_gettop(L);
        luaL_newmetatable(L, T::kClassName);
        const int meta = lua_gettop(L);
        lua_pushvalue(L, methods);
        lua_setfield(L, LUA_GLOBALSINDEX, T::kClassName);
        lua_pushvalue(L, methods);
        lua_setfield(L, meta, "__metatable");
        lua_pushvalue(L, methods);
        lua_setfield(L, meta, "__index");
        lua_pushcfunction(L, ToString);
        lua_setfield(L, meta, "__tostring");
        lua_pushcfunction(L, LUAQX_collect);
        lua_setfield(L, meta, "__gc");
        lua_newtable(L);
        lua_pushcfunction(L, New);
        lua_pushvalue(L, -1);
        lua_setfield(L, methods, "new");
        lua_setfield(L, -2, "__call");
        lua_setmetatable(L, methods);
        for (const CLuaQxMethod<T>* m = T::kMethods; m->name; ++m) {
            lua_pushstring(L, m->name);
            lua_pushlightuserdata(L, const_cast<CLuaQxMethod<T>*>(m));
            lua_pushcclosure(L, Dispatch, 1);
            lua_settable(L, methods);
        }
        lua_pop(L, 2);
    }

    // Pushes the object's one userdata (nil and 0 for null); returns its stack index.
    static int Push(lua_State* L, T* object, bool collectByLua)
    {
        if (!object) {
            lua_pushnil(L);
            return 0;
        }
        CLuaQx* base = object;
        luaL_getmetatable(L, T::kClassName);
        if (lua_isnil(L, -1))
            luaL_error(L, "%s missing metatable", T::kClassName);
        const int meta = lua_gettop(L);
        LUAQX_getWeakSubtable(L, meta, "userdata", "v");
        lua_pushlightuserdata(L, base);
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_checkstack(L, 3);
            auto** box = static_cast<CLuaQx**>(lua_newuserdata(L, sizeof(CLuaQx*)));
            *box = base;
            lua_pushlightuserdata(L, base);
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
            lua_pushvalue(L, meta);
            lua_setmetatable(L, -2);
            if (!collectByLua) {
                LUAQX_getWeakSubtable(L, meta, "do not trash", "k");
                lua_pushvalue(L, -2);
                lua_pushboolean(L, 1);
                lua_rawset(L, -3);
                lua_pop(L, 1);
            }
        }
        lua_replace(L, meta);
        lua_settop(L, meta);
        return meta;
    }

private:
    static int New(lua_State* L)
    {
        if (lua_gettop(L) > 0)
            lua_remove(L, 1);
        T* object = nullptr;
        try {
            object = new T(L);
        } catch (...) {
            object = nullptr;
        }
        if (!object)
            return luaL_error(L, "not enough memory");
        Push(L, object, true);
        return 1;
    }

    static int Dispatch(lua_State* L)
    {
        auto** box = static_cast<CLuaQx**>(luaL_checkudata(L, 1, T::kClassName));
        T* object = static_cast<T*>(*box);
        lua_remove(L, 1);
        const auto* method = static_cast<const CLuaQxMethod<T>*>(lua_touserdata(L, lua_upvalueindex(1)));
        if (!object)
            return 0;
        return (object->*(method->call))(L);
    }

    static int ToString(lua_State* L)
    {
        auto** box = static_cast<CLuaQx**>(luaL_checkudata(L, 1, T::kClassName));
        char address[32];
        std::snprintf(address, sizeof address, "%p", static_cast<void*>(*box));
        lua_pushfstring(L, "%s (%s)", T::kClassName, address);
        return 1;
    }
};
