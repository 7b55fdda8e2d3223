/*
 * Scores five radio contests built around Japan and the rest of Asia. A constructor sets bands,
 * titles and summary columns; where SetupOwnStation is overridden, it then settles in
 * bOwnStationDx which side of the contest the operator is on and swaps tables and columns to suit.
 * The validity, multiplier and point methods read that flag together with the worked station's
 * entity, so they mean something only after the setup has run. ScoreOf multiplies the totals of
 * columns that SetColumns put in the table, so a key changed in one place must change in the
 * other.
 */
#include "foundation/fixed_field.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"
#include "rules/asia/asia_log_check.h"
#include "log/index/zone_tracker.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "rules/asia/rules_asia.h"
#include "rules/call_area_tracker.h"
#include "rules/rules_tables.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

constexpr int kAsiaContinent = 5;
constexpr int kAsianBand160 = 1, kAsianBand80 = 2, kAsianBand10 = 9;

// An entity belongs to Japan only when its szPrefix is spelled exactly like one of these. The JIDX
// and KCJ classes also assign this set to mapHomeCountries, so a change here alters who may send a
// prefecture or district.
const std::set<std::string> kJapanPrefixes = {"JA", "JD/m", "JD/o"};
// The answer of a found-or-not lookup that holds for any other side's entity.
const std::string kOtherSide = "*";

// A null entity gives false, that is "not Japanese". Callers for whom an unresolved call must not
// pass as foreign have to test for null themselves.
bool isJapanese(const tagCTY_ENTITY* e) { return e && kJapanPrefixes.count(e->szPrefix) != 0; }

// The caller passes the value for band 1 because the contests differ there: All Asian gives 3,
// JIDX gives 4. Bands 2 and 9 give 2, and any other band gives 1, so band 5 yields 1.
int asianBandPoints(int band, int on160)
{
    if (band == kAsianBand160)
        return on160;
    return band == kAsianBand80 || band == kAsianBand10 ? 2 : 1;
}

// The comparison stops at the field size because a logged call that fills szLoggedCall has no
// terminator. With no own call set, nothing matches, so an empty setup does not reject contacts.
bool isOwnCall(const tagQSO_v4* qso, const char* ownCall)
{
    return ownCall[0] && std::strncmp(qso->szLoggedCall, ownCall, sizeof qso->szLoggedCall) == 0;
}

// Prefecture numbers stay two-character text, so the leading zero in "01" counts. Each of 01 to 50
// occurs once, grouped under a call area label that starts with a colon; the blank and
// control-character entries between them are not codes.
const char* const kJidxPrefectures[] = {
    ":JA1", "10", "11", "12", "13", "14", "15", "16", "17", "  ", "\t", ":JA2", "18", "19", "20", "21", "\t", "\n",
    ":JA3", "22", "23", "24", "25", "26", "27", "  ", "\t", ":JA4", "31", "32", "33", "34", "35", "\t", "\n",
    ":JA5", "36", "37", "38", "39", "  ", "\r", "\t", ":JA6", "40", "41", "42", "43", "44", "45", "46", "\t", "\n",
    ":JR6", "47", "  ", "\t", ":JA7", "02", "03", "04", "05", "06", "07", "  ", "\t", ":JA8", "01", "\t", "\n",
    ":JA9", "28", "29", "30", "  ", "\t", ":JA0", "08", "09", "  ", "\t", ":JD1", "48", "49", "50", ""};

// Shared by the two tables below so that the district list cannot drift apart between them. It
// ends without a comma, which lets each table add its own entries after it.
#define KCJ_DISTRICTS                                                                                                  \
    ":JA1", "CB", "GM", "IB", "KN", "ST", "TG", "TK", "YN", "  ", "\t", ":JA2", "AC", "GF", "ME", "SO", "\n", "\t",   \
        ":JA3", "HG", "KT", "NR", "OS", "SI", "WK", "  ", "\t", ":JA4", "HS", "OY", "SN", "TT", "YG", "\n", "\t",     \
        ":JA5", "EH", "KA", "KC", "TS", "  ", "\t", ":JA6", "FO", "KG", "KM", "MZ", "NS", "ON", "OT", "SG", "\n",     \
        "\r", "\t", ":JA7", "AM", "AT", "FS", "IT", "MG", "YM", "\n", "\t", ":JA8", "HD", "HY", "IR", "IS", "KK",     \
        "KR", "NM", "OH", "OM", "RM", "SB", "SC", "SY", "TC", "\n", "\t", ":JA9", "FI", "IK", "TY", "  ", "\t",       \
        ":JA0", "NI", "NN", "  ", "\t", ":JD1", "MT", "OG"

const char* const kKcjDistricts[] = {KCJ_DISTRICTS, ""};
// Loaded for Japanese stations, who receive a district from Japan and a zone from elsewhere.
// Districts are two letters and zones 01 to 40 are two digits, so one table can hold both without
// a clash.
const char* const kKcjDistrictsAndZones[] = {
    KCJ_DISTRICTS, "\t", "\n", "\n", "\r", "01", "02", "03", "04", "05", "06", "07", "08", "09", "\t", "10", "\n", "11",
    "12", "13", "14", "15", "16", "17", "18", "19", "\t", "20", "\n", "21", "22", "23", "24", "25", "26", "27", "28",
    "29", "\t", "30", "\n", "31", "32", "33", "34", "35", "36", "37", "38", "39", "40", ""};
#undef KCJ_DISTRICTS

} // namespace

// All Asian DX: Asia works the world, the world works Asia.

CRulesAllAsian::CRulesAllAsian()
{
    SetBandSet(0);
    bAgeExchange = 1;
    dwCategoryOptions = 5;
    // The category is read from the log header during construction, so the header must be in place
    // before the rules object is created.
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE)
        nQsyRuleSeconds = 600;
    nCabrilloVersion = 3;
    // These are the settings for a station in Asia; SetupOwnStation replaces them when the station
    // turns out to be on the other side.
    nCountryWndTitleId = 57669;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES;
    SetColumns({BAND, QSO, DUP, DXC, POINTS, AVG});
    LCR_addTemplate(ASIA_allAsianLogCheck());
}

void CRulesAllAsian::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    strContestFileId = "AA";
    // A maritime mobile station counts as outside Asia whatever entity its call resolves to. Both
    // branches below set the same three things, so running the setup again after a change of call
    // leaves nothing behind from the other side.
    bOwnStationDx = ownStation.nContinent != kAsiaContinent || IsMaritimeMobileCall(szOwnCall) ? 1 : 0;
    bSearchWorkedMults = bOwnStationDx;
    if (bOwnStationDx) {
        nCountryWndTitleId = 57831;
        dwMultKinds = RULES_MULT_KIND_PREFIXES;
        SetColumns({BAND, QSO, DUP, PFX, POINTS, AVG});
    } else {
        nCountryWndTitleId = 57669;
        dwMultKinds = RULES_MULT_KIND_COUNTRIES;
        SetColumns({BAND, QSO, DUP, DXC, POINTS, AVG});
    }
}

void CRulesAllAsian::GetMultiplierText(const tagQSO_v4* qso, char* out)
{
    // The size passed is that of the record field, so the caller's buffer must be at least that
    // large.
    TOOLS_copyField(out, sizeof qso->szPrefix, qso->szPrefix);
}

int CRulesAllAsian::CountryIsMultiplier(const tagCTY_ENTITY* entity)
{
    // Stations outside Asia collect prefixes instead, so countries never count for them. For an
    // Asian station the own entity is excluded.
    return !bOwnStationDx && entity && entity->nEntity != ownStation.nEntity ? 1 : 0;
}

int CRulesAllAsian::IsCountryMultiplier(const tagQSO_v4* qso)
{
    // A ship has no country to credit, whatever its call resolves to, so this test comes before
    // the entity is looked up.
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? CountryIsMultiplier(e) : 0;
}

int CRulesAllAsian::CountsForPrefixMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    // The mirror image of the country rule: prefixes count for stations outside Asia, and then
    // only those of Asian entities.
    return !IsMaritimeMobileCall(qso->szLoggedCall) && e && bOwnStationDx && e->nContinent == kAsiaContinent ? 1 : 0;
}

int CRulesAllAsian::IsQsoValid(const tagQSO_v4* qso)
{
    // An empty call is an entry still being typed and must not be flagged as invalid.
    if (!qso->szLoggedCall[0])
        return 1;
    if (isOwnCall(qso, szOwnCall))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e)
        return 0;
    const bool mm = IsMaritimeMobileCall(qso->szLoggedCall);
    if (bOwnStationDx)
        return !mm && e->nContinent == kAsiaContinent ? 1 : 0;
    // For an Asian station a maritime mobile contact is valid even if the call resolves to the own
    // entity; the same contact earns the band points in GetQsoPoints.
    return mm || e->nEntity != ownStation.nEntity ? 1 : 0;
}

int CRulesAllAsian::GetQsoPoints(const tagQSO_v4* qso)
{
    // One byte longer than the field and zeroed, so the copy is terminated even when the call
    // fills the whole field.
    char call[sizeof qso->szLoggedCall + 1] = {};
    std::memcpy(call, qso->szLoggedCall, strnlen(qso->szLoggedCall, sizeof qso->szLoggedCall));
    tagCTY_ENTITY e {};
    if (!CTY_lookupCallsign(call, &e) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    const int b = asianBandPoints(qso->nBandID, 3);
    const bool mm = IsMaritimeMobileCall(call);
    if (bOwnStationDx)
        return mm || e.nContinent != kAsiaContinent ? 0 : b;
    if (mm)
        return b;
    if (e.nEntity == ownStation.nEntity)
        return 0;
    // An Asian station gets the plain band value inside Asia and three times that outside. On band
    // 1 that is 3 or 9 points, on band 2 it is 2 or 6, on band 5 it is 1 or 3.
    return e.nContinent == kAsiaContinent ? b : 3 * b;
}

const std::vector<unsigned>* CRulesAllAsian::GetExchangeFields(const tagQSO_v4* qso)
{
    return ReceivedExchangeField(qso, true);
}

// Picks the multiplier column that SetupOwnStation chose for this side; the other one is not in
// the table.
int CRulesAllAsian::ScoreOf() { return (bOwnStationDx ? Total(PFX) : Total(DXC)) * Total(POINTS); }

// JIDX: only QSOs across the boundary of Japan count.

CRulesJidx::CRulesJidx()
{
    SetBandSet(0);
    nDefaultBand = 5;
    bWaeCountries = 0;
    dwCategoryOptions = 5;
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE)
        nQsyRuleSeconds = 600;
    bExcludeEntities2022 = 1;
    strContestFileId = "JIDX";
    dwMultKinds = RULES_MULT_KIND_ZONES;
    SetColumns({BAND, QSO, DUP, ASIA_PRE, POINTS, AVG});
}

void CRulesJidx::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    // An explorer station is counted with the world, wherever it is.
    bOwnStationDx = HeaderCategory() == QX_CATEGORY_MULTI_EXPLORER || !kJapanPrefixes.count(ownStation.szPrefix) ? 1 : 0;
    // The two sides collect different things: prefectures for the world, countries and CQ zones
    // for Japan. The exchange table, multiplier kinds and columns must change together, because
    // ScoreOf and the lookups below take their branch from the same flag.
    if (bOwnStationDx) {
        nCountryWndTitleId = 0;
        nZoneWndTitleId = 57873;
        nMultTitleId[1] = 57974;
        mapHomeCountries = kJapanPrefixes;
        strExchangeDbName = "JIDX";
        nNewMultTextId = 57874;
        cMultMarker1 = 'P';
        nZoneKind = 0;
        LoadExchangeTableA(kJidxPrefectures);
        dwMultKinds = RULES_MULT_KIND_ZONES;
        SetColumns({BAND, QSO, DUP, ASIA_PRE, POINTS, AVG});
    } else {
        nCountryWndTitleId = 57669;
        nZoneWndTitleId = 57666;
        // Emptied so that a previous setup for the other side leaves no Japanese entries behind;
        // on this side FindHomeCountryByEntity answers without the set.
        mapHomeCountries.clear();
        strExchangeDbName = "CQWW";
        nNewMultTextId = 57770;
        nZoneKind = 1;
        LoadExchangeTableA(kHfCqZoneTable);
        dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
        SetColumns({BAND, QSO, DUP, DXC, CQ, POINTS, AVG});
    }
}

int CRulesJidx::CountryIsMultiplier(const tagCTY_ENTITY* entity)
{
    // The null test cannot be dropped: isJapanese is false for null, so an unresolved call would
    // otherwise pass as a foreign country.
    return !bOwnStationDx && entity && !isJapanese(entity) ? 1 : 0;
}

int CRulesJidx::IsCountryMultiplier(const tagQSO_v4* qso)
{
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    // An unresolved call gives 1 here, unlike in All Asian, yet IsQsoValid rejects it and
    // GetQsoPoints gives it 0.
    return e ? CountryIsMultiplier(e) : 1;
}

CRules::Found CRulesJidx::FindHomeCountryByEntity(const tagCTY_ENTITY* entity)
{
    if (!entity)
        return nullptr;
    // A non-null answer means the worked station is on the opposite side. The pointer refers to an
    // element of mapHomeCountries or to kOtherSide: the caller must not free it, nor keep it
    // across a new SetupOwnStation, which refills the set.
    if (bOwnStationDx) {
        auto it = mapHomeCountries.find(entity->szPrefix);
        return it == mapHomeCountries.end() ? nullptr : &*it;
    }
    return isJapanese(entity) ? nullptr : &kOtherSide;
}

CRules::Found CRulesJidx::FindHomeCountry(const tagQSO_v4* qso)
{
    // A ship belongs to no country, so it counts as foreign for a Japanese station and can never
    // stand for Japan when the operator is abroad.
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return bOwnStationDx ? nullptr : &kOtherSide;
    return FindHomeCountryByEntity(EntityOf(qso));
}

int CRulesJidx::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (!BaseIsQsoValid(qso))
        return 0;
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return bOwnStationDx ? 0 : 1;
    const tagCTY_ENTITY* e = EntityOf(qso);
    // Abroad the first test is always 0, so the contact must be with Japan; in Japan both tests
    // ask for a resolved entity that is not Japanese.
    return CountryIsMultiplier(e) || FindHomeCountryByEntity(e) ? 1 : 0;
}

int CRulesJidx::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    const int b = asianBandPoints(qso->nBandID, 4);
    const bool mm = IsMaritimeMobileCall(qso->szLoggedCall);
    // A station abroad working Japan gets 4 on band 1, 2 on band 2 and 1 on band 5; working
    // another foreign station gives 0.
    if (bOwnStationDx)
        return !mm && FindHomeCountryByEntity(e) ? b : 0;
    return mm || CountryIsMultiplier(e) ? b : 0;
}

const std::vector<unsigned>* CRulesJidx::GetExchangeFields(const tagQSO_v4* qso)
{
    return ReceivedExchangeField(qso, true);
}

int CRulesJidx::CheckExchangeValue(const tagQSO_v4* qso, const char*, void*)
{
    // The typed text is ignored; the answer depends on who was worked.
    return bOwnStationDx ? (FindHomeCountry(qso) ? 1 : 0) : IsCountryMultiplier(qso);
}

int CRulesJidx::ValueOf(int key, int band, int mode)
{
    // The prefecture column is filled from the zone tracker, since prefectures are loaded as
    // exchange table A; other keys go to the base class.
    return key == ASIA_PRE ? ZONE_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

int CRulesJidx::ScoreOf()
{
    // Abroad, 40 prefectures and 200 points make 8000. In Japan, 30 countries, 20 zones and 200
    // points make (30 + 20) * 200 = 10000.
    return (bOwnStationDx ? Total(ASIA_PRE) : Total(DXC) + Total(CQ)) * Total(POINTS);
}

// KCJ: Japanese districts for everyone, CQ zones too for Japanese stations.

CRulesKcj::CRulesKcj()
{
    SetBandSet(0);
    AppendBand(10, 0);
    bWaeCountries = 0;
    nCountryWndTitleId = 0;
    dwCategoryOptions = 5;
    strExchangeDbName = "KCJ";
    strContestFileId = "KCJ";
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nCabrilloVersion = 3;
    // Set once for both sides; a Japanese station never consults it, because
    // FindHomeCountryByEntity returns before the lookup.
    mapHomeCountries = kJapanPrefixes;
    SetColumns({BAND, QSO, DUP, MLTS, POINTS, AVG});
}

void CRulesKcj::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    bOwnStationDx = kJapanPrefixes.count(ownStation.szPrefix) ? 0 : 1;
    nMultTitleId[1] = 57975;
    // Only the titles and the exchange table depend on the side. The multiplier column is the same
    // for both, so the columns set by the constructor stay.
    if (bOwnStationDx) {
        nZoneWndTitleId = 57938;
        nNewMultTextId = 57940;
        LoadExchangeTableA(kKcjDistricts);
    } else {
        nZoneWndTitleId = 58995;
        nNewMultTextId = 58996;
        LoadExchangeTableA(kKcjDistrictsAndZones);
    }
}

int CRulesKcj::CountryIsMultiplier(const tagCTY_ENTITY* entity) { return isJapanese(entity) ? 0 : 1; }

int CRulesKcj::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? CountryIsMultiplier(e) : 1;
}

CRules::Found CRulesKcj::FindHomeCountryByEntity(const tagCTY_ENTITY* entity)
{
    // A Japanese station takes a multiplier from anyone, a district or a zone, so every entity
    // matches. Unresolved calls are held back earlier, in FindHomeCountry.
    if (!bOwnStationDx)
        return &kOtherSide;
    if (!entity)
        return nullptr;
    auto it = mapHomeCountries.find(entity->szPrefix);
    return it == mapHomeCountries.end() ? nullptr : &*it;
}

CRules::Found CRulesKcj::FindHomeCountry(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? FindHomeCountryByEntity(e) : nullptr;
}

int CRulesKcj::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // Both operands are booleans, so equality means the two stations are on the same side. Japan
    // with Japan or abroad with abroad gives 1 point; a contact between Japan and abroad gives 2.
    return isJapanese(e) == !bOwnStationDx ? 1 : 2;
}

const std::vector<unsigned>* CRulesKcj::GetExchangeFields(const tagQSO_v4* qso)
{
    return ReceivedExchangeField(qso, true);
}

int CRulesKcj::CheckExchangeValue(const tagQSO_v4* qso, const char*, void*)
{
    // Yields 1 for a Japanese station and 0 for a foreign or unresolved one, whatever the text
    // says.
    return IsCountryMultiplier(qso) ? 0 : 1;
}

int CRulesKcj::ScoreOf() { return Total(MLTS) * Total(POINTS); }

CRulesKcjTopband::CRulesKcjTopband()
{
    // The base constructor has already added its bands, so they must be cleared before the single
    // one is appended. The default band has to move with it; tables, points and score are
    // inherited.
    ClearBands();
    AppendBand(kAsianBand160, 1);
    nDefaultBand = kAsianBand160;
    strContestFileId = "KCJ_160M";
}

// JARTS WW RTTY: countries and the call areas of four large countries, scored by continent.

CRulesJarts::CRulesJarts()
{
    SetBandSet(1);
    bWaeCountries = 1;
    nCountryWndTitleId = 57669;
    bSearchWorkedMults = 0;
    dwCategoryOptions = 1;
    bCallAreaMults = 1;
    strContestFileId = "JARTS";
    dwMultKinds = RULES_MULT_KIND_CALL_AREA_COUNTRIES;
    SetColumns({BAND, QSO, DUP, MLTS, POINTS, AVG});
}

int CRulesJarts::ClassifyExchangeWord(const char* word)
{
    const size_t n = word ? std::strlen(word) : 0;
    // One or two digits are accepted and yield 3: "45" passes, while "599" is too long and "5A" is
    // not a number.
    if (n == 0 || n >= 3)
        return 0;
    // The cast is required because isdigit is undefined for negative values, which a plain char
    // can hold.
    for (size_t i = 0; i < n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(word[i])))
            return 0;
    return std::atoi(word) <= 99 ? 3 : 0;
}

int CRulesJarts::IsCallAreaCountry(const char* countryPrefix)
{
    if (!countryPrefix)
        return 0;
    const std::string p = countryPrefix;
    // The match is on the whole prefix, so an entity such as KH6 is not taken for K.
    return p == "K" || p == "VE" || p == "VK" || p == "JA" ? 1 : 0;
}

int CRulesJarts::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // The own country gets no special treatment: it lies on the own continent and so earns 2.
    return e->nContinent == ownStation.nContinent ? 2 : 3;
}

int CRulesJarts::ValueOf(int key, int band, int mode)
{
    // Countries and call areas share one column, counted by the call area tracker instead of the
    // base class.
    return key == MLTS ? CALLAREA_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

int CRulesJarts::ScoreOf() { return Total(MLTS) * Total(POINTS); }
