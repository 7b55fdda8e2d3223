/*
 * Sets up and scores the YO, YU, Croatian CW, Croatian DX and Ukrainian contests on top of
 * CRulesCeEu. Constructors choose bands, columns and log checks; SetupOwnStation runs the base
 * version first and then sets bOwnStationDx from the own prefix. That flag decides which
 * multipliers are offered and which point table applies, so the methods reading it depend on that
 * call. GetQsoPoints rates single QSOs, and ScoreOf multiplies the multiplier totals by the
 * points.
 */
#include "log/store/qso_record.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"
#include "rules/ce_eu/ce_eu_log_check.h"
#include "refdata/country_resolver.h"
#include "rules/ce_eu/rules_ce_eu.h"
#include "rules/rules_tables.h"
#include "rules/summary_counts_access.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The Romanian counties under their call areas.
const char* const kYoCounties[] = {
    ":YO2", "AR", "CS", "HD", "TM", "  ", "\t", ":YO3", "BU", "IF", "  ", "\t", ":YO4", "BR", "CT", "GL", "TL",
    "VN", "\n", "\t", ":YO5", "AB", "BH", "BN", "CJ", "MM", "SJ", "SM", "  ", "\t", ":YO6", "BV", "CV", "HR",
    "MS", "SB", "\n", "\r", "\t", ":YO7", "AG", "DJ", "GJ", "MH", "OT", "VL", "  ", "\t", ":YO8", "BC", "BT",
    "IS", "NT", "SV", "VS", "\n", "\t", ":YO9", "BZ", "CL", "DB", "GR", "IL", "PH", "TR", ""};

// The Serbian districts.
const char* const kYuDistricts[] = {
    "BGD", "BOR", "BRA", "JAB", "JBB", "JBN", "\n", "KMO", "KOL", "KOS", "KPO", "MAC", "MOR", "\n", "NIS",
    "PCI", "PEC", "PIR", "POD", "POM", "\n", "PRI", "RAN", "RAS", "SBB", "SBN", "SBT", "\n", "SRM", "SUM",
    "TOP", "ZAJ", "ZBB", "ZLA", ""};

// The Ukrainian oblasts.
const char* const kUrOblasts[] = {
    "CH", "CN", "CR", "DN", "DO", "HA", "HE", "HM", "IF", "KI", "\n", "KO", "KR", "KV", "LU", "LV", "NI", "OD",
    "PO", "RI", "SL", "\n", "SU", "TE", "VI", "VO", "ZA", "ZH", "ZP", ""};

// The Croatian counties, shown before the ITU zones.
const char* const k9aCounties[] = {
    "BJ", "BM", "CK", "DA", "DE", "DU", "DJ", "GS", "IM", "KA", "KC", "\n", "KR", "KT", "KZ", "MA", "NA", "NG",
    "OG", "OS", "PU", "PZ", "RI", "\n", "SB", "SK", "SL", "ST", "SI", "VK", "VU", "VZ", "ZD", "ZG", "ZU", "\n",
    "\n", "\r", ""};

// The Croatian counties followed by the ITU zones: the table of stations outside 9A.
const std::vector<const char*>& croatianCountiesAndZones()
{
    // Put together once, on the first call. SetupOwnStation hands out its data() pointer, so the
    // vector must not change afterwards.
    static const std::vector<const char*> table = [] {
        std::vector<const char*> t;
        for (const char* const* p = k9aCounties; **p; ++p)
            t.push_back(*p);
        // The + 1 takes in the entry after the counted zones, which closes the joined table; the
        // loop above has left out the counties' own closing entry.
        t.insert(t.end(), kHfItuZoneTable, kHfItuZoneTable + kHfItuZoneCount + 1);
        return t;
    }();
    return table;
}

// 160, 80 and 40 m.
bool isCroatianLowBand(int band) { return band >= 1 && band <= 3; }

// The callsign that stands for Croatia when its entity number is looked up.
constexpr const char* kCroatianCall = "9A1A";

// Hours and minutes of the QSO's time "HH:MM" as one number (2359 for 23:59).
int croatianHhmm(const tagQSO_v4* qso)
{
    // One byte longer than the field and filled with zeros, so the text is terminated even when
    // the time takes up the whole field.
    char text[sizeof qso->szTime + 1] = {};
    std::memcpy(text, qso->szTime, sizeof qso->szTime);
    // atoi stops at the colon: "23:59" gives 23, then 59 from behind the colon, and 23 * 100 + 59
    // = 2359. Without a colon the minutes count as 0.
    const int hours = std::atoi(text);
    const char* colon = std::strchr(text, ':');
    return hours * 100 + (colon ? std::atoi(colon + 1) : 0);
}

} // namespace

// YO DX.

CRulesYodxc::CRulesYodxc()
{
    SetBandSet(1);
    LoadExchangeTableA(kYoCounties);
    mapHomeCountries = {"YO"};
    bWaeCountries = 1;
    nZoneWndTitleId = 57922;
    nCountryWndTitleId = 57669;
    nMultTitleId[1] = 57977;
    nNewMultTextId = 57923;
    cMultMarker1 = 'P';
    strContestFileId = "YODX";
    dwCategoryOptions = 1;
    // Ten minutes for multi-single, 0 for other categories.
    nQsyRuleSeconds = HeaderCategory() == QX_CATEGORY_MULTI_SINGLE ? 600 : 0;
    nCabrilloVersion = 3;
    SetMixedOrPlainColumns({BAND, CW, SSB, DXC, CTY, POINTS, AVG}, {BAND, QSO, DUP, DXC, CTY, POINTS, AVG});
}

void CRulesYodxc::SetupOwnStation()
{
    CRulesCeEu::SetupOwnStation();
    bOwnStationDx = PrefixIs(&ownStation, "YO") ? 0 : 1;
    // What follows depends on the side: DX stations look for counties and countries and send
    // serial numbers, while YO stations look for countries alone and have no exchange database.
    nZoneWndTitleId = bOwnStationDx ? 57922 : 0;
    bSearchWorkedMults = bOwnStationDx;
    bSerialNumbers = bOwnStationDx;
    dwMultKinds = bOwnStationDx ? (RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES) : RULES_MULT_KIND_COUNTRIES;
    strExchangeDbName = bOwnStationDx ? "YODX" : "";
}

int CRulesYodxc::CountryIsMultiplier(const tagCTY_ENTITY* entity)
{
    // For DX stations YO is not a country multiplier, as it already brings counties. YO stations
    // may count any entity.
    return !bOwnStationDx || !PrefixIs(entity, "YO") ? 1 : 0;
}

int CRulesYodxc::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    // The null test guards CountryIsMultiplier, where a null entity would pass as "not YO".
    return e && !IsMaritimeMobileCall(qso->szLoggedCall) ? CountryIsMultiplier(e) : 0;
}

CRules::Found CRulesYodxc::FindHomeCountryByEntity(const tagCTY_ENTITY* entity)
{
    // Null for YO stations, which collect no counties.
    return bOwnStationDx ? CRulesCeEu::FindHomeCountryByEntity(entity) : nullptr;
}

CRules::Found CRulesYodxc::FindHomeCountry(const tagQSO_v4* qso) { return HomeOfNonMaritime(qso); }

// QSOs between YO stations do not count; the entities excluded since 2022 still do.
int CRulesYodxc::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    // A QSO with one's own call does not count. The comparison is bounded by the size of
    // szOwnCall, so it cannot run past that field.
    if (std::strncmp(qso->szLoggedCall, szOwnCall, sizeof szOwnCall) == 0)
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e)
        return 0;
    return bOwnStationDx || !PrefixIs(e, "YO") ? 1 : 0;
}

int CRulesYodxc::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    // Comes before the entity tests, so a maritime mobile station is worth 4 points to both sides,
    // whatever its prefix.
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 4;
    const tagCTY_ENTITY* e = EntityOf(qso);
    // YO stations get 4 points on their own continent and 8 outside it. DX stations get 8 for YO,
    // 1 for their own entity, 2 for their continent and 4 beyond: a German station earns 8, 1, 2
    // and 4 for YO, Germany, France and Japan.
    if (!bOwnStationDx)
        return SameContinent(e) ? 4 : 8;
    if (PrefixIs(e, "YO"))
        return 8;
    if (SameEntity(e))
        return 1;
    return SameContinent(e) ? 2 : 4;
}

int CRulesYodxc::ScoreOf() { return (Total(CTY) + Total(DXC)) * Total(POINTS); }

// YU DX.

CRulesYudxc::CRulesYudxc()
{
    SetBandSet(1);
    LoadExchangeTableA(kYuDistricts);
    mapHomeCountries = {"YU"};
    bWaeCountries = 0;
    nCountryWndTitleId = 57669;
    nMultTitleId[1] = 57977;
    nNewMultTextId = 57923;
    cMultMarker1 = 'C';
    strExchangeDbName = "YUDX";
    strContestFileId = "YUDX";
    dwCategoryOptions = 5;
    nQsyRuleSeconds = HeaderCategory() == QX_CATEGORY_MULTI_SINGLE ? 600 : 0;
    bQsyRuleOption = 1;
    bSearchWorkedMults = 1;
    // Kept in a field because TotalsAverage must later follow the same choice of columns as the
    // constructor.
    bMixedLog = IsMixedLog() ? 1 : 0;
    // The band rows' averages divide by all the band's QSOs, the totals' by CW and SSB.
    if (bMixedLog)
        SetColumns({BAND, CW, SSB, DUP, DXC, CTY, POINTS, AVG});
    else
        SetColumns({BAND, QSO, DUP, DXC, CTY, POINTS, AVG});
    LCR_addTemplate(CEEU_yuLogCheck());
}

void CRulesYudxc::SetupOwnStation()
{
    CRulesCeEu::SetupOwnStation();
    bOwnStationDx = PrefixIs(&ownStation, "YU") ? 0 : 1;
    bSerialNumbers = bOwnStationDx;
    nZoneWndTitleId = bOwnStationDx ? 57922 : 0;
    // YU stations count countries alone; the districts are a second kind of multiplier for DX
    // stations.
    dwMultKinds = bOwnStationDx ? (RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES) : RULES_MULT_KIND_COUNTRIES;
}

CRules::Found CRulesYudxc::FindHomeCountryByEntity(const tagCTY_ENTITY* entity)
{
    return bOwnStationDx ? CRulesCeEu::FindHomeCountryByEntity(entity) : nullptr;
}

CRules::Found CRulesYudxc::FindHomeCountry(const tagQSO_v4* qso)
{
    return bOwnStationDx ? CRulesCeEu::FindHomeCountry(qso) : nullptr;
}

int CRulesYudxc::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    // Limited to DX stations: two YU stations go on to the own-entity test and get 1 point, not
    // 10.
    if (bOwnStationDx && PrefixIs(e, "YU"))
        return 10;
    if (SameEntity(e))
        return 1;
    return SameContinent(e) ? 2 : 4;
}

std::string CRulesYudxc::TotalsAverage()
{
    // For 300 points from 60 CW and 40 SSB QSOs the average is taken over 60 + 40 = 100.
    return bMixedLog ? Average(Total(POINTS), Total(CW) + Total(SSB)) : CRulesCeEu::TotalsAverage();
}

int CRulesYudxc::ScoreOf() { return (Total(DXC) + Total(CTY)) * Total(POINTS); }

// Croatian CW.

CRulesCroatianCw::CRulesCroatianCw()
{
    SetBandSet(0);
    mapHomeCountries.clear();
    bWaeCountries = 1;
    nCountryWndTitleId = 57669;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES;
    strContestFileId = "CROATIAN";
    dwCategoryOptions = 5;
    bSearchWorkedMults = 0;
    bSerialNumbers = 1;
    SetColumns({BAND, QSO, DUP, DXC, POINTS, AVG});
    LCR_addTemplate(CEEU_croatianCwLogCheck());
}

void CRulesCroatianCw::SetupOwnStation()
{
    CRulesCeEu::SetupOwnStation();
    bOwnStationDx = PrefixIs(&ownStation, "9A") ? 0 : 1;
}

// The worked call is resolved again here, whatever entity the QSO was given.
int CRulesCroatianCw::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    // The entity starts out zeroed, and a failed lookup scores 0 before any of its fields is read.
    tagCTY_ENTITY e {};
    if (!CTY_lookupCallsign(qso->szLoggedCall, &e))
        return 0;
    const bool low = isCroatianLowBand(qso->nBandID);
    // Croatian stations are paid by continent number 1 against the rest, so a QSO with another 9A
    // station goes by its continent too. On 40 m that is 4 or 10 points, on 20 m 2 or 6.
    if (!bOwnStationDx)
        return e.nContinent == 1 ? (low ? 4 : 2) : (low ? 10 : 6);
    // A DX station gets 10 points for 9A on 160, 80 or 40 m and 6 higher up; for its own continent
    // 2 or 1, for others 6 or 3.
    if (PrefixIs(&e, "9A"))
        return low ? 10 : 6;
    return SameContinent(&e) ? (low ? 2 : 1) : (low ? 6 : 3);
}

int CRulesCroatianCw::ScoreOf() { return Total(DXC) * Total(POINTS); }

// Croatian DX.

CRulesCroatianDx::CRulesCroatianDx()
{
    SetBandSet(0);
    mapHomeCountries.clear();
    bWaeCountries = 1;
    nZoneWndTitleId = 57943;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES;
    nNewMultTextId = 57770;
    strExchangeDbName = "CROATIAN_DX";
    strContestFileId = "CROATIAN_DX";
    dwCategoryOptions = 5;
    nQsyRuleSeconds = HeaderCategory() == QX_CATEGORY_MULTI_SINGLE ? 600 : 0;
    bSearchWorkedMults = 1;
    bSelfSpotPermitted = 1;
    nCabrilloVersion = 3;
    SetMixedOrPlainColumns({BAND, CW, SSB, MLTS, DXC, POINTS, AVG}, {BAND, QSO, DUP, MLTS, DXC, POINTS, AVG});
}

void CRulesCroatianDx::SetupOwnStation()
{
    CRulesCeEu::SetupOwnStation();
    bOwnStationDx = PrefixIs(&ownStation, "9A") ? 0 : 1;
    // The base version has to run first, because the own prefix picks the table: counties plus
    // zones for DX stations, zones alone for Croatian ones.
    ReplaceExchangeTableA(bOwnStationDx ? croatianCountiesAndZones().data() : kHfItuZoneTable);
    nCountryWndTitleId = bOwnStationDx ? 0 : 57669;
}

int CRulesCroatianDx::IsCountryMultiplier(const tagQSO_v4*) { return bOwnStationDx ? 0 : 1; }

// Any worked station can bring a zone or county, so no home country is looked up.
CRules::Found CRulesCroatianDx::FindHomeCountry(const tagQSO_v4*) { return Yes(); }

// Only the Croatian stations' values go into the exchange database. While the country
// file cannot say which entity Croatia is, no value is taken (an unknown entity must not
// pass for Croatia).
int CRulesCroatianDx::CheckExchangeValue(const tagQSO_v4* qso, const char*, void*)
{
    // Zero means not yet found. The lookup is repeated on later calls until it succeeds, and the
    // number is then kept.
    if (!n9aEntity) {
        tagCTY_ENTITY e {};
        if (CTY_lookupCallsign(kCroatianCall, &e))
            n9aEntity = e.nEntity;
    }
    return n9aEntity && qso && qso->nEntity == n9aEntity ? 1 : 0;
}

// The permission set in the constructor is narrowed to SSB here.
int CRulesCroatianDx::IsSelfSpotPermittedForMode(int mode) { return mode == QX_MODE_SSB ? 1 : 0; }

int CRulesCroatianDx::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    const int hhmm = croatianHhmm(qso);
    // The window runs over midnight, hence "or" and not "and": 23:00 (2300) and 04:59 (459) earn
    // the 2 extra points, 22:59 (2259) and 05:00 (500) do not.
    const int bonus = hhmm <= 459 || hhmm >= 2300 ? 2 : 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    const bool croatian = PrefixIs(e, "9A");
    // Stands before the band test, so two Croatian stations score on any band: 1 point, or 3
    // inside the time window.
    if (!bOwnStationDx && croatian)
        return 1 + bonus;
    const int band = qso->nBandID;
    const bool low = isCroatianLowBand(band);
    // Apart from 160, 80 and 40 m, points are given on bands 5, 7 and 9. Elsewhere the result is 0
    // and the time bonus is lost as well.
    if (!low && band != 5 && band != 7 && band != 9)
        return 0;
    if (bOwnStationDx) {
        if (croatian)
            return (low ? 10 : 6) + bonus;
        if (SameContinent(e))
            return (low ? 2 : 1) + bonus;
        return (low ? 6 : 3) + bonus;
    }
    // For Croatian stations 40 m is rated apart from 160 and 80 m, unlike in the DX branch above.
    // Outside continent 1 the three steps are 10 on 160 and 80 m, 8 on 40 m and 6 higher up; a 40
    // m QSO at 23:30 gives 8 + 2 = 10.
    const bool fortyMetres = band == 3;
    if (e->nContinent == 1)
        return (low && !fortyMetres ? 4 : 2) + bonus;
    return (!low ? 6 : fortyMetres ? 8 : 10) + bonus;
}

int CRulesCroatianDx::ScoreOf() { return (Total(MLTS) + Total(DXC)) * Total(POINTS); }

// Ukrainian DX.

CRulesUkrainian::CRulesUkrainian()
{
    SetBandSet(0);
    LoadExchangeTableA(kUrOblasts);
    mapHomeCountries = {"UR"};
    bWaeCountries = 1;
    nZoneWndTitleId = 58012;
    nCountryWndTitleId = 57669;
    nMultTitleId[1] = 57976;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    nNewMultTextId = 57812;
    cMultMarker1 = 'O';
    strExchangeDbName = "UKDX";
    strContestFileId = "UKDX";
    dwCategoryOptions = 5;
    SetMixedOrPlainColumns({BAND, CW, SSB, DXC, OBL, POINTS, AVG}, {BAND, QSO, DUP, DXC, OBL, POINTS, AVG});
}

void CRulesUkrainian::SetupOwnStation()
{
    CRulesCeEu::SetupOwnStation();
    // Stations outside Ukraine are DX and send serial numbers; one test sets both.
    bOwnStationDx = bSerialNumbers = PrefixIs(&ownStation, "UR") ? 0 : 1;
}

int CRulesUkrainian::IsCountryMultiplier(const tagQSO_v4*) { return 1; }
int CRulesUkrainian::CountryIsMultiplier(const tagCTY_ENTITY*) { return 1; }

int CRulesUkrainian::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    // Needs a DX own station: two Ukrainian stations drop to the next test and get 1 point.
    if (bOwnStationDx && PrefixIs(e, "UR"))
        return 10;
    if (SameEntity(e))
        return 1;
    // A Polish station thus gets 10 for Ukraine, 1 for Poland, 2 for Germany and 3 for Japan.
    return SameContinent(e) ? 2 : 3;
}

// OBL is read from the zone tracker through the shared ValueOf. With 25 oblasts, 35 countries and
// 500 points the score is 60 * 500 = 30000.
int CRulesUkrainian::ScoreOf() { return (Total(OBL) + Total(DXC)) * Total(POINTS); }
