/*
 * Fills the exchange fields of a QSO from its callsign and country. LOG_guessExchange chooses a
 * route from the contest's facts: some routes write their fields themselves, the others collect
 * one text in a Guess and pass it to finalWrite. The lookups inside a Guess share one buffer and
 * leave a text already there alone, so the order of calls is the order of preference. The
 * dwGuessed bits hold back the writing of single fields, and the caret is placed together with the
 * text. The Canadian call areas are one of the sources and depend on the current contest
 * themselves.
 */
#include "log/exchange_guess.h"

#include "foundation/fixed_field.h"
#include "station/entry_state.h"
#include "log/entry_fields.h"
#include "log/index/dupe_sheet.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/exchange_db.h"
#include "refdata/fcc_database.h"
#include "refdata/iota_tables.h"
#include "refdata/secondary_country_files.h"
#include "rules/contest_kinds.h"
#include "rules/current_rules.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kBuffer = 32; // 31 characters and the terminating zero

// One guess in progress on the caller's QSO, which it points to but does not own. The source
// methods return true when the search may stop, so a contest can join them with || and the later
// ones are not even called. An empty buffer means nothing was guessed.
struct Guess {
    tagQSO_v4* qso;
    int lookupMode;
    qxf::guess contest; // the contest's guess code
    char buffer[kBuffer] = {};
    // Characters of the guess to the left of the caret in the received field; 0 puts the caret
    // before the guess.
    int caretHint = 0;

    bool found() const { return buffer[0] != '\0'; }
    void set(const char* text)
    {
        TOOLS_copyField(buffer, text);
    }
    const char* call() const { return qso->szLoggedCall; }

    bool home() const { return qso->nEntity != 0 && RULES_findHomeCountry(qso) != nullptr; }
    // Works in mode 0, where the learnt exchange goes ahead of the other sources. In modes 1 and 2
    // it asks nothing and leaves the lookup to database(), which passes the mode on. The text
    // decides here, not the lookup's return value.
    bool learnt()
    {
        if (found() || lookupMode != 0)
            return found();
        DTB_lookup(call(), buffer, 1);
        return found();
    }
    bool database()
    {
        if (found())
            return true;
        const int r = DTB_lookup(call(), buffer, lookupMode);
        // This contest goes by the text, so a lookup without text lets the next source try. For
        // the others a non-zero result ends the chain, even if the buffer is empty.
        if (contest == qxf::guess::ARRL_160)
            return found();
        // Text left by a failed lookup would count as found for the next source in the chain.
        if (!r)
            buffer[0] = '\0';
        return r != 0;
    }
    bool us()
    {
        if (found())
            return true;
        const char* text = FCC_lookup(call());
        if (text && *text)
            set(text);
        return found();
    }
    bool area()
    {
        if (!found())
            set(LOG_getCanadianArea(call()).c_str());
        return found();
    }
    // Zone 0 means the zone is not known and gives no guess. Two digits at least: 5 becomes "05",
    // 14 stays "14".
    bool zone(int value)
    {
        if (!found() && value != 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%02d", value);
            set(text);
        }
        return found();
    }
    std::string prefix() const
    {
        const tagCTY_ENTITY* e = qso->nEntity ? CTY_getEntity(qso->nEntity) : nullptr;
        return e ? std::string(e->szPrefix) : std::string();
    }
    std::string continent() const
    {
        // Decided by prefix before the country's own continent is read.
        if (prefix() == "CE9")
            return "AN";
        const tagCTY_ENTITY* e = qso->nEntity ? CTY_getEntity(qso->nEntity) : nullptr;
        const char* name = e ? CTY_getContinentName(e->nContinent) : nullptr;
        return name ? name : "";
    }
    // The lookup answers in a country record; a temporary one takes it, so only its prefix becomes
    // the guess and the QSO's own country is unchanged.
    bool fromEntity(int (*lookup)(const char*, tagCTY_ENTITY*))
    {
        if (found())
            return true;
        tagCTY_ENTITY e {};
        if (lookup(call(), &e))
            set(e.szPrefix);
        return found();
    }
};

// Bit number is the entry-field type: 3 received, 15 Info, 17 precedence. A set bit keeps the
// guess out of that field.
bool bit(const tagQSO_v4* q, int type) { return (q->dwGuessed >> type) & 1u; }

int earlierQso(const tagQSO_v4* q) { return DUPE_findFirstAnyBandMode(q); }

// Ignores a field type that has no caret slot; the value is limited to what the byte holds.
void setCaret(tagQSO_v4* q, int type, int value)
{
    const int index = LOG_getEntryFieldIndex(type);
    if (index >= 0 && index < QSO_CARET_COUNT)
        q->abyCaret[index] = uint8_t(std::clamp(value, 0, 255));
}

// Writes the buffer even when it is empty, which removes an earlier guess from the field. Target
// type 0 writes nothing.
void finalWrite(Guess& g, int type)
{
    tagQSO_v4* q = g.qso;
    if (type == GUESS_FIELD_RCVD) {
        const size_t length = strnlen(q->szRcvd, sizeof q->szRcvd);
        // The guess goes behind the report: with a default report of 3 characters, "59905" keeps
        // "599". If just "5" is there, p is 1 and the guess follows directly. A complex exchange
        // has no report in front, so the whole field is replaced.
        const size_t p = RULES_hasComplexExchange() ? 0
                                                    : std::min(size_t(MODE_getDefaultRstLength(q->nModeID)), length);
        TOOLS_copyField(q->szRcvd + p, sizeof q->szRcvd - p, g.buffer);
        // A forced guess may replace the text of a field whose bit is set, but its caret stays.
        // With p = 3, a guess of 4 characters and a hint of 4, the caret goes to 7.
        if (!bit(q, GUESS_FIELD_RCVD))
            setCaret(q, GUESS_FIELD_RCVD,
                     RULES_isExchangeRequired() ? int(p) + std::min(g.caretHint, int(std::strlen(g.buffer))) : 1);
    } else if (type == GUESS_FIELD_INFO) {
        TOOLS_copyField(q->szMiscInfo, g.buffer);
        if (!bit(q, GUESS_FIELD_INFO))
            setCaret(q, GUESS_FIELD_INFO, 0);
    }
}

// True when the cursor stands on a logged QSO of the active radio: the fields typed there
// are not cleared.
bool onLoggedQsoOfActiveRadio(const tagQSO_v4* q)
{
    return LOG_getCurrentQsoIndex() != LOG_getQsoCount() && q->byRadio == LOG_getActiveRadio();
}

// Copies from an earlier QSO or clears; no database is asked, so mode 2 (file only) has nothing to
// do here.
void sweepstakes(Guess& g)
{
    tagQSO_v4* q = g.qso;
    if (!g.home() || g.lookupMode == 2)
        return;
    const int e = earlierQso(q);
    if (e >= 0) {
        const tagQSO_v4* prev = LOG_getQso(e);
        // The three fields are taken over together or not at all, so that one QSO does not mix
        // typed and copied parts.
        if (prev && !bit(q, 3) && !bit(q, 15) && !bit(q, 17)) {
            TOOLS_copyField(q->szPrecedence, prev->szPrecedence);
            TOOLS_copyField(q->szMiscInfo, prev->szMiscInfo);
            TOOLS_copyField(q->szRcvd, prev->szRcvd);
        }
        return;
    }
    if (onLoggedQsoOfActiveRadio(q))
        return;
    // Without an earlier QSO there is nothing to offer: what a previous callsign left is removed,
    // except in fields whose bit is set.
    if (!bit(q, 17))
        std::memset(q->szPrecedence, 0, sizeof q->szPrecedence);
    if (!bit(q, 15))
        std::memset(q->szMiscInfo, 0, sizeof q->szMiscInfo);
    if (!bit(q, 3))
        std::memset(q->szRcvd, 0, sizeof q->szRcvd);
}

// Without a country both free fields are cleared; with an earlier QSO its two fields are copied.
// Only a station new to the log reaches the lookup below.
void fieldDay(Guess& g)
{
    tagQSO_v4* q = g.qso;
    if (q->nEntity == 0) {
        if (!bit(q, 15))
            std::memset(q->szMiscInfo, 0, sizeof q->szMiscInfo);
        if (!bit(q, 3))
            std::memset(q->szRcvd, 0, sizeof q->szRcvd);
        return;
    }
    const int e = earlierQso(q);
    if (e >= 0) {
        const tagQSO_v4* prev = LOG_getQso(e);
        if (prev && !bit(q, 3) && !bit(q, 15)) {
            TOOLS_copyField(q->szRcvd, prev->szRcvd);
            TOOLS_copyField(q->szMiscInfo, prev->szMiscInfo);
        }
        return;
    }
    if (g.home())
        g.database();
    else
        g.set("DX");
    // The section goes to Info and the received field is emptied. Both must be free, and an empty
    // guess clears Info as well.
    if (!bit(q, 3) && !bit(q, 15)) {
        std::memset(q->szRcvd, 0, sizeof q->szRcvd);
        TOOLS_copyField(q->szMiscInfo, g.buffer);
    }
}

// Returns true when the final write is to follow.
bool nameAndState(Guess& g)
{
    tagQSO_v4* q = g.qso;
    // The buffer is still empty here, so the final write that follows clears the target field.
    if (q->nEntity == 0)
        return true;
    // Mode 2 asks the file alone, so earlier QSOs are passed over.
    const int e = g.lookupMode != 2 ? earlierQso(q) : -1;
    if (e >= 0) {
        if (bit(q, 3) || bit(q, 15))
            return true;
        if (const tagQSO_v4* prev = LOG_getQso(e)) {
            TOOLS_copyField(q->szMiscInfo, prev->szMiscInfo);
            TOOLS_copyField(q->szRcvd, prev->szRcvd);
        }
        // Both fields are complete; a final write with the empty buffer would erase one of them
        // again.
        return false;
    }
    if (g.lookupMode == 1)
        return true;
    const char* us = FCC_lookup(g.call());
    char value[kBuffer] = {};
    // Here the US database goes before the exchange database. A single space from the latter is an
    // answer without text: it gives an empty guess and the Canadian areas are not asked.
    if (us && *us)
        g.set(us);
    else if (DTB_lookup(g.call(), value, g.lookupMode))
        g.set(std::strcmp(value, " ") == 0 ? "" : value);
    else
        g.area();
    // Removes what belonged to the previous callsign before the final write fills the target. On a
    // logged QSO of the active radio the other field is kept.
    if (!onLoggedQsoOfActiveRadio(q)) {
        if (!bit(q, 3))
            std::memset(q->szRcvd, 0, sizeof q->szRcvd);
        if (!bit(q, 15))
            std::memset(q->szMiscInfo, 0, sizeof q->szMiscInfo);
    }
    return true;
}

// CQ WW RTTY: the state or province goes to Info, the zone to the received text.
void cqwwRtty(Guess& g, int force)
{
    tagQSO_v4* q = g.qso;
    const int rst = MODE_getDefaultRstLength(q->nModeID);
    if (q->nEntity == 0) {
        // Without a country the old zone is cut off behind the report: "59914" becomes "599" with
        // a report length of 3.
        if (!bit(q, 3) && int(strnlen(q->szRcvd, sizeof q->szRcvd)) > rst)
            std::memset(q->szRcvd + rst, 0, sizeof q->szRcvd - size_t(rst));
        finalWrite(g, GUESS_FIELD_INFO);
        return;
    }
    // Countries outside the second map send no state, so just the zone is guessed, into the
    // received text. The same path serves a QSO whose Info bit is set.
    if (!RULES_findSecondMapCountry(q) || bit(q, 15)) {
        if (bit(q, 3) && !force)
            return;
        std::memset(q->szMiscInfo, 0, sizeof q->szMiscInfo);
        // The zone the station sent before is preferred to the zone of its country.
        const int e = earlierQso(q);
        const tagQSO_v4* prev = e >= 0 ? LOG_getQso(e) : nullptr;
        if (prev)
            g.set(LOG_getTextAfterReport(prev).c_str());
        if (!g.found())
            g.zone(q->nCqZone);
        finalWrite(g, GUESS_FIELD_RCVD);
        return;
    }
    // A single space stands for no answer. It has to be emptied here, or us() would see a filled
    // buffer and not look.
    auto blankIsNothing = [&] {
        if (std::strcmp(g.buffer, " ") == 0)
            g.buffer[0] = '\0';
        return g.found();
    };
    bool found = false;
    if (g.lookupMode == 0) {
        DTB_lookup(g.call(), g.buffer, 1);
        found = blankIsNothing();
    }
    // Order for a state: learnt, US database, then the lookup in the caller's mode.
    if (!found)
        found = g.us();
    if (!found) {
        DTB_lookup(g.call(), g.buffer, g.lookupMode);
        found = blankIsNothing();
    }
    if (found) {
        // The zone lookup and Info both get "MD" for "DC", so this comes before the zone is
        // derived.
        if (std::strcmp(g.buffer, "DC") == 0)
            g.set("MD");
        if (!bit(q, 3)) {
            // The zone follows from the state rather than from the country, as one country can
            // span several zones. A result of 0 or less leaves the received text as it is.
            const int zone = FCC_getStateZone(g.buffer, 1);
            if (zone > 0) {
                char text[12]; // room for any int
                std::snprintf(text, sizeof text, "%02d", zone);
                LOG_setTextAfterReport(q, text);
            }
        }
    } else {
        // Without a state the Canadian area is tried for Info, and the zone falls back to that of
        // the country.
        g.area();
        if (!bit(q, 3) && q->nCqZone != 0) {
            char text[12]; // room for any int
            std::snprintf(text, sizeof text, "%02d", q->nCqZone);
            LOG_setTextAfterReport(q, text);
        }
    }
    finalWrite(g, GUESS_FIELD_INFO);
}

// The contests whose whole guess is a chain of sources ending in the final write.
void chain(Guess& g)
{
    // Each branch leaves its result in the buffer. A contest whose code has no branch, or whose
    // conditions fail, leaves it empty, and the final write then clears the target field.
    tagQSO_v4* q = g.qso;
    const qxf::guess id = g.contest;
    const bool country = q->nEntity != 0;
    if (id == qxf::guess::ITU_ZONE) {
        g.learnt() || g.us() || g.database() || g.zone(q->nItuZone);
    } else if (id == qxf::guess::REF) {
        if (g.home() && !g.database()) {
            // A department has to come from the database; for other prefixes than these two the
            // first two characters serve, so "FT5W" gives "FT".
            const std::string p = g.prefix();
            if (p != "F" && p != "TK")
                g.set(p.substr(0, 2).c_str());
        }
    } else if (id == qxf::guess::ARRL_DX || id == qxf::guess::HOME_AREA || id == qxf::guess::CQ160 || id == qxf::guess::LOTW) {
        if (!country)
            return;
        // For ARRL_DX a station that is not DX itself looks up the callsign whatever its country
        // is; the other three contests do so for home countries alone.
        if (g.home() || (id == qxf::guess::ARRL_DX && !RULES_isOwnStationDx())) {
            g.learnt() || g.us() || g.database() || g.area();
        } else if (id == qxf::guess::LOTW) {
            std::string p = g.prefix();
            for (char& c : p)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            g.set(p.c_str());
        } else if (id == qxf::guess::CQ160) {
            g.learnt() || g.database() || g.zone(q->nCqZone);
        }
    } else if (id == qxf::guess::ARRL_160) {
        if (g.home())
            g.database() || g.us() || g.area();
    } else if (id == qxf::guess::CQWW) {
        g.learnt() || g.us() || g.database() || g.zone(q->nCqZone);
    } else if (id == qxf::guess::OBLAST) {
        if (g.home())
            g.database() || g.fromEntity(OBL_lookupCallsign);
    } else if (id == qxf::guess::RDAC) {
        if (g.home() && !g.database()) {
            const size_t n = std::strlen(g.call());
            // After a "/3" or the like the home region no longer follows from the callsign, so the
            // table is not asked. Otherwise the caret goes behind the region found.
            const bool portableDigit = n >= 2 && g.call()[n - 2] == '/' && std::isdigit(static_cast<unsigned char>(g.call()[n - 1]));
            if (!portableDigit && g.fromEntity(OBL_lookupCallsign))
                g.caretHint = int(std::strlen(g.buffer));
        }
    } else if (id == qxf::guess::CIS) {
        if (g.home())
            g.database() || g.fromEntity(CIS_lookupCallsign);
    } else if (id == qxf::guess::LEARNT_DATABASE || id == qxf::guess::IOTA) {
        if (!g.learnt() && !g.database() && id == qxf::guess::IOTA)
            IOTA_guessReference(q, g.buffer, int(kBuffer - 1));
    } else if (id == qxf::guess::LEARNT) {
        g.learnt();
    } else if (id == qxf::guess::HOME_DATABASE) {
        if (g.home())
            g.database();
    } else if (id == qxf::guess::JIDX || id == qxf::guess::CQ_ZONE) {
        // For JIDX with a DX own station the third test ends the chain with an empty buffer, so no
        // zone is guessed.
        g.learnt() || g.us() || g.database() || (id == qxf::guess::JIDX && RULES_isOwnStationDx()) || g.zone(q->nCqZone);
    } else if (id == qxf::guess::KCJ) {
        if (country && !g.database() && RULES_isCountryMultiplier(q))
            g.zone(q->nCqZone);
    } else if (id == qxf::guess::DOK) {
        if (g.prefix() == "DL" && g.database()) {
            // An answer of digits alone is dropped, while "A12" stays. An empty text passes the
            // test too and remains empty.
            const bool digits = std::all_of(g.buffer, g.buffer + std::strlen(g.buffer),
                                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
            if (digits)
                g.buffer[0] = '\0';
        }
    } else if (id == qxf::guess::QP_TX) {
        // A rover's location within the callsign goes first. The learnt exchange is used in mode 0
        // only, and the prefix serves stations whose country counts as a multiplier.
        if (RULES_usesCountyLookup()) {
            char call[32] = {}, location[32] = {};
            if (ROVER_splitCallsign(g.call(), call, location))
                g.set(location);
        }
        if (!g.found()) {
            if (g.lookupMode == 0)
                g.learnt();
            else
                g.buffer[0] = '\0';
        }
        if (!g.found() && RULES_isCountryMultiplier(q))
            g.set(g.prefix().c_str());
    } else if (id == qxf::guess::EU_DX) {
        if (!g.learnt() && !g.us() && !g.database()) {
            if (g.home()) {
                EU_guessRegion(q, g.buffer, int(kBuffer - 1));
                // With at least two characters of region the caret goes behind them; a shorter
                // text keeps it in front.
                if (std::strlen(g.buffer) >= 2)
                    g.caretHint = int(std::strlen(g.buffer));
            } else {
                g.zone(q->nItuZone);
            }
        }
    } else if (id == qxf::guess::CQMM) {
        if (g.home() && !g.database())
            g.set(g.continent().c_str());
    } else if (id == qxf::guess::LZ_DX) {
        if (country && !g.database() && g.prefix() != "LZ" && q->nCqZone != 0)
            g.zone(q->nItuZone);
    } else if (id == qxf::guess::CROATIAN_DX) {
        if (country && !g.database() && g.prefix() != "9A")
            g.zone(q->nItuZone);
    } else if (id == qxf::guess::UFT) {
        if (!g.learnt() && !g.database() && g.call()[0])
            g.set("NM");
    } else if (id == qxf::guess::WAPC) {
        if (g.home() && !g.database()) {
            // These prefixes have a fixed code of their own. Another home prefix that the database
            // does not know gets no guess.
            const std::string p = g.prefix();
            if (p == "BV" || p == "BV9P")
                g.set("TW");
            else if (p == "BS7")
                g.set("HI");
            else if (p == "VR")
                g.set("HK");
            else if (p == "XX9")
                g.set("MO");
        }
    } else if (id == qxf::guess::CONTINENT) {
        if (country && !g.database() && RULES_findSecondMapCountry(q))
            g.set(g.continent().c_str());
    }
}

} // namespace

std::string LOG_getTextAfterReport(const tagQSO_v4* q)
{
    // The report length is limited to the text present, so a field holding just "59" gives an
    // empty text. The bounded length also covers a field filled to its last byte.
    const size_t n = std::min(size_t(MODE_getDefaultRstLength(q->nModeID)), strnlen(q->szRcvd, sizeof q->szRcvd));
    return std::string(q->szRcvd + n, strnlen(q->szRcvd + n, sizeof q->szRcvd - n));
}

void LOG_setTextAfterReport(tagQSO_v4* q, const std::string& text)
{
    // Keeps the report and replaces the rest: "59914" with text "05" becomes "59905". An
    // incomplete report is not filled up; the text is put directly behind it.
    const size_t n = std::min(size_t(MODE_getDefaultRstLength(q->nModeID)), strnlen(q->szRcvd, sizeof q->szRcvd));
    TOOLS_copyField(q->szRcvd + n, sizeof q->szRcvd - n, text.c_str());
}

int LOG_getGuessTargetField(int contestId, int modeCategory)
{
    const tagCONTEST_LOG_FACTS& facts = RULES_getLogFacts(contestId);
    if (facts.entry == qxf::entry::SWEEPSTAKES || facts.entry == qxf::entry::FIELD_DAY)
        return 0;
    // Mode category 3 is RTTY here; INFO_IN_RTTY contests guess into the received field in other
    // modes.
    if (facts.guessInto == qxf::guessInto::INFO || facts.guessInto == qxf::guessInto::INFO_CHECKED_BY_RCVD ||
        (facts.guessInto == qxf::guessInto::INFO_IN_RTTY && modeCategory == 3))
        return GUESS_FIELD_INFO;
    return GUESS_FIELD_RCVD;
}

void LOG_guessExchange(tagQSO_v4* qso, int force, int lookupMode)
{
    if (!qso)
        return;
    const int contest = LOG_getContestId();
    const tagCONTEST_LOG_FACTS& facts = RULES_getLogFacts(contest);
    // Target 0 passes the test below, because those contests check the bits of their fields
    // themselves.
    const int type = LOG_getGuessTargetField(contest, LOG_getModeCategoryId());
    if (!force && type != 0 && bit(qso, type))
        return;
    Guess g {qso, lookupMode, facts.guess};
    // Order matters: contests that write their own fields leave before the common chain, and CQWW
    // in RTTY must be caught before chain(), which would give a zone alone.
    if (facts.entry == qxf::entry::SWEEPSTAKES) {
        sweepstakes(g);
        return;
    }
    if (facts.entry == qxf::entry::FIELD_DAY) {
        fieldDay(g);
        return;
    }
    if (facts.guess == qxf::guess::CQWW && LOG_getModeCategoryId() == 3) {
        cqwwRtty(g, force);
        return;
    }
    if (facts.entry == qxf::entry::NAQP || facts.entry == qxf::entry::SPRINT) {
        if (nameAndState(g))
            finalWrite(g, type);
        return;
    }
    if (facts.guess == qxf::guess::CQIR) {
        if (g.database()) {
            // An earlier number goes to the received field from 1500 up: "1502" is copied, "0012"
            // is not. The copy is cut to 10 characters, and the database text goes to Info
            // regardless.
            const int e = earlierQso(qso);
            const tagQSO_v4* prev = e >= 0 ? LOG_getQso(e) : nullptr;
            if (prev && !bit(qso, 3)) {
                const std::string number = LOG_getTextAfterReport(prev);
                if (std::atoi(number.c_str()) >= 1500)
                    LOG_setTextAfterReport(qso, number.substr(0, 10));
            }
        }
        finalWrite(g, GUESS_FIELD_INFO);
        return;
    }
    chain(g);
    finalWrite(g, type);
}

std::string LOG_getCanadianArea(const char* callsignIn)
{
    // The table's prefixes start with one of these three letters, so other callsigns skip the
    // search.
    if (!callsignIn || (callsignIn[0] != 'C' && callsignIn[0] != 'V' && callsignIn[0] != 'X'))
        return "";
    struct Row {
        std::string prefix, province, section;
    };
    // Built on the first call and constant afterwards, so pointers to its rows stay valid. The
    // digit is the index into the names: VE3 gives "ON", VY2 gives "PE".
    static const std::vector<Row> rows = [] {
        std::vector<Row> out;
        static const char* const provinces[] = {"", "NS", "QC", "ON", "MB", "SK", "AB", "BC", "NT", "NB"};
        // Sections differ from provinces in two cases: Ontario has several, hence the question
        // mark, and the three territories share "TER".
        auto section = [](const std::string& p) {
            return p == "ON" ? std::string("ON?") : (p == "NT" || p == "NU" || p == "YT") ? std::string("TER") : p;
        };
        for (int d = 1; d <= 9; ++d)
            for (const char* pair : {"CF", "CG", "CJ", "CK", "VA", "VB", "VC", "VE", "VG", "VX", "XL", "XM"})
                out.push_back({pair + std::to_string(d), provinces[d], section(provinces[d])});
        static const char* const nf[] = {"", "NF", "LB"};
        for (int d = 1; d <= 2; ++d)
            for (const char* pair : {"CH", "CY", "VD", "VO", "XJ", "XN"})
                out.push_back({pair + std::to_string(d), nf[d], section(nf[d])});
        static const char* const nu[] = {"NU", "YT", "PE"};
        for (int d = 0; d <= 2; ++d)
            for (const char* pair : {"CI", "CZ", "VY", "XK", "XO"})
                out.push_back({pair + std::to_string(d), nu[d], section(nu[d])});
        return out;
    }();
    std::string call = callsignIn;
    char digit = 0;
    // A trailing "/7" is taken off first, so that the searches below see the bare callsign, and is
    // applied to the row at the end.
    if (call.size() >= 2 && call[call.size() - 2] == '/' && std::isdigit(static_cast<unsigned char>(call.back()))) {
        digit = call.back();
        call.resize(call.size() - 2);
    }
    // The end of the callsign goes before its start: "VE3ABC/VE7" is in BC, not in ON.
    const Row* row = nullptr;
    for (const Row& r : rows)
        if (call.size() >= r.prefix.size() && call.compare(call.size() - r.prefix.size(), r.prefix.size(), r.prefix) == 0) {
            row = &r;
            break;
        }
    if (!row)
        for (const Row& r : rows)
            if (call.compare(0, r.prefix.size(), r.prefix) == 0) {
                row = &r;
                break;
            }
    if (!row)
        return "";
    // "VE3ABC/7" found VE3 and moves on to VE7, giving "BC". If the new prefix is not in the
    // table, as with VO9, the first row stays.
    if (digit) {
        std::string other = row->prefix;
        other.back() = digit;
        for (const Row& r : rows)
            if (r.prefix == other) {
                row = &r;
                break;
            }
    }
    // The contests whose exchange guess reads the area give the province or the section.
    const tagCONTEST_LOG_FACTS& facts = RULES_getLogFacts(LOG_getContestId());
    // The answer depends on the contest: ARRL_DX needs it when the own station is DX, CQWW in RTTY
    // alone. For contests not named here a Canadian callsign gives an empty text, which ends no
    // chain.
    switch (facts.guess) {
    case qxf::guess::HOME_AREA:
    case qxf::guess::CQ160:
    case qxf::guess::LOTW: return row->province;
    case qxf::guess::CQWW: return LOG_getModeCategoryId() == 3 ? row->province : "";
    case qxf::guess::ARRL_DX: return RULES_isOwnStationDx() ? row->province : "";
    case qxf::guess::ARRL_160: return row->section;
    default: return facts.entry == qxf::entry::NAQP ? row->province : "";
    }
}

// Stops at the first empty text and returns 0; the list then holds the texts before it, so callers
// have to go by the result.
int LOG_getReceivedExchangeTexts(std::vector<std::string>* texts)
{
    if (texts)
        texts->clear();
    const tagQSO_v4* q = LOG_getKeyboardEntryQso();
    if (LOG_getQsoCount() < 1 || !q)
        return 0;
    const std::vector<unsigned>* fields = RULES_getExchangeFields(q);
    if (!fields)
        return 0;
    for (unsigned offset : *fields) {
        std::string text;
        // The report by itself does not count as an exchange, so it is split off before the test
        // for emptiness.
        if (offset == offsetof(tagQSO_v4, szRcvd) && !RULES_hasComplexExchange()) {
            char report[16] = {}, rest[16] = {};
            TOOLS_splitReport(q->szRcvd, report, rest, q->nModeID);
            text = rest;
        } else if (offset < sizeof(tagQSO_v4)) {
            // Fields are named by their byte offset in the record and read as text, at most up to
            // the record's end. An offset beyond it leaves the text empty and gives 0.
            const char* at = reinterpret_cast<const char*>(q) + offset;
            text.assign(at, strnlen(at, sizeof(tagQSO_v4) - offset));
        }
        if (text.empty())
            return 0;
        if (texts)
            texts->push_back(text);
    }
    return 1;
}
