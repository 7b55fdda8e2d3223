// The 17 script classes behind the global objects of the scripting API (qxApp, qxKeyer,
// qxQso, ...). Each is bound by CLuaQxBinder under its Lua class name. CLuaQxApp,
// CLuaQxQso and CLuaQxScript have headers of their own; the station objects here are
// built in lua_qx_keyer.cpp, lua_qx_station.cpp and lua_qx_radio.cpp.
#pragma once
#include "scripting/lua_binder.h"
#include "scripting/lua_engine.h"
#include "scripting/lua_qx_app.h"
#include "scripting/lua_qx_qso.h"

// Declares a script class whose constructor runs the alias chunk of its methods; the
// methods follow as the macro's last arguments.
#define QX_LUA_CLASS(Class, Base, LuaName, ...)                                                              \
    class Class : public Base {                                                                              \
    public:                                                                                                  \
        static constexpr const char* kClassName = LuaName;                                                  \
        static const CLuaQxMethod<Class> kMethods[];                                                         \
        explicit Class(lua_State* L);                                                                        \
        __VA_ARGS__                                                                                          \
    };

#define QX_LUA_METHOD(Name) int Name(lua_State* L);

// qxKeyer: message keying through the keyer facade, the CW speed and the stored messages.
QX_LUA_CLASS(CLuaQxKeyer, CLuaQx, "LuaQxKeyer", QX_LUA_METHOD(Play) QX_LUA_METHOD(PlayAdditionalMsg)
             QX_LUA_METHOD(Stop) QX_LUA_METHOD(GetCwSpeed) QX_LUA_METHOD(SetCwSpeed)
             QX_LUA_METHOD(GrabHighlightedCallsign) QX_LUA_METHOD(Insert) QX_LUA_METHOD(Load)
             QX_LUA_METHOD(SetMessage))
// qxContest and qxOp: read-only views of the contest set-up and the logged-in operator.
QX_LUA_CLASS(CLuaQxContest, CLuaQx, "LuaQxContest", QX_LUA_METHOD(IsExchangeRequired) QX_LUA_METHOD(GetContestId)
             QX_LUA_METHOD(GetCategoryId) QX_LUA_METHOD(GetModeCategoryId) QX_LUA_METHOD(GetOverlayId)
             QX_LUA_METHOD(GetPowerClassId) QX_LUA_METHOD(GetMyCallsign) QX_LUA_METHOD(IsSelfSpotPermitted))
QX_LUA_CLASS(CLuaQxOp, CLuaQx, "LuaQxOp", QX_LUA_METHOD(GetCallsign) QX_LUA_METHOD(GetNick) QX_LUA_METHOD(GetPath))
// qxMicroham and qxOtrsp: the SO2R controllers' identity and raw commands.
QX_LUA_CLASS(CLuaQxMicroham, CLuaQx, "LuaQxMicroham", QX_LUA_METHOD(GetDeviceId) QX_LUA_METHOD(GetFirmwareVersion)
             QX_LUA_METHOD(Send))
QX_LUA_CLASS(CLuaQxOtrsp, CLuaQx, "LuaQxOtrsp", QX_LUA_METHOD(GetDeviceName) QX_LUA_METHOD(GetFirmwareVersion)
             QX_LUA_METHOD(Send))
// qxStatus: the live stations of the network status list.
QX_LUA_CLASS(CLuaQxStatus, CLuaQx, "LuaQxStatus", QX_LUA_METHOD(GetList) QX_LUA_METHOD(GetMyStation)
             QX_LUA_METHOD(GetStatus) QX_LUA_METHOD(GetFreq))
// qxGab and qxPacket: chat lines to the other stations, lines and self-spots to the cluster.
QX_LUA_CLASS(CLuaQxGab, CLuaQx, "LuaQxGab", QX_LUA_METHOD(Send))
QX_LUA_CLASS(CLuaQxPacket, CLuaQx, "LuaQxPacket", QX_LUA_METHOD(Send) QX_LUA_METHOD(SendSelfSpot))

// The six radio objects share one set of methods; each picks its radio (0 or 1) anew at
// the start of every call, so it follows the SO2R focus.
class CLuaQxRadioGeneric : public CLuaQx {
public:
    explicit CLuaQxRadioGeneric(lua_State* L) : CLuaQx(L) {}
    virtual void SelectRadio() { m_radio = -1; }
    virtual const char* GetInstanceName() const { return "UnknownInstance"; }

    QX_LUA_METHOD(GetFreq) QX_LUA_METHOD(GetFreqInactiveVfo) QX_LUA_METHOD(GetRawFreq)
    QX_LUA_METHOD(GetRawFreqInactiveVfo) QX_LUA_METHOD(SetFreq) QX_LUA_METHOD(SetFreqInactiveVfo)
    QX_LUA_METHOD(SetFreqSubVfo) QX_LUA_METHOD(SetSplit) QX_LUA_METHOD(ResetSplit) QX_LUA_METHOD(IsSplit)
    QX_LUA_METHOD(GetRadioId) QX_LUA_METHOD(Send) QX_LUA_METHOD(SendHex) QX_LUA_METHOD(GetTypeId)
    QX_LUA_METHOD(GetManufacturerId) QX_LUA_METHOD(GetCqData) QX_LUA_METHOD(GetBand) QX_LUA_METHOD(GetMode)
    QX_LUA_METHOD(Process)

    int m_radio = -1;

protected:
    // The method frame: count check, radio choice, then the work; errors carry the label
    // "<instance>:<method>".
    [[noreturn]] void Fail(lua_State* L, const char* method, unsigned message);
    void Begin(lua_State* L, const char* method, int low, int high, unsigned message = LUAQX_BAD_ARGUMENT_COUNT);
    int GetFrequency(lua_State* L, const char* method, bool raw, bool inactive);
    int SetFrequency(lua_State* L, const char* method, int kind);
};

#define QX_LUA_RADIO(Class, LuaName, Instance)                                                               \
    QX_LUA_CLASS(Class, CLuaQxRadioGeneric, LuaName, void SelectRadio() override;                            \
                 const char* GetInstanceName() const override { return Instance; })

QX_LUA_RADIO(CLuaQxRadio, "LuaQxRadio", "qxRadio")
QX_LUA_RADIO(CLuaQxRadioInactive, "LuaQxRadioInactive", "qxRadioInactive")
QX_LUA_RADIO(CLuaQxRadioPrimary, "LuaQxRadioPrimary", "qxRadioPrimary")
QX_LUA_RADIO(CLuaQxRadioSecondary, "LuaQxRadioSecondary", "qxRadioSecondary")
QX_LUA_RADIO(CLuaQxRadio1, "LuaQxRadio1", "qxRadio1")
QX_LUA_RADIO(CLuaQxRadio2, "LuaQxRadio2", "qxRadio2")

#undef QX_LUA_RADIO
#undef QX_LUA_METHOD
#undef QX_LUA_CLASS

