/*
 * Checks a typed QSO, stamps its time, normalises its exchange and stores it, and prepares the
 * entry record for the next one. LOG_storeQso drives the first part: validation must come first,
 * because the time stamping reads fixed digit positions that the check guarantees. A new QSO that
 * cannot be saved goes back to its typed state, and while a store runs LOG_getQsoAsShown hands out
 * the typed copy through file-level pointers. Values carried from one QSO to the next, such as
 * location, contest text and station flags, live in the shared LogState, where LOG_storeQso leaves
 * them and LOG_initQsoRecord picks them up.
 */
#include "log/entry/entry_store.h"

#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/text_utils.h"
#include "keying/cw/morse_engine.h"
#include "log/entry_fields.h"
#include "log/entry/entry_keys.h"
#include "log/entry_window_link.h"
#include "log/index/mode_functions.h"
#include "station/operator_state.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_events.h"
#include "log/log_recount.h"
#include "station/entry_state.h"
#include "log/store/edit_stamp.h"
#include "log/store/log_state.h"
#include "log/log_tools.h"
#include "network/protocol_messages.h"
#include "platform/post_queue.h"
#include "station/so2r_settings.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/locator.h"
#include "rules/contest_kinds.h"
#include "rules/current_rules.h"
#include "rules/qsy_state.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>

namespace {

// The contest's codes in its row of contest_list.h.
const tagCONTEST_LOG_FACTS& facts() { return RULES_getLogFacts(LOG_getContestId()); }
bool digit(char c) { return c >= '0' && c <= '9'; }

std::string prefixOf(const tagQSO_v4& q)
{
    // An unknown entity yields an empty string, which equals none of the prefixes tested below.
    // strnlen bounds the read for a prefix that fills its array without a terminator.
    const tagCTY_ENTITY* e = CTY_getEntity(q.nEntity);
    return e ? std::string(e->szPrefix, strnlen(e->szPrefix, sizeof e->szPrefix)) : std::string();
}

void copyInto(char* to, size_t size, const std::string& text)
{
    // Zeroing the whole field first removes the tail of a longer old text and leaves the
    // terminator in place; text beyond size - 1 characters is cut. The size must be at least 1.
    std::memset(to, 0, size);
    std::memcpy(to, text.data(), std::min(text.size(), size - 1));
}

// Breaks a UTC time down; false for a time the C library cannot represent.
bool breakDown(int64_t time, struct tm& out)
{
    const time_t t = time_t(time);
    return gmtime_r(&t, &out) != nullptr;
}

// Step 2 of storing: the time stamp.
void stampTime(tagQSO_v4& q, int index)
{
    // An empty time means the QSO happens now: the text gets hour and minute, while lgmtTime keeps
    // the seconds too.
    if (q.szTime[0] == '\0') {
        const int64_t now = TOOLS_getUtcTime();
        struct tm utc {};
        breakDown(now, utc);
        std::snprintf(q.szTime, sizeof q.szTime, "%02d:%02d", utc.tm_hour, utc.tm_min);
        q.lgmtTime = now;
        return;
    }
    struct tm fields {};
    if (q.lgmtTime != 0) {
        breakDown(q.lgmtTime, fields);
    } else {
        // A typed time has no date, so it is borrowed from the QSO before this one, or from the
        // clock if there is none. With a previous QSO on 14 June at 18:20:41, a typed "18:25"
        // becomes 14 June 18:25:00; the seconds are zeroed because they belong to the other QSO.
        const tagQSO_v4* before = index > 0 ? LOG_getQso(index - 1) : nullptr;
        breakDown(before && before->lgmtTime ? before->lgmtTime : TOOLS_getUtcTime(), fields);
        fields.tm_sec = 0;
    }
    // Relies on the "HH:MM" form LOG_validateQso leaves: minutes are at positions 3 and 4, behind
    // the colon.
    fields.tm_hour = (q.szTime[0] - '0') * 10 + (q.szTime[1] - '0');
    fields.tm_min = (q.szTime[3] - '0') * 10 + (q.szTime[4] - '0');
    q.lgmtTime = TOOLS_makeTime(fields);
}

void zeroPad(char* text)
{
    // Turns "5" into "05" and leaves other texts alone. The digit is moved before its place is
    // overwritten, and the buffer must hold three characters.
    if (std::strlen(text) == 1 && digit(text[0])) {
        text[2] = '\0';
        text[1] = text[0];
        text[0] = '0';
    }
}

} // namespace

// Returns the field of the first check that fails, or -1 when the QSO may be stored. It is more
// than a test: a four-digit time is rewritten in the record, and locator contests call
// LOCATOR_updateQsoDistance on it.
int LOG_validateQso(tagQSO_v4* q)
{
    if (!TOOLS_isCallsign(q->szLoggedCall))
        return FIELD_CALLSIGN;
    // What is stored must open again: the opening's own check of a record, less the time,
    // which the store stamps.
    if (const unsigned faults = LOG_recordFaults(*q) & ~QSO_FAULT_TIME)
        return (faults & QSO_FAULT_BAND) ? FIELD_BAND : (faults & QSO_FAULT_MODE) ? FIELD_MODE : FIELD_CALLSIGN;
    const qxf::entry entry = facts().entry;
    const qxf::checks checks = facts().checks;
    // Starts from the contest's general rule; some branches below set it to 0 before it reaches
    // the report check.
    int exchangeNeeded = RULES_isExchangeRequired();
    int locatorNeeded = 1;
    const bool rtty = LOG_getModeCategoryId() == 3;
    const std::string prefix = prefixOf(*q);
    if (entry == qxf::entry::SWEEPSTAKES) {
        if (!q->szMiscInfo[0]) return FIELD_INFO;
        if (!q->szRcvd[0]) return FIELD_RCVD;
        // The second received field is reported as FIELD_LOCATOR, the same column that locator
        // contests use for szRcvd2.
        if (!q->szRcvd2[0]) return FIELD_LOCATOR;
        if (!q->szPrecedence[0]) return FIELD_PRECEDENCE;
    } else if (entry == qxf::entry::FIELD_DAY) {
        if (!q->szMiscInfo[0]) return FIELD_INFO;
        if (!q->szRcvd[0]) return FIELD_RCVD;
    } else if (entry == qxf::entry::DXPEDITION_VHF) {
        // An empty locator is accepted here, but one that was typed is still checked further down.
        locatorNeeded = 0;
    } else if (checks == qxf::checks::HOME_EXCHANGE) {
        exchangeNeeded = RULES_findHomeCountry(q) ? exchangeNeeded : 0;
    } else if (checks == qxf::checks::INFO) {
        if (!q->szMiscInfo[0]) return FIELD_INFO;
    } else if (checks == qxf::checks::HQ_INFO) {
        // The info may stay empty; if typed, it has to be exactly "HQ".
        if (q->szMiscInfo[0] && std::strcmp(q->szMiscInfo, "HQ") != 0) return FIELD_INFO;
    } else if (checks == qxf::checks::HOME_INFO || (checks == qxf::checks::HOME_INFO_WHEN_DX && RULES_isOwnStationDx())) {
        if (RULES_findHomeCountry(q) && !q->szMiscInfo[0]) return FIELD_INFO;
    } else if ((checks == qxf::checks::SECOND_COUNTRY_INFO_IN_RTTY || checks == qxf::checks::FOC) && rtty) {
        if (RULES_findSecondMapCountry(q) && !q->szMiscInfo[0]) return FIELD_INFO;
        if (checks == qxf::checks::FOC) exchangeNeeded = 0;
    } else if (checks == qxf::checks::ON_INFO) {
        if (prefix == "ON" && !q->szMiscInfo[0]) return FIELD_INFO;
    } else if (checks == qxf::checks::HB_INFO) {
        if (prefix == "HB" && !q->szMiscInfo[0]) return FIELD_INFO;
    }
    if (entry == qxf::entry::SPRINT) {
        if (!q->szMiscInfo2[0]) return FIELD_INFO2;
    }
    if (entry == qxf::entry::NAQP || entry == qxf::entry::SPRINT) {
        if (!q->szMiscInfo[0]) return FIELD_INFO;
        // The received exchange is demanded only from stations that RULES_findHomeCountry
        // recognises; the others may leave it empty.
        if (RULES_findHomeCountry(q) && !q->szRcvd[0]) return FIELD_RCVD;
    }
    if (RULES_isLocatorContest()) {
        const size_t len = strnlen(q->szRcvd2, sizeof q->szRcvd2);
        // Contests scored by square distance take exactly four characters: "JO62" passes, "JO62QM"
        // is refused. An empty locator is left to the next check.
        if (len && RULES_usesSquareDistance() && len != 4) return FIELD_LOCATOR;
        if ((locatorNeeded || len) && !LOCATOR_updateQsoDistance(q)) return FIELD_LOCATOR;
    }
    // Complex exchanges skip the report format checks, just as LOG_initQsoRecord gives them no
    // default reports.
    if (!RULES_hasComplexExchange()) {
        if (!TOOLS_isValidReport(q->szRcvd, exchangeNeeded, q->nModeID)) return FIELD_RCVD;
        if (!TOOLS_isValidReport(q->szRstSent, 0, q->nModeID)) return FIELD_SENT;
    }
    if (checks == qxf::checks::HOME_MULTIPLIER && RULES_findHomeCountry(q)) {
        char key[32] {};
        // The exchange must both yield a key and have that key in the multiplier list; failing
        // either sends the operator back to the received field.
        if (!ZONE_getZoneKey(q, key) || !key[0] || RULES_findExchangeMultiplier(key) == nullptr) return FIELD_RCVD;
    }
    // Time: "HHMM" or "HH:MM", a real hour and minute; a time outside the day is refused
    // rather than rolled into the next one.
    char* t = q->szTime;
    // Length 0 passes on purpose, since stampTime then fills in the current time.
    const size_t len = strnlen(t, sizeof q->szTime);
    if (len == 4) {
        if (!(digit(t[0]) && digit(t[1]) && digit(t[2]) && digit(t[3]))) return FIELD_TIME;
        if ((t[0] - '0') * 10 + (t[1] - '0') > 23 || t[2] > '5') return FIELD_TIME;
        // The colon is inserted from the back so that no digit is overwritten before it has moved:
        // "0935" becomes "09:35". The field needs six bytes with the terminator.
        t[5] = '\0';
        t[4] = t[3];
        t[3] = t[2];
        t[2] = ':';
    } else if (len == 5) {
        if (!(digit(t[0]) && digit(t[1]) && t[2] == ':' && digit(t[3]) && digit(t[4]))) return FIELD_TIME;
        if ((t[0] - '0') * 10 + (t[1] - '0') > 23 || t[3] > '5') return FIELD_TIME;
    } else if (len != 0) {
        return FIELD_TIME;
    }
    if (RULES_getQsoPartyOption() && LOG_getContestId() != -1 && !MULTLIST_isValid(q->szLocation))
        return FIELD_COUNTY;
    return -1;
}

namespace {
// The new QSO being stored, and a copy of it as it was typed. A secondary radio's QSO is
// written from a copy that joins the log as a row before the disk has it: that row is
// the copy's unique id and station.
const tagQSO_v4* g_storing = nullptr;
// Points at a local variable of LOG_storeQso, so it is set just around the LOG_addQso call and
// must be null again before that variable goes out of scope.
const tagQSO_v4* g_storingCopy = nullptr;
tagQSO_v4 g_storingAsTyped {};

bool isRowBeingStored(const tagQSO_v4& row)
{
    const tagQSO_v4* copy = g_storingCopy;
    // An id of 0 means none has been given yet, so such a row is not taken for the copy.
    return copy && row.dwUniqueID != 0 && QSO_isSameQso(row, *copy);
}
} // namespace

// Outside a store of a new QSO this returns its argument unchanged. During one, the result may be
// the shared typed copy, so a change written through it would not reach the log record.
tagQSO_v4* LOG_getQsoAsShown(tagQSO_v4* qso)
{
    if (!qso || !g_storing)
        return qso;
    return qso == g_storing || isRowBeingStored(*qso) ? &g_storingAsTyped : qso;
}

// A nonzero argument appends the secondary radio's entry; 0 stores the record under the cursor,
// whether new or already logged. The result is the field that failed validation,
// STOREQSO_NOT_WRITTEN when a new QSO could not be saved, or -1 when it is stored or there was no
// record.
int LOG_storeQso(int secondary)
{
    LogState& log = logState();
    tagQSO_v4* q = secondary ? LOG_getSecondaryEntryQso() : LOG_getQso(LOG_getCursorIndex());
    if (!q)
        return -1;
    const int failed = LOG_validateQso(q);
    if (failed >= 0)
        return failed;
    // A secondary entry goes behind the last row wherever the cursor is, so stampTime borrows its
    // date from the last logged QSO.
    const int index = secondary ? LOG_getQsoCount() : LOG_getCursorIndex();
    // A new QSO the file does not take goes back to the entry line as it was typed: not
    // drawn as a logged row with a time and points it never got. Its sequence number
    // stays, to store it again.
    const tagQSO_v4 typed = *q;
    const bool isNew = secondary || LOG_getCursorIndex() == LOG_getQsoCount();
    // The destructor clears g_storing on every way out, including the early returns. It has to be
    // set up before stampTime changes the record, as the constructor takes the typed copy.
    struct ShownAsTyped {
        explicit ShownAsTyped(const tagQSO_v4* record, bool on)
        {
            if (on)
                g_storing = record, g_storingAsTyped = *record;
        }
        ~ShownAsTyped() { g_storing = nullptr; }
    } shownAsTyped(q, isNew);
    auto keepAsTyped = [&] {
        // Restoring the whole record would also wipe an id registered during this attempt. Id and
        // flag are therefore carried over, and the next attempt, finding the id nonzero, does not
        // register another.
        const uint32_t unique = q->dwUniqueID;
        const uint8_t uniqueFlag = q->byEntryFlags & QSO_ENTRY_LOCAL_UNIQUE_ID;
        *q = typed;
        q->dwUniqueID = unique;
        q->byEntryFlags |= uniqueFlag;
        return STOREQSO_NOT_WRITTEN;
    };
    stampTime(*q, index);
    if (isNew) {
        // Remembered for the next entry: LOG_initQsoRecord fills an empty location or NAQP text
        // from these.
        if (RULES_getQsoPartyOption())
            log.location.assign(q->szLocation, strnlen(q->szLocation, 4));
        if (facts().entry == qxf::entry::NAQP)
            log.contestText.assign(q->szRcvd2, strnlen(q->szRcvd2, 9));
        if (const tagOPERATOR* op = OPERATOR_getLoggedOperator())
            copyInto(q->szOperator, sizeof q->szOperator, op->szCallsign);
    }
    // Stays true for a secondary entry; the other path sets it to whether the record really
    // differs from its saved state.
    bool counted = true;
    if (secondary) {
        tagQSO_v4 copy = *q;
        // Only the copy is normalised, so the secondary entry line keeps its exchange as typed.
        LOG_normaliseExchange(&copy);
        g_storingCopy = &copy;
        const int added = LOG_addQso(&copy, 1, 1);
        g_storingCopy = nullptr;
        if (added < 0)
            return keepAsTyped();
        // There is no earlier version of an appended QSO, hence the null first argument.
        LOG_qsoStoredEvents().publish(nullptr, copy);
    } else {
        if (q->dwUniqueID == 0) {
            q->dwUniqueID = LOG_roadHooks().registerSequence(q->szStationName, LOG_getLogId(), q, 0);
            q->byEntryFlags |= QSO_ENTRY_LOCAL_UNIQUE_ID;
        }
        tagQSO_v4* saved = LOG_getSavedEntry();
        // Leaving a logged QSO unchanged costs nothing: no edit stamp, no save and no events. The
        // comparison comes before normalising, so it sees the text as typed.
        counted = TOOLS_qsoDiffers(q, saved);
        if (counted) {
            // Copied by value, so the event published after the save still has the old state even
            // if the saved entry has been refreshed by then.
            const tagQSO_v4 before = *saved;
            LOG_normaliseExchange(q);
            CCountedEventsHeld told;
            // A new QSO starts uncorrected, whatever record the entry line was filled from.
            if (isNew)
                q->dwEditStamp = 0;
            else
                QSO_stampEdit(*q);
            // The indexes take the QSO before the disk does, which is why a failed save of a new
            // one has to take it out again.
            LOG_onQsoChanged(q, &before, index);
            if (!LOG_saveQso(index, q, 0) && isNew) {
                // Not on the disk: the QSO leaves every index again and stays on the entry
                // line, to be stored once the disk takes it. (A changed logged QSO keeps
                // its change in memory; the next flush writes it.)
                LOG_onQsoRemoved(q, -1);
                return keepAsTyped();
            }
            // Reached only when the QSO stays in the log; the return after a failed save bypasses
            // it.
            told.Release();
            LOG_bandQsosChangedEvents().publish(q->nModeID, q->nBandID);
            LOG_qsoStoredEvents().publish(&before, *q);
        }
    }
    if (counted) {
        if (isNew) {
            // A new QSO just adds one step to the QSY state, and one with the own call adds none.
            // An edited QSO may alter steps in the middle of the log, so that case rebuilds the
            // state from the start.
            if (!RULES_isOwnCall(q))
                RULES_registerQsyChange(q->lgmtTime, q->byStationFlags, q->nBandID, q->nModeID);
        } else {
            RULES_rebuildQsyState();
        }
    }
    if (isNew)
        MORSE_onQsoLogged(q->byRadio);
    LOG_clearStatusTexts(q->byRadio);
    platform::postMessage(platform::WM_APP, QX_REFRESH_ALL, 0);
    return -1;
}

std::string LOG_getEntryReport(int mode)
{
    // The mode's own default: "599" would be refused as a report of FT8 or FT4.
    return MODE_getDefaultRst(mode, 0);
}

// Makes a record ready for typing. INITQSO_CLEAR_TEXTS takes precedence over INITQSO_CLEAR_ALL,
// and INITQSO_CLEAR_TIME works only together with the former. Even with no flag set, band, mode,
// carets, guesses and serial are set anew, and so are the reports unless the exchange is complex.
// A band or mode of -1, or one the contest does not use, falls back to the log's current one.
void LOG_initQsoRecord(tagQSO_v4* q, int radio, int flags, int band, int mode)
{
    if (!q)
        return;
    LogState& log = logState();
    if (flags & INITQSO_CLEAR_TEXTS) {
        std::memset(q->szLoggedCall, 0, sizeof q->szLoggedCall);
        std::memset(q->szRcvd, 0, sizeof q->szRcvd);
        std::memset(q->szRcvd2, 0, sizeof q->szRcvd2);
        std::memset(q->szPrecedence, 0, sizeof q->szPrecedence);
        std::memset(q->szMiscInfo, 0, sizeof q->szMiscInfo);
        std::memset(q->szMiscInfo2, 0, sizeof q->szMiscInfo2);
        q->nDistance = 0;
        q->nAzimuth = 0;
        if (flags & INITQSO_CLEAR_TIME) {
            std::memset(q->szTime, 0, sizeof q->szTime);
            q->lgmtTime = 0;
        }
    } else if (flags & INITQSO_CLEAR_ALL) {
        std::memset(q, 0, sizeof *q);
    }
    q->byRadio = uint8_t(radio);
    q->byEntryFlags = SO2R_getOperatingMode(radio) ? QSO_ENTRY_SEARCH_AND_POUNCE : 0;
    q->nBandID = (band != -1 && RULES_isContestBand(band)) ? band : log.currentBand;
    q->byStationFlags = log.stationFlags;
    copyInto(q->szMyGrid, sizeof q->szMyGrid, std::string(log.header.szMyGrid, strnlen(log.header.szMyGrid, 6)));
    // Filled only when empty, so a location that survived the clearing is kept.
    if (RULES_getQsoPartyOption() && !q->szLocation[0])
        copyInto(q->szLocation, sizeof q->szLocation, log.location.substr(0, 4));
    if (facts().entry == qxf::entry::NAQP && !q->szRcvd2[0])
        copyInto(q->szRcvd2, sizeof q->szRcvd2, log.contestText.substr(0, 9));
    std::memset(q->abyCaret, 0, sizeof q->abyCaret);
    q->dwGuessed = 0;
    q->nModeID = (mode != -1 && RULES_isContestMode(mode)) ? mode : log.currentMode;
    // Needs the mode set and the carets zeroed above; the sent and received carets are then
    // overridden below.
    LOG_initEntryCarets(q, q->nModeID);
    if (!RULES_hasComplexExchange()) {
        const int rstLength = MODE_getDefaultRstLength(q->nModeID);
        copyInto(q->szRstSent, sizeof q->szRstSent, LOG_getEntryReport(q->nModeID));
        copyInto(q->szRcvd, sizeof q->szRcvd, q->szRstSent);
        if (const int sent = LOG_getEntryFieldIndex(FIELD_SENT); sent >= 0)
            q->abyCaret[sent] = 1;
        // With a required exchange the caret goes behind the default report: for "599" that is
        // position 3, so the number can be typed straight on. Otherwise position 1 puts it before
        // the strength digit.
        if (const int rcvd = LOG_getEntryFieldIndex(FIELD_RCVD); rcvd >= 0)
            q->abyCaret[rcvd] = uint8_t(RULES_isExchangeRequired() ? rstLength : 1);
    }
    const bool active = radio == LOG_getActiveRadio();
    // The active radio's entry is numbered for the row under the cursor, another radio's for the
    // row behind the last QSO.
    q->nSerialSent = LOG_getNextSerial(active ? LOG_getCursorIndex() : LOG_getQsoCount(), q->nBandID);
    q->dwFlags = 0;
    // A negative index means the layout has no such field; typing then starts in the first one.
    const int call = LOG_getEntryFieldIndex(FIELD_CALLSIGN);
    q->byCurrentField = uint8_t(call < 0 ? 0 : call);
    copyInto(q->szStationName, sizeof q->szStationName,
             std::string(log.header.szStationName, strnlen(log.header.szStationName, 10)));
    q->wLogId = LOG_getLogId();
    if (flags & INITQSO_CLEAR_TEXTS)
        LOG_clearStatusTexts(radio);
    LOG_onEntryInitialised(radio);
    q->byCallCheck = 0;
}

void LOG_translateCutNumbers(char* text)
{
    // The main window holds the switch while it exists; without it the saved option.
    if (LOG_entryWindowLink().cutNumbersDisabled() || !RULES_isExchangeRequired())
        return;
    // The position of a character is its digit: T is 0, A is 1, N is 9, so "ATN" becomes "109". 4
    // and 6 stand for themselves to keep the positions right. Lower-case letters are not
    // translated, and the length never changes.
    static const char cut[] = "TAUV4E6GDN";
    for (char* p = text; *p; ++p) {
        if (const char* at = std::strchr(cut, *p))
            *p = char('0' + (at - cut));
        else if (*p == 'O')
            *p = '0';
    }
}

void LOG_formatSerialText(char* text, int fourDigits)
{
    if (!RULES_isExchangeRequired() || !text[0])
        return;
    // A single non-digit leaves the whole text as typed, so callers may pass exchanges that are
    // not numbers.
    for (const char* p = text; *p; ++p)
        if (!digit(*p))
            return;
    const long n = std::strtol(text, nullptr, 10);
    // Pads to the contest's width: "7" becomes "007", or "0007" with fourDigits. In the four-digit
    // form larger numbers keep their last four digits, 12345 giving "2345". The text can grow, so
    // the buffer needs room for it.
    if (fourDigits && n >= 1000)
        std::sprintf(text, "%04ld", n % 10000);
    else if (n >= 1000)
        std::sprintf(text, "%ld", n);
    else
        std::sprintf(text, fourDigits ? "%04ld" : "%03ld", n);
}

// Splits the received text behind the report and rewrites only the rest, by the contest's exchange
// form. In CW with plain serials, "5997T" is split into "599" and "7T"; the cut T gives "70",
// padding gives "070", and the field ends as "599070". A text shorter than the default report is
// left alone.
void LOG_normaliseExchange(tagQSO_v4* q)
{
    if (!q)
        return;
    const qxf::exchange form = facts().exchange;
    const size_t rst = size_t(MODE_getDefaultRstLength(q->nModeID));
    if (strnlen(q->szRcvd, sizeof q->szRcvd) < rst)
        return;
    // Work on a copy with room to grow: a serial of 1000 or more may need more characters
    // than the exchange had, and the record keeps only what fits.
    char text[32] {};
    std::snprintf(text, sizeof text, "%s", q->szRcvd + rst);
    const bool cw = q->nModeID == 0;
    // Translates in CW only; cases that call LOG_translateCutNumbers directly do so on their own
    // conditions.
    auto cut = [&](char* t) { if (cw) LOG_translateCutNumbers(t); };
    auto serial = [&](char* t) { LOG_formatSerialText(t, 0); };
    const size_t len = std::strlen(text);
    const std::string prefix = prefixOf(*q);
    const bool home = RULES_findHomeCountry(q);
    const bool countryMult = RULES_isCountryMultiplier(q);
    const bool dx = RULES_isOwnStationDx();
    bool rcvdChanged = true;
    // In locator contests the rest is a plain serial, and cut letters are not translated. REF_DDFM
    // is excepted because it has its own case below.
    if (RULES_isLocatorContest() && form != qxf::exchange::REF_DDFM) {
        serial(text);
    } else {
        switch (form) {
        case qxf::exchange::REF_DDFM:
            if (home) {
                // For other home prefixes letters stay as typed, since cutting would turn an A
                // into a 1.
                if (prefix == "F") cut(text);
                zeroPad(text);
            } else {
                LOG_translateCutNumbers(text);
                serial(text);
            }
            break;
        case qxf::exchange::IARU_HF:
            // These four are texts, not zones: cutting would make "AC" into "1C" and "OV" into
            // "03". Anything longer than two characters is left alone as well.
            if ((len == 1 || len == 2) && std::strcmp(text, "AC") && std::strcmp(text, "BA") &&
                std::strcmp(text, "BH") && std::strcmp(text, "OV")) {
                cut(text);
                zeroPad(text);
            }
            break;
        case qxf::exchange::REF_HF:
        case qxf::exchange::REF_160:
            if (countryMult) {
                if (cw && form == qxf::exchange::REF_HF) cut(text);
                serial(text);
            } else {
                if (prefix == "F") cut(text);
                zeroPad(text);
            }
            break;
        case qxf::exchange::ARRL_DX:
            // Translated but not padded: "1TT" becomes "100".
            if (!dx && cw && countryMult) LOG_translateCutNumbers(text);
            break;
        case qxf::exchange::SWEEPSTAKES: {
            // The number sits in szRcvd2 here, so szRcvd is not rebuilt at the end.
            rcvdChanged = false;
            char second[32] {};
            std::snprintf(second, sizeof second, "%s", q->szRcvd2);
            cut(second);
            serial(second);
            copyInto(q->szRcvd2, sizeof q->szRcvd2, second);
            break;
        }
        case qxf::exchange::COUNTRY_SERIAL:
            if (countryMult) {
                cut(text);
                serial(text);
            }
            break;
        case qxf::exchange::ARI_SEZIONI:
            cut(text);
            LOG_formatSerialText(text, 1);
            break;
        case qxf::exchange::WAG:
        case qxf::exchange::PACC: {
            const char* own = form == qxf::exchange::WAG ? "DL" : "PA";
            // Serials are formatted for stations outside the host country, judged by home country
            // when the own station is DX and by prefix otherwise. The remaining exchanges stay as
            // typed.
            if ((dx && !home) || (!dx && prefix != own)) {
                cut(text);
                serial(text);
            }
            break;
        }
        case qxf::exchange::COUNTRY_ZONE:
            if (countryMult) {
                cut(text);
                zeroPad(text);
            }
            break;
        case qxf::exchange::LZ_DX:
            if (prefix != "LZ") {
                cut(text);
                zeroPad(text);
            }
            break;
        case qxf::exchange::EU_DX:
            if (!home) {
                cut(text);
                zeroPad(text);
            } else if (len == 3 && std::isalpha(uint8_t(text[0])) && std::isalpha(uint8_t(text[1])) && digit(text[2])) {
                // Two letters and one digit get a zero in between, moved from the back: "AB7"
                // becomes "AB07".
                text[4] = '\0';
                text[3] = text[2];
                text[2] = '0';
            }
            break;
        case qxf::exchange::UFT:
            // "NM" is kept, as cutting would make it "9M"; the serial step skips it because it has
            // no digits.
            if (cw && std::strcmp(text, "NM")) LOG_translateCutNumbers(text);
            serial(text);
            break;
        case qxf::exchange::AGCW:
            cut(text);
            serial(text);
            // A second number in the info field gets the same treatment, through a larger buffer
            // because padding can lengthen it.
            if (q->szMiscInfo[0]) {
                char info[32] {};
                std::snprintf(info, sizeof info, "%s", q->szMiscInfo);
                cut(info);
                serial(info);
                copyInto(q->szMiscInfo, sizeof q->szMiscInfo, info);
            }
            break;
        case qxf::exchange::ZONE:
            if (len == 1 || len == 2) {
                cut(text);
                zeroPad(text);
            }
            break;
        case qxf::exchange::SERIAL_UNLESS_HOME:
            if (!home) {
                cut(text);
                serial(text);
            }
            break;
        case qxf::exchange::SERIAL:
            cut(text);
            serial(text);
            break;
        case qxf::exchange::DEFAULT:
            rcvdChanged = false;
            break;
        }
    }
    if (rcvdChanged) {
        // Report and rewritten rest are joined again; copyInto cuts what the field cannot hold.
        std::string whole(q->szRcvd, rst);
        whole += text;
        copyInto(q->szRcvd, sizeof q->szRcvd, whole);
    }
}

void LOG_setStationFlags(int flags)
{
    LogState& log = logState();
    tagQSO_v4* q = LOG_getQso(LOG_getCursorIndex());
    if (!q)
        return;
    q->byStationFlags = uint8_t(flags);
    // On the new-QSO line the flags also become the log's default, which LOG_initQsoRecord copies
    // into later entries. Changing a logged QSO leaves that default alone.
    if (LOG_getCursorIndex() == LOG_getQsoCount()) {
        log.stationFlags = uint8_t(flags);
        int sticky = 0;
        // The sticky option is off unless set; with it on, the choice is also written to the
        // settings.
        QxSettings().GetSettingBool(SECTION_Options, KEY_Options_StationTypeSticky, 0, sticky);
        if (sticky)
            QxSettings().WriteSettingInt(SECTION_Options, KEY_Options_StationType, flags);
    }
}
