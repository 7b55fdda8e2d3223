// qxQso: the QSO being entered, for scripts, with the script status block of its entry
// line (the callsigns Enter saw last and whether the exchange went out). Every method acts
// on the entry line that has the keyboard, chosen anew at each call, so in SO2R it follows
// the keyboard from one radio's entry line to the other.
#pragma once
#include "scripting/lua_binder.h"
#include "scripting/lua_engine.h"

struct tagQSO_v4;

class CLuaQxQso : public CLuaQx {
public:
    static constexpr const char* kClassName = "LuaQxQso";
    static const CLuaQxMethod<CLuaQxQso> kMethods[];
    explicit CLuaQxQso(lua_State* L);

    int IsCallsignEmpty(lua_State* L);
    int IsCallsignIncomplete(lua_State* L);
    int IsExchangeEmpty(lua_State* L);
    int IsExchangeSent(lua_State* L);
    int SetExchangeSent(lua_State* L);
    int ResetExchangeSent(lua_State* L);
    int ClearStatus(lua_State* L);
    int IsCallsignRepeated(lua_State* L);
    int IsOperatingModeRun(lua_State* L);
    int IsModePhone(lua_State* L);
    int IsModeDigital(lua_State* L);
    int IsModeCw(lua_State* L);
    int GetModeId(lua_State* L);
    int IsQsoApproved(lua_State* L);
    int IsDupe(lua_State* L);
    int IsCurrentFieldCallsign(lua_State* L);
    int IsCurrentFieldExchange(lua_State* L);
    int IsCurrentFieldOther(lua_State* L);
    int IsCurrentFieldEmpty(lua_State* L);
    int IsCurrentFieldPrimaryRadio(lua_State* L);
    int IsCurrentFieldSecondaryRadio(lua_State* L);
    int GetData(lua_State* L);
    int SetSentSerial(lua_State* L);

    // The entry field under the cursor folded: 1 callsign, 2 exchange, 0 other.
    static int GetCurrentFieldKind(const tagQSO_v4* qso);

    // 0 the primary entry line's block, 1 the secondary's.
    tagSCRIPT_QSO_STATUS m_status[2] {};
};
