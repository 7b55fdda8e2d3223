/*
 * Answers a script's questions about the QSO being entered and lets it change the sent serial and
 * the exchange-sent mark. A typical call checks its argument count, asks qsoKeyboardEntry for the
 * record and status block of the line with the keyboard, and pushes one result. The record may be
 * missing, and each method that reads it has an answer for that case. The status blocks in
 * m_status are state kept between calls; here they are only marked, compared or cleared. GetData
 * can also reach past the entry line and return a logged QSO by its number, as a table built by
 * qsoPushTable.
 */
#include "scripting/lua_qx_qso.h"

#include "station/entry_state.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_store.h"
#include "log/entry_window_link.h"
#include "log/index/dupe_sheet.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "log/store/qso_record.h"
#include "station/so2r_settings.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cstring>

namespace {

// For the methods that take nothing; GetData and SetSentSerial do their own check because they
// accept an argument.
void qsoRequireNoArgument(lua_State* L, const char* label)
{
    LUAQX_requireCount(L, label, 0, 0, LUAQX_NO_ARGUMENT);
}

// The entry line that has the keyboard: its QSO (null without one) and its block index.
struct QsoKeyboardEntry {
    // May be null while block is still valid, so the methods that use only the status block need
    // no null check.
    tagQSO_v4* qso;
    int block;
};

QsoKeyboardEntry qsoKeyboardEntry()
{
    // Folded to exactly 0 or 1 because it serves as the index into m_status. Record and block come
    // from this one reading and so belong to the same line.
    const int secondary = LOG_isSecondaryEntryActive() ? 1 : 0;
    return {secondary ? LOG_getSecondaryEntryQso() : LOG_getEntryQso(-1), secondary};
}

// A text field of the record, which may fill its whole array.
template <size_t N> size_t qsoFieldLength(const char (&text)[N])
{
    // A full array has no terminating zero, so strlen could run past it; strnlen stops at N.
    return strnlen(text, N);
}

// The received RST's share of the exchange text where it is skipped.
int qsoSkippedRst(const tagQSO_v4& q)
{
    // With a complex exchange nothing is skipped and the whole text counts as exchange.
    return RULES_hasComplexExchange() ? 0 : MODE_getDefaultRstLength(q.nModeID);
}

// The returned 1 is the number of Lua results, which lets a method return this call directly.
int qsoPushResult(lua_State* L, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

// Expects the table on top of the stack. The pushed value moves it to -2, and lua_setfield pops
// the value again, so the table is back on top for the next field.
template <size_t N> void qsoSetField(lua_State* L, const char* key, const char (&text)[N])
{
    lua_pushlstring(L, text, qsoFieldLength(text));
    lua_setfield(L, -2, key);
}

// Takes a length because the text may be a slice of a field, such as the front part of szRcvd,
// with no zero at its end.
void qsoSetText(lua_State* L, const char* key, const char* text, size_t length)
{
    lua_pushlstring(L, text, length);
    lua_setfield(L, -2, key);
}

void qsoSetNumber(lua_State* L, const char* key, double value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

// Leaves one new table on the stack. The rules decide where some fields come from: with a report
// in the second exchange, szRcvd2 holds the received RST, so gridsquare is empty and
// miscInfo2Received comes from szPrecedence.
void qsoPushTable(lua_State* L, const tagQSO_v4& q)
{
    const bool sweepstakes = RULES_reportInSecondExchange() != 0;
    const size_t rcvdLength = qsoFieldLength(q.szRcvd);
    // Clamped at 0 before it becomes a size_t; a negative length would otherwise turn into a huge
    // one.
    const size_t k = size_t(std::max(0, MODE_getDefaultRstLength(q.nModeID)));
    // The 14 only reserves room for the named fields; it is no limit.
    lua_createtable(L, 0, 14);
    qsoSetField(L, "time", q.szTime);
    const char* band = RULES_getBandName(q.nBandID);
    qsoSetText(L, "band", band ? band : "", band ? std::strlen(band) : 0);
    // A mode outside 0 to 7, or one without a text, leaves the key out, so the script reads nil.
    // An unknown band gives an empty string instead.
    if (const char* mode = q.nModeID >= 0 && q.nModeID <= 7 ? RULES_getModeText(q.nModeID, -1) : nullptr)
        qsoSetText(L, "mode", mode, std::strlen(mode));
    // The record counts in 100 Hz units and the script gets kHz: 140250 becomes 14025.0.
    qsoSetNumber(L, "freq", double(q.dwFrequency) / 10.0);
    qsoSetField(L, "callsign", q.szLoggedCall);
    qsoSetField(L, "rstSent", q.szRstSent);
    qsoSetNumber(L, "serialSent", q.nSerialSent);
    if (sweepstakes)
        qsoSetField(L, "rstReceived", q.szRcvd2);
    else
        qsoSetText(L, "rstReceived", q.szRcvd, std::min(k, rcvdLength));
    // The exchange is what follows the RST. With k = 3, "59914" gives rstReceived "599" and
    // exchReceived "14"; the short text "59" gives "59" and an empty exchange.
    qsoSetText(L, "exchReceived", rcvdLength > k ? q.szRcvd + k : "", rcvdLength > k ? rcvdLength - k : 0);
    qsoSetField(L, "miscInfoReceived", q.szMiscInfo);
    if (sweepstakes)
        qsoSetField(L, "miscInfo2Received", q.szPrecedence);
    else
        qsoSetField(L, "miscInfo2Received", q.szMiscInfo2);
    if (sweepstakes)
        qsoSetText(L, "gridsquare", "", 0);
    else
        qsoSetField(L, "gridsquare", q.szRcvd2);
    qsoSetField(L, "stnName", q.szStationName);
    qsoSetNumber(L, "stnFlags", q.byStationFlags);
}

} // namespace

const CLuaQxMethod<CLuaQxQso> CLuaQxQso::kMethods[] = {
    {"IsCallsignEmpty", &CLuaQxQso::IsCallsignEmpty},
    {"IsCallsignIncomplete", &CLuaQxQso::IsCallsignIncomplete},
    {"IsExchangeEmpty", &CLuaQxQso::IsExchangeEmpty},
    {"IsExchangeSent", &CLuaQxQso::IsExchangeSent},
    {"SetExchangeSent", &CLuaQxQso::SetExchangeSent},
    {"ResetExchangeSent", &CLuaQxQso::ResetExchangeSent},
    {"ClearStatus", &CLuaQxQso::ClearStatus},
    {"IsCallsignRepeated", &CLuaQxQso::IsCallsignRepeated},
    {"IsOperatingModeRun", &CLuaQxQso::IsOperatingModeRun},
    {"IsModePhone", &CLuaQxQso::IsModePhone},
    {"IsModeDigital", &CLuaQxQso::IsModeDigital},
    {"IsModeCw", &CLuaQxQso::IsModeCw},
    {"GetModeId", &CLuaQxQso::GetModeId},
    {"IsQsoApproved", &CLuaQxQso::IsQsoApproved},
    {"IsDupe", &CLuaQxQso::IsDupe},
    {"IsCurrentFieldCallsign", &CLuaQxQso::IsCurrentFieldCallsign},
    {"IsCurrentFieldExchange", &CLuaQxQso::IsCurrentFieldExchange},
    {"IsCurrentFieldOther", &CLuaQxQso::IsCurrentFieldOther},
    {"IsCurrentFieldEmpty", &CLuaQxQso::IsCurrentFieldEmpty},
    {"IsCurrentFieldPrimaryRadio", &CLuaQxQso::IsCurrentFieldPrimaryRadio},
    {"IsCurrentFieldSecondaryRadio", &CLuaQxQso::IsCurrentFieldSecondaryRadio},
    {"GetData", &CLuaQxQso::GetData},
    {"SetSentSerial", &CLuaQxQso::SetSentSerial},
    {nullptr, nullptr},
};

CLuaQxQso::CLuaQxQso(lua_State* L) : CLuaQx(L)
{
    LUAQX_runAliases<CLuaQxQso>(L);
}

int CLuaQxQso::GetCurrentFieldKind(const tagQSO_v4* qso)
{
    // The index is tested before LOG_getEntryField uses it; no QSO and an index past the fields
    // both count as other.
    if (!qso || qso->byCurrentField >= ENTRY_FIELD_COUNT)
        return 0;
    switch (LOG_getEntryField(qso->byCurrentField)->type) {
    case FIELD_CALLSIGN: return 1;
    // These five types all answer as exchange; a new exchange field type has to be added here, or
    // scripts will see it as other.
    case FIELD_RCVD:
    case FIELD_LOCATOR:
    case FIELD_INFO:
    case FIELD_INFO2:
    case FIELD_PRECEDENCE: return 2;
    default: return 0;
    }
}

int CLuaQxQso::IsCallsignEmpty(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsCallsignEmpty");
    const tagQSO_v4* q = qsoKeyboardEntry().qso;
    // Without a QSO the callsign counts as empty, whereas IsCallsignIncomplete answers false.
    return qsoPushResult(L, !q || q->szLoggedCall[0] == '\0');
}

int CLuaQxQso::IsCallsignIncomplete(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsCallsignIncomplete");
    const tagQSO_v4* q = qsoKeyboardEntry().qso;
    // A '?' anywhere in the call marks it incomplete. The search is bounded by the field length
    // because a full array has no terminator.
    return qsoPushResult(L, q && std::memchr(q->szLoggedCall, '?', qsoFieldLength(q->szLoggedCall)));
}

int CLuaQxQso::IsExchangeEmpty(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsExchangeEmpty");
    const tagQSO_v4* q = qsoKeyboardEntry().qso;
    if (!q)
        return qsoPushResult(L, true);
    const size_t length = qsoFieldLength(q->szRcvd);
    // True when the text is no longer than the skipped RST. With 3 characters skipped, "599" and
    // "5" are empty, while "59914" is not, since 3 differs from 5.
    return qsoPushResult(L, std::min(size_t(std::max(0, qsoSkippedRst(*q))), length) == length);
}

int CLuaQxQso::IsExchangeSent(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsExchangeSent");
    return qsoPushResult(L, m_status[qsoKeyboardEntry().block].nExchangeSent != 0);
}

int CLuaQxQso::SetExchangeSent(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:SetExchangeSent");
    // The mark stays until ResetExchangeSent or ClearStatus removes it or other code writes the
    // block; the other entry line's mark is untouched.
    m_status[qsoKeyboardEntry().block].nExchangeSent = 1;
    return 0;
}

int CLuaQxQso::ResetExchangeSent(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:ResetExchangeSent");
    m_status[qsoKeyboardEntry().block].nExchangeSent = 0;
    return 0;
}

int CLuaQxQso::ClearStatus(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:ClearStatus");
    // Replaces the whole block, so the remembered callsigns go along with the exchange mark;
    // ResetExchangeSent clears the mark alone.
    m_status[qsoKeyboardEntry().block] = tagSCRIPT_QSO_STATUS {};
    return 0;
}

int CLuaQxQso::IsCallsignRepeated(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsCallsignRepeated");
    const tagSCRIPT_QSO_STATUS& s = m_status[qsoKeyboardEntry().block];
    // Compares the whole arrays, bytes after the terminator included, so code that fills them must
    // pad equal calls alike. Two blank arrays also count as repeated.
    return qsoPushResult(L, std::memcmp(s.szCallsign, s.szPreviousCallsign, sizeof s.szCallsign) == 0);
}

int CLuaQxQso::IsOperatingModeRun(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsOperatingModeRun");
    // Run whenever the main window's S&P option is off: the SO2R module answers so.
    const tagQSO_v4* q = qsoKeyboardEntry().qso;
    // Without a QSO the question is put for radio 0.
    return qsoPushResult(L, SO2R_getOperatingMode(q ? q->byRadio : 0) == SO2R_MODE_RUN);
}

int CLuaQxQso::IsModePhone(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsModePhone");
    const tagQSO_v4* q = qsoKeyboardEntry().qso;
    return qsoPushResult(L, q && MODE_isPhone(q->nModeID));
}

int CLuaQxQso::IsModeDigital(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsModeDigital");
    const tagQSO_v4* q = qsoKeyboardEntry().qso;
    return qsoPushResult(L, q && MODE_isDigital(q->nModeID));
}

int CLuaQxQso::IsModeCw(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsModeCw");
    const tagQSO_v4* q = qsoKeyboardEntry().qso;
    return qsoPushResult(L, q && MODE_isCw(q->nModeID));
}

int CLuaQxQso::GetModeId(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:GetModeId");
    const tagQSO_v4* q = qsoKeyboardEntry().qso;
    // The answer is 0 both for mode 0 and when there is no QSO; a script that must tell them apart
    // can test GetData for nil.
    lua_pushnumber(L, q ? q->nModeID : 0);
    return 1;
}

int CLuaQxQso::IsQsoApproved(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsQsoApproved");
    tagQSO_v4* q = qsoKeyboardEntry().qso;
    // A negative result from the validation means that the QSO passes; zero or more is reported as
    // not approved.
    return qsoPushResult(L, q && LOG_validateQso(q) < 0);
}

int CLuaQxQso::IsDupe(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsDupe");
    const tagQSO_v4* q = qsoKeyboardEntry().qso;
    // The current QSO index is the bound for the dupe check, which takes the unlogged record
    // itself.
    return qsoPushResult(L, q && DUPE_isDupeBefore(q, LOG_getCurrentQsoIndex()));
}

int CLuaQxQso::IsCurrentFieldCallsign(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsCurrentFieldCallsign");
    return qsoPushResult(L, GetCurrentFieldKind(qsoKeyboardEntry().qso) == 1);
}

int CLuaQxQso::IsCurrentFieldExchange(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsCurrentFieldExchange");
    return qsoPushResult(L, GetCurrentFieldKind(qsoKeyboardEntry().qso) == 2);
}

int CLuaQxQso::IsCurrentFieldOther(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsCurrentFieldOther");
    // Also true without a QSO, as the kind is then 0. For one cursor position exactly one of the
    // three field questions is true.
    return qsoPushResult(L, GetCurrentFieldKind(qsoKeyboardEntry().qso) == 0);
}

int CLuaQxQso::IsCurrentFieldEmpty(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsCurrentFieldEmpty");
    tagQSO_v4* q = qsoKeyboardEntry().qso;
    if (!q || q->byCurrentField >= ENTRY_FIELD_COUNT)
        return qsoPushResult(L, true);
    const int index = q->byCurrentField;
    // The text may be null, which the next line turns into length 0, and so into an empty field.
    const char* text = LOG_getQsoFieldText(q, 0, index, 0);
    const size_t length = text ? std::strlen(text) : 0;
    size_t skip = 0;
    // Only the received-exchange field starts with an RST to skip. For other fields skip stays 0,
    // so only a text of length 0 is empty.
    if (LOG_getEntryField(index)->type == FIELD_RCVD && !RULES_hasComplexExchange())
        skip = std::min(size_t(std::max(0, MODE_getDefaultRstLength(q->nModeID))), length);
    return qsoPushResult(L, skip == length);
}

int CLuaQxQso::IsCurrentFieldPrimaryRadio(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsCurrentFieldPrimaryRadio");
    // Depends on the active entry line alone, so it answers even without a QSO and is the opposite
    // of IsCurrentFieldSecondaryRadio.
    return qsoPushResult(L, !LOG_isSecondaryEntryActive());
}

int CLuaQxQso::IsCurrentFieldSecondaryRadio(lua_State* L)
{
    qsoRequireNoArgument(L, "qxQso:IsCurrentFieldSecondaryRadio");
    return qsoPushResult(L, LOG_isSecondaryEntryActive() != 0);
}

int CLuaQxQso::GetData(lua_State* L)
{
    LUAQX_requireCount(L, "qxQso:GetData", 0, 1, LUAQX_NO_ARGUMENT);
    const tagQSO_v4* q = nullptr;
    if (lua_gettop(L) == 1) {
        const double number = luaL_checknumber(L, 1);
        // Beyond any log, and not a number at all, there is no QSO.
        if (!(number < 2147483647.0))
            return lua_settop(L, 0), lua_pushnil(L), 1;
        // Scripts count QSOs from 1: number 5 reads index 4. Zero and negative numbers give a
        // negative index, which selects the entry line as if no number had been given. The lower
        // bound keeps the conversion to int within range.
        const int n = number > -2147483647.0 ? int(number) - 1 : -1;
        q = n >= 0 ? LOG_getQso(n) : qsoKeyboardEntry().qso;
        lua_settop(L, 0);
    } else {
        q = qsoKeyboardEntry().qso;
    }
    if (!q) {
        lua_pushnil(L);
        return 1;
    }
    qsoPushTable(L, *q);
    return 1;
}

int CLuaQxQso::SetSentSerial(lua_State* L)
{
    LUAQX_requireCount(L, "qxQso:SetSentSerial", 1, 1);
    const double value = luaL_checknumber(L, 1);
    // Converting a double outside the 64-bit range, or one that is not a number, is undefined, so
    // such values become 0. A fraction such as 0.7 truncates to 0 as well, and 0 leaves the serial
    // alone.
    const int64_t serial = value >= 9.2e18 || value <= -9.2e18 || value != value ? 0 : int64_t(value);
    if (!RULES_usesSerialNumbers() || serial == 0)
        return 0;
    tagQSO_v4* q = qsoKeyboardEntry().qso;
    if (!q)
        return 0;
    // Keeps the low 32 bits: 4294967297 is stored as 1.
    q->nSerialSent = int32_t(uint32_t(uint64_t(serial)));
    // The record was changed behind the entry window, which has to be redrawn to show the new
    // serial.
    LOG_repaintEntryWindow();
    return 0;
}
