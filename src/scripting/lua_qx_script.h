// qxScript: a script calls another script, and binds scripts to keys, text commands and
// arguments; every change is written to [ScriptKeys] at once.
#pragma once
#include "scripting/lua_binder.h"

#include <cstddef>

class CLuaQxScript : public CLuaQx {
public:
    static constexpr const char* kClassName = "LuaQxScript";
    static const CLuaQxMethod<CLuaQxScript> kMethods[];
    explicit CLuaQxScript(lua_State* L);

    int Call(lua_State* L);
    int AssignKeyCode(lua_State* L);
    int AssignKey(lua_State* L);
    int AssignFKey(lua_State* L);
    int AssignArgument(lua_State* L);
    int AssignTextCommand(lua_State* L);

    // Adds or changes the script's binding and saves the bindings; keep mask as
    // SCRIPTS_updateBinding's. 0.
    static int AssignBinding(const char* name, int key, int modifiers, const char* argument, const char* textCommand,
                             int keepMask);
    static void BuildKeyTable();
    static void FreeKeyTable();
    // The code of a function-key name as the table holds it; 0 when it is not there.
    static int FindKey(const char* name);
    // A key name as the table spells it: upper case, no blanks at either end.
    static void NormaliseKeyName(const char* text, char* out, size_t size);
};
