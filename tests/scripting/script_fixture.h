// A CQ WW log opened as the program opens it, so that the script engine runs, with the
// test's own scripts folder and settings; helpers to write scripts and to read the state.
#pragma once
#include "log_lifecycle/cqww_log_fixture.h"
#include "scripting/editor_link.h"
#include "scripting/lua_engine.h"
#include "scripting/script_bindings.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <gtest/gtest.h>

#include <string>

namespace scripttest {

class ScriptTest : public lifecycle::LifecycleTest {
protected:
    void SetUp() override
    {
        lifecycle::LifecycleTest::SetUp();
        // print shows its message box here: no editor is started by these tests.
        SCRIPTEDITOR_setOutputAlertBox(true);
        SCRIPTS_load();
        qxtest::writeFile(path(), lifecycle::cqwwLog({}));
        ASSERT_EQ(LOG_openLog(path(), 1), 1) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
        ASSERT_NE(LUA_getState(), nullptr);
        boxes.boxes.clear();
    }

    std::string scriptFile(const std::string& name) const { return QxSettings().GetScriptPath() + name + ".qxs"; }
    void writeScript(const std::string& name, const std::string& text) { qxtest::writeFile(scriptFile(name), text); }

    // Runs Lua text directly on the engine's state; the error text when it fails.
    std::string lua(const std::string& text)
    {
        lua_State* L = LUA_getState();
        const int base = lua_gettop(L);
        std::string error;
        if (luaL_loadstring(L, text.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, base);
        return error;
    }
    std::string globalText(const char* name)
    {
        lua_State* L = LUA_getState();
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        std::string text = lua_isnil(L, -1)       ? "nil"
                           : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                           : lua_tostring(L, -1)  ? lua_tostring(L, -1)
                                                  : luaL_typename(L, -1);
        lua_pop(L, 1);
        return text;
    }
    std::string lastBox() const { return boxes.boxes.empty() ? std::string() : boxes.boxes.back().text; }
};

} // namespace scripttest
