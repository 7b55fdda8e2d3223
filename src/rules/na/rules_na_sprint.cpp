/*
 * Sets up and scores NAQP, the NA Sprint and the NCCC Sprint, which share their window settings
 * and much of their word handling through the helpers at the top. A received word is classified as
 * multiplier, name, number or none of these. Home countries count by state or province through the
 * zone tracker, and CountryIsMultiplier keeps them out of the country multipliers so that they are
 * not counted twice. SetupOwnStation must run before QSOs are judged, because bOwnStationDx
 * changes which contacts are valid and, in the NA Sprint, which earn points.
 */
#include "foundation/text_utils.h"
#include "log/index/zone_tracker.h"
#include "log/store/qso_record.h"
#include "rules/lcr_rule_templates.h"
#include "refdata/country_resolver.h"
#include "rules/na/rules_na.h"
#include "rules/rules_access.h"

#include <cctype>
#include <cstddef>
#include <cstring>

// Both lists below expand this macro, so a change to the states reaches all three contests. It
// ends without a comma because each list supplies the one that follows it. Entries with a colon
// carry a call area and stand before the states that belong to it.
#define QX_NAQP_US                                                                                               \
    ":K1", "CT", "MA", "ME", "NH", "RI", "VT", ":K2", "NJ", "NY", ":K3", "DC", "DE", "PA", "MD", ":K4", "AL",   \
        "FL", "GA", "KY", "NC", "SC", "TN", "VA", ":K5", "AR", "LA", "MS", "NM", "OK", "TX", ":K6", "CA", ":KH6", \
        "HI", ":KL", "AK", ":K7", "AZ", "ID", "MT", "NV", "OR", "UT", "WA", "WY", ":K8", "MI", "OH", "WV", ":K9", \
        "IL", "IN", "WI", ":K0", "CO", "IA", "KS", "MN", "MO", "ND", "NE", "SD"

const char* const kNaqpList[] = {QX_NAQP_US, ":VE9", "NB", ":VE1", "NS", ":VO", "NL", ":VY2", "PE", ":VE2", "QC",
                                 ":VE3", "ON", ":VE4", "MB", ":VE5", "SK", ":VE6", "AB", ":VE7", "BC", ":VE8", "NT",
                                 ":VY1", "YT", ":VY0", "NU", ""};

// The Canadian entries differ from kNaqpList: a single ":VE" group, with "MAR" and without the
// separate "NB", "NS", "NL" and "PE".
const char* const kNcccList[] = {QX_NAQP_US, ":VE", "MAR", "QC", "ON", "MB", "SK", "AB", "BC", "NT", ""};

#undef QX_NAQP_US

namespace {

constexpr int kNaContinent = 2;
constexpr int kSaContinent = 3;

bool naSprintIsOwnCall(const tagQSO_v4* qso, const char* own)
{
    return std::strncmp(qso->szLoggedCall, own, sizeof qso->szLoggedCall) == 0;
}

bool naSprintMobileAtSea(const char* call)
{
    // Aeronautical mobiles are treated like maritime ones, so in NAQP neither gives a state or a
    // country multiplier.
    return CRules::IsMaritimeMobileCall(call) || CRules::IsAeronauticalMobileCall(call);
}

bool naSprintLettersOnly(const char* word, bool spaces)
{
    // An empty word passes, so a caller that minds must test the length first. The cast is needed
    // because isalpha is undefined for negative char values, which accented letters can produce.
    for (const char* p = word; *p; ++p)
        if (!std::isalpha(static_cast<unsigned char>(*p)) && !(spaces && *p == ' '))
            return false;
    return true;
}

// The word, or its alias value when the alias file holds the word.
std::string naSprintValueOf(const CRules& rules, const char* word)
{
    // The lookup takes the word exactly as given, and a missing alias map simply returns the word.
    // The word must not be null, since it becomes a std::string; the classifiers replace null with
    // an empty text before they call.
    if (rules.pAliasMap) {
        auto it = rules.pAliasMap->find(word);
        if (it != rules.pAliasMap->end())
            return it->second;
    }
    return word;
}

// NAQP's words: a known state or province, a name, or something else.
int naqpClassify(const CRules& rules, const char* word)
{
    // The alias is resolved before the multiplier table is searched, so a long spelling in the
    // alias file can still be recognised. The table also goes before the name test: "AL" is a
    // listed state and gives 3, although its letters would pass as a name.
    if (rules.mapExchangeMults.count(naSprintValueOf(rules, word)))
        return 3;
    return naSprintLettersOnly(word, true) ? 15 : 0;
}

// NAQP and NA Sprint: a DX station counts only its QSOs with home stations.
int naqpValid(CRules& rules, const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (naSprintIsOwnCall(qso, rules.szOwnCall))
        return 0;
    const tagCTY_ENTITY* e = CRules::EntityOf(qso);
    if (!e)
        return 0;
    // A station on the home side may count a contact with any known entity; one flagged as DX
    // needs a prefix from the home set. Own calls and unknown entities are refused before this
    // choice.
    if (rules.bOwnStationDx)
        return rules.mapHomeCountries.count(e->szPrefix) ? 1 : 0;
    return 1;
}

void naSprintCommon(CRulesHfSummary& r)
{
    r.nZoneWndTitleId = 57668;
    r.nMultTitleId[1] = 57969;
    r.nCountryWndTitleId = 57669;
    r.nNewMultTextId = 57691;
    r.cMultMarker1 = 'S';
    r.bComplexExchange = 1;
    r.nInfoTitleId = 58162;
    r.nCabrilloVersion = 3;
}

} // namespace

// NAQP: names and states; North-American countries are multipliers.

CRulesNaqp::CRulesNaqp()
{
    SetBandSet(0);
    mapHomeCountries = {"K", "KH6", "KL", "VE"};
    LoadExchangeTableA(kNaqpList);
    LoadAliasFile("NAQP.DAT"); // without it the words are classified as sent
    // Assignments after this call win over the shared ones, so a contest that needs a different
    // title or marker must set it below.
    naSprintCommon(*this);
    strExchangeDbName = "ARRL-ALL";
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    dwCategoryOptions = 3;
    strContestFileId = "NAQP";
    nMinOffTime = 30;
    nLcrDownloadKind = 6;
    SetColumns({BAND, QSO, DUP, MLTS, POINTS, AVG});
    LCR_buildNaqpTemplate();
}

int CRulesNaqp::ClassifyExchangeWord(const char* word) { return naqpClassify(*this, word ? word : ""); }

int CRulesNaqp::IsMultiplierContinent(int continent) { return continent == kNaContinent ? 1 : 0; }

void CRulesNaqp::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    // Being in North America is enough here. A Mexican station (XE) is not in the home set but
    // still gets 0, whereas the NA Sprint, which tests only the set, gives it 1.
    bOwnStationDx = mapHomeCountries.count(ownStation.szPrefix) || ownStation.nContinent == kNaContinent ? 0 : 1;
}

CRules::Found CRulesNaqp::FindHomeCountry(const tagQSO_v4* qso)
{
    return naSprintMobileAtSea(qso->szLoggedCall) ? nullptr : CRulesHfSummary::FindHomeCountry(qso);
}

int CRulesNaqp::IsCountryMultiplier(const tagQSO_v4* qso)
{
    if (naSprintMobileAtSea(qso->szLoggedCall))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e && CountryIsMultiplier(e) ? 1 : 0;
}

int CRulesNaqp::CountryIsMultiplier(const tagCTY_ENTITY* e)
{
    // Home countries are excluded because they count by state or province. XE gives 1 and K gives
    // 0; KH6 is kept out by the set, whatever its continent.
    return e && !mapHomeCountries.count(e->szPrefix) && e->nContinent == kNaContinent ? 1 : 0;
}

int CRulesNaqp::IsQsoValid(const tagQSO_v4* qso) { return naqpValid(*this, qso); }

int CRulesNaqp::ValueOf(int key, int band, int mode)
{
    // One column carries both kinds of multiplier: 30 states and provinces plus 4 countries on a
    // band show as 34. ScoreOf therefore needs only MLTS.
    if (key == MLTS)
        return ZONE_getBandCount(band) + CTY_getCountOnBand(band);
    return CRulesHfSummary::ValueOf(key, band, mode);
}

int CRulesNaqp::ScoreOf() { return Total(POINTS) * Total(MLTS); }

// NA Sprint: serial numbers, names and states on three bands.

CRulesNaSprint::CRulesNaSprint()
{
    ClearBands();
    AppendBand(2, 0);
    AppendBand(3, 0);
    AppendBand(5, 1);
    mapHomeCountries = {"K", "KL", "KH6", "VE"};
    LoadExchangeTableA(kNaqpList);
    LoadAliasFile("NA_SPRINT.DAT");
    bWaeCountries = 1;
    naSprintCommon(*this);
    strExchangeDbName = "ARRL-ALL";
    nInfoTitleId2 = 58151;
    dwCategoryOptions = 1;
    bSerialNumbers = 1;
    bQsyCounter = 0;
    strContestFileId = "NA_SPRINT";
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES; // the score multiplies by S/P + DXC
    SetColumns({BAND, QSO, DUP, SP, DXC, POINTS});
    LCR_buildNaSprintTemplate();
}

// A serial number is a number even when the alias file happens to hold it.
int CRulesNaSprint::ClassifyExchangeWord(const char* word)
{
    const char* w = word ? word : "";
    // Number comes before name and state, so "123" gives 18 without touching the alias map; the
    // rest follows the NAQP rules.
    return TOOLS_isNumber(w, 0) ? 18 : naqpClassify(*this, w);
}

int CRulesNaSprint::GetFieldCharClass(int entryFieldKind) { return entryFieldKind == 15 ? 0x2200 : 0; }

int CRulesNaSprint::IsMultiplierContinent(int continent) { return continent == kNaContinent ? 1 : 0; }

int CRulesNaSprint::IsQsoValid(const tagQSO_v4* qso) { return naqpValid(*this, qso); }

void CRulesNaSprint::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    bOwnStationDx = mapHomeCountries.count(ownStation.szPrefix) ? 0 : 1;
}

int CRulesNaSprint::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? CountryIsMultiplier(e) : 0;
}

int CRulesNaSprint::CountryIsMultiplier(const tagCTY_ENTITY* e)
{
    return e && !mapHomeCountries.count(e->szPrefix) && e->nContinent == kNaContinent ? 1 : 0;
}

int CRulesNaSprint::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // From the home side each counted contact with a known entity is worth 1. A DX station earns
    // the point only for a home country or another North American one.
    if (!bOwnStationDx)
        return 1;
    return mapHomeCountries.count(e->szPrefix) || IsCountryMultiplier(qso) ? 1 : 0;
}

const std::vector<unsigned>* CRulesNaSprint::GetExchangeFields(const tagQSO_v4* qso)
{
    // The member list is rebuilt on each call and its address returned, so the contents last until
    // the next call. Only the call has to be present; the two exchange fields are listed even
    // while they are empty.
    aExchangeFields.clear();
    if (qso && qso->szLoggedCall[0]) {
        aExchangeFields.push_back(offsetof(tagQSO_v4, szRcvd));
        aExchangeFields.push_back(offsetof(tagQSO_v4, szMiscInfo));
    }
    return &aExchangeFields;
}

int CRulesNaSprint::ValueOf(int key, int band, int mode)
{
    return key == SP ? ZONE_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

int CRulesNaSprint::ScoreOf() { return Total(POINTS) * (Total(SP) + Total(DXC)); }

// NCCC Sprint: as the NA Sprint, with a few South-American neighbours as countries.

CRulesNcccSprint::CRulesNcccSprint()
{
    ClearBands();
    for (int band : {1, 2, 3, 5, 7})
        AppendBand(band, band == 5);
    mapHomeCountries = {"K", "KH6", "KL", "VE"};
    LoadExchangeTableA(kNcccList);
    LoadAliasFile("NAQP.DAT");
    naSprintCommon(*this);
    strExchangeDbName = "NCCC_SPRINT";
    nInfoTitleId2 = 58151;
    dwCategoryOptions = 1;
    bQsyCounter = 0;
    strContestFileId = "NCCC_SPRINT";
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES; // the score multiplies by S/P + DXC
    SetColumns({BAND, QSO, DUP, SP, DXC, POINTS});
}

int CRulesNcccSprint::ClassifyExchangeWord(const char* word)
{
    const char* w = word ? word : "";
    char text[64] = {};
    std::strncpy(text, w, sizeof text - 1);
    // This test must come first: "CA" and "DX" consist of letters and would otherwise be taken for
    // names. The copy in text is cut at 63 characters and stays terminated.
    if (FindExchangeMultiplier(text) || std::strcmp(w, "DX") == 0)
        return 3;
    if (std::strlen(w) < 2)
        return 0;
    if (TOOLS_isNumber(w, 0))
        return 18;
    // Spaces are not allowed here, so "MARY ANN" gives 0, while NAQP would accept it as a name.
    return naSprintLettersOnly(w, false) ? 15 : 0;
}

int CRulesNcccSprint::GetFieldCharClass(int entryFieldKind) { return entryFieldKind == 15 ? 0x2200 : 0; }

int CRulesNcccSprint::IsMultiplierContinent(int continent)
{
    // South America is let in as a whole because three of the countries wanted lie there;
    // CountryIsMultiplier then narrows it. Brazil (PY) passes this test and fails that one.
    return continent == kNaContinent || continent == kSaContinent ? 1 : 0;
}

void CRulesNcccSprint::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    if (mapHomeCountries.count(ownStation.szPrefix))
        bOwnStationDx = 0;
    else
        bOwnStationDx = CountryIsMultiplier(&ownStation) ? 0 : 1;
}

int CRulesNcccSprint::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e && !mapHomeCountries.count(e->szPrefix) && CountryIsMultiplier(e) ? 1 : 0;
}

int CRulesNcccSprint::CountryIsMultiplier(const tagCTY_ENTITY* e)
{
    if (!e || mapHomeCountries.count(e->szPrefix))
        return 0;
    // The prefix is copied into a std::string so that == compares the text and not addresses.
    const std::string prefix = e->szPrefix;
    return e->nContinent == kNaContinent || prefix == "9Y" || prefix == "P4" || prefix == "PJ2" ? 1 : 0;
}

int CRulesNcccSprint::ValueOf(int key, int band, int mode)
{
    return key == SP ? ZONE_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

// 100 points with 30 states and provinces and 5 countries give 100 * 35 = 3500; the two multiplier
// columns are added before multiplying.
int CRulesNcccSprint::ScoreOf() { return Total(POINTS) * (Total(SP) + Total(DXC)); }
