/*
 * Turns the content of an entry-line field into the short texts of the status lines, and puts side
 * results such as flags and the distance into the QSO record. LOG_checkLeftField picks the check
 * by field type and collects one message, in which a later finding overwrites an earlier one, then
 * posts refreshes and writes the message to the slot of the QSO's radio. Leaving the callsign is
 * its longest path and can end in the dupe text of LOG_dupeText. Which checks apply comes from the
 * contest's facts row. The syntax verdict and the field error write their slots on their own.
 */
#include "log/entry/field_checks.h"

#include "foundation/band_utils.h"
#include "foundation/string_table.h"
#include "log/entry_fields.h"
#include "log/entry/entry_store.h"
#include "station/entry_state.h"
#include "log/entry/entry_keys.h"
#include "log/entry_window_link.h"
#include "log/exchange_guess.h"
#include "log/index/dupe_sheet.h"
#include "log/index/mode_functions.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "platform/post_queue.h"
#include "refdata/callsign_patterns.h"
#include "refdata/country_resolver.h"
#include "refdata/grid_polygons.h"
#include "refdata/locator.h"
#include "rules/call_area_tracker.h"
#include "rules/contest_kinds.h"
#include "rules/current_rules.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_access.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The contest's codes in its row of contest_list.h.
const tagCONTEST_LOG_FACTS& facts() { return RULES_getLogFacts(LOG_getContestId()); }

bool isRtty() { return LOG_getModeCategoryId() == 3; }

void post(uintptr_t code) { platform::postMessage(platform::WM_APP, code, 0); }

int slotFor(const tagQSO_v4* q, int line)
{
    return line * 2 + (q->byRadio != LOG_getActiveRadio() ? 1 : 0);
}

// Cuts the mode's default report length off the front: with a length of 3, "59914" gives "14". A
// field no longer than the report gives an empty string, and strnlen keeps the read inside a field
// without a closing zero.
std::string exchangeOf(const tagQSO_v4& q)
{
    const size_t rst = size_t(MODE_getDefaultRstLength(q.nModeID));
    const size_t len = strnlen(q.szRcvd, sizeof q.szRcvd);
    return len > rst ? std::string(q.szRcvd + rst, len - rst) : std::string();
}

// The order of the checks is their priority, as each hit overwrites message: first the contest's
// prefix or country text, then the unknown country, then oblast or multiplier news. A dupe
// replaces all of it and returns before the multiplier tests.
void leaveCallsign(tagQSO_v4* q, int afterSpace, std::string& message)
{
    // Where no country counts, a country not yet worked is no news.
    const int newCountry = CTY_fillEntityFields(q) && RULES_isCountryMultiplier(q) && RULES_countsCountries();
    const tagCONTEST_LOG_FACTS& contest = facts();
    const bool dx = RULES_isOwnStationDx();
    const std::string newCountryText = "New country", newPrefix = "New prefix";
    // Leaves message alone when the prefix does not count or is not new, so the cases below can
    // combine it with the country text.
    auto prefixRule = [&] {
        if (RULES_countsForPrefixMultiplier(q) && PREFIX_isNewPrefix(q))
            message = newPrefix;
    };
    switch (contest.callCheck) {
    case qxf::callCheck::PREFIX:
        if (PREFIX_isNewPrefix(q)) message = newPrefix;
        break;
    case qxf::callCheck::COUNTED_PREFIX: prefixRule(); break;
    // A DX station gets no country text here, even when the prefix rule finds nothing.
    case qxf::callCheck::PREFIX_WHEN_DX:
        if (dx) prefixRule(); else if (newCountry) message = newCountryText;
        break;
    case qxf::callCheck::COUNTRY_UNLESS_DX: if (!dx && newCountry) message = newCountryText; break;
    case qxf::callCheck::PREFIX_THEN_COUNTRY:
        prefixRule();
        if (message.empty() && newCountry) message = newCountryText;
        break;
    // The prefix is tested last, so for a DX station it replaces the country text.
    case qxf::callCheck::COUNTRY_AND_PREFIX_WHEN_DX:
        if (newCountry) message = newCountryText;
        if (dx) prefixRule();
        break;
    case qxf::callCheck::COUNTRY_OR_CALL_AREA:
        if (newCountry) message = newCountryText;
        else if (CALLAREA_isNewMultiplier(q)) message = "New call area";
        break;
    case qxf::callCheck::CALL_AREA_UNLESS_DX:
        if (!dx && CALLAREA_isNewMultiplier(q)) message = newPrefix;
        break;
    case qxf::callCheck::NONE:
    case qxf::callCheck::WAE:
        break;
    default:
        if (newCountry) message = newCountryText;
        break;
    }
    if (q->szLoggedCall[0] && !CTY_getEntity(q->nEntity))
        message = "Unknown DXCC";
    // With afterSpace set the dupe search below is skipped too, not only the guessing.
    if (afterSpace)
        return;
    // Stored QSOs have the indexes 0 to count - 1, so a cursor equal to the count stands on the
    // new QSO.
    const bool onEntry = LOG_getCursorIndex() == LOG_getQsoCount();
    if (RULES_isLocatorContest()) {
        // dwGuessed holds one bit per field type. An empty locator is worked on wherever the
        // cursor is, a filled one only on the new QSO and only while its bit is clear.
        if (!q->szRcvd2[0] || (!(q->dwGuessed & (1u << FIELD_LOCATOR)) && onEntry)) {
            LOCATOR_updateQsoDistance(q);
            GRIDS_checkQsoGrid(q);
            post(1);
        }
        if (contest.callCheck == qxf::callCheck::OBLAST && RULES_findHomeCountry(q) && ZONE_isNewZone(q))
            message = "New oblast";
    } else {
        const bool miscGuess = contest.guessInto == qxf::guessInto::INFO ||
                               (contest.guessInto == qxf::guessInto::INFO_IN_RTTY && isRtty());
        const std::string text = miscGuess ? std::string(q->szMiscInfo) : exchangeOf(*q);
        // A stored QSO that already has an exchange is not guessed again, so moving through the
        // log does not alter it.
        if (text.empty() || (!(q->dwGuessed & (1u << FIELD_RCVD)) && onEntry))
            LOG_guessExchange(q, text.empty() ? 1 : 0, 0);
    }
    const int dupe = DUPE_findQso(q);
    // Only an earlier QSO counts. With the cursor on index 5 a hit at 4 is reported, while 5, the
    // QSO itself, or 7 is not.
    if (dupe >= 0 && dupe < LOG_getCursorIndex()) {
        message = LOG_dupeText(dupe, TOOLS_getUtcTime());
        return;
    }
    if (!RULES_isLocatorContest()) {
        LOG_setNewMultiplierText(q, message);
        if (contest.trackers == qxf::trackers::ZONE_ZONE2_IN_RTTY && isRtty() && ZONE2_isNewZone(q))
            message = "New state/province";
        if (contest.trackers == qxf::trackers::ZONE_LIST && MULTLIST_isNewMultiplier(q))
            message = "New county";
    }
}

} // namespace

std::string LOG_dupeText(int earlier, int64_t now)
{
    const tagQSO_v4* e = LOG_getQso(earlier);
    if (!e)
        return {};
    // Indexes start at 0 and the numbers shown at 1, so index 0 is #1; a locator contest shows the
    // serial that was sent instead.
    const int number = RULES_isLocatorContest() ? e->nSerialSent : earlier + 1;
    std::string day;
    const int days = TOOLS_daysBetween(e->lgmtTime, now);
    if (days == 0) {
        day = "today";
    } else if (days == 1) {
        day = "yesterday";
    } else {
        const time_t t = time_t(e->lgmtTime);
        struct tm utc {};
        // tm_year counts from 1900 and tm_mon from 0, which the sums in the next call make good.
        gmtime_r(&t, &utc);
        char date[40]; // room for any int the compiler cannot bound
        std::snprintf(date, sizeof date, "%4d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
        day = date;
    }
    char text[128];
    const std::string time(e->szTime, strnlen(e->szTime, sizeof e->szTime));
    if (facts().entry == qxf::entry::SWEEPSTAKES) {
        std::snprintf(text, sizeof text, "DUPE with #%d at %sz %s (%s)", number, time.c_str(), day.c_str(), e->szRcvd2);
    } else {
        const std::string exchange = exchangeOf(*e);
        if (exchange.empty())
            std::snprintf(text, sizeof text, "DUPE with QSO #%d at %sz %s", number, time.c_str(), day.c_str());
        else
            std::snprintf(text, sizeof text, "DUPE with #%d at %sz %s (%s)", number, time.c_str(), day.c_str(),
                          exchange.c_str());
    }
    return text;
}

void LOG_refreshDupeText(const tagQSO_v4* q)
{
    if (!q)
        return;
    const int dupe = DUPE_findQso(q);
    if (dupe >= 0 && dupe < LOG_getCursorIndex())
        LOG_setStatusText(slotFor(q, 0), LOG_dupeText(dupe, TOOLS_getUtcTime()), 0);
}

// Writes message only on a hit, so a text the caller set before survives. The HQ test comes second
// and wins over the zone text; a text id of 0 or less switches the zone test off.
void LOG_setNewMultiplierText(tagQSO_v4* q, std::string& message)
{
    const int textId = RULES_getNewMultiplierTextId();
    if (textId > 0 && ZONE_isNewZone(q))
        message = APP_string(unsigned(textId));
    if (HQMULT_isNewMultiplier(q))
        message = facts().status == qxf::status::RRTC ? "New RRTC" : "New HQ";
}

void LOG_checkLeftField(tagQSO_v4* q, int fieldType, int afterSpace)
{
    if (!q)
        return;
    std::string message;
    const tagCONTEST_LOG_FACTS& contest = facts();
    switch (fieldType) {
    case FIELD_CALLSIGN:
        leaveCallsign(q, afterSpace, message);
        break;
    case FIELD_RCVD:
        LOG_setNewMultiplierText(q, message);
        if (contest.trackers == qxf::trackers::ZONE_LIST && RULES_isHomeAreaQso(q)) {
            // The bit is cleared first and set again only when the rules refuse the QSO, so it
            // follows the exchange as it is now. A refused QSO is not tested for a new county.
            q->dwFlags &= ~uint32_t(0x100);
            if (!RULES_isQsoValid(q))
                q->dwFlags |= 0x100;
            else if (MULTLIST_isNewMultiplier(q))
                message = "New county";
        }
        break;
    case FIELD_LOCATOR:
        // Only the distance and the square are skipped: the break still reaches the posts and the
        // status line below.
        if (contest.entry == qxf::entry::SWEEPSTAKES || contest.entry == qxf::entry::NAQP)
            break;
        LOCATOR_updateQsoDistance(q);
        if (contest.callCheck != qxf::callCheck::OBLAST && GRIDMULT_isNewSquare(q))
            message = "New grid square";
        post(1);
        break;
    case FIELD_INFO:
        if (q->szMiscInfo[0]) {
            const qxf::infoText info = contest.infoText;
            const char* text = info == qxf::infoText::DISTRICT  ? "New district"
                               : info == qxf::infoText::SECTION ? "New section"
                               : info == qxf::infoText::CANTON  ? "New canton"
                                                               : nullptr;
            // For a contest with none of the three texts the pointer is null, and the worked list
            // is not asked.
            if (text && ZONE_isNotWorked(q->szMiscInfo, q->nModeID, q->nBandID))
                message = text;
        }
        break;
    default:
        return;
    }
    post(9);
    post(21);
    post(26);
    LOG_setStatusText(slotFor(q, 0), message, 0);
}

// When no patterns are loaded or no rule applies, kind stays 0 and an empty text goes out, which
// replaces the verdict on the previous callsign.
void LOG_showCallsignCheck(tagQSO_v4* q, int fieldType)
{
    if (!q || LOG_getCheckCallMode() == 0 || fieldType != FIELD_CALLSIGN)
        return;
    int kind = 0;
    std::string text;
    if (CALLSIGN_getPatterns()) {
        if (const tagCALLSIGN_RULE* rule = CALLSIGN_checkQso(q)) {
            kind = rule->nKind;
            const char* message = CALLSIGN_getRuleText(rule->nKind, rule->nMessage);
            text = message ? message : "";
        }
    }
    // Stored before the WAE return, so the record has the verdict even when the status line is
    // left to the other warning.
    q->byCallCheck = uint8_t(kind);
    if (facts().callCheck == qxf::callCheck::WAE && LOG_getWaeSecondWarning())
        return;
    LOG_setStatusText(slotFor(q, 1), text, kind);
}

void LOG_showFieldError(int fieldType, int secondary)
{
    if (fieldType == STOREQSO_NOT_WRITTEN) {
        // No field is wrong: the write-error message said what happened. The QSO is back
        // on its line as typed, and the line is drawn again so that nothing on the screen
        // (a time, points) makes it look logged; the status line says so until it is.
        LOG_setStatusText(secondary ? 1 : 0, "QSO NOT STORED: the log file refused it", 2);
        if (secondary)
            post(22);
        else
            LOG_repaintEntryWindow();
        return;
    }
    tagQSO_v4* q = secondary ? LOG_getKeyboardEntryQso() : LOG_getQso(LOG_getCursorIndex());
    if (!q)
        return;
    if (q->szLoggedCall[0])
        LOG_setStatusText(secondary ? 1 : 0, "Error in field", 1);
    // A negative index must not reach the unsigned byte, where -1 would become 255.
    const int index = LOG_getEntryFieldIndex(fieldType);
    if (index >= 0)
        q->byCurrentField = uint8_t(index);
    if (secondary)
        post(22);
    else
        LOG_repaintEntryWindow();
}
