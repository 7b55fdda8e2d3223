/*
 * Carries out what entry commands ask for: moving through the log, taking calls from pile-up lists
 * or spots, changing mode, band or speed, and spreading an exchange over logged QSOs. The entry
 * line is the record at index count(), one past the last stored QSO, and many operations refuse to
 * run while the cursor is elsewhere. A taken call follows a fixed path: the record is cleared, the
 * call and its caret are set, then the Morse engine, the pile-up link and the check windows are
 * told. Repainting and posted refreshes come after the record is complete. Log indexes count from
 * 0 while LOG_gotoQso takes numbers from 1, hence the + 1 before its calls.
 */
#include "log/entry/entry_operations.h"

#include "cluster/spot_store.h"
#include "control/control_text_command_services.h"
#include "control/so2r/so2r_operating.h"
#include "control/transmit/transmit_lines.h"
#include "foundation/band_utils.h"
#include "foundation/fixed_field.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/frame_text_command_hooks.h"
#include "platform/hook_default.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "keying/cw/cw_speed_dialog_link.h"
#include "keying/cw/morse_engine.h"
#include "keying/winkey/winkey_port.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_store.h"
#include "log/entry/field_checks.h"
#include "log/entry_fields.h"
#include "log/entry_window_link.h"
#include "log/exchange_guess.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/index/mode_functions.h"
#include "log/log_recount.h"
#include "log/store/log_state.h"
#include "maps/hamcap_link.h"
#include "maps/pileup.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "radio/radio_manager.h"
#include "refdata/country_resolver.h"
#include "refdata/exchange_db.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "station/entry_state.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>


namespace {
// Without a window the dialog is cancelled.
constexpr auto kGotoCancelled = [](std::string&) { return false; };

// A function-local static is built on first use, so an asker can be installed even while other
// static objects are still being initialised.
std::function<bool(std::string&)>& gotoQsoAsker()
{
    static std::function<bool(std::string&)> asker = kGotoCancelled;
    return asker;
}
} // namespace

namespace {

void post(uintptr_t code) { platform::postMessage(platform::WM_APP, code, 0); }
// With 5 stored QSOs, indexes 0 to 4 are logged and a cursor of 5 means the entry line, which is
// what onEntry() tests.
int count() { return LOG_getQsoCount(); }
bool onEntry() { return LOG_getCursorIndex() == count(); }

// Tells a number typed in the callsign field from a call: "125" passes, "5B4" does not.
bool allDigits(const char* text)
{
    // An empty field must not count as a number, or it would be read as 0 by the callers' atoi.
    if (!text[0])
        return false;
    for (const char* p = text; *p; ++p)
        if (!std::isdigit(uint8_t(*p)))
            return false;
    return true;
}

// Leaves the caret alone, so a caller that changes the call's length has to place or limit the
// caret itself.
void setCallsign(tagQSO_v4* q, const char* call)
{
    TOOLS_copyField(q->szLoggedCall, call);
}

// Negative when there is no callsign field; callers test this before using it as an index into
// abyCaret.
int callsignIndex() { return LOG_getEntryFieldIndex(FIELD_CALLSIGN); }

// What every take of a pile-up call does after the call is in the entry.
void afterTake(tagQSO_v4* q)
{
    // The Morse engine gets the text and its length from the record, so the call has to be stored
    // before this runs.
    MORSE_setEntryCallsign(q->byRadio, q->szLoggedCall, int(std::strlen(q->szLoggedCall)));
    PILEUP_sendRealTime();
    LOG_updateCheckWindows(q, 0);
}

// Empties the record but carries over its radio, band and mode, then puts the caret behind the
// call. A null call gives an empty field with the caret at 0.
void takeCall(tagQSO_v4* q, const char* call)
{
    LOG_initQsoRecord(q, q->byRadio, INITQSO_CLEAR_ALL, q->nBandID, q->nModeID);
    setCallsign(q, call ? call : "");
    if (const int index = callsignIndex(); index >= 0)
        q->abyCaret[index] = uint8_t(std::strlen(q->szLoggedCall));
}

// The text last searched and the index at which a repeated search for it reports its end. The
// initial -1 matches no hit, since hits are 0 or higher.
struct SearchMemory {
    std::string text;
    int first = -1;
};
SearchMemory g_search;

} // namespace

// Prefers the secondary entry when it is active and has a call, otherwise takes the entry of
// LOG_getEntryQso(-1). If that has neither time nor call, the QSO before the cursor stands in;
// with the cursor at 0 there is none and the result is null.
tagQSO_v4* LOG_getCurrentOrLastQso()
{
    tagQSO_v4* secondary = LOG_getSecondaryEntryQso();
    tagQSO_v4* q = LOG_isSecondaryEntryActive() && secondary && secondary->szLoggedCall[0] ? secondary : LOG_getEntryQso(-1);
    if (q && !q->szTime[0] && !q->szLoggedCall[0])
        return LOG_getCursorIndex() > 0 ? LOG_getQso(LOG_getCursorIndex() - 1) : nullptr;
    return q;
}

// Same choice as LOG_getCurrentOrLastQso, but judged by szRcvd2 instead of the call: an entry with
// a call but no time and no szRcvd2 still falls back to the QSO before the cursor.
tagQSO_v4* LOG_getCurrentOrLastLocatorQso()
{
    tagQSO_v4* secondary = LOG_getSecondaryEntryQso();
    tagQSO_v4* q = LOG_isSecondaryEntryActive() && secondary && secondary->szRcvd2[0] ? secondary : LOG_getEntryQso(-1);
    if (q && !q->szTime[0] && !q->szRcvd2[0])
        return LOG_getCursorIndex() > 0 ? LOG_getQso(LOG_getCursorIndex() - 1) : nullptr;
    return q;
}

// Walks back from the newest QSO to the first one whose station name equals the log header's; null
// when none does or the log is empty.
const tagQSO_v4* LOG_findLastStationQso()
{
    const char* station = logState().header.szStationName;
    for (int i = count() - 1; i >= 0; --i) {
        const tagQSO_v4* q = LOG_getQso(i);
        if (std::strncmp(q->szStationName, station, sizeof q->szStationName - 1) == 0)
            return q;
    }
    return nullptr;
}

// Finds its destination by halving the index range, which relies on the QSOs standing in time
// order.
void LOG_jumpTwelveHours(int back)
{
    // A refused edit keeps the cursor on its QSO, so the change is not left behind.
    if (!LOG_storePendingEdit())
        return;
    const tagQSO_v4* ref = LOG_getCurrentOrLastQso();
    if (!ref)
        return;
    // 43200 seconds are twelve hours, counted from the current or last QSO, not from the clock.
    const int64_t target = ref->lgmtTime + (back ? -43200 : 43200);
    auto earlier = [&](int i) {
        const tagQSO_v4* q = LOG_getQso(i);
        return q && q->lgmtTime < target;
    };
    int probe = 0;
    if (back) {
        // lo stays on the earlier side and hi on the other until they are neighbours; the last
        // probe is one of the two. With the cursor at 10 and the target time between indexes 2 and
        // 3, the probes are 4, 1, 2, 3 and the jump goes to QSO number 4. With nothing before the
        // cursor to halve, probe stays 0.
        int lo = -1, hi = LOG_getCursorIndex() - 1;
        while (lo < hi - 1) {
            probe = (lo + hi) >> 1;
            (earlier(probe) ? lo : hi) = probe;
        }
    } else {
        // hi starts at count(), an index that is not probed. If the cursor is already on the last
        // QSO or the entry, the loop is skipped and probe keeps the last QSO.
        int lo = LOG_getCursorIndex(), hi = count();
        probe = count() - 1;
        while (lo < hi - 1) {
            probe = (lo + hi) >> 1;
            (earlier(probe) ? lo : hi) = probe;
        }
        // When even the last QSO is earlier than the target, one step further leads to the entry
        // line.
        if (probe >= count() - 1 && earlier(probe))
            ++probe;
    }
    LOG_gotoQso(probe + 1);
}

void LOG_setGotoQsoAsker(std::function<bool(std::string& target)> asker)
{
    HOOK_install(gotoQsoAsker(), std::move(asker), kGotoCancelled);
}

// Digits typed as a call on the entry line are taken as the QSO number without asking; otherwise
// the installed asker supplies the text.
void LOG_gotoQsoDialog()
{
    tagQSO_v4* q = LOG_getQso(LOG_getCursorIndex());
    if (q && onEntry() && allDigits(q->szLoggedCall)) {
        // The number is read before the field is emptied, and the field is emptied before the
        // cursor leaves, so "125" does not stay behind as a call.
        const int number = std::atoi(q->szLoggedCall);
        q->szLoggedCall[0] = '\0';
        LOG_setStatusText(2, "", 0);
        if (const int index = callsignIndex(); index >= 0)
            q->abyCaret[index] = 0;
        LOG_gotoQso(number);
        return;
    }
    // A cancelled dialog leaves the cursor where it was: the next Enter must not store
    // what is typed into a QSO the operator never chose.
    std::string text;
    if (!gotoQsoAsker()(text))
        return;
    // The words are matched exactly, in capitals. With 40 QSOs "END" gives 41, the entry line;
    // text that does not begin with a number gives 0.
    int number = 0;
    if (text == "START" || text == "FIRST")
        number = 1;
    else if (text == "END" || text == "LAST")
        number = count() + 1;
    else
        number = std::atoi(text.c_str());
    LOG_gotoQso(number);
}

// Searches for the call on the cursor's line, or asks for one when that is empty. Repeating it
// steps from hit to hit because each hit becomes the new cursor position.
void LOG_searchCallsign()
{
    const int cursor = LOG_getCursorIndex();
    tagQSO_v4* q = LOG_getQso(cursor);
    if (!q)
        return;
    std::string text(q->szLoggedCall, strnlen(q->szLoggedCall, sizeof q->szLoggedCall));
    if (text.empty()) {
        if (!FRAME_askString("Goto Callsign", "Search Callsign:", text, true))
            return;
        // A typed answer is cut to 13 characters before the exact comparison.
        text = text.substr(0, 13);
    }
    auto equal = [&](int i) { return text == LOG_getQso(i)->szLoggedCall; };
    int found = -1;
    // Goes back from the cursor to the oldest QSO, then wraps to the end and comes down to just
    // above the cursor. With 10 QSOs and the cursor at 4 the order is 3 to 0, then 10 to 5; the
    // cursor's own line is not compared.
    for (int i = cursor - 1; i >= 0 && found < 0; --i)
        if (equal(i))
            found = i;
    for (int i = count(); i > cursor && found < 0; --i)
        if (equal(i))
            found = i;
    if (found < 0) {
        LOG_setStatusText(2, "Callsign not found", 0);
        // Forgetting the failed text makes the next search start a new round.
        g_search = {};
        return;
    }
    // Another text starts a new round. Reaching the remembered index again reports the end, yet
    // the cursor still moves to that hit.
    if (g_search.text != text)
        g_search = {text, onEntry() ? found : cursor + 1};
    else if (found == g_search.first)
        LOG_setStatusText(2, "End of search", 0);
    // Leaving the entry line this way starts its record afresh; a search begun on a logged QSO
    // leaves that record untouched.
    if (onEntry())
        LOG_initializeEntry(q, 1);
    LOG_gotoQso(found + 1);
}

void LOG_takePartnerCall(int slot, tagQSO_v4* q)
{
    // The list has nine slots, 0 to 8; a negative slot means there is nothing to take.
    if (!q || slot < 0 || slot > 8)
        return;
    // The call is copied into the record before its slot is removed, and afterTake comes last,
    // when both entry and list hold their new contents.
    takeCall(q, PILEUP_getCall(slot));
    PILEUP_removeAt(slot);
    afterTake(q);
}

void LOG_takeRealTimeRunCall(tagQSO_v4* q)
{
    if (!q)
        return;
    // Same order as for a partner call: copy, clear the source, then announce.
    takeCall(q, PILEUP_getRealTimeRunCall());
    PILEUP_clearRealTimeRun();
    afterTake(q);
}

void LOG_takeRealTimeSupportCall(int slot, tagQSO_v4* q)
{
    if (!q)
        return;
    takeCall(q, PILEUP_getRealTimeSupportCall(slot));
    PILEUP_clearRealTimeSupport(slot);
    afterTake(q);
}

// Kind 0 takes from the partner list, 1 from the real-time support slots, and other values take
// the run call, for which slot is not used.
void LOG_applyToEntry(int kind, int slot)
{
    // The main entry is used only with the cursor on it, so a call is not written over a logged
    // QSO being viewed.
    tagQSO_v4* q = LOG_isSecondaryEntryActive() ? LOG_getSecondaryEntryQso() : onEntry() ? LOG_getQso(count()) : nullptr;
    if (!q)
        return;
    if (kind == 0)
        LOG_takePartnerCall(slot, q);
    else if (kind == 1)
        LOG_takeRealTimeSupportCall(slot, q);
    else
        LOG_takeRealTimeRunCall(q);
    LOG_repaintEntryWindow();
    post(22);
    // Automatic sending and the exchange guess both work on the taken call, so they follow the
    // take.
    LOG_checkCwAutoSend(q);
    LOG_triggerExchangeGuess(q);
}

void LOG_grabPartnerToEntry()
{
    // Stops at the first slot holding a call; with all nine empty the entry is left as it is.
    for (int slot = 0; slot <= 8; ++slot) {
        const char* call = PILEUP_getRealTimeSupportCall(slot);
        if (call && *call) {
            LOG_applyToEntry(1, slot);
            return;
        }
    }
}

// Takes into the keyboard's entry, and unlike LOG_applyToEntry does not check for automatic CW
// sending.
void LOG_takeFirstPartnerCall()
{
    const int slot = PILEUP_getFirstUsed();
    tagQSO_v4* q = LOG_getKeyboardEntryQso();
    if (slot < 0 || !q)
        return;
    LOG_takePartnerCall(slot, q);
    LOG_repaintEntryWindow();
    post(22);
    LOG_triggerExchangeGuess(q);
}

void LOG_swapPartnerCall(int slot, tagQSO_v4* q)
{
    if (!q || !onEntry() || slot < 0 || slot > 8)
        return;
    // Both calls are copied first, because each of the two writes below overwrites one of them. An
    // empty entry puts an empty text into the slot.
    const std::string typed(q->szLoggedCall, strnlen(q->szLoggedCall, sizeof q->szLoggedCall));
    const std::string listed = PILEUP_getCall(slot);
    PILEUP_replaceAt(slot, typed.c_str());
    setCallsign(q, listed.c_str());
    // The caret keeps its place unless the new call is shorter: a caret at 6 moves to 4 for
    // "K1AB".
    if (const int index = callsignIndex(); index >= 0)
        q->abyCaret[index] = uint8_t(std::min<size_t>(q->abyCaret[index], std::strlen(q->szLoggedCall)));
    MORSE_setEntryCallsign(q->byRadio, q->szLoggedCall, int(std::strlen(q->szLoggedCall)));
    PILEUP_sendRealTime();
    LOG_updateCheckWindows(q, 0);
    // Marks the call as already sent, so that swapping it in does not start automatic sending.
    if (q->szLoggedCall[0])
        LOG_setCwAutoSent(LOG_getKeyboardRadio());
}

// Rewrites the reports to fit the new mode before switching to it; a nonzero noConvert leaves the
// texts as typed.
void LOG_changeEntryMode(tagQSO_v4* q, int radio, int mode, int noConvert)
{
    if (!q)
        return;
    if (!noConvert) {
        const int from = MODE_getDefaultRstLength(q->nModeID);
        const int to = MODE_getDefaultRstLength(mode);
        // Drops the third character and closes the gap, with the end mark moved along: "599001"
        // becomes "59001". Texts shorter than three characters stay.
        auto removeThird = [](char* text, size_t size) {
            if (strnlen(text, size) >= 3)
                std::memmove(text + 2, text + 3, strnlen(text, size) - 2);
        };
        // The reverse: "59001" becomes "599001". In a full field the last character is lost to
        // make room.
        auto insertNine = [](char* text, size_t size) {
            const size_t len = strnlen(text, size);
            if (len < 2)
                return;
            const size_t keep = std::min(len, size - 2); // room for the '9' and the end
            std::memmove(text + 3, text + 2, keep - 2);
            text[2] = '9';
            text[keep + 1] = '\0';
        };
        // A signal report in dB ("+00") and an RST are not each other's: between them the
        // report becomes the new mode's default, the exchange after it stays.
        const bool signedFrom = MODE_getDefaultRst(q->nModeID, 0)[0] == '+';
        const bool signedTo = MODE_getDefaultRst(mode, 0)[0] == '+';
        auto replaceReport = [&](char* text, size_t size) {
            // The rest is copied before the field is overwritten. With a report length of 3,
            // "-05JN58" keeps "JN58"; the min stops substr from throwing when the text is shorter
            // than the report.
            const std::string rest = std::string(text).substr(std::min(std::strlen(text), size_t(from)));
            std::snprintf(text, size, "%s%s", MODE_getDefaultRst(mode, 0), rest.c_str());
        };
        // A mode with report length 0 matches none of these cases, so nothing is converted to or
        // from it.
        if (from > 0 && to > 0 && signedFrom != signedTo) {
            replaceReport(q->szRstSent, sizeof q->szRstSent);
            replaceReport(q->szRcvd, sizeof q->szRcvd);
        } else if (from == 3 && to == 2) {
            removeThird(q->szRstSent, sizeof q->szRstSent);
            removeThird(q->szRcvd, sizeof q->szRcvd);
        } else if (from == 2 && to == 3) {
            insertNine(q->szRstSent, sizeof q->szRstSent);
            insertNine(q->szRcvd, sizeof q->szRcvd);
        }
    }
    // Set after the conversion, which reads the old mode from the record; the carets follow
    // because text lengths may have changed.
    q->nModeID = mode;
    LOG_initEntryCarets(q, mode);
    LOG_updateCheckWindows(q, 1);
    // A negative radio stands for the active one. A mode change on the other radio leaves the
    // current mode alone.
    if (radio < 0 || LOG_isActiveRadio(radio))
        LOG_setCurrentModeId(mode);
    post(QX_REFRESH_ALL);
}

// Flag 0x02 selects radio 1, 0x04 fills the call despite the setting and leaves the radio untuned,
// 0x08 puts secondText behind the report, 0x10 puts it into szMiscInfo, and 0x80 marks the entry
// as coming from a spot.
void LOG_takeSpotIntoEntry(const char* callsign, uint32_t frequency, uint32_t qsxFrequency, int mode,
                           const char* firstText, const char* secondText, uintptr_t flags)
{
    const int radio = (flags & 0x02) ? 1 : 0;
    // A frequency outside the known bands gives a negative band. The cursor must be on the entry
    // line even if the spot is for the other radio.
    const int band = TOOLS_getBandFromFrequency(frequency);
    if (!onEntry() || band < 0 || !RULES_isContestBand(band))
        return;
    const bool active = LOG_isActiveRadio(radio) != 0;
    // A spot for the radio that is not active goes into the secondary entry.
    tagQSO_v4* q = active ? LOG_getQso(count()) : LOG_getSecondaryEntryQso();
    if (!q)
        return;
    LOG_initQsoRecord(q, radio, INITQSO_CLEAR_TEXTS | INITQSO_CLEAR_TIME, band, q->nModeID);
    if (flags & 0x80)
        q->byEntryFlags |= QSO_ENTRY_FROM_SPOT;
    const bool fill = !BANDMAP_getDontFillCallsign() || (flags & 0x04);
    if (fill && callsign) {
        setCallsign(q, callsign);
        if (const int index = callsignIndex(); index >= 0)
            q->abyCaret[index] = uint8_t(std::strlen(q->szLoggedCall));
        if (firstText && firstText[0]) {
            TOOLS_copyField(q->szRcvd2, firstText);
            q->dwGuessed |= 0x80;
        }
        if (secondText && secondText[0] && (flags & 0x08)) {
            // The report is that of the mode before the change below, which converts it together
            // with the exchange: "59914" becomes "5914" when going from a three-digit to a
            // two-digit report.
            std::snprintf(q->szRcvd, sizeof q->szRcvd, "%s%s", MODE_getDefaultRst(q->nModeID, 0), secondText);
            q->dwGuessed |= 0x8;
        } else if (secondText && secondText[0] && (flags & 0x10)) {
            TOOLS_copyField(q->szMiscInfo, secondText);
            q->dwGuessed |= 0x8000;
        }
    }
    if (mode >= 0 && mode != q->nModeID && RULES_isContestMode(mode))
        LOG_changeEntryMode(q, radio, mode, 0);
    // Tuning waits until the mode is settled, since it passes the record's mode. A qsxFrequency on
    // another band is left out and the radio is set without split.
    if (!(flags & 0x04)) {
        if (qsxFrequency && TOOLS_getBandFromFrequency(qsxFrequency) == band)
            RADIO_setFrequencyAndSplit(qsxFrequency, frequency, 1, radio);
        else
            RADIO_setFrequencyAndMode(frequency, q->nModeID, radio);
    }
    q->dwFrequency = frequency;
    if (active)
        logState().currentBand = band;
    if (fill) {
        afterTake(q);
        // On to the field after the call, as Space would (the exchange guess runs there).
        if (active)
            LOG_simulateSpaceKey(q);
    }
    LOG_repaintEntryWindow();
    post(QX_REFRESH_ALL);
}

// Brings an entry into line with a new frequency: band and mode first, then whether the run
// frequency was left. A negative radio means the active one, and mode -1 keeps the present mode.
void LOG_changeEntryFrequency(int radio, uint32_t frequency, int mode)
{
    tagQSO_v4* q = LOG_getEntryQso(radio);
    if (!q)
        return;
    const bool active = radio < 0 || LOG_isActiveRadio(radio);
    bool changed = false;
    const int band = TOOLS_getBandFromFrequency(frequency);
    if (band >= 0 && band != q->nBandID && RULES_isContestBand(band)) {
        q->nBandID = band;
        if (active)
            logState().currentBand = band;
        // The next serial is asked for by band, so a band change needs a new one; with the cursor
        // on a logged QSO the sent number stays.
        if (onEntry())
            q->nSerialSent = LOG_getNextSerial(LOG_getCursorIndex(), band);
        changed = true;
        // The entry's own band change, whoever moved the frequency (a typed frequency, a
        // script, a radio without CAT): the band outputs and "onBandChange" follow it as
        // they follow a radio's report.
        PORTS_onBandChange(radio < 0 ? LOG_getActiveRadio() : radio, band, 1);
    }
    if (mode != -1 && mode != q->nModeID && RULES_isContestMode(mode)) {
        LOG_changeEntryMode(q, radio, mode, 0);
        changed = true;
    }
    if (changed)
        post(QX_REFRESH_ALL);
    // While a logged QSO is being viewed the active radio's run handling is skipped; the other
    // radio's goes on.
    if (!onEntry() && active)
        return;
    const int r = radio < 0 ? LOG_getActiveRadio() : radio;
    const int moved = SO2R_checkRunFrequencyMoved(r, frequency);
    SO2R_noteRunFrequency(r, nullptr);
    // Bit 2 keeps the station, bit 1 starts a fresh entry. With both set, the station must be
    // recorded before its record is initialised.
    if (moved & 2) {
        DTB_learnFromQso(q);
        BANDMAP_addLocalSpot(q, 1, 0, 0, 0);
    }
    if (moved & 1)
        LOG_initializeEntry(q, 1);
}

void LOG_copyPreviousCallToEntry()
{
    // Without a stored QSO the index count() - 1 would be -1.
    if (!onEntry() || count() < 1)
        return;
    tagQSO_v4* q = LOG_getQso(count());
    const tagQSO_v4* previous = LOG_getQso(count() - 1);
    LOG_initQsoRecord(q, q->byRadio, INITQSO_CLEAR_TEXTS, q->nBandID, q->nModeID);
    setCallsign(q, previous->szLoggedCall);
    MORSE_setEntryCallsign(q->byRadio, q->szLoggedCall, int(std::strlen(q->szLoggedCall)));
    const int index = callsignIndex();
    if (index >= 0)
        q->abyCaret[index] = uint8_t(std::strlen(q->szLoggedCall));
    CTY_fillEntityFields(q);
    LOG_guessExchange(q, 0, 0);
    // Moves to the field Space would lead to; if the callsign field names no next field, the
    // current one stays.
    if (index >= 0 && LOG_getEntryField(index)->spaceNext >= 0)
        q->byCurrentField = uint8_t(LOG_getEntryField(index)->spaceNext);
    LOG_updateCheckWindows(q, 0);
    LOG_repaintEntryWindow();
}

void LOG_renumberEntrySerials()
{
    if (!onEntry())
        return;
    LOG_updateEntrySerials();
    LOG_repaintEntryWindow();
    post(22);
}

// Takes the speed from digits in the callsign field, so "28" sets 28 WPM, or else asks for it.
void LOG_setCwSpeedFromEntry()
{
    if (LOG_getCurrentModeId() != 0 || WINKEYPORT_isSpeedLocked())
        return;
    tagQSO_v4* q = LOG_getQso(LOG_getCursorIndex());
    const bool fromCallsign = q && onEntry() && allDigits(q->szLoggedCall);
    int speed = 0;
    if (fromCallsign) {
        speed = std::atoi(q->szLoggedCall);
    } else {
        std::string text = std::to_string(MORSE_getSpeed());
        if (!CWDLG_askSpeed(text))
            return;
        speed = std::atoi(text.c_str());
    }
    char message[64];
    // 12 and 60 themselves are accepted. Answers without a leading number become 0 and end here,
    // and a refused number stays in the callsign field because clearing comes later.
    if (speed < 12) {
        std::snprintf(message, sizeof message, "Minimum CW speed=%d WPM", 12);
        LOG_setStatusText(0, message, 1);
        return;
    }
    if (speed > 60) {
        std::snprintf(message, sizeof message, "Maximum CW speed=%d WPM", 60);
        LOG_setStatusText(0, message, 1);
        return;
    }
    MORSE_setSpeed(speed);
    if (fromCallsign)
        LOG_initQsoRecord(q, q->byRadio, INITQSO_CLEAR_TEXTS, q->nBandID, q->nModeID);
    LOG_clearStatusTexts(-1);
    post(6);
}

int LOG_executeEntryText()
{
    const tagQSO_v4* q = LOG_getKeyboardEntryQso();
    if (!q || !q->szLoggedCall[0])
        return 0;
    return TOOLS_openWithDesktop(std::string(q->szLoggedCall, strnlen(q->szLoggedCall, sizeof q->szLoggedCall))) ? 1 : 0;
}

void LOG_showPropagation()
{
    const tagQSO_v4* q = LOG_getKeyboardEntryQso();
    // With no call typed, the QSO before the cursor is shown instead.
    if (q && !q->szLoggedCall[0] && count() > 0 && LOG_getCursorIndex() > 0)
        q = LOG_getQso(LOG_getCursorIndex() - 1);
    if (q)
        HAMCAP_showStation(q->szLoggedCall, q->nBandID, 0);
}

int LOG_getAutoGuessTimeout()
{
    int ms = 1500;
    QxSettings().GetSettingInt(SECTION_Options, KEY_Options_AutoGuessTimeout, 1500, ms);
    // A stored zero or negative timeout falls back to 1500 ms.
    return ms > 0 ? ms : 1500;
}

// Guessing works by acting as the Space key: at once in mode 1, after the entry timer in mode 2,
// and not at all in other modes.
void LOG_triggerExchangeGuess(tagQSO_v4* q)
{
    if (!q)
        return;
    const int mode = LOG_getAutoGuessMode();
    if (mode == 1) {
        // In ESM mode a nonzero operating mode of this radio holds back the immediate Space.
        if (!(SO2R_getEsmMode() && SO2R_getOperatingMode(q->byRadio) != 0))
            LOG_simulateSpaceKey(q);
    } else if (mode == 2) {
        LOG_startEntryTimer(LOG_getAutoGuessTimeout());
    }
}

void LOG_onEntryActionTimer()
{
    // Stopped first so that one start gives one run.
    LOG_killEntryTimer();
    tagQSO_v4* q = LOG_getEntryQso(LOG_getKeyboardRadio());
    if (q) {
        // The mode is read again because the timer also serves the call check, and the setting may
        // have changed while it ran.
        if (LOG_getAutoGuessMode() == 2)
            LOG_simulateSpaceKey(q);
        if (LOG_getCheckCallMode() == 3)
            LOG_showCallsignCheck(q, 2);
    }
    LOG_repaintEntryWindow();
    post(22);
}

// Writes the entry's received exchange into the logged QSOs with the same call, after a
// confirmation. The field offsets and the texts are parallel lists, compared pair by pair up to
// the shorter one.
void LOG_applyExchangeToMatchingQsos()
{
    // Nothing to ask about without a call and its whole exchange: say what is missing.
    const tagQSO_v4* entry = LOG_getKeyboardEntryQso();
    if (!entry || !entry->szLoggedCall[0]) {
        FRAME_setStatusText(4, "Apply exch.: type the call whose QSOs to update first");
        platform::postMessage(platform::WM_APP, QX_REFRESH_ALL, 0);
        return;
    }
    if (LOG_getQsoCount() < 1) {
        FRAME_setStatusText(4, "No QSO found");
        platform::postMessage(platform::WM_APP, QX_REFRESH_ALL, 0);
        return;
    }
    std::vector<std::string> texts;
    const std::vector<unsigned>* fields = RULES_getExchangeFields(entry);
    if (!fields || !LOG_getReceivedExchangeTexts(&texts)) {
        FRAME_setStatusText(4, "Apply exch.: type the whole exchange to apply first");
        platform::postMessage(platform::WM_APP, QX_REFRESH_ALL, 0);
        return;
    }
    std::string joined;
    for (const std::string& t : texts)
        joined += (joined.empty() ? "" : ", ") + t;
    char question[512];
    std::snprintf(question, sizeof question,
                  "Do you really want to update every QSO with %s\nby setting the exchanges to %s ?",
                  entry->szLoggedCall, joined.c_str());
    if (platform::messageBox(question, "Quoxtera", platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
        return;
    const std::string call = entry->szLoggedCall;
    const bool complex = RULES_hasComplexExchange() != 0;
    int found = 0, updated = 0;
    for (int i = 0; i < LOG_getQsoCount(); ++i) {
        tagQSO_v4* q = LOG_getQso(i);
        if (!q || q == entry || call != q->szLoggedCall)
            continue;
        ++found;
        bool differs = false;
        // Run twice: first to compare, then with write inside LOG_changeQso, so a QSO that already
        // has this exchange is not stored again.
        auto apply = [&](tagQSO_v4& target, bool write) {
            for (size_t k = 0; k < fields->size() && k < texts.size(); ++k) {
                const unsigned offset = (*fields)[k];
                // szRcvd holds the report followed by the exchange. Here just the part behind the
                // report is replaced, so each QSO keeps its own report; a complex exchange goes
                // through the general comparison below.
                if (offset == offsetof(tagQSO_v4, szRcvd) && !complex) {
                    if (LOG_getTextAfterReport(&target) != texts[k]) {
                        differs = true;
                        if (write)
                            LOG_setTextAfterReport(&target, texts[k]);
                    }
                    continue;
                }
                if (offset >= sizeof(tagQSO_v4))
                    continue;
                char* at = reinterpret_cast<char*>(&target) + offset;
                // An offset carries no field size, so the entry's own text plus its end mark
                // limits the copy: "JN58" allows 5 bytes.
                const size_t room = strnlen(reinterpret_cast<const char*>(entry) + offset, sizeof(tagQSO_v4) - offset) + 1;
                if (std::string(at, strnlen(at, sizeof(tagQSO_v4) - offset)) != texts[k]) {
                    differs = true;
                    if (write)
                        std::memcpy(at, texts[k].c_str(), std::min(room, texts[k].size() + 1));
                }
            }
        };
        apply(*q, false);
        if (!differs)
            continue;
        ++updated;
        LOG_changeQso(i, [&](tagQSO_v4& target) { apply(target, true); }, 0);
        // Pauses after each stored change, so 100 updates take at least 5 seconds on the calling
        // thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    char result[96];
    // Found includes QSOs that already had the exchange, so it can exceed the number updated.
    if (found)
        std::snprintf(result, sizeof result, "%d QSO found - %d QSO updated", found, updated);
    else
        std::snprintf(result, sizeof result, "No QSO found");
    // The entry's dupe line names the earlier QSO's exchange, which has just changed.
    if (updated)
        LOG_refreshDupeText(entry);
    FRAME_setStatusText(4, result);
    platform::postMessage(platform::WM_APP, QX_REFRESH_ALL, 0);
}
