// The small station objects: qxContest and qxOp read the contest set-up and the logged-in
// operator, qxGab and qxPacket send chat and cluster lines, qxMicroham and qxOtrsp pass
// raw commands to the SO2R controllers, qxStatus reads the network status list.
#include "scripting/lua_objects.h"

#include "cluster/packet_stream.h"
#include "cluster/self_spotting.h"
#include "station/entry_state.h"
#include "station/operator_state.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "network/gab_store.h"
#include "network/protocol_messages.h"
#include "station/status_list_state.h"
#include "network/status_list.h"
#include "control/so2r/microham_link.h"
#include "control/so2r/otrsp_link.h"
#include "radio/radio_manager.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// The number of band ids, 0 to 27, whose names stationMatch tries.
constexpr int kStationBands = 28;
// Mode ids run from 0 to 7; stationModeText refuses the rest.
constexpr int kStationModes = 8;
// A status record stays in the script's list while its life counter is at least this.
constexpr int kStatusLiveLife = 60;

void stationNoArgument(lua_State* L, const char* label)
{
    LUAQX_requireCount(L, label, 0, 0, LUAQX_NO_ARGUMENT);
}

int stationPushBool(lua_State* L, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

// The size is an upper limit, not the length: a fixed field filled to its last byte has no
// terminator, and strnlen stops at its end. A null text becomes an empty Lua string, not nil.
int stationPushText(lua_State* L, const char* text, size_t size)
{
    lua_pushlstring(L, text ? text : "", text ? strnlen(text, size) : 0);
    return 1;
}

// Passes the length along, so zero bytes inside the text survive.
int stationPushString(lua_State* L, const std::string& text)
{
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// A device command ends with a carriage return.
std::string stationDeviceCommand(const char* text, size_t length)
{
    std::string command(text, length);
    // Reading the last character needs a non-empty command, so both Send methods test for length 0
    // beforehand. "AB" becomes "AB\r"; a command that already ends with the return is left alone.
    if (command.back() != '\r')
        command += '\r';
    return command;
}

// The refusal when the line was not sent (this station's rate of gab lines), else empty.
std::string stationSendGab(const char* text, const char* to, bool noLocalCopy)
{
    // The network comes first: a refused line must not appear in the local gab list as if it had
    // been sent.
    std::string refusal = NETWORK_sendOwnGab(text, to);
    if (!refusal.empty() || noLocalCopy)
        return refusal;
    // Without an open log header the local copy carries an empty sender. The name field may lack a
    // terminator, so its length is bounded by its size.
    const tagLOG_HEADER* header = LOG_getHeader();
    const std::string from =
        header ? std::string(header->szStationName, strnlen(header->szStationName, sizeof header->szStationName)) : "";
    GAB_addMessage(from.c_str(), text, to, 0);
    return refusal;
}

void stationSendPacket(const char* text, size_t length)
{
    // The return is appended without looking at the end of the text, unlike in
    // stationDeviceCommand.
    const std::string line = std::string(text, length) + '\r';
    // The line is passed to the network only when PACKET_sendLine returned true.
    if (PACKET_sendLine(line.c_str()))
        NETWORK_sendPacket(line.c_str());
}

// Upper-cased text compared exactly with the names of a rules table; -1 without a match.
template <class Name> int stationMatch(const char* text, int count, Name name)
{
    // Only the script's text is raised, not the table's names, so a name holding lower-case
    // letters can never match. Null names are skipped, and the first match wins.
    std::string upper = text;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < count; ++i)
        if (const char* n = name(i); n && upper == n)
            return i;
    return -1;
}

// Null for a mode outside the table, which lets stationMatch pass over it and statusPushTable
// leave the field out.
const char* stationModeText(int mode)
{
    return mode >= 0 && mode < kStationModes ? RULES_getModeText(mode, -1) : nullptr;
}

// Takes band and mode each from its name, or from the keyboard entry when the name is omitted or
// unknown. A misspelt name is therefore no error but asks for the entry's own band or mode.
uint32_t stationFreqOn(const char* bandName, const char* modeName)
{
    const tagQSO_v4* entry = LOG_getKeyboardEntryQso();
    int mode = modeName ? stationMatch(modeName, kStationModes, stationModeText) : -1;
    // Without an entry the id stays -1, and the lookup is made with that.
    if (mode < 0)
        mode = entry ? entry->nModeID : -1;
    int band = stationMatch(bandName, kStationBands, RULES_getBandName);
    if (band < 0)
        band = entry ? entry->nBandID : -1;
    return STATUS_getStationFreqOnBandMode(band, mode);
}

// Expects the table on top of the stack. The value goes above it, so the table is at -2;
// lua_setfield pops the value and leaves the table on top for the next field.
void statusSetNumber(lua_State* L, const char* key, double value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void statusSetText(lua_State* L, const char* key, const char* text, size_t size)
{
    stationPushText(L, text, size);
    lua_setfield(L, -2, key);
}

// Leaves exactly one new value, the table, on the stack. The record is only read, and its texts
// are copied into Lua strings.
void statusPushTable(lua_State* L, const tagNETSTATION_STATUS& s)
{
    // Room for the 11 fields set below: band, mode, currentRadio, two for each of two radios,
    // passFreq, type, qsyStatus and operator. It is only a size hint, but should grow with them.
    lua_createtable(L, 0, 11);
    // An unknown band gives an empty string, whereas an unknown mode leaves its field nil.
    const char* band = RULES_getBandName(s.band);
    statusSetText(L, "band", band, band ? std::strlen(band) : 0);
    if (const char* mode = stationModeText(s.mode))
        statusSetText(L, "mode", mode, std::strlen(mode));
    statusSetNumber(L, "currentRadio", s.currentRadio);
    // The record counts radios from 0, the field names from 1: radio[0] becomes radio1Freq and
    // radio1IsManual.
    for (int r = 0; r < 2; ++r) {
        char key[24];
        std::snprintf(key, sizeof key, "radio%dFreq", r + 1);
        // Frequencies are stored in tenths of the unit the script sees: 140255 becomes 14025.5.
        statusSetNumber(L, key, double(s.radio[r].freq) / 10.0);
        std::snprintf(key, sizeof key, "radio%dIsManual", r + 1);
        lua_pushboolean(L, s.radio[r].isManual ? 1 : 0);
        lua_setfield(L, -2, key);
    }
    statusSetNumber(L, "passFreq", double(s.passFreq) / 10.0);
    // Four bytes hold the longest result, "R2+", and its terminator; a longer type needs a larger
    // array.
    char type[4] = "R";
    // The order decides when several apply: the multiplier flag wins over the second run flag, and
    // R1 appears only in a multi-two category. With none of these the type stays "R".
    if (s.stationFlags & STATION_FLAG_MULT)
        std::strcpy(type, "M");
    else if (s.stationFlags & STATION_FLAG_RUN2)
        std::strcpy(type, "R2");
    else if (RULES_isMultiTwoCategory())
        std::strcpy(type, "R1");
    // Appended to whichever type was chosen, giving for example "M+" or "R1+", so it has to come
    // after the chain.
    if (s.stationFlags & STATION_FLAG_SUPPORT)
        std::strcat(type, "+");
    statusSetText(L, "type", type, sizeof type);
    statusSetNumber(L, "qsyStatus", s.qsyStatus);
    statusSetText(L, "operator", s.szOperator, sizeof s.szOperator);
}

} // namespace

// --- qxContest ------------------------------------------------------------------------

const CLuaQxMethod<CLuaQxContest> CLuaQxContest::kMethods[] = {
    {"IsExchangeRequired", &CLuaQxContest::IsExchangeRequired},
    {"GetContestId", &CLuaQxContest::GetContestId},
    {"GetCategoryId", &CLuaQxContest::GetCategoryId},
    {"GetModeCategoryId", &CLuaQxContest::GetModeCategoryId},
    {"GetOverlayId", &CLuaQxContest::GetOverlayId},
    {"GetPowerClassId", &CLuaQxContest::GetPowerClassId},
    {"GetMyCallsign", &CLuaQxContest::GetMyCallsign},
    {"IsSelfSpotPermitted", &CLuaQxContest::IsSelfSpotPermitted},
    {nullptr, nullptr},
};

CLuaQxContest::CLuaQxContest(lua_State* L) : CLuaQx(L) { LUAQX_runAliases<CLuaQxContest>(L); }

int CLuaQxContest::IsExchangeRequired(lua_State* L)
{
    stationNoArgument(L, "qxContest:IsExchangeRequired");
    return stationPushBool(L, RULES_isExchangeRequired());
}

// Defines a getter that takes no argument and returns one number. #Method puts the method's own
// name in the error label, so label and name cannot drift apart.
#define QX_CONTEST_NUMBER(Method, Getter)                                                                    \
    int CLuaQxContest::Method(lua_State* L)                                                                  \
    {                                                                                                        \
        stationNoArgument(L, "qxContest:" #Method);                                                          \
        lua_pushnumber(L, Getter());                                                                         \
        return 1;                                                                                            \
    }
QX_CONTEST_NUMBER(GetContestId, LOG_getContestId)
QX_CONTEST_NUMBER(GetCategoryId, LOG_getCategoryId)
QX_CONTEST_NUMBER(GetModeCategoryId, LOG_getModeCategoryId)
QX_CONTEST_NUMBER(GetOverlayId, LOG_getOverlayId)
QX_CONTEST_NUMBER(GetPowerClassId, LOG_getPowerClassId)
#undef QX_CONTEST_NUMBER

int CLuaQxContest::GetMyCallsign(lua_State* L)
{
    stationNoArgument(L, "qxContest:GetMyCallsign");
    // Without a callsign the script gets an empty string, not nil.
    const char* call = LOG_getMyCallsign();
    return stationPushText(L, call, call ? std::strlen(call) : 0);
}

// True only when three tests pass in turn: the contest permits self-spots at all, the current
// radio has CAT, and its mode is permitted.
int CLuaQxContest::IsSelfSpotPermitted(lua_State* L)
{
    stationNoArgument(L, "qxContest:IsSelfSpotPermitted");
    if (!RULES_isSelfSpotPermitted())
        return stationPushBool(L, false);
    const int radio = RADIO_getCurrentRadio();
    // The mode comes from the radio, so without CAT there is nothing to judge by and the answer is
    // false.
    if (!RADIO_hasCat(radio))
        return stationPushBool(L, false);
    return stationPushBool(L, RULES_isSelfSpotPermittedForMode(RADIO_getMode(radio)));
}

// --- qxOp -----------------------------------------------------------------------------

const CLuaQxMethod<CLuaQxOp> CLuaQxOp::kMethods[] = {
    {"GetCallsign", &CLuaQxOp::GetCallsign},
    {"GetNick", &CLuaQxOp::GetNick},
    {"GetPath", &CLuaQxOp::GetPath},
    {nullptr, nullptr},
};

// Every method has its lower-case form, the two readers under their own names too.
CLuaQxOp::CLuaQxOp(lua_State* L) : CLuaQx(L) { LUAQX_runAliases<CLuaQxOp>(L); }

int CLuaQxOp::GetCallsign(lua_State* L)
{
    stationNoArgument(L, "qxOp:GetCallsign");
    // With nobody logged in the null pointer goes on to stationPushText, which makes it an empty
    // string; GetNick does the same.
    const tagOPERATOR* op = OPERATOR_getLoggedOperator();
    return stationPushText(L, op ? op->szCallsign : nullptr, op ? sizeof op->szCallsign : 0);
}

int CLuaQxOp::GetNick(lua_State* L)
{
    stationNoArgument(L, "qxOp:GetNick");
    const tagOPERATOR* op = OPERATOR_getLoggedOperator();
    return stationPushText(L, op ? op->szNickname : nullptr, op ? sizeof op->szNickname : 0);
}

int CLuaQxOp::GetPath(lua_State* L)
{
    stationNoArgument(L, "qxOp:GetPath");
    return stationPushString(L, OPERATOR_getCurrentOpPath());
}

// --- qxGab ----------------------------------------------------------------------------

const CLuaQxMethod<CLuaQxGab> CLuaQxGab::kMethods[] = {
    {"Send", &CLuaQxGab::Send},
    {nullptr, nullptr},
};

CLuaQxGab::CLuaQxGab(lua_State* L) : CLuaQx(L) { LUAQX_runAliases<CLuaQxGab>(L); }

// Takes the text, an optional addressee and an optional flag that suppresses the local copy.
// Leaving out the addressee passes an empty one. To give the flag, a script must give the
// addressee too, as arguments go by position.
int CLuaQxGab::Send(lua_State* L)
{
    constexpr const char* label = "qxGab:Send";
    LUAQX_requireCount(L, label, 1, 3);
    const int count = lua_gettop(L);
    const char* text = luaL_checkstring(L, 1);
    const char* to = count >= 2 ? luaL_checkstring(L, 2) : "";
    bool noLocalCopy = false;
    if (count == 3) {
        // Only a real boolean is accepted. Lua would count 0 or the text "false" as true, so
        // converting other types would turn the copy off by surprise.
        if (!lua_isboolean(L, 3))
            LUAQX_fail(L, label, LUAQX_BAD_ARGUMENT);
        noLocalCopy = lua_toboolean(L, 3);
    }
    // A script that sends more lines than the other stations take reads why it was not
    // sent: true, or false and the refusal.
    const std::string refusal = stationSendGab(text, to, noLocalCopy);
    // The text and addressee point into Lua strings held by the stack, so it is cleared only after
    // sending.
    lua_settop(L, 0);
    lua_pushboolean(L, refusal.empty());
    if (refusal.empty())
        return 1;
    // The refusal becomes the second result; a line that went out returns true alone.
    lua_pushstring(L, refusal.c_str());
    return 2;
}

// --- qxPacket -------------------------------------------------------------------------

const CLuaQxMethod<CLuaQxPacket> CLuaQxPacket::kMethods[] = {
    {"Send", &CLuaQxPacket::Send},
    {"SendSelfSpot", &CLuaQxPacket::SendSelfSpot},
    {nullptr, nullptr},
};

CLuaQxPacket::CLuaQxPacket(lua_State* L) : CLuaQx(L) { LUAQX_runAliases<CLuaQxPacket>(L); }

int CLuaQxPacket::Send(lua_State* L)
{
    LUAQX_requireCount(L, "qxPacket:Send", 1, 1);
    size_t length = 0;
    // Takes the length from Lua instead of measuring the text; an empty text is accepted and sends
    // a bare return.
    const char* text = luaL_checklstring(L, 1, &length);
    stationSendPacket(text, length);
    // Must follow the sending, as the text belongs to the string on the stack.
    lua_settop(L, 0);
    return 0;
}

int CLuaQxPacket::SendSelfSpot(lua_State* L)
{
    LUAQX_requireCount(L, "qxPacket:SendSelfSpot", 0, 0);
    // Nothing comes back to the script, so the call itself does not tell it whether a spot went
    // out.
    SELFSPOT_onTimer();
    return 0;
}

// --- qxMicroham -----------------------------------------------------------------------

const CLuaQxMethod<CLuaQxMicroham> CLuaQxMicroham::kMethods[] = {
    {"GetDeviceId", &CLuaQxMicroham::GetDeviceId},
    {"GetFirmwareVersion", &CLuaQxMicroham::GetFirmwareVersion},
    {"Send", &CLuaQxMicroham::Send},
    {nullptr, nullptr},
};

CLuaQxMicroham::CLuaQxMicroham(lua_State* L) : CLuaQx(L) { LUAQX_runAliases<CLuaQxMicroham>(L); }

// An open MicroKeyer link takes precedence over the other microHAM link. GetFirmwareVersion and
// Send keep the same order, so all three speak of the same device; a change here belongs in each
// of them.
int CLuaQxMicroham::GetDeviceId(lua_State* L)
{
    stationNoArgument(L, "qxMicroham:GetDeviceId");
    const int id = MICROHAM_isMicroKeyerOpen() ? MICROKEYER_getDeviceType()
                   : MICROHAM_isOpen()         ? MICROHAM_getDeviceType()
                                               : 0;
    lua_pushnumber(L, id);
    return 1;
}

int CLuaQxMicroham::GetFirmwareVersion(lua_State* L)
{
    stationNoArgument(L, "qxMicroham:GetFirmwareVersion");
    if (MICROHAM_isMicroKeyerOpen())
        return stationPushString(L, MICROKEYER_getFirmwareVersion());
    if (MICROHAM_isOpen())
        return stationPushString(L, MICROHAM_getFirmwareVersion());
    // With neither link open the version is empty, matching the device id 0.
    lua_pushliteral(L, "");
    return 1;
}

int CLuaQxMicroham::Send(lua_State* L)
{
    constexpr const char* label = "qxMicroham:Send";
    LUAQX_requireCount(L, label, 1, 1);
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    // An empty command is refused here because stationDeviceCommand reads its last character.
    if (length == 0)
        LUAQX_fail(L, label, LUAQX_BAD_ARGUMENT);
    // One link at most gets the command. With both closed it is dropped and the script sees no
    // error.
    if (MICROHAM_isMicroKeyerOpen())
        MICROKEYER_send(stationDeviceCommand(text, length));
    else if (MICROHAM_isOpen())
        MICROHAM_send(stationDeviceCommand(text, length));
    lua_settop(L, 0);
    return 0;
}

// --- qxOtrsp --------------------------------------------------------------------------

const CLuaQxMethod<CLuaQxOtrsp> CLuaQxOtrsp::kMethods[] = {
    {"GetDeviceName", &CLuaQxOtrsp::GetDeviceName},
    {"GetFirmwareVersion", &CLuaQxOtrsp::GetFirmwareVersion},
    {"Send", &CLuaQxOtrsp::Send},
    {nullptr, nullptr},
};

CLuaQxOtrsp::CLuaQxOtrsp(lua_State* L) : CLuaQx(L) { LUAQX_runAliases<CLuaQxOtrsp>(L); }

int CLuaQxOtrsp::GetDeviceName(lua_State* L)
{
    stationNoArgument(L, "qxOtrsp:GetDeviceName");
    // The link is asked for its name only while open; otherwise the result is an empty string, and
    // GetFirmwareVersion follows the same rule.
    return stationPushString(L, OTRSP_isOpen() ? OTRSP_getDeviceName() : std::string());
}

int CLuaQxOtrsp::GetFirmwareVersion(lua_State* L)
{
    stationNoArgument(L, "qxOtrsp:GetFirmwareVersion");
    return stationPushString(L, OTRSP_isOpen() ? OTRSP_getFirmwareVersion() : std::string());
}

int CLuaQxOtrsp::Send(lua_State* L)
{
    constexpr const char* label = "qxOtrsp:Send";
    LUAQX_requireCount(L, label, 1, 1);
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    // The argument is checked before the link, so an empty command is an error even with the link
    // closed.
    if (length == 0)
        LUAQX_fail(L, label, LUAQX_BAD_ARGUMENT);
    // A closed link drops the command without an error.
    if (OTRSP_isOpen())
        OTRSP_send(stationDeviceCommand(text, length));
    lua_settop(L, 0);
    return 0;
}

// --- qxStatus -------------------------------------------------------------------------

const CLuaQxMethod<CLuaQxStatus> CLuaQxStatus::kMethods[] = {
    {"GetList", &CLuaQxStatus::GetList},
    {"GetMyStation", &CLuaQxStatus::GetMyStation},
    {"GetStatus", &CLuaQxStatus::GetStatus},
    {"GetFreq", &CLuaQxStatus::GetFreq},
    {nullptr, nullptr},
};

CLuaQxStatus::CLuaQxStatus(lua_State* L) : CLuaQx(L) { LUAQX_runAliases<CLuaQxStatus>(L); }

// Returns a table from record index to station name. The keys start at 0 and leave gaps for
// skipped records, so a script should walk it with pairs; ipairs starts at 1 and stops at the
// first gap.
int CLuaQxStatus::GetList(lua_State* L)
{
    stationNoArgument(L, "qxStatus:GetList");
    const int count = STATUS_getCount();
    // Nil means there are no records at all; records that are all too old give an empty table
    // instead.
    if (count < 1) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        const tagNETSTATION_STATUS* s = STATUS_getByIndex(i);
        // With three records of which the second has a life counter of 59, the table holds the
        // keys 0 and 2.
        if (!s || s->lifeCounter < kStatusLiveLife)
            continue;
        lua_pushnumber(L, i);
        stationPushText(L, s->szName, sizeof s->szName);
        // Key and name lie above the table, hence -3; both are popped, so each round starts with
        // the table on top.
        lua_settable(L, -3);
    }
    return 1;
}

int CLuaQxStatus::GetMyStation(lua_State* L)
{
    stationNoArgument(L, "qxStatus:GetMyStation");
    const tagNETSTATION_STATUS* own = STATUS_getOwnRecord();
    // Without a record of its own the station gets nil, which a script can tell from an empty
    // name.
    if (!own) {
        lua_pushnil(L);
        return 1;
    }
    return stationPushText(L, own->szName, sizeof own->szName);
}

int CLuaQxStatus::GetStatus(lua_State* L)
{
    LUAQX_requireCount(L, "qxStatus:GetStatus", 1, 1);
    // The life counter is not tested here, so a station that GetList leaves out may still yield
    // its status.
    const tagNETSTATION_STATUS* s = STATUS_findStation(luaL_checkstring(L, 1));
    lua_settop(L, 0);
    // An unknown station gives nil, not an error or an empty table.
    if (!s) {
        lua_pushnil(L);
        return 1;
    }
    statusPushTable(L, *s);
    return 1;
}

// Needs a band name and takes an optional mode name; stationFreqOn fills in what is omitted or
// unknown from the keyboard entry.
int CLuaQxStatus::GetFreq(lua_State* L)
{
    LUAQX_requireCount(L, "qxStatus:GetFreq", 1, 2);
    const char* band = luaL_checkstring(L, 1);
    const char* mode = lua_gettop(L) == 2 ? luaL_checkstring(L, 2) : nullptr;
    const uint32_t freq = stationFreqOn(band, mode);
    // Band and mode point into strings on the stack, so it is cleared only after the lookup.
    lua_settop(L, 0);
    // Converts tenths as statusPushTable does: 70125 becomes 7012.5, and 0 stays 0.
    lua_pushnumber(L, double(freq) / 10.0);
    return 1;
}
