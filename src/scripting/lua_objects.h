// The 17 script classes behind the global objects of the scripting API (qxApp, qxKeyer,
// qxQso, ...). Each is bound by CLuaQxBinder under its Lua class name; the methods of
// most come with their own subsystems, so their tables may still be empty. CLuaQxApp,
// CLuaQxQso and CLuaQxScript have headers of their own.
#pragma once
#include "scripting/lua_binder.h"
#include "scripting/lua_engine.h"
#include "scripting/lua_qx_app.h"
#include "scripting/lua_qx_qso.h"

// Declares a script class whose constructor runs the alias chunk of its methods.
#define QX_LUA_CLASS(Class, Base, LuaName)                                                                   \
    class Class : public Base {                                                                              \
    public:                                                                                                  \
        static constexpr const char* kClassName = LuaName;                                                  \
        static const CLuaQxMethod<Class> kMethods[];                                                         \
        explicit Class(lua_State* L);                                                                        \
    };

QX_LUA_CLASS(CLuaQxKeyer, CLuaQx, "LuaQxKeyer")
QX_LUA_CLASS(CLuaQxContest, CLuaQx, "LuaQxContest")
QX_LUA_CLASS(CLuaQxOp, CLuaQx, "LuaQxOp")
QX_LUA_CLASS(CLuaQxMicroham, CLuaQx, "LuaQxMicroham")
QX_LUA_CLASS(CLuaQxOtrsp, CLuaQx, "LuaQxOtrsp")
QX_LUA_CLASS(CLuaQxStatus, CLuaQx, "LuaQxStatus")
QX_LUA_CLASS(CLuaQxGab, CLuaQx, "LuaQxGab")
QX_LUA_CLASS(CLuaQxPacket, CLuaQx, "LuaQxPacket")

// The six radio objects share one set of methods; each selects its radio first.
class CLuaQxRadioGeneric : public CLuaQx {
public:
    explicit CLuaQxRadioGeneric(lua_State* L) : CLuaQx(L) {}
};

QX_LUA_CLASS(CLuaQxRadio, CLuaQxRadioGeneric, "LuaQxRadio")
QX_LUA_CLASS(CLuaQxRadioInactive, CLuaQxRadioGeneric, "LuaQxRadioInactive")
QX_LUA_CLASS(CLuaQxRadioPrimary, CLuaQxRadioGeneric, "LuaQxRadioPrimary")
QX_LUA_CLASS(CLuaQxRadioSecondary, CLuaQxRadioGeneric, "LuaQxRadioSecondary")
QX_LUA_CLASS(CLuaQxRadio1, CLuaQxRadioGeneric, "LuaQxRadio1")
QX_LUA_CLASS(CLuaQxRadio2, CLuaQxRadioGeneric, "LuaQxRadio2")

#undef QX_LUA_CLASS

