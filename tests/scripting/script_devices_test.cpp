// qxMicroham and qxOtrsp against the fake SO2R devices of the port tests (a microKEYER III
// and an OTRSP box on the far end of socat pseudo-terminals), opened by the port start-up:
// the objects name the device and pass commands through with their carriage return.
#include "../ports_so2r/fake_device.h"
#include "control/so2r/microham_link.h"
#include "control/so2r/otrsp_link.h"
#include "scripting/lua_engine.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

using namespace qxtest;

namespace {

struct ScriptDevices : FakeDeviceTest {
    void TearDown() override
    {
        LUA_shutdown();
        FakeDeviceTest::TearDown();
    }
    void startEngine()
    {
        LUA_init();
        ASSERT_NE(LUA_getState(), nullptr);
    }
    std::string eval(const std::string& text)
    {
        lua_State* L = LUA_getState();
        const int base = lua_gettop(L);
        std::string out;
        if (luaL_dostring(L, ("return " + text).c_str()) != 0)
            out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        else if (lua_gettop(L) > base)
            out = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
        lua_settop(L, base);
        return out;
    }
};

TEST_F(ScriptDevices, MicrohamNamesTheMicroKeyerAndPassesCommands)
{
    setUpPort("16 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000");
    startDevice("fake_line_device.py", {"microham", pty.b, record, control, "--model", "M3", "--firmware", "V1.2"});
    open();
    ASSERT_EQ(MICROHAM_isMicroKeyerOpen(), 1);
    startEngine();
    take(3);
    EXPECT_EQ(eval("qxMicroham:GetDeviceId()"), "3");
    EXPECT_EQ(eval("qxMicroham:getfirmwareversion()"), "V1.2");
    EXPECT_EQ(eval("qxMicroham:Send('I1')"), "");
    EXPECT_EQ(eval("qxMicroham:Send('I0\\r')"), "") << "already ended: sent unchanged";
    EXPECT_EQ(take(2), (Lines{"I1", "I0"}));
}

TEST_F(ScriptDevices, OtrspNamesTheBoxAndPassesCommands)
{
    setUpPort("17 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000");
    startDevice("fake_line_device.py", {"otrsp", pty.b, record, control});
    open();
    ASSERT_TRUE(waitFor([] { return OTRSP_getQueryState() == OTRSP_QUERY_DONE; }));
    ASSERT_EQ(OTRSP_isOpen(), 1);
    startEngine();
    quiet();
    EXPECT_EQ(eval("qxOtrsp:GetDeviceName()"), OTRSP_getDeviceName());
    EXPECT_EQ(eval("qxOtrsp:GetFirmwareVersion()"), OTRSP_getFirmwareVersion());
    EXPECT_EQ(eval("qxOtrsp:Send('AUX11')"), "");
    EXPECT_EQ(take(1), Lines{"AUX11"});
}

} // namespace
