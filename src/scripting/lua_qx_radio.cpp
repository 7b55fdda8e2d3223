// The six radio objects (qxRadio, qxRadio1, qxRadio2, qxRadioInactive, qxRadioPrimary,
// qxRadioSecondary): one method table over the radio manager, each object choosing its
// radio at the start of every call. Script frequencies are kHz with one decimal (the
// manager's 100 Hz units divided by ten) or Hz for the raw getters.
#include "scripting/lua_objects.h"

#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "log/entry/entry_operations.h"
#include "platform/post_queue.h"
#include "radio/radio_manager.h"
#include "radio/radio_state.h"
#include "rules/current_rules.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "station/entry_state.h"

#include <cctype>
#include <cstring>

namespace {

// Valid band numbers run from 0 to 27; radioBandName replaces others by the default band of the
// rules.
constexpr int kRadioBands = 28;
// Valid mode numbers run from 0 to 7; for others GetMode returns nil and GetCqData omits the key.
constexpr int kRadioModes = 8;
// The decoded bytes of SendHex; a longer text is refused rather than cut.
constexpr size_t kRadioHexBuffer = 512;

// Which VFO a setter aims at; SetFrequency also uses it to choose the argument rules and whether
// the entry line follows.
enum RadioSetKind { kSetCurrentVfo, kSetInactiveVfo, kSetSubVfo };

// The poll comes first, so the messages to the windows are posted after the radios have been
// serviced. Both windows are told, whichever radio was changed.
void radioRefresh()
{
    RADIO_pollAll();
    platform::postMessage(platform::WM_APP, QX_WND_RADIO1, 0);
    platform::postMessage(platform::WM_APP, QX_WND_RADIO2, 0);
}

// kHz as a script gives it, to the manager's 100 Hz units (truncated; 0 for what does not fit).
uint32_t radioFrequencyArgument(lua_State* L, int index)
{
    // 14025.5 becomes 140255. The negated test on the next line also catches a value that is not a
    // number, and the upper bound keeps the cast within 32 bits. Callers treat the resulting 0 as
    // a bad argument.
    const double tenths = luaL_checknumber(L, index) * 10.0;
    if (!(tenths >= 1.0) || tenths >= 4294967296.0)
        return 0;
    return uint32_t(tenths);
}

// A VFO argument, truncated; -1 when it is neither 0 nor 1.
int radioVfoArgument(lua_State* L, int index)
{
    const int64_t vfo = LUAQX_truncatedArgument(L, index);
    // The callers turn -1 into a script error before the value reaches the radio manager.
    return vfo == 0 || vfo == 1 ? int(vfo) : -1;
}

// Accepts both letter cases; -1 marks a character that is no hex digit, which SendHex refuses.
int radioHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

const char* radioBandName(int band)
{
    if (band < 0 || band >= kRadioBands)
        band = RULES_getDefaultBand();
    const char* name = RULES_getBandName(band);
    // Never returns null: lua_pushstring would push nil for it, and the band key would vanish from
    // the GetCqData table.
    return name ? name : "";
}

// The table must be on top of the stack; it is there again afterwards because lua_setfield pops
// the pushed value.
void radioSetNumber(lua_State* L, const char* key, double value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void radioSetText(lua_State* L, const char* key, const char* text)
{
    lua_pushstring(L, text);
    lua_setfield(L, -2, key);
}

} // namespace

// The method table is typed by class, so each radio class needs its own copy, together with a
// constructor that runs the aliases for that class. The methods themselves are shared through
// CLuaQxRadioGeneric. A method added here reaches all the radio objects at once, and the null pair
// must stay last.
#define QX_LUA_RADIO_METHODS(Class)                                                                          \
    const CLuaQxMethod<Class> Class::kMethods[] = {                                                          \
        {"GetFreq", &Class::GetFreq},                                                                        \
        {"GetFreqInactiveVfo", &Class::GetFreqInactiveVfo},                                                  \
        {"GetRawFreq", &Class::GetRawFreq},                                                                  \
        {"GetRawFreqInactiveVfo", &Class::GetRawFreqInactiveVfo},                                            \
        {"SetFreq", &Class::SetFreq},                                                                        \
        {"SetFreqInactiveVfo", &Class::SetFreqInactiveVfo},                                                  \
        {"SetFreqSubVfo", &Class::SetFreqSubVfo},                                                            \
        {"SetSplit", &Class::SetSplit},                                                                      \
        {"ResetSplit", &Class::ResetSplit},                                                                  \
        {"IsSplit", &Class::IsSplit},                                                                        \
        {"GetRadioId", &Class::GetRadioId},                                                                  \
        {"Send", &Class::Send},                                                                              \
        {"SendHex", &Class::SendHex},                                                                        \
        {"GetTypeId", &Class::GetTypeId},                                                                    \
        {"GetManufacturerId", &Class::GetManufacturerId},                                                    \
        {"GetCqData", &Class::GetCqData},                                                                    \
        {"GetBand", &Class::GetBand},                                                                        \
        {"GetMode", &Class::GetMode},                                                                        \
        {"Process", &Class::Process},                                                                        \
        {nullptr, nullptr},                                                                                  \
    };                                                                                                       \
    Class::Class(lua_State* L) : CLuaQxRadioGeneric(L) { LUAQX_runAliases<Class>(L); }

QX_LUA_RADIO_METHODS(CLuaQxRadio)
QX_LUA_RADIO_METHODS(CLuaQxRadioInactive)
QX_LUA_RADIO_METHODS(CLuaQxRadioPrimary)
QX_LUA_RADIO_METHODS(CLuaQxRadioSecondary)
QX_LUA_RADIO_METHODS(CLuaQxRadio1)
QX_LUA_RADIO_METHODS(CLuaQxRadio2)
#undef QX_LUA_RADIO_METHODS

void CLuaQxRadio::SelectRadio()
{
    // Radios are numbered 0 and 1, so 1 - current is the other one. With radio 1 current and the
    // secondary entry line active, this object works on radio 0.
    const int current = RADIO_getCurrentRadio();
    m_radio = LOG_isSecondaryEntryActive() ? 1 - current : current;
}
void CLuaQxRadioInactive::SelectRadio()
{
    // The mirror of CLuaQxRadio: with the same state it picks the radio without the keyboard.
    const int current = RADIO_getCurrentRadio();
    m_radio = LOG_isSecondaryEntryActive() ? current : 1 - current;
}
// Follows the current radio only; which entry line has the keyboard makes no difference, unlike
// for CLuaQxRadio.
void CLuaQxRadioPrimary::SelectRadio() { m_radio = RADIO_getCurrentRadio(); }
void CLuaQxRadioSecondary::SelectRadio() { m_radio = RADIO_isRadio1Current() ? 1 : 0; }
// The object for radio 1 uses index 0 and the one for radio 2 uses index 1, whatever radio is
// current.
void CLuaQxRadio1::SelectRadio() { m_radio = 0; }
void CLuaQxRadio2::SelectRadio() { m_radio = 1; }

// Callers go straight on with the value they have just tested, for instance a VFO of -1, so this
// must not return to them.
void CLuaQxRadioGeneric::Fail(lua_State* L, const char* method, unsigned message)
{
    char label[96];
    // Builds a label such as "qxRadio1:GetFreq", so the message names the object used although the
    // code is shared; snprintf cuts an overlong one.
    std::snprintf(label, sizeof label, "%s:%s", GetInstanceName(), method);
    LUAQX_fail(L, label, message);
}

// Must run before a method uses m_radio, which otherwise still holds the choice of an earlier
// call. The count covers the script's own arguments only, the first of them at index 1.
void CLuaQxRadioGeneric::Begin(lua_State* L, const char* method, int low, int high, unsigned message)
{
    const int count = lua_gettop(L);
    if (count < low || count > high)
        Fail(L, method, message);
    SelectRadio();
}

int CLuaQxRadioGeneric::GetFrequency(lua_State* L, const char* method, bool raw, bool inactive)
{
    int vfo = 0;
    if (inactive) {
        // Two or more arguments give the bad-count message, while exactly one falls to Begin,
        // which reports that no argument is allowed.
        if (lua_gettop(L) >= 2)
            Fail(L, method, LUAQX_BAD_ARGUMENT_COUNT);
        Begin(L, method, 0, 0, LUAQX_NO_ARGUMENT);
        vfo = 1 - RADIO_getVfo(m_radio);
    } else {
        Begin(L, method, 0, 1);
        if (lua_gettop(L) == 1) {
            vfo = radioVfoArgument(L, 1);
            if (vfo < 0)
                Fail(L, method, LUAQX_BAD_ARGUMENT);
            // Reading a VFO that the radio does not offer falls back to VFO 0, whereas
            // SetFrequency treats it as an error.
            if (RADIO_isVfoUnavailable(m_radio, vfo))
                vfo = 0;
        } else {
            vfo = RADIO_getVfo(m_radio);
        }
    }
    lua_settop(L, 0);
    // Raw values are passed on in Hz. The others come in 100 Hz units and are divided by ten:
    // 140255 is returned as 14025.5.
    if (raw)
        lua_pushnumber(L, double(RADIO_getFrequencyHz(m_radio, vfo)));
    else
        lua_pushnumber(L, double(RADIO_getVfoFrequency(m_radio, vfo)) / 10.0);
    return 1;
}

int CLuaQxRadioGeneric::GetFreq(lua_State* L) { return GetFrequency(L, "GetFreq", false, false); }
int CLuaQxRadioGeneric::GetFreqInactiveVfo(lua_State* L) { return GetFrequency(L, "GetFreqInactiveVfo", false, true); }
int CLuaQxRadioGeneric::GetRawFreq(lua_State* L) { return GetFrequency(L, "GetRawFreq", true, false); }
int CLuaQxRadioGeneric::GetRawFreqInactiveVfo(lua_State* L)
{
    return GetFrequency(L, "GetRawFreqInactiveVfo", true, true);
}

// Does the counting and radio selection itself instead of calling Begin, because the error for a
// second argument depends on the kind.
int CLuaQxRadioGeneric::SetFrequency(lua_State* L, const char* method, int kind)
{
    const int count = lua_gettop(L);
    if (count < 1 || count > 2)
        Fail(L, method, LUAQX_BAD_ARGUMENT_COUNT);
    // Only SetFreq lets the script name a VFO; the other two setters have theirs fixed by their
    // kind.
    if (count == 2 && kind != kSetCurrentVfo)
        Fail(L, method, LUAQX_NO_ARGUMENT);
    SelectRadio();
    const uint32_t frequency = radioFrequencyArgument(L, 1);
    int vfo = 0;
    // Set when the VFO was named by the script or fixed by kSetSubVfo. It separates an explicit
    // VFO 1 from a VFO 1 that merely happens to be current.
    bool chosen = false;
    if (count == 2) {
        vfo = radioVfoArgument(L, 2);
        if (vfo < 0)
            Fail(L, method, LUAQX_BAD_ARGUMENT);
        chosen = true;
    } else if (kind == kSetCurrentVfo) {
        vfo = RADIO_getVfo(m_radio);
    } else if (kind == kSetInactiveVfo) {
        vfo = 1 - RADIO_getVfo(m_radio);
    } else {
        vfo = 1;
        chosen = true;
    }
    if (RADIO_isVfoUnavailable(m_radio, vfo) || frequency == 0)
        Fail(L, method, LUAQX_BAD_ARGUMENT);
    // A frequency in no known band is ignored without an error, but one in a band outside the
    // contest raises one. Both exits come before the radio is touched.
    const int band = TOOLS_getBandFromFrequency(frequency);
    if (band < 0) {
        lua_settop(L, 0);
        return 0;
    }
    if (!RULES_isContestBand(band))
        Fail(L, method, LUAQX_BAD_ARGUMENT);
    lua_settop(L, 0);
    // Split is switched off before tuning, but only if it is on, so a radio without split gets no
    // needless command.
    if (RADIO_isSplit(m_radio))
        RADIO_setSplit(0, m_radio);
    // SetFreq(14025, 1) takes the first branch and sets the other VFO, if the radio has a VFO B.
    // SetFreq(14025) with VFO 1 current has chosen false and tunes the radio through
    // RADIO_setFrequency.
    if (vfo == 1 && (chosen || kind == kSetInactiveVfo)) {
        if (RADIO_hasVfoB(m_radio))
            RADIO_setOtherVfoFrequency(m_radio, frequency, -1);
    } else {
        RADIO_setFrequency(frequency, m_radio);
    }
    // The entry line takes over the new frequency, except when the inactive VFO was addressed.
    if (kind != kSetInactiveVfo)
        LOG_changeEntryFrequency(m_radio, frequency, -1);
    radioRefresh();
    return 0;
}

int CLuaQxRadioGeneric::SetFreq(lua_State* L) { return SetFrequency(L, "SetFreq", kSetCurrentVfo); }
int CLuaQxRadioGeneric::SetFreqInactiveVfo(lua_State* L)
{
    return SetFrequency(L, "SetFreqInactiveVfo", kSetInactiveVfo);
}
int CLuaQxRadioGeneric::SetFreqSubVfo(lua_State* L) { return SetFrequency(L, "SetFreqSubVfo", kSetSubVfo); }

int CLuaQxRadioGeneric::SetSplit(lua_State* L)
{
    Begin(L, "SetSplit", 1, 1);
    const uint32_t frequency = radioFrequencyArgument(L, 1);
    // Zero must be refused here, because RADIO_setSplit takes 0 as the order to end split, which
    // is how ResetSplit calls it.
    if (frequency == 0 || !RADIO_hasCat(m_radio))
        Fail(L, "SetSplit", LUAQX_BAD_ARGUMENT);
    lua_settop(L, 0);
    RADIO_setSplit(frequency, m_radio);
    radioRefresh();
    return 0;
}

int CLuaQxRadioGeneric::ResetSplit(lua_State* L)
{
    Begin(L, "ResetSplit", 0, 0);
    if (!RADIO_hasCat(m_radio))
        Fail(L, "ResetSplit", LUAQX_BAD_ARGUMENT);
    RADIO_setSplit(0, m_radio);
    radioRefresh();
    return 0;
}

int CLuaQxRadioGeneric::IsSplit(lua_State* L)
{
    Begin(L, "IsSplit", 0, 0);
    // A radio without CAT is an error rather than false, so a script cannot mistake it for a radio
    // that is not in split.
    if (!RADIO_hasCat(m_radio))
        Fail(L, "IsSplit", LUAQX_BAD_ARGUMENT);
    lua_pushboolean(L, RADIO_isSplit(m_radio) ? 1 : 0);
    return 1;
}

int CLuaQxRadioGeneric::GetRadioId(lua_State* L)
{
    Begin(L, "GetRadioId", 0, 0, LUAQX_NO_ARGUMENT);
    // The number is the zero-based index: qxRadio1 answers 0 and qxRadio2 answers 1.
    lua_pushnumber(L, m_radio);
    return 1;
}

int CLuaQxRadioGeneric::Send(lua_State* L)
{
    Begin(L, "Send", 1, 1);
    const char* text = luaL_checkstring(L, 1);
    // Counts up to the first zero byte, so data that contains zeros has to go through SendHex.
    const size_t length = std::strlen(text);
    if (length == 0)
        Fail(L, "Send", LUAQX_BAD_ARGUMENT);
    // Sent before the stack is cleared, as the text points into the Lua string held there.
    RADIO_sendText(text, m_radio, int(length));
    lua_settop(L, 0);
    RADIO_pollAll();
    return 0;
}

int CLuaQxRadioGeneric::SendHex(lua_State* L)
{
    Begin(L, "SendHex", 1, 1);
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    if (length == 0)
        Fail(L, "SendHex", LUAQX_BAD_ARGUMENT);
    if (length % 2)
        Fail(L, "SendHex", LUAQX_HEX_ODD_LENGTH);
    // Keeps the decoded bytes within the buffer: 1024 digits give exactly 512 bytes. This check
    // has to stay ahead of the loop.
    if (length > 2 * kRadioHexBuffer)
        Fail(L, "SendHex", LUAQX_BAD_ARGUMENT);
    char bytes[kRadioHexBuffer];
    for (size_t i = 0; i < length; i += 2) {
        const int high = radioHexDigit(text[i]);
        const int low = radioHexDigit(text[i + 1]);
        // The whole text is decoded before the send, so one bad digit means that nothing reaches
        // the radio.
        if (high < 0 || low < 0)
            Fail(L, "SendHex", LUAQX_BAD_ARGUMENT);
        // Two digits make one byte: "FE" gives 15 * 16 + 14 = 254.
        bytes[i / 2] = char(high << 4 | low);
    }
    lua_settop(L, 0);
    // The length is passed because the bytes may contain zeros and have no terminator.
    RADIO_sendText(bytes, m_radio, int(length / 2));
    RADIO_pollAll();
    return 0;
}

int CLuaQxRadioGeneric::GetTypeId(lua_State* L)
{
    Begin(L, "GetTypeId", 0, 0);
    lua_pushnumber(L, RADIO_getModel(m_radio));
    return 1;
}

int CLuaQxRadioGeneric::GetManufacturerId(lua_State* L)
{
    Begin(L, "GetManufacturerId", 0, 0);
    lua_pushnumber(L, RADIO_getProtocol(m_radio));
    return 1;
}

int CLuaQxRadioGeneric::GetCqData(lua_State* L)
{
    Begin(L, "GetCqData", 0, 0);
    // These values come from the RADIOSTATE calls, not from the radio manager that GetFreq and
    // GetBand ask. A frequency of 0 makes the method return nil instead of a table.
    const uint32_t frequency = RADIOSTATE_getFrequency(m_radio);
    if (frequency == 0) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, 0, 5);
    radioSetNumber(L, "freq", double(frequency) / 10.0);
    // A split frequency of 0 still appears in the table, as 0.0.
    radioSetNumber(L, "qsx", double(RADIOSTATE_getSplitFrequency(m_radio)) / 10.0);
    radioSetText(L, "band", radioBandName(RADIOSTATE_getBand(m_radio)));
    const int mode = RADIOSTATE_getMode(m_radio);
    // The mode key is set only for a valid number that has a text; otherwise the script reads nil.
    if (mode >= 0 && mode < kRadioModes)
        if (const char* text = RULES_getModeText(mode, -1))
            radioSetText(L, "mode", text);
    radioSetNumber(L, "wpm", RADIOSTATE_getCwSpeed(m_radio));
    return 1;
}

int CLuaQxRadioGeneric::GetBand(lua_State* L)
{
    Begin(L, "GetBand", 0, 0);
    // The result is a string in every case: an unknown band gives the default band's name, or an
    // empty text.
    lua_pushstring(L, radioBandName(RADIO_getBand(m_radio)));
    return 1;
}

int CLuaQxRadioGeneric::GetMode(lua_State* L)
{
    Begin(L, "GetMode", 0, 0);
    const int mode = RADIO_getMode(m_radio);
    const char* text = mode >= 0 && mode < kRadioModes ? RULES_getModeText(mode, -1) : nullptr;
    if (text)
        lua_pushstring(L, text);
    else
        lua_pushnil(L);
    return 1;
}

int CLuaQxRadioGeneric::Process(lua_State* L)
{
    Begin(L, "Process", 0, 1);
    lua_Integer polls = 1;
    if (lua_gettop(L) == 1) {
        polls = luaL_checkinteger(L, 1);
        // A negative count is an error, while 0 is raised to 1 and so acts like a call without an
        // argument.
        if (polls < 0)
            Fail(L, "Process", LUAQX_BAD_ARGUMENT);
        if (polls == 0)
            polls = 1;
    }
    lua_settop(L, 0);
    for (lua_Integer i = 0; i <= polls; ++i)
        RADIO_pollAll();
    // The windows are told once, after the last poll, so a long run of polls does not flood the
    // queue.
    platform::postMessage(platform::WM_APP, QX_WND_RADIO1, 0);
    platform::postMessage(platform::WM_APP, QX_WND_RADIO2, 0);
    return 0;
}
