/*
 * Keeps the spots of each band in lists sorted by rising frequency, with counters per band, and
 * serves the windows and the grab commands from them. A new spot is filled in by BANDMAP_addSpot,
 * classified against log and rules through a trial QSO, placed in its list while the spots it
 * replaces are removed, and only then counted and announced. All of it shares one Store, whose set
 * of live pointers tells whether a spot pointer held elsewhere is still valid. BANDMAP_init has to
 * run before spots are added, because it creates the counters and reads the lifetimes and
 * bandwidths.
 */
#include "cluster/spot_store.h"

#include "cluster/announcements.h"
#include "cluster/my_spotters.h"
#include "cluster/packet_stream.h"
#include "foundation/band_utils.h"
#include "foundation/file_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_text_command_hooks.h"
#include "platform/hook_default.h"
#include "foundation/regexp/reg_exp.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/sun_state.h"
#include "log/exchange_guess.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/index/dupe_sheet.h"
#include "log/index/mode_functions.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "platform/message_box.h"
#include "qtc/qtc_store.h"
#include "radio/radio_manager.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/exchange_db.h"
#include "refdata/iota_tables.h"
#include "refdata/locator.h"
#include "refdata/mult_list.h"
#include "rules/call_area_tracker.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/output_facts.h"
#include "rules/points_tally.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_access.h"
#include "station/entry_state.h"
#include "station/lan_outbox.h"
#include "station/so2r_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <unordered_set>

namespace {

// Without a main window a grabbed spot goes nowhere and a new one is not announced.
constexpr auto kNoGrab = [](uintptr_t, tagBANDMAP_SPOT*) {};
constexpr auto kNoAnnounce = [](const tagBANDMAP_SPOT*) {};
// Without the window's list nothing is chosen among several spots.
constexpr auto kNoChoice = [](const std::vector<tagBANDMAP_SPOT*>&) -> tagBANDMAP_SPOT* { return nullptr; };

constexpr int kModeRows = 9;           // default row, then modes 0 to 7

// The values index both kPatterns and the cache of compiled patterns, so a new entry needs its
// text at the same position in kPatterns.
enum Pattern {
    PAT_LOCATOR_BEFORE_REMARK,
    PAT_SQUARE_BEFORE_REMARK,
    PAT_LOCATOR,
    PAT_SQUARE,
    PAT_LOCATOR_AFTER_WORD,
    PAT_SQUARE_AFTER_WORD,
    PAT_IOTA,
    PAT_RDA,
    PAT_QUALITY,
    PAT_COUNT
};

// The program's own dialect: "\b" is a blank, "\a" a letter, "\d" a digit.
const char* const kPatterns[PAT_COUNT] = {
    "([A-R][A-R]\\d\\d[A-X][A-X]<.*>)[A-R][A-R]\\d\\d[A-X][A-X]",
    "([A-R][A-R]\\d\\d<.*>)[A-R][A-R]\\d\\d",
    "[A-R][A-R]\\d\\d[A-X][A-X]",
    "([A-R][A-R]\\d\\d)([<>/\\-]|\\b|,|$)",
    "(IN |TO |>)[A-R][A-R]\\d\\d[A-X][A-X]",
    "((IN |TO |>)([A-R][A-R]\\d\\d))(\\b|$)",
    "(\\b|,|^)((AF|AS|EU|NA|SA|OC|AN)(\\b|\\-)?\\d\\d?\\d?)(\\b|,|$)",
    "(\\b|,|^)(\\a\\a(\\b|\\-)?\\d\\d)(\\b|,|$)",
    "(CW|RTTY) \\d+ dB \\d+ (WPM|BPS) CQ.*(V|Q|B|\\?)$",
};

// The lists in bands own the spots. The stats pointers are null before BANDMAP_initBands and after
// BANDMAP_deleteAllSpots, and the counting code then does nothing.
struct Store {
    std::array<BandmapList, BAND_COUNT> bands;
    std::array<std::unique_ptr<tagSPOT_BAND_STATS>, BAND_COUNT> stats;
    // Holds the address of every spot in bands. Whatever erases a spot from a list must take it
    // out here too, or BANDMAP_isSpot would vouch for freed memory.
    std::unordered_set<const void*> live;
    int clusterLifetime = 1800; // seconds
    int localLifetime = 1800;
    int dontFill = 0;
    int fieldsClearing = 0;
    int randomize = 0;
    // In Hz. Row 0 is the default and mode m uses row m + 1.
    int bandwidth[kModeRows] = {1000, 400, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    // The own call, cut to 12 characters, with "-#" added; a spotter with this name makes the spot
    // a local one.
    std::string ownCallHash;
    std::string spotPath;
    std::array<std::unique_ptr<CRegExp>, PAT_COUNT> patterns;
    BandmapGrabHandler grab = kNoGrab;
    BandmapSpotChooser chooser = kNoChoice;
    std::map<int, BandmapSpotCollector> collectors;
    std::map<int, BandmapNextSpotWalker> walkers;
    std::function<void(const tagBANDMAP_SPOT*)> announce = kNoAnnounce;
};

Store& S()
{
    static Store store;
    return store;
}

const BandmapList kEmptyList;

// Copies at most room - 1 characters; control bytes become blanks, so that no text from
// the cluster or the LAN can break a line of the spot file.
void copyText(char* out, size_t room, const char* text)
{
    // A null text leaves an empty string. The terminator is written in every case, so room must be
    // at least 1.
    size_t n = 0;
    for (; text && text[n] && n + 1 < room; ++n) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        out[n] = c < 0x20 || c == 0x7F ? ' ' : char(c);
    }
    out[n] = '\0';
}

// Compiles a pattern at its first use and keeps it until BANDMAP_free. The groups of a match are
// read from this shared object, so they must be taken out before the same pattern is matched
// again.
CRegExp* pattern(int index)
{
    Store& s = S();
    if (!s.patterns[size_t(index)])
        s.patterns[size_t(index)] = std::make_unique<CRegExp>(kPatterns[index]);
    return s.patterns[size_t(index)].get();
}

// Mode -1 and modes out of range fall back to row 0, which keeps the index inside the bandwidth
// table.
int modeRow(int mode) { return mode >= 0 && mode < QX_MODE_COUNT ? mode + 1 : 0; }

// Half the bandwidth, converted from Hz to 100 Hz units: 1000 Hz gives 5, that is 500 Hz to either
// side, and 400 Hz gives 2.
int tolerance(int mode) { return S().bandwidth[modeRow(mode)] / 200; }

bool isClusterOrSkimmer(const tagBANDMAP_SPOT* spot) { return spot->nOrigin != SPOT_ORIGIN_LOCAL; }

uintptr_t radioBit(int radio) { return radio == 1 ? GRAB_RADIO2 : GRAB_RADIO1; }

std::string upperComment(const char* comment)
{
    // Only the first 30 characters are searched; a locator or reference further on is not found.
    std::string text(comment, strnlen(comment, 30));
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Removes the text of a group (or of the whole match) of the first match, when any.
void eraseMatch(std::string& text, int index, int group)
{
    CRegExp* re = pattern(index);
    if (!re->Match(text))
        return;
    // A negative start means that the group took no part in the match, so there is nothing to
    // erase.
    const int start = re->GetGroupStart(group);
    if (start >= 0)
        text.erase(size_t(start), re->GetGroup(group).size());
}

// Group 2 of the IOTA or RDA pattern, 1 to maxLength characters, separator removed.
std::string findReference(const char* comment, int index, size_t maxLength)
{
    CRegExp* re = pattern(index);
    const std::string text = upperComment(comment);
    if (!re->Match(text))
        return {};
    std::string ref = re->GetGroup(2);
    // One character more than maxLength is let through, because the separator has not been removed
    // yet.
    if (ref.empty() || ref.size() > maxLength + 1)
        return {};
    // With a separator the third character is not a digit: "EU-005" becomes "EU005", while "EU005"
    // stays as it is.
    if (ref.size() > 2 && !std::isdigit(static_cast<unsigned char>(ref[2])))
        ref.erase(2, 1);
    return ref.size() <= maxLength ? ref : std::string();
}

void sunMinutes(const char* text, int32_t& out)
{
    // "--:--" when the sun does not rise or set there: unknown, like no text.
    int value = 0;
    // "0630" gives ((0 * 10 + 6) * 6 + 3) * 10 + 0 = 390 minutes after midnight.
    if (std::strlen(text) >= 4 && std::isdigit(static_cast<unsigned char>(text[0])) &&
        std::isdigit(static_cast<unsigned char>(text[1])) && std::isdigit(static_cast<unsigned char>(text[2])) &&
        std::isdigit(static_cast<unsigned char>(text[3])))
        value = (((text[0] - '0') * 10 + (text[1] - '0')) * 6 + (text[2] - '0')) * 10 + (text[3] - '0');
    else if (text[0])
        value = -1;
    // Since 0 stands for unknown in the spot, a time of "0000" is stored as minute 1.
    if (value < 0)
        out = 0;
    else
        out = value == 0 ? 1 : value;
}

// Estimates what working all spots of the band would add to the score. With 100 points logged and
// an extra of 2000, m is 20; spots worth 6 points and 2 multipliers then give (2 + 20) * (6 + 100)
// - 2000 = 332.
void updateBandScore(int band)
{
    tagSPOT_BAND_STATS* st = S().stats[size_t(band)].get();
    if (!st)
        return;
    // In these contests nGain is not computed and keeps the value it had.
    if (RULES_isLocatorContest() || RULES_getDxpedition() != RulesDxpedition::None)
        return;
    int64_t p = 0;
    for (int b = 0; b < BAND_COUNT; ++b)
        p += POINTS_getBandTotal(b);
    const int64_t e = POINTS_getExtra();
    // Without any points yet there is nothing to divide by, and the multiplier part starts from 0.
    const int64_t m = p < 1 ? 0 : e / p;
    st->nGain = int32_t((st->nMultTotal + m) * (st->nPoints + p) - e);
}

// Adds a spot to the counters with sign 1 and takes it out with -1. Both calls must see the same
// flags and points, so a counted spot may be reclassified only after the counters were cleared, as
// BANDMAP_reclassifyBand does. With noUpdate the caller has to see to the score itself.
void countSpot(const tagBANDMAP_SPOT* spot, int band, int noUpdate, int sign)
{
    tagSPOT_BAND_STATS* st = S().stats[size_t(band)].get();
    if (!st)
        return;
    st->nSpots += sign;
    st->nNewQso += spot->bNewQso ? sign : 0;
    st->nMult1 += spot->bMult1 ? sign : 0;
    st->nMult2 += spot->bMult2 ? sign : 0;
    st->nMult3 += spot->bMult3 ? sign : 0;
    st->nMultTotal += ((spot->bMult1 ? 1 : 0) + (spot->bMult2 ? 1 : 0) + (spot->bMult3 ? 1 : 0)) * sign;
    st->nPoints += spot->nPoints * sign;
    if (!noUpdate)
        updateBandScore(band);
}

// Takes a spot out of the announcements list and the counters and frees it.
void destroySpot(int band, BandmapList::iterator it, int noUpdate)
{
    // The erase at the end frees the spot, so everything that still reads it comes first. The
    // caller's iterator is no longer usable afterwards.
    tagBANDMAP_SPOT* spot = it->get();
    DXANN_removeSpot(spot);
    countSpot(spot, band, noUpdate, -1);
    S().live.erase(spot);
    S().bands[size_t(band)].erase(it);
}

void readLifetime(unsigned key, int& seconds)
{
    int minutes = 30;
    QxSettings().GetSettingInt(SECTION_Bandmap, key, 30, minutes);
    // Zero or negative minutes become 0 seconds: such spots go at the first ageing that finds the
    // clock past their time.
    seconds = int64_t(minutes) * 60 < 1 ? 0 : minutes * 60;
}

void parseBandwidth(const std::string& text)
{
    Store& s = S();
    const char* p = text.c_str();
    char* end = nullptr;
    // The first number fills the whole table and the following ones replace mode 0, mode 1 and so
    // on. "1000 400" thus means 400 Hz for mode 0 and 1000 Hz for all other rows. A text that does
    // not begin with a number leaves the table unchanged.
    long first = std::strtol(p, &end, 10);
    if (end == p)
        return;
    for (int& b : s.bandwidth)
        b = int(first);
    for (int row = 1; row < kModeRows; ++row) {
        p = end;
        const long value = std::strtol(p, &end, 10);
        if (end == p)
            break;
        s.bandwidth[row] = int(value);
    }
}

int64_t utcNow() { return TOOLS_getUtcTime(); }

// Builds the QSO that working the spot would give, because the rule, dupe and multiplier checks
// take a QSO and not a spot. Clearing it first leaves unknown fields zero or empty. The default
// report goes into szRcvd, and an exchange is expected behind it later.
void fillTrialQso(const tagBANDMAP_SPOT* spot, tagQSO_v4& q, tagCTY_ENTITY& entity, bool& known)
{
    std::memset(&q, 0, sizeof q);
    q.nBandID = spot->nBand;
    q.nModeID = spot->nMode;
    copyText(q.szLoggedCall, 14, spot->szCall);
    copyText(q.szRcvd, sizeof q.szRcvd, MODE_getDefaultRst(spot->nMode, 0));
    if (const tagLOG_HEADER* h = LOG_getHeader())
        copyText(q.szMyGrid, 7, h->szMyGrid);
    copyText(q.szRcvd2, 10, spot->szLocator);
    q.dwFrequency = spot->dwFrequency;
    std::memset(&entity, 0, sizeof entity);
    // When the country is unknown, the position and zone fields stay 0, and the caller uses the
    // flag to skip the sun and bearing work.
    known = CTY_lookupCallsign(spot->szCall, &entity) != 0;
    if (known) {
        q.fLatitude = float(entity.dLatitude);
        q.fLongitude = float(entity.dLongitude);
        q.fTimeOffset = float(entity.dUtcOffset);
        q.nEntity = entity.nEntity;
        q.nCqZone = entity.nCqZone;
        q.nItuZone = entity.nItuZone;
        q.byContinent = uint8_t(entity.nContinent);
    }
}

void classifyLocator(tagBANDMAP_SPOT* spot, tagQSO_v4& q)
{
    if (spot->szLocator[0])
        return;
    char found[32] = {};
    bool fromComment = false;
    // Sources are tried in a fixed order: the database with 1 as last argument, the spot's
    // comment, then the database with 0. The first that yields a locator wins.
    if (!DTB_lookup(spot->szCall, found, 1) || !found[0]) {
        const std::string c = BANDMAP_findLocatorInComment(spot->szComment);
        if (!c.empty()) {
            copyText(found, sizeof found, c.c_str());
            fromComment = true;
        } else if (!DTB_lookup(spot->szCall, found, 0)) {
            found[0] = '\0';
        }
    }
    if (!found[0]) {
        spot->nHeading = spot->nHeading2 = 0;
        return;
    }
    // Cuts the locator to its square: "JO62QM" becomes "JO62".
    if (RULES_usesSquareDistance())
        found[4] = '\0';
    copyText(spot->szLocator, sizeof spot->szLocator, found);
    copyText(q.szRcvd2, 10, spot->szLocator);
    std::string forDistance = spot->szLocator;
    // A bare square from the comment is completed for the distance only: "JO62" is measured as
    // "JO62LL", while the spot goes on showing "JO62".
    if (fromComment && forDistance.size() == 4)
        forDistance += "LL";
    if (fromComment && !(forDistance.size() == 6 && LOCATOR_isValidSubsquare(forDistance.c_str()))) {
        spot->nHeading = spot->nHeading2 = 0;
        spot->szLocator[0] = '\0';
        return;
    }
    // The work is done on a copy, so that the completed locator does not get into q; only distance
    // and azimuth are taken back.
    tagQSO_v4 trial = q;
    std::memset(trial.szRcvd2, 0, sizeof trial.szRcvd2);
    copyText(trial.szRcvd2, 10, forDistance.c_str());
    LOCATOR_updateQsoDistance(&trial);
    q.nDistance = trial.nDistance; // the points of a locator contest are its kilometres
    q.nAzimuth = trial.nAzimuth;
    // On this path nHeading2 holds the distance. For spots whose bearing comes from the country,
    // classify stores the opposite bearing there instead.
    spot->nHeading = trial.nAzimuth;
    spot->nHeading2 = trial.nDistance;
}

void classifyExchange(tagBANDMAP_SPOT* spot, tagQSO_v4& q)
{
    // Stays true until the comment supplies a reference or the contest counts QTCs; otherwise the
    // exchange is guessed from the log.
    bool guess = true;
    const RulesSpotExchange way = RULES_getSpotExchange();
    if (way == RulesSpotExchange::Iota) {
        // The IOTA contest loads no district list: an RDA reference is not looked for.
        std::string iota = BANDMAP_findIotaInComment(spot->szComment);
        if (!iota.empty()) {
            copyText(spot->szCommentExchange, sizeof spot->szCommentExchange, iota.c_str());
            copyText(q.szMiscInfo, sizeof q.szMiscInfo, iota.c_str());
            guess = false;
        }
    } else if (way == RulesSpotExchange::Rda) {
        if (RULES_findHomeCountry(&q)) {
            std::string rda = BANDMAP_findRdaInComment(spot->szComment);
            if (!rda.empty()) {
                copyText(spot->szCommentExchange, sizeof spot->szCommentExchange, rda.c_str());
                const int rst = MODE_getDefaultRstLength(spot->nMode);
                // The district goes directly behind the report, where a received exchange would
                // stand: with "599" it is written from offset 3.
                copyText(q.szRcvd + rst, sizeof q.szRcvd - size_t(rst), rda.c_str());
                guess = false;
            }
        }
    } else if (way == RulesSpotExchange::QtcCount) {
        guess = false;
        if (RULES_canReceiveQtcFrom(spot->szCall) || RULES_canSendQtcTo(spot->szCall)) {
            // The limit is ten per station, so four lines already filled leave 6.
            int count = 10 - QTC_getFilledLineCount(spot->szCall);
            // When the own station is DX and the mode category is not 3, the count is also held to
            // the QTCs that can still be sent to this station.
            if (!(LOG_getModeCategoryId() == 3 || !RULES_isOwnStationDx()))
                count = std::min(count, QTC_countSendableTo(spot->szCall));
            spot->nQtcCount = count;
        }
    }
    if (guess)
        LOG_guessExchange(&q, 1, 0);
    // Skips the report to reach the exchange: "59914" with a report length of 3 yields "14". The
    // actual text length is the upper limit, so a shorter text is not read beyond its end.
    const int rst = std::min<int>(MODE_getDefaultRstLength(spot->nMode), int(strnlen(q.szRcvd, sizeof q.szRcvd)));
    if (q.szRcvd[rst])
        copyText(spot->szExchange, sizeof spot->szExchange, q.szRcvd + rst);
    else if (q.szMiscInfo[0])
        copyText(spot->szExchange, sizeof spot->szExchange, q.szMiscInfo);
}

// A country not yet worked marks a spot only where countries count.
int countryKind(tagQSO_v4& q)
{
    const int isNew = RULES_isCountryMultiplier(&q) ? CTY_fillEntityFields(&q) : 0;
    return RULES_countsCountries() ? isNew : 0;
}

int prefixIfCounted(tagQSO_v4& q) { return RULES_countsForPrefixMultiplier(&q) ? PREFIX_isNewPrefix(&q) : 0; }

// Zones are tested only for a QSO whose home country is found. With secondGuess the exchange is
// guessed once more on q, so q may come back changed.
int zoneKind(tagQSO_v4& q, bool secondGuess)
{
    if (!RULES_findHomeCountry(&q))
        return 0;
    if (secondGuess)
        LOG_guessExchange(&q, 1, 0);
    return ZONE_isNewZone(&q);
}

// Maps the contest's multiplier scheme to the spot's flags. In every scheme with a zone the first
// multiplier is tested before zoneKind, whose guess may alter q. The flags were cleared by
// classify, so a scheme sets just those it uses; bMult3 is used by CountryAndZone alone.
void classifyMultipliers(tagBANDMAP_SPOT* spot, tagQSO_v4& q)
{
    auto set1 = [&](int v) { spot->bMult1 = v ? 1 : 0; };
    switch (RULES_getSpotMultipliers()) {
    case RulesSpotMultipliers::None:
        return;
    case RulesSpotMultipliers::PrefixAndZone:
        set1(PREFIX_isNewPrefix(&q));
        spot->bMult2 = zoneKind(q, true) ? 1 : 0;
        return;
    case RulesSpotMultipliers::CountedPrefixAndZone:
        set1(prefixIfCounted(q));
        spot->bMult2 = zoneKind(q, true) ? 1 : 0;
        return;
    case RulesSpotMultipliers::CountedPrefixWhenDx:
        // A DX station counts prefixes here and the other side counts countries;
        // BANDMAP_getNewMultLabelId makes the same choice for RulesSpotMultLabel::PrefixWhenDx.
        set1(RULES_isOwnStationDx() ? prefixIfCounted(q) : countryKind(q));
        return;
    case RulesSpotMultipliers::CountryAndZoneUnguessed:
        set1(countryKind(q));
        spot->bMult2 = zoneKind(q, false) ? 1 : 0;
        return;
    case RulesSpotMultipliers::MiscInfoAndZone:
        set1(MISCINFO_isNewMultiplier(&q));
        spot->bMult2 = zoneKind(q, true) ? 1 : 0;
        return;
    case RulesSpotMultipliers::CallAreaAndZone:
        set1(RULES_isQsoValid(&q) ? CALLAREA_isNewMultiplier(&q) : 0);
        spot->bMult2 = zoneKind(q, true) ? 1 : 0;
        return;
    case RulesSpotMultipliers::CountryAndCallArea:
        set1(countryKind(q));
        spot->bMult2 = RULES_isCountryMultiplierAlt(&q) && CALLAREA_isNewMultiplier(&q) ? 1 : 0;
        return;
    case RulesSpotMultipliers::CountryAndCountedPrefix:
        set1(countryKind(q));
        spot->bMult2 = prefixIfCounted(q) ? 1 : 0;
        return;
    case RulesSpotMultipliers::CountryAndZone:
        set1(countryKind(q));
        spot->bMult2 = zoneKind(q, true) ? 1 : 0;
        switch (RULES_getSecondMultiplier()) {
        case RulesSecondMultiplier::Headquarters:
            spot->bMult3 = HQMULT_isNewMultiplier(&q) ? 1 : 0;
            break;
        case RulesSecondMultiplier::MiscInfo:
            spot->bMult3 = MISCINFO_isNewMultiplier(&q) ? 1 : 0;
            break;
        case RulesSecondMultiplier::None:
            break;
        }
        return;
    }
}

// Works out everything the log and the rules say about a spot, and can be repeated on the same
// spot. Flags, points, exchange and QTC count are cleared and built anew, while sun times, once
// known, are kept.
void classify(tagBANDMAP_SPOT* spot)
{
    tagQSO_v4 q;
    tagCTY_ENTITY entity;
    bool known = false;
    fillTrialQso(spot, q, entity, known);
    spot->bNewQso = spot->bMult1 = spot->bMult2 = spot->bMult3 = 0;
    spot->nPoints = 0;
    spot->szExchange[0] = spot->szCommentExchange[0] = '\0';
    spot->nQtcCount = 0;
    if (RULES_isQsoValid(&q)) {
        spot->bNewQso = DUPE_isNewQso(&q) ? 1 : 0;
    } else if (std::strcmp(spot->szCall, LOG_getMyCallsign()) == 0) {
        return;
    }
    if (RULES_usesVhfPrefix() || RULES_locatesSpots())
        classifyLocator(spot, q);
    if (q.szRcvd2[0] && RULES_spotMultIsGridSquare())
        spot->bMult1 = GRIDMULT_isNewSquare(&q) ? 1 : 0;
    // BANDMAP_addSpot sets both times to -1 to mark them as not yet computed. They are 0 or more
    // from here on, so this block runs once in a spot's life.
    if (spot->nSunrise < 0 && spot->nSunset < 0) {
        if (known) {
            char text[8];
            // The longitude is negated because the country data and the sun calculation count it
            // with opposite signs.
            sunMinutes(SUN_formatTime(entity.dLatitude, -entity.dLongitude, SUN_SUNRISE, text), spot->nSunrise);
            sunMinutes(SUN_formatTime(entity.dLatitude, -entity.dLongitude, SUN_SUNSET, text), spot->nSunset);
            BANDMAP_updateSpotDaylight(spot);
            if (!RULES_usesVhfPrefix()) {
                int distance = 0, bearing = 0;
                if (LOCATOR_qsoDistanceAndBearing(&entity, &distance, &bearing, &q)) {
                    spot->nHeading = bearing;
                    // The opposite bearing, kept within 0 to 359: 200 becomes 20, and 90 becomes
                    // 270.
                    spot->nHeading2 = bearing >= 180 ? bearing - 180 : bearing + 180;
                } else {
                    spot->nHeading = spot->nHeading2 = 0;
                }
            }
        } else {
            spot->nSunrise = spot->nSunset = 0;
            spot->nHeading = spot->nHeading2 = 0;
        }
    }
    // A locator contest is finished here: the exchange is the locator itself, and neither the
    // guess nor the multiplier schemes below apply.
    if (RULES_isLocatorContest()) {
        copyText(spot->szExchange, sizeof spot->szExchange, spot->szLocator);
        if (spot->bNewQso)
            spot->nPoints = RULES_getQsoPoints(&q);
        return;
    }
    classifyExchange(spot, q);
    if (spot->bNewQso)
        spot->nPoints = RULES_getQsoPoints(&q);
    // classifyMultipliers may overwrite bMult1, so a new grid square found above is remembered and
    // put back if the scheme found nothing.
    const int gridKind = spot->bMult1;
    classifyMultipliers(spot, q);
    if (gridKind && !spot->bMult1)
        spot->bMult1 = gridKind;
}

// Places the new spot; false when it was dropped in favour of a still-needed local spot.
bool insertSpot(std::unique_ptr<tagBANDMAP_SPOT>& owned)
{
    tagBANDMAP_SPOT* spot = owned.get();
    BandmapList& list = S().bands[size_t(spot->nBand)];
    // The new spot's mode sets the tolerance for all comparisons, and the arithmetic is 64-bit so
    // that differences of the unsigned frequencies can be negative.
    const int64_t tol = tolerance(spot->nMode);
    const int64_t f = spot->dwFrequency;
    bool placed = false, drop = false;
    size_t insertAt = list.size();
    // The index advances only when the spot stays; after a removal the next spot has moved into
    // the same position.
    for (size_t i = 0; i < list.size();) {
        tagBANDMAP_SPOT* old = list[i].get();
        const int64_t d = std::llabs(int64_t(old->dwFrequency) - f);
        // A local spot still needed for a QSO is not pushed out by one from the cluster or a
        // skimmer. A new local spot replaces it.
        const bool oldKeeps = old->nOrigin == SPOT_ORIGIN_LOCAL && spot->nOrigin != SPOT_ORIGIN_LOCAL && old->bNewQso;
        // One call has one spot per mode and band: when the station has moved, the old entry goes,
        // however far away it was.
        if (old->nMode == spot->nMode && std::strcmp(old->szCall, spot->szCall) == 0) {
            if (oldKeeps && d <= tol + 1) {
                drop = true;
                break;
            }
            destroySpot(spot->nBand, list.begin() + std::ptrdiff_t(i), 1);
            continue;
        }
        if (!placed && int64_t(old->dwFrequency) >= f - tol) {
            // Anything else within the tolerance gives way, whatever its call or mode: with a
            // tolerance of 5, a new spot at 70250 clears 70245 to 70255.
            if (d <= tol) {
                if (oldKeeps) {
                    drop = true;
                    break;
                }
                destroySpot(spot->nBand, list.begin() + std::ptrdiff_t(i), 1);
                continue;
            }
            // The first spot above the window marks the place, which keeps the list sorted. The
            // loop still runs on to find the same call higher up; removals there lie behind
            // insertAt and do not shift it.
            if (int64_t(old->dwFrequency) > f + tol) {
                insertAt = i;
                placed = true;
            }
        }
        ++i;
    }
    // The caller keeps ownership of a dropped spot and frees it when its pointer goes out of
    // scope.
    if (drop)
        return false;
    if (!placed)
        insertAt = list.size();
    // Moving the owner into the list does not move the spot, so the address entered here and held
    // by the caller remains right.
    S().live.insert(spot);
    list.insert(list.begin() + std::ptrdiff_t(insertAt), std::move(owned));
    return true;
}

void sendBandmapOnLan(uint32_t frequency, uint32_t qsx, const char* call, int mode)
{
    NETWORK_sendBandmap(int(frequency), int(qsx), call, mode);
}

bool shiftDown() { return FRAME_textCommandOp(FRAMEOP_IS_SHIFT_DOWN) != 0; }

tagBANDMAP_SPOT* grabNext(int radio, int includeWorked, bool up)
{
    const auto walker = S().walkers.find(radio);
    tagBANDMAP_SPOT* walked = nullptr;
    // A walker that returns true has settled the matter, even with a null spot. Only when it
    // returns false, or none is installed, is the band searched here.
    if (walker != S().walkers.end() && walker->second(up, includeWorked, walked))
        return walked;
    const uint32_t f = RADIO_getTxFrequency(radio);
    const int band = TOOLS_getBandFromFrequency(f);
    if (band < 0)
        return nullptr;
    tagBANDMAP_SPOT* best = nullptr;
    for (const auto& p : S().bands[size_t(band)]) {
        tagBANDMAP_SPOT* s = p.get();
        if (!includeWorked && !s->bNewQso)
            continue;
        const int64_t d = up ? int64_t(s->dwFrequency) - f : int64_t(f) - s->dwFrequency;
        // A spot exactly on the present frequency is passed over, so repeated calls move on
        // instead of grabbing the same one again.
        if (d <= 0 || d >= 100000000)
            continue;
        // Keeps the spot nearest to the radio in the wanted direction: the lowest above it or the
        // highest below it.
        if (!best || (up ? s->dwFrequency < best->dwFrequency : s->dwFrequency > best->dwFrequency))
            best = s;
    }
    if (!best)
        return nullptr;
    uintptr_t bits = BANDMAP_getGrabFlagsForContest() | radioBit(radio);
    if (S().randomize)
        bits |= GRAB_RANDOMIZE;
    if (isClusterOrSkimmer(best))
        bits |= GRAB_FROM_CLUSTER;
    BANDMAP_sendGrab(bits, best);
    return best;
}

} // namespace

// An empty handler puts the do-nothing default back, so BANDMAP_sendGrab can call the slot without
// testing it.
void BANDMAP_setGrabHandler(BandmapGrabHandler handler) { HOOK_install(S().grab, std::move(handler), kNoGrab); }

void BANDMAP_setNextSpotWalker(int radio, BandmapNextSpotWalker walker)
{
    // An empty walker removes the radio's entry, and grabNext goes back to searching the band
    // itself.
    if (walker)
        S().walkers[radio] = std::move(walker);
    else
        S().walkers.erase(radio);
}

void BANDMAP_setSpotCollector(int windowIndex, BandmapSpotCollector collector)
{
    // An empty collector removes the window's entry; BANDMAP_grabSpotByCall then manages without
    // that window.
    if (collector)
        S().collectors[windowIndex] = std::move(collector);
    else
        S().collectors.erase(windowIndex);
}

void BANDMAP_setSpotChooser(BandmapSpotChooser chooser) { HOOK_install(S().chooser, std::move(chooser), kNoChoice); }

void BANDMAP_setAnnounceHandler(std::function<void(const tagBANDMAP_SPOT*)> handler)
{
    HOOK_install(S().announce, std::move(handler), kNoAnnounce);
}

void BANDMAP_sendGrab(uintptr_t bits, tagBANDMAP_SPOT* spot)
{
    if (spot)
        S().grab(bits, spot);
}

// Life cycle.

void BANDMAP_free()
{
    // Frees spots, counters and compiled patterns; installed handlers and the settings read at
    // start stay in the Store.
    BANDMAP_deleteAllSpots();
    for (auto& p : S().patterns)
        p.reset();
}

void BANDMAP_initBands()
{
    // Starts the counters from zero without touching the spot lists. Called while spots are
    // present, it would make the counters disagree with the lists.
    DXANN_init();
    for (auto& st : S().stats)
        st = std::make_unique<tagSPOT_BAND_STATS>(tagSPOT_BAND_STATS {});
}

void BANDMAP_init(const char* logPath)
{
    Store& s = S();
    BANDMAP_initBands();
    readLifetime(KEY_Bandmap_ClusterSpotLifetime, s.clusterLifetime);
    readLifetime(KEY_Bandmap_LocalSpotsLifetime, s.localLifetime);
    QxSettings().GetSettingBool(SECTION_Bandmap, KEY_Bandmap_DontFillCallsignWhenGrabbingSpot, 0, s.dontFill);
    QxSettings().GetSettingInt(SECTION_Bandmap, KEY_Bandmap_LogFieldsClearing, 0, s.fieldsClearing);
    QxSettings().GetSettingBool(SECTION_Bandmap, KEY_Bandmap_RandomizeFrequency, 0, s.randomize);
    std::string bandwidth;
    QxSettings().GetSettingString(SECTION_Bandmap, KEY_Bandmap_SpotBandwidth, "1000 400", bandwidth);
    parseBandwidth(bandwidth);
    s.ownCallHash = std::string(LOG_getMyCallsign()).substr(0, 12) + "-#";
    s.spotPath = logPath ? logPath : "";
    // Without a log path the spot path stays empty. The new extension is added without a dot, so
    // the truncation has to leave the dot standing.
    if (!s.spotPath.empty()) {
        TOOLS_truncateExtension(s.spotPath);
        s.spotPath += "dxc";
    }
    // Compiles all patterns now, so that the first spot does not have to wait for it.
    for (int i = 0; i < PAT_COUNT; ++i)
        pattern(i);
    BANDMAP_resetSpotFileErrors();
}

void BANDMAP_reload()
{
    // The order matters: deleting also drops the counters, so BANDMAP_initBands must create new
    // ones before spots are loaded, or the loaded spots would not be counted.
    BANDMAP_deleteAllSpots();
    MYSPOTTERS_clear();
    BANDMAP_initBands();
    BANDMAP_loadSpots();
    BANDMAP_notifyWindows();
}

void BANDMAP_deleteAllSpots()
{
    // The announcements were given pointers to these spots, so they are cleared while the spots
    // still exist.
    DXANN_clear();
    Store& s = S();
    for (auto& list : s.bands)
        list.clear();
    s.live.clear();
    for (auto& st : s.stats)
        st.reset();
}

// Adding and removing.

int BANDMAP_isSpotCall(const char* call)
{
    // Looks one character past the limit, which is enough to tell a call that fits from one that
    // is too long. An overlong call is refused, not cut.
    return call && call[0] && strnlen(call, SPOT_CALL_LENGTH + 1) <= SPOT_CALL_LENGTH ? 1 : 0;
}

// Adds one spot. A time of 0 marks a live spot: it is stamped with the clock, saved and announced.
// Any other time is kept and the spot enters silently, as when it is reloaded. The result is 0
// only when frequency, band, mode or call is refused; a spot that yields to a local one still
// returns 1.
int BANDMAP_addSpot(uint32_t frequency, uint32_t qsxFrequency, int mode, const char* call, const char* comment,
                    const char* spotter, const char* timeText, int64_t time)
{
    const int band = TOOLS_getBandFromFrequency(frequency);
    if (band < 0 || !RULES_isContestBand(band) || mode < 0 || mode >= QX_MODE_COUNT || !BANDMAP_isSpotCall(call))
        return 0;
    // A listening frequency on another band is discarded, but the spot itself is kept.
    if (qsxFrequency && TOOLS_getBandFromFrequency(qsxFrequency) != band)
        qsxFrequency = 0;
    Store& s = S();
    auto owned = std::make_unique<tagBANDMAP_SPOT>();
    tagBANDMAP_SPOT* spot = owned.get();
    std::memset(spot, 0, sizeof *spot);
    spot->dwFrequency = frequency;
    spot->dwQsxFrequency = qsxFrequency;
    copyText(spot->szCall, sizeof spot->szCall, call);
    copyText(spot->szComment, sizeof spot->szComment, comment);
    copyText(spot->szSpotter, sizeof spot->szSpotter, spotter);
    if (spot->szComment[0]) {
        CRegExp* re = pattern(PAT_QUALITY);
        if (re->Match(spot->szComment)) {
            const std::string q = re->GetGroup(re->GetGroupCount() - 1);
            static const char kFlags[] = "VQB?";
            // "CW 25 dB 18 WPM CQ V" ends in V and gets rank 1; Q, B and ? get 2, 3 and 4, and 0
            // means no flag. The test for an empty group is needed because strchr would otherwise
            // find the terminator and return rank 5.
            if (const char* at = q.empty() ? nullptr : std::strchr(kFlags, q[0])) {
                spot->cQuality = *at;
                spot->byQualityRank = uint8_t(at - kFlags + 1);
            }
        }
    }
    const std::string spotterText = spot->szSpotter;
    const size_t len = spotterText.size();
    // Sorts the spot by its spotter: the own call, with or without "-#", is local; another "-#"
    // name is a skimmer, unless it is listed among the local ones; the rest is cluster. The origin
    // decides the lifetime and who yields in insertSpot.
    if (spotterText == LOG_getMyCallsign() || spotterText == s.ownCallHash) {
        spot->nOrigin = SPOT_ORIGIN_LOCAL;
    } else if (len >= 2 && spotterText.compare(len - 2, 2, "-#") == 0) {
        const std::string skimmers = PACKET_getLocalSkimmers();
        spot->nOrigin = !skimmers.empty() && skimmers.find(spotterText) != std::string::npos ? SPOT_ORIGIN_LOCAL
                                                                                            : SPOT_ORIGIN_SKIMMER;
    } else {
        spot->nOrigin = SPOT_ORIGIN_CLUSTER;
    }
    copyText(spot->szTime, sizeof spot->szTime, timeText);
    for (char* c = spot->szTime; *c; ++c)
        *c = char(std::tolower(static_cast<unsigned char>(*c)));
    spot->nBand = band;
    spot->nMode = mode;
    // The value -1 asks classify to compute the sun times.
    spot->nSunrise = spot->nSunset = spot->nSunState = -1;
    const bool live = time == 0;
    if (live) {
        spot->lgmtTime = utcNow();
        // Saved before it is placed, so the file also receives a spot that insertSpot then drops.
        BANDMAP_saveSpot(spot);
    } else {
        spot->lgmtTime = time;
    }
    // Somebody else has spotted this station; such reports are also passed to the list of own
    // spotters.
    if (std::strcmp(spot->szCall, LOG_getMyCallsign()) == 0 && std::strcmp(spot->szSpotter, spot->szCall) != 0)
        MYSPOTTERS_onSpot(spot, live ? 1 : 0);
    // The priority is derived from the flags, and countSpot adds up flags and points, so
    // classification has to come before both.
    BANDMAP_classifySpot(spot);
    BANDMAP_updateSpotPriority(spot);
    if (!insertSpot(owned))
        return 1;
    // Reached only by a spot that is in the list; a dropped one is never announced or counted.
    DXANN_addSpot(spot, live ? 0 : 1);
    countSpot(spot, band, 0, 1);
    if (live) {
        s.announce(spot);
        platform::postMessage(platform::WM_APP, QX_WND_RADIO1, 0);
        platform::postMessage(platform::WM_APP, QX_WND_RADIO2, 0);
    }
    return 1;
}

// Puts a QSO on the band map as this station's own spot. With an empty call it does the opposite
// and deletes the spot at that frequency. The frequency comes from the QSO or from the keyboard's
// radio, and broadcast repeats the action on the LAN in both cases.
void BANDMAP_addLocalSpot(const tagQSO_v4* qso, int broadcast, int quiet, int useQsoFrequency, int keepTime)
{
    // The mode indexes the bandwidth table: -1 (the default row) is the deletion's mode.
    if (!qso || qso->nModeID < -1 || qso->nModeID >= QX_MODE_COUNT)
        return;
    uint32_t f = 0, qsx = 0;
    if (useQsoFrequency) {
        f = qso->dwFrequency;
        qsx = qso->dwRxFrequency;
    } else {
        const int radio = LOG_getKeyboardRadio();
        // In split the station is spotted where this radio transmits, with the receive frequency
        // as QSX if that lies on a contest band.
        if (RADIO_isSplit(radio)) {
            f = RADIO_getTxFrequency(radio);
            qsx = RADIO_getRxFrequency(radio);
            const int qsxBand = TOOLS_getBandFromFrequency(qsx);
            if (qsxBand < 0 || !RULES_isContestBand(qsxBand))
                qsx = 0;
        } else {
            f = RADIO_getRxFrequency(radio);
            // With Shift held and SO2R technique 0, the other VFO's frequency is spotted, provided
            // it falls in a known band.
            if (shiftDown() && SO2R_getTechnique() == 0) {
                const int other = RADIO_getVfo(radio) == 0 ? 1 : 0;
                const uint32_t v = RADIO_getVfoFrequency(radio, other);
                if (TOOLS_getBandFromFrequency(v) >= 0)
                    f = v;
            }
        }
    }
    if (!qso->szLoggedCall[0]) {
        BANDMAP_deleteSpotAtFreq(f);
        // An empty call with mode -1 is the form in which a deletion goes out on the LAN.
        if (broadcast)
            sendBandmapOnLan(f, qsx, "", -1);
        return;
    }
    if (qso->nModeID < 0)
        return;
    int64_t time = utcNow();
    // The QSO's own time is used, and a QSO already older than the local lifetime adds nothing,
    // since the next ageing would remove its spot.
    if (keepTime) {
        if (qso->lgmtTime < time - S().localLifetime)
            return;
        time = qso->lgmtTime;
    }
    const time_t t = time_t(time);
    std::tm utc {};
    gmtime_r(&t, &utc);
    char timeText[16];
    std::snprintf(timeText, sizeof timeText, "%02d%02dz", utc.tm_hour, utc.tm_min);
    // A nonzero time tells BANDMAP_addSpot not to save or announce; only a spot that is neither
    // quiet nor keeps its time is passed 0 and treated as live.
    BANDMAP_addSpot(f, qsx, qso->nModeID, qso->szLoggedCall, "", LOG_getMyCallsign(), timeText,
                    quiet || keepTime ? time : 0);
    if (broadcast)
        sendBandmapOnLan(f, qsx, qso->szLoggedCall, qso->nModeID);
}

void BANDMAP_deleteSpot(tagBANDMAP_SPOT* spot, int noConfirmation)
{
    if (!BANDMAP_isSpot(spot))
        return;
    if (!noConfirmation) {
        char text[160];
        std::snprintf(text, sizeof text,
                      APP_string(58118, "Do you really want to delete the spot %s?").c_str(), spot->szCall);
        const int answer = platform::messageBox(text, APP_string(58121, "Spot deletion"),
                                                platform::MB_OKCANCEL | platform::MB_ICONWARNING);
        // Messages may be handled while the question is open, so the spot can be gone by the time
        // it is answered; the pointer is checked again before use.
        if (answer != platform::IDOK || !BANDMAP_isSpot(spot))
            return;
    }
    // An empty call and mode -1 make BANDMAP_addLocalSpot delete at this frequency and send the
    // deletion to the other stations as well.
    tagQSO_v4 q {};
    q.dwFrequency = spot->dwFrequency;
    q.nModeID = -1;
    BANDMAP_addLocalSpot(&q, 1, 0, 1, 0);
    BANDMAP_notifyWindows();
}

void BANDMAP_deleteSpotAtFreq(uint32_t frequency)
{
    const int band = TOOLS_getBandFromFrequency(frequency);
    if (band < 0)
        return;
    BandmapList& list = S().bands[size_t(band)];
    // The frequency must match exactly, with no tolerance, and one spot at most is removed. The
    // loop has to end there, because the erase invalidates the iterator.
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->dwFrequency == frequency) {
            destroySpot(band, it, 0);
            break;
        }
    BANDMAP_notifyWindows();
}

void BANDMAP_editSpot(tagBANDMAP_SPOT* spot)
{
    if (!BANDMAP_isSpot(spot))
        return;
    std::string call = spot->szCall;
    if (!FRAME_askString(APP_string(58119, "Spot modification"), APP_string(58120, "New callsign for this spot:"),
                         call, true))
        return;
    // The spot may have aged out or been replaced while the dialog was open.
    if (!BANDMAP_isSpot(spot))
        return;
    // Clearing the call is taken as a wish to delete, which still asks for confirmation.
    if (call.empty()) {
        BANDMAP_deleteSpot(spot, 0);
        return;
    }
    // BANDMAP_addSpot frees the edited spot when the new one takes its place, so its fields are
    // passed from a copy. The own call as spotter turns the result into a local spot.
    const tagBANDMAP_SPOT old = *spot;
    BANDMAP_addSpot(old.dwFrequency, old.dwQsxFrequency, old.nMode, call.c_str(), old.szComment, LOG_getMyCallsign(),
                    old.szTime, 0);
    sendBandmapOnLan(old.dwFrequency, old.dwQsxFrequency, call.c_str(), old.nMode);
    BANDMAP_notifyWindows();
}

void BANDMAP_ageSpots()
{
    Store& s = S();
    const int64_t now = utcNow();
    bool removed = false;
    for (int band = 0; band < BAND_COUNT; ++band) {
        BandmapList& list = s.bands[size_t(band)];
        bool lost = false;
        for (auto it = list.begin(); it != list.end();) {
            tagBANDMAP_SPOT* spot = it->get();
            const int lifetime = spot->nOrigin == SPOT_ORIGIN_LOCAL ? s.localLifetime : s.clusterLifetime;
            // With a lifetime of 1800 seconds, a spot from time 1000 stays through 2800 and goes
            // at 2801.
            if (spot->lgmtTime + lifetime < now) {
                // The position is kept as a number, because the erase invalidates the iterator.
                // The score is left out here and computed once per band below.
                const auto at = it - list.begin();
                destroySpot(band, it, 1);
                it = list.begin() + at;
                lost = true;
            } else {
                BANDMAP_updateSpotDaylight(spot);
                ++it;
            }
        }
        if (lost) {
            updateBandScore(band);
            removed = true;
        }
    }
    if (removed)
        BANDMAP_notifyWindows();
}

// Judges all spots of a band afresh, for example after the log has changed. The counters are
// emptied first and each spot is counted again with its new flags; subtracting the old ones
// afterwards would no longer be possible. The first argument is ignored.
void BANDMAP_reclassifyBand(int, int band)
{
    if (band < 0 || band >= BAND_COUNT)
        return;
    Store& s = S();
    tagSPOT_BAND_STATS* st = s.stats[size_t(band)].get();
    if (st)
        *st = tagSPOT_BAND_STATS {};
    for (const auto& p : s.bands[size_t(band)]) {
        BANDMAP_classifySpot(p.get());
        BANDMAP_updateSpotPriority(p.get());
        // The score is skipped for the single spots and computed once after the loop.
        countSpot(p.get(), band, 1, 1);
    }
    updateBandScore(band);
    BANDMAP_notifyWindows();
}

void BANDMAP_classifySpot(tagBANDMAP_SPOT* spot)
{
    if (spot)
        classify(spot);
}

void BANDMAP_updateSpotPriority(tagBANDMAP_SPOT* spot)
{
    // The weights rank the kinds: a second multiplier alone (20) beats a new QSO with first and
    // third multiplier (1 + 5 + 10 = 16). A new QSO with first and second multiplier gets 26.
    spot->nPriority = (spot->bNewQso ? 1 : 0) + 5 * (spot->bMult1 ? 1 : 0) + 20 * (spot->bMult2 ? 1 : 0) +
                      10 * (spot->bMult3 ? 1 : 0);
}

void BANDMAP_updateSpotDaylight(tagBANDMAP_SPOT* spot)
{
    // With the VHF display the sun state is left as it is, -1 for a new spot.
    if (!RULES_isVhfDisplay())
        spot->nSunState = SUN_getState(spot->nSunrise, spot->nSunset);
}

// Queries.

const BandmapList& BANDMAP_getBandList(int band)
{
    return band >= 0 && band < BAND_COUNT ? S().bands[size_t(band)] : kEmptyList;
}

const tagSPOT_BAND_STATS* BANDMAP_getBandStats(int band)
{
    return band >= 0 && band < BAND_COUNT ? S().stats[size_t(band)].get() : nullptr;
}

// Compares the address without following it, so it may be asked about a pointer whose spot has
// been freed.
int BANDMAP_isSpot(const void* pointer) { return pointer && S().live.count(pointer) ? 1 : 0; }

int BANDMAP_getSpotBandwidth(int mode) { return S().bandwidth[modeRow(mode)]; }

void BANDMAP_setSpotBandwidth(int mode, int hz)
{
    // Mode -1 sets every row and not just the default; other modes out of range are ignored. The
    // change lives in memory until BANDMAP_saveSpotBandwidth, and spots already listed are not
    // rearranged.
    if (mode == -1) {
        for (int& b : S().bandwidth)
            b = hz;
    } else if (mode >= 0 && mode < QX_MODE_COUNT) {
        S().bandwidth[mode + 1] = hz;
    }
}

void BANDMAP_saveSpotBandwidth()
{
    std::string text;
    char part[16];
    // Writes the default row first and then the modes, the order in which parseBandwidth reads
    // them back.
    for (int b : S().bandwidth) {
        std::snprintf(part, sizeof part, "%d ", b);
        text += part;
    }
    QxSettings().WriteSettingString(SECTION_Bandmap, KEY_Bandmap_SpotBandwidth, text.c_str());
}

int BANDMAP_getClusterSpotLifetime() { return S().clusterLifetime / 60; }
int BANDMAP_getLocalSpotsLifetime() { return S().localLifetime / 60; }

void BANDMAP_setClusterSpotLifetime(int minutes)
{
    // Negative minutes count as 0 in memory, while the setting stores the number as given;
    // readLifetime limits it again at the next start.
    S().clusterLifetime = std::max(0, minutes) * 60;
    QxSettings().WriteSettingInt(SECTION_Bandmap, KEY_Bandmap_ClusterSpotLifetime, minutes);
}

void BANDMAP_setLocalSpotsLifetime(int minutes)
{
    S().localLifetime = std::max(0, minutes) * 60;
    QxSettings().WriteSettingInt(SECTION_Bandmap, KEY_Bandmap_LocalSpotsLifetime, minutes);
}

int BANDMAP_getDontFillCallsign() { return S().dontFill; }
void BANDMAP_setDontFillCallsign(int flag)
{
    S().dontFill = flag ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_Bandmap, KEY_Bandmap_DontFillCallsignWhenGrabbingSpot, S().dontFill);
}

// SPOTCMD_clearEntryAfterSpot acts on this: 0 clears the entry after a spot, 2 only when it is a
// dupe, and other values leave it alone.
int BANDMAP_getLogFieldsClearing() { return S().fieldsClearing; }
void BANDMAP_setLogFieldsClearing(int value)
{
    S().fieldsClearing = value;
    QxSettings().WriteSettingInt(SECTION_Bandmap, KEY_Bandmap_LogFieldsClearing, value);
}

int BANDMAP_getRandomizeFrequency() { return S().randomize; }
void BANDMAP_setRandomizeFrequency(int flag)
{
    S().randomize = flag ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_Bandmap, KEY_Bandmap_RandomizeFrequency, S().randomize);
}

int BANDMAP_getNewQsoLabelId() { return 58006; }
int BANDMAP_getNewHqLabelId() { return 57769; }

int BANDMAP_getSecondMultLabelId()
{
    // A counted prefix as the second multiplier is named so whatever the rule set's text.
    constexpr int kNewPrefix = 57742;
    return RULES_getSpotMultipliers() == RulesSpotMultipliers::CountryAndCountedPrefix ? kNewPrefix
                                                                                        : RULES_getNewMultiplierTextId();
}

int BANDMAP_getNewMultLabelId()
{
    constexpr int kNewGrid = 57617, kNewCountry = 57652, kNewMult = 58524, kNewIota = 57913, kNewPrefix = 57742;
    // Tested first because classify sets bMult1 for a new square under the same condition. A
    // result of 0 means that the contest has no name for its first multiplier.
    if (RULES_spotMultIsGridSquare())
        return kNewGrid;
    // A contest that counts no countries names none, whatever its spots are classified by.
    const int country = RULES_countsCountries() ? kNewCountry : 0;
    switch (RULES_getSpotMultLabel()) {
    case RulesSpotMultLabel::CountryOrMultiplier:
        return RULES_isOwnStationDx() ? country : kNewMult;
    case RulesSpotMultLabel::Iota:
        return kNewIota;
    case RulesSpotMultLabel::None:
        return 0;
    case RulesSpotMultLabel::Prefix:
        return kNewPrefix;
    case RulesSpotMultLabel::PrefixWhenDx:
        return RULES_isOwnStationDx() ? kNewPrefix : country;
    case RulesSpotMultLabel::Country:
        break;
    }
    return country;
}

uintptr_t BANDMAP_getGrabFlagsForContest()
{
    switch (RULES_getSpotExchange()) {
    case RulesSpotExchange::Rda:
        return GRAB_CONTEST_RDA;
    case RulesSpotExchange::Iota:
        return GRAB_CONTEST_IOTA;
    case RulesSpotExchange::Guessed:
    case RulesSpotExchange::QtcCount:
        break;
    }
    return 0;
}

void BANDMAP_notifyWindows()
{
    // The messages are posted, not sent, so the windows redraw after the caller has finished
    // changing the lists.
    platform::postMessage(platform::WM_APP, QX_WND_RADIO1, 0);
    platform::postMessage(platform::WM_APP, QX_WND_RADIO2, 0);
    platform::postMessage(platform::WM_APP, QX_WND_DXCLUSTERANN, 0);
    platform::postMessage(platform::WM_APP, QX_WND_GRIDSQUAREMAP, 0);
}

// Grabs.

tagBANDMAP_SPOT* BANDMAP_grabSpotAtRadio(int radio)
{
    uint32_t f = RADIO_getTxFrequency(radio);
    const int band = TOOLS_getBandFromFrequency(f);
    if (band < 0)
        return nullptr;
    for (const auto& p : S().bands[size_t(band)]) {
        tagBANDMAP_SPOT* s = p.get();
        // Each spot is measured with the tolerance of its own mode. The first match in frequency
        // order is taken, which need not be the nearest, and GRAB_RANDOMIZE is not set here,
        // unlike in the other grabs.
        const int64_t tol = tolerance(s->nMode);
        if (int64_t(s->dwFrequency) - tol > int64_t(f))
            break;
        if (std::llabs(int64_t(s->dwFrequency) - int64_t(f)) <= tol) {
            uintptr_t bits = BANDMAP_getGrabFlagsForContest() | GRAB_AT_RADIO | radioBit(radio);
            if (isClusterOrSkimmer(s))
                bits |= GRAB_FROM_CLUSTER;
            BANDMAP_sendGrab(bits, s);
            return s;
        }
    }
    return nullptr;
}

tagBANDMAP_SPOT* BANDMAP_grabNextSpotUp(int radio, int includeWorked) { return grabNext(radio, includeWorked, true); }

tagBANDMAP_SPOT* BANDMAP_grabNextSpotDown(int radio, int includeWorked)
{
    return grabNext(radio, includeWorked, false);
}

int BANDMAP_grabSpotByCall(int radio, const char* partialCall)
{
    if (!partialCall || !partialCall[0])
        return 0;
    Store& s = S();
    std::vector<tagBANDMAP_SPOT*> found;
    const int bandMap = radio == 1 ? QX_WND_RADIO2 : QX_WND_RADIO1;
    const auto own = s.collectors.find(bandMap);
    // The window's collector knows which spots it shows.
    if (own != s.collectors.end())
        own->second(partialCall, found);
    else // no band-map window: the radio's whole band stands for what it would show
        BANDMAP_collectSpotsMatching(radio, 0, 0, partialCall, found);
    const auto ann = s.collectors.find(QX_WND_DXCLUSTERANN);
    if (ann != s.collectors.end())
        ann->second(partialCall, found);
    std::vector<tagBANDMAP_SPOT*> unique;
    // The band map and the announcements can both offer the same spot; without this a single spot
    // would bring up the choice. The order of arrival is kept.
    for (tagBANDMAP_SPOT* spot : found)
        if (std::find(unique.begin(), unique.end(), spot) == unique.end())
            unique.push_back(spot);
    if (unique.empty())
        return 0;
    tagBANDMAP_SPOT* chosen = unique.front();
    if (unique.size() > 1)
        chosen = s.chooser(unique);
    // The chooser returns null when nothing was picked, and a spot may disappear while the user is
    // choosing.
    if (!chosen || !BANDMAP_isSpot(chosen))
        return 0;
    uintptr_t bits = BANDMAP_getGrabFlagsForContest() | radioBit(radio);
    if (s.randomize)
        bits |= GRAB_RANDOMIZE;
    if (isClusterOrSkimmer(chosen))
        bits |= GRAB_FROM_CLUSTER;
    if (shiftDown() && SO2R_getTechnique() == 0)
        bits |= GRAB_SUB_VFO;
    BANDMAP_sendGrab(bits, chosen);
    return 1;
}

void BANDMAP_collectSpotsMatching(int radio, uint32_t low, uint32_t high, const char* text,
                                  std::vector<tagBANDMAP_SPOT*>& list)
{
    // The radio's transmit frequency names the band; the limits low and high are consulted only
    // when it lies outside every band.
    int band = TOOLS_getBandFromFrequency(RADIO_getTxFrequency(radio));
    if (band < 0)
        band = TOOLS_getBandFromFrequency(low);
    if (band < 0)
        band = TOOLS_getBandFromFrequency(high);
    if (band < 0 || !RULES_isContestBand(band))
        return;
    for (const auto& p : S().bands[size_t(band)]) {
        tagBANDMAP_SPOT* s = p.get();
        if (s->dwFrequency < low)
            continue;
        // A high of 0 means no upper limit. The list is sorted, so the first spot above the limit
        // ends the search.
        if (high && s->dwFrequency > high)
            break;
        // Only spots still needed for a QSO are offered. A null or empty text matches every call.
        if (s->bNewQso && std::strstr(s->szCall, text ? text : ""))
            list.push_back(s);
    }
}

// Comment searches.

std::string BANDMAP_findLocatorInComment(const char* comment)
{
    std::string text = upperComment(comment ? comment : "");
    // Removes locators that belong to the other end of the path before searching.
    // "JO62QM<ES>JN58TD" loses its first part and gives JN58TD; "JN58TD TO JO62QM" loses the
    // locator after the word and gives JN58TD too. Six characters are preferred to four.
    eraseMatch(text, PAT_LOCATOR_BEFORE_REMARK, 1);
    eraseMatch(text, PAT_SQUARE_BEFORE_REMARK, 1);
    eraseMatch(text, PAT_LOCATOR_AFTER_WORD, 0);
    eraseMatch(text, PAT_SQUARE_AFTER_WORD, 1);
    CRegExp* six = pattern(PAT_LOCATOR);
    if (six->Match(text))
        return six->GetGroup(0);
    CRegExp* four = pattern(PAT_SQUARE);
    // Group 1 is the square alone, without the blank, comma or sign that must follow it.
    if (four->Match(text))
        return four->GetGroup(1);
    return {};
}

std::string BANDMAP_findIotaInComment(const char* comment)
{
    std::string ref = findReference(comment ? comment : "", PAT_IOTA, 6);
    if (ref.empty())
        return {};
    // The reference is normalized in place, so it is copied to a buffer with room beyond its six
    // characters. It has to pass both the syntax test and the list of known references, otherwise
    // the result is empty.
    char buffer[16] = {};
    std::strncpy(buffer, ref.c_str(), sizeof buffer - 1);
    IOTA_normalizeReference(buffer);
    return IOTA_isValidSyntax(buffer) && IOTA_isValidReference(buffer) ? std::string(buffer) : std::string();
}

std::string BANDMAP_findRdaInComment(const char* comment)
{
    std::string ref = findReference(comment ? comment : "", PAT_RDA, 5);
    if (ref.empty())
        return {};
    // Same path as for IOTA, with at most five characters and the district tables.
    char buffer[16] = {};
    std::strncpy(buffer, ref.c_str(), sizeof buffer - 1);
    RDA_normalizeReference(buffer);
    return RDA_isValidSyntax(buffer) && RDA_isValidReference(buffer) ? std::string(buffer) : std::string();
}

const std::string& BANDMAP_getSpotPath() { return S().spotPath; }

int BANDMAP_getLifetimeOf(const char* call, const char* spotter)
{
    Store& s = S();
    // The own call as the spotted station is tested first, so reports about this station use the
    // own spotters' lifetime whoever sent them. The result is in seconds, and neither argument may
    // be null.
    if (std::strcmp(call, LOG_getMyCallsign()) == 0)
        return MYSPOTTERS_getLifetime();
    const std::string who = spotter;
    if (who == LOG_getMyCallsign())
        return s.localLifetime;
    if (who.size() > 2 && who.compare(who.size() - 2, 2, "-#") == 0) {
        const std::string skimmers = PACKET_getLocalSkimmers();
        if (!skimmers.empty() && skimmers.find(who) != std::string::npos)
            return s.localLifetime;
    }
    return s.clusterLifetime;
}
