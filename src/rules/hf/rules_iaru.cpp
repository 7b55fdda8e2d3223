/*
 * Scores two contests that exchange ITU zones or words. SetupOwnStation stores the own zone, and
 * GetQsoPoints compares it with the received exchange through zonePoints, each contest passing its
 * own three values. Zones and word multipliers have separate columns; ValueOf takes the word count
 * from the HQ counter and leaves the other columns to the base. ScoreOf multiplies the sum of both
 * by the points. SetupOwnStation must run before QSOs are scored, and again when the sent exchange
 * changes.
 */
#include "rules/hf/rules_iaru.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"

#include "foundation/text_utils.h"
#include "log/file/log_accessors.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/rules_access.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

const std::string kEveryone = "*";

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Gives an empty text without a header, so callers can read the first character without a null
// test.
const char* sentExchange(const tagLOG_HEADER* h) { return h ? h->szSentExchange : ""; }

// The own zone: the number the station sends, or its country's ITU zone when it sends a
// word (an HQ or team station).
int ownZone(const tagLOG_HEADER* h, const tagCTY_ENTITY& own)
{
    const char* sent = sentExchange(h);
    // A sent "28" gives 28; a sent word, or nothing at all, falls back to the country's zone.
    return isDigit(sent[0]) ? std::atoi(sent) : own.nItuZone;
}

// Points by the received exchange: a word 1, the own zone `same`, another zone `near` on
// the own continent and `far` elsewhere.
int zonePoints(const tagQSO_v4* qso, const tagCTY_ENTITY& e, const tagCTY_ENTITY& own, int ownItuZone, int same,
               int near, int far)
{
    char exchange[16];
    CRulesHfSummary::ReceivedExchangeOf(qso, exchange);
    // An empty exchange also lands here and gives 1 point.
    if (!isDigit(exchange[0]))
        return 1;
    // Compared as numbers, so "08" and "8" are the same zone. This comes before the continent
    // test, so the own zone gives the `same` points even on another continent.
    if (std::atoi(exchange) == ownItuZone)
        return same;
    return e.nContinent == own.nContinent ? near : far;
}

} // namespace

CRulesIaruHf::CRulesIaruHf()
{
    SetBandSet(0);
    LoadExchangeTableA(kHfItuZoneTable);
    bWaeCountries = 1;
    nZoneWndTitleId = 57767;
    nMultTitleId[1] = 57973;
    nNewMultTextId = 57770;
    nZoneKind = 2;
    nCountryWndTitleId = 57772;
    strExchangeDbName = "ITU";
    strContestFileId = "IARU_HF";
    dwCategoryOptions = 1;
    nSpotInfoWidth = 6;
    // The 600 seconds are set for multi-single entries, together with the per-mode switch.
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE) {
        nQsyRuleSeconds = 600;
        bQsyRulePerMode = 1;
    }
    dwMultKinds = RULES_MULT_KIND_ZONES | RULES_MULT_KIND_HQ_STATIONS;
    nCabrilloVersion = 3;
    m_mixedAverage = HeaderModeCategory() == QX_MODECATEGORY_MIXED ? 1 : 0;
    if (m_mixedAverage)
        SetColumns({BAND, CW, SSB, ITU, HQ, POINTS, AVG});
    else
        SetColumns({BAND, QSO, DUP, ITU, HQ, POINTS, AVG});
    // Maps areas with prefixes of their own to a parent country, so that a word sent from either
    // gets the same suffix in IsValidExchangeWord.
    for (const char* p : {"EA6", "EA8", "EA9"})
        mapHqParentPrefixes[p] = "EA";
    for (const char* p : {"FG", "FH", "FJ", "FK", "FK/c", "FM", "FO", "FO/a", "FO/c", "FO/m", "FP", "FR", "FS",
                          "FT/g", "FT/j", "FT/t", "FT/w", "FT/x", "FT/z", "FW", "FY", "TK"})
        mapHqParentPrefixes[p] = "F";
    for (const char* p : {"IT9", "IG9", "IS"})
        mapHqParentPrefixes[p] = "I";
    for (const char* p : {"KG4", "KH0", "KH1", "KH2", "KH3", "KH4", "KH5", "KH6", "KH7K", "KH8", "KH8/s", "KH9",
                          "KL", "KP1", "KP2", "KP4", "KP5"})
        mapHqParentPrefixes[p] = "K";
    mapHqParentPrefixes["OH0"] = "OH";
    mapHqParentPrefixes["TA1"] = "TA";
    mapHqParentPrefixes["UA9"] = "UA";
    LCR_buildIaruHfTemplate();
}

// Checks the word and also rewrites it, adding the country so that equal words from different
// countries stay apart. The word's buffer must have room for ten more characters and the closing
// zero.
int CRulesIaruHf::IsValidExchangeWord(char* word, const tagQSO_v4* qso)
{
    if (!word || std::strlen(word) < 2)
        return 0;
    // These four pass unchanged, without a country suffix. They must be tested before the digit
    // check, which would refuse R1 to R3.
    for (const char* fixed : {"AC", "R1", "R2", "R3"})
        if (std::strcmp(word, fixed) == 0)
            return 1;
    for (const char* p = word; *p; ++p)
        if (isDigit(*p))
            return 0;
    tagCTY_ENTITY resolved {};
    const tagCTY_ENTITY* e = EntityOf(qso);
    // When the QSO has no entity yet, its call is looked up into the local entity, which has to
    // live until the prefix is copied below.
    if (!e && qso && CTY_lookupCallsign(qso->szLoggedCall, &resolved))
        e = &resolved;
    // Without a country the word is still valid and stays as it is.
    if (!e)
        return 1;
    // A word "ABCD" becomes "ABCD_K" for KH6 as well as for K, and "ABCD_DL" for DL, which has no
    // entry in the map.
    auto parent = mapHqParentPrefixes.find(e->szPrefix);
    const std::string country = parent != mapHqParentPrefixes.end() ? parent->second : std::string(e->szPrefix);
    std::strcat(word, "_");
    std::strncat(word, country.c_str(), 9);
    return 1;
}

void CRulesIaruHf::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    // Kept in a field so that scoring does not read the header for every QSO. It needs ownStation,
    // whose zone is the fallback.
    nOwnItuZone = ownZone(pHeader, ownStation);
}

int CRulesIaruHf::IsCountryMultiplier(const tagQSO_v4*) { return 0; }
int CRulesIaruHf::CountryIsMultiplier(const tagCTY_ENTITY*) { return 0; }
CRules::Found CRulesIaruHf::FindHomeCountry(const tagQSO_v4*) { return &kEveryone; }

int CRulesIaruHf::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // 1 point for the own zone, 3 for another zone on the own continent, 5 on another; a word
    // gives 1.
    return zonePoints(qso, *e, ownStation, nOwnItuZone, 1, 3, 5);
}

const std::vector<unsigned>* CRulesIaruHf::GetExchangeFields(const tagQSO_v4* qso)
{
    return ReceivedExchangeField(qso, true);
}

int CRulesIaruHf::CheckExchangeValue(const tagQSO_v4*, const char* text, void*)
{
    const size_t n = text ? std::strlen(text) : 0;
    // Zones need two characters, so "8" is refused and "08" accepted.
    if (n < 2)
        return 0;
    if (TOOLS_isNumber(text, 0)) {
        const int zone = std::atoi(text);
        // "90" passes and "91" does not, matching the end of the zone table.
        return zone >= 1 && zone <= 90 ? 1 : 0;
    }
    if (!isUpper(text[0]))
        return 0;
    // Two leading capitals mean a word, and the rest must be capitals too: "ABCD" passes, "AB1"
    // does not.
    if (isUpper(text[1])) {
        for (size_t i = 2; i < n; ++i)
            if (!isUpper(text[i]))
                return 0;
        return 1;
    }
    // What remains is a capital followed by something else, of which R1, R2 and R3 are accepted
    // and "R4" is not.
    return std::strcmp(text, "R1") == 0 || std::strcmp(text, "R2") == 0 || std::strcmp(text, "R3") == 0 ? 1 : 0;
}

void CRulesIaruHf::FormatOwnStation(std::string* out)
{
    if (!out)
        return;
    const char* sent = sentExchange(pHeader);
    // A zone sender gets the base's text; a word sender is shown as the call with up to ten
    // characters of the word in brackets.
    if (isDigit(sent[0])) {
        CRulesHfSummary::FormatOwnStation(out);
        return;
    }
    *out = std::string(LOG_getMyCallsign()) + " (" + std::string(sent, strnlen(sent, 10)) + ")";
}

int CRulesIaruHf::ValueOf(int key, int band, int mode)
{
    // HQ is not among the keys the base knows and would show 0 there.
    return key == HQ ? HQMULT_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

int CRulesIaruHf::ScoreOf() { return (Total(ITU) + Total(HQ)) * Total(POINTS); }

CRulesRrtc::CRulesRrtc()
{
    // Clears the list first, so the contest has exactly the four bands appended below.
    ClearBands();
    AppendBand(3, 0);
    AppendBand(5, 1);
    AppendBand(7, 0);
    AppendBand(9, 0);
    LoadExchangeTableA(kHfItuZoneTable);
    nZoneWndTitleId = 57767;
    nMultTitleId[1] = 57973;
    nNewMultTextId = 57770;
    nZoneKind = 2;
    strExchangeDbName = "ITU";
    strContestFileId = "IARU_HF";
    dwCategoryOptions = 1;
    nCabrilloVersion = 3;
    // Set whatever the header says, because the columns laid out in SetupOwnStation have CW and
    // SSB and no QSO count.
    m_mixedAverage = 1;
}

void CRulesRrtc::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    nOwnItuZone = ownZone(pHeader, ownStation);
    // 1 for a station that sends a number, 0 for one that sends a word or has no sent exchange.
    bOwnStationDx = isDigit(sentExchange(pHeader)[0]) ? 1 : 0;
    nMultTitleId[4] = 58729;
    nCountryWndTitleId = 58727;
    dwMultKinds = RULES_MULT_KIND_ZONES | RULES_MULT_KIND_HQ_STATIONS;
    SetColumns({BAND, CW, SSB, RRTC, ITU, POINTS, AVG});
}

// A team station's word: at least three characters, the first three letters.
int CRulesRrtc::IsValidExchangeWord(char* word, const tagQSO_v4*)
{
    if (!word || std::strlen(word) <= 2)
        return 0;
    // Characters after the third are not looked at, so "ABC1" passes. Unlike the IARU check, the
    // word is left unchanged.
    for (int i = 0; i < 3; ++i)
        if (!std::isalpha(static_cast<unsigned char>(word[i])))
            return 0;
    return 1;
}

int CRulesRrtc::IsCountryMultiplier(const tagQSO_v4*) { return 0; }

// Zones come from stations that send a number; team stations send their word.
CRules::Found CRulesRrtc::FindHomeCountry(const tagQSO_v4* qso)
{
    char exchange[16];
    ReceivedExchangeOf(qso, exchange);
    // An empty exchange is treated like a number. A word gives null, so that team stations add no
    // zone.
    return !exchange[0] || isDigit(exchange[0]) ? &kEveryone : nullptr;
}

int CRulesRrtc::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // The last two values are equal, so the continent makes no difference: 2 points for the own
    // zone, 3 for another, 1 for a word.
    return zonePoints(qso, *e, ownStation, nOwnItuZone, 2, 3, 3);
}

int CRulesRrtc::CheckExchangeValue(const tagQSO_v4*, const char* text, void*)
{
    // Accepts any number without a range test; words are refused here and judged by
    // IsValidExchangeWord.
    return text && text[0] && TOOLS_isNumber(text, 0) ? 1 : 0;
}

int CRulesRrtc::ValueOf(int key, int band, int mode)
{
    // The RRTC column reads the same counter as the HQ column of the IARU contest, under another
    // label.
    return key == RRTC ? HQMULT_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

// With 20 zones, 10 team words and 400 points the score is (20 + 10) * 400 = 12000.
int CRulesRrtc::ScoreOf() { return (Total(ITU) + Total(RRTC)) * Total(POINTS); }
