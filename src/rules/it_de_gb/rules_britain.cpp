/*
 * Holds the scoring rules of several British contests, most of them built on a split between home
 * stations and the rest. Constructors set the bands, home prefixes and district tables;
 * SetupOwnStation then compares the own entity with the home prefixes and sets bOwnStationDx. That
 * flag decides which QSOs are valid, which multipliers count and, in CRulesUkEi, the points.
 * ValueOf fills the columns from the trackers, and ScoreOf combines their sums. CRulesRsgbCmw has
 * no home side and adds a bonus instead of multiplying.
 */
#include "log/index/tracker_flags.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "refdata/exchange_db.h"
#include "rules/call_area_tracker.h"
#include "rules/it_de_gb/rules_it_de_gb.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kUkPrefixes[] = {"G", "GD", "GI", "GJ", "GM", "GU", "GW"};

// The RSGB postal districts.
const char* const kRsgbDistricts[] = {
    ":G", "AL", "BA", "BB", "BD", "BH", "BL", "BM", "BN", "BR", "BS", "CB", "CH", "CM", "CO", "CR", "CT", "CV", "CW",
    "DA", "DE", "DH", "DL", "DN", "DT", "DY", "\n", ":G", "EC", "EL", "EN", "EX", "FY", "GL", "GU", "HA", "HD", "HG",
    "HP", "HR", "HU", "HX", "IG", "IP", "KT", "LA", "LE", "LN", "LP", "LS", "LU", "ME", "MK", "MR", "\n", ":G", "NE",
    "NG", "NL", "NN", "NK", "NW", "OL", "OX", "PE", "PL", "PO", "PR", "RG", "RH", "RM", "SD", "SE", "SG", "SK", "SL",
    "SM", "SN", "SO", "SP", "SR", "\n", ":G", "SS", "ST", "SW", "SY", "TA", "TF", "TN", "TQ", "TR", "TS", "TW", "UB",
    "WA", "WC", "WD", "WF", "WL", "WN", "WR", "WS", "WV", "YO", "\n", ":GD", "IM", ":GI", "BT", ":GJ", "JE", "\n",
    ":GM", "AB", "CA", "DD", "DG", "EH", "FK", "GS", "HS", "IV", "KA", "KW", "KY", "ML", ":GM", "PA", "PH", "TD",
    "ZE", "\n", ":GU", "GY", ":GW", "CF", "LD", "LL", "NP", "SA", ""};

// The districts of the UK/EI DX contest: the Irish counties, then the UK's.
const char* const kUkEiDistricts[] = {
    ":EI", "CE", "CK", "CL", "CN", "DO", "DU", "GA", "KD", "KE", "KI", "LF", "LH", "LI", "LO", "LT", "MA", "MO",
    "MT", "OF", "RO", "SI", "TI", "WI", "WM", "WT", "WX", "\n", ":G", "AL", "BA", "BB", "BD", "BH", "BL", "BM", "BN",
    "BR", "BS", "CA", "CB", "CH", "CM", "CO", "CR", "CT", "CV", "CW", "DA", "DE", "DH", "DL", "DN", "DT", "DY", "EC",
    "EL", "EN", "EX", "FY", "GL", "GU", "HA", "HD", "HG", "HP", "HR", "HU", "HX", "IG", "IP", "KT", "LA", "LE", "LN",
    "LP", "LS", "LU", "ME", "MK", "MR", "NE", "NG", "NL", "NN", "NK", "NW", "OL", "OX", "PE", "PL", "PO", "PR", "RG",
    "RH", "RM", "SD", "SE", "SG", "SK", "SL", "SM", "SN", "SO", "SP", "SR", "SS", "ST", "SW", "SY", "TA", "TD", "TF",
    "TN", "TQ", "TR", "TS", "TW", "UB", "WA", "WC", "WD", "WF", "WL", "WN", "WR", "WS", "WV", "YO", "\n", ":GD", "IM",
    ":GI", "AN", "AR", "DR", "DW", "FE", "TY", ":GJ", "JE", "\n", ":GM", "AB", "DD", "DG", "EH", "FK", "GS", "HS",
    "IV", "KA", "KW", "KY", "ML", "PA", "PH", "ZE", "\n", ":GU", "GY", ":GW", "CF", "LD", "LL", "NP", "SA", ""};

constexpr int kEuropeContinent = 1;

// Adds to the set without clearing it, so CRulesUkEi can put EI in first.
void setUkHome(std::set<std::string>& home) { home.insert(std::begin(kUkPrefixes), std::end(kUkPrefixes)); }

} // namespace

// RSGB 160 m: the UK works the world, the world works the UK; 8 points for the first QSO
// of a country or district in each mode.

CRulesRsgb160::CRulesRsgb160()
{
    AddBand(1, 2);
    setUkHome(mapHomeCountries);
    LoadExchangeTableA(kRsgbDistricts);
    bSerialNumbers = 1;
    bWaeCountries = 0;
    nZoneWndTitleId = 58093;
    nInfoTitleId = 58164;
    nNewMultTextId = 57940;
    cMultMarker1 = 'D';
    strExchangeDbName = "RSGB";
    strContestFileId = "RSGB_160_M";
    bPointsFollowZoneMark = 1;
    bSelfSpotPermitted = 1;
    nEntryFieldKindA = 15;
    m_modeRows = 1;
    SetColumns({MODE, QSO, DUP, DXC, DIST, POINTS, AVG});
}

void CRulesRsgb160::SetupOwnStation()
{
    CRulesIdgSummary::SetupOwnStation();
    // The qualified call bypasses any override in a derived class. It needs the home prefixes from
    // the constructor and ownStation as it stands after the base setup; no match means the station
    // is DX.
    bOwnStationDx = CRules::FindHomeCountryByEntity(&ownStation) ? 0 : 1;
    // Home stations collect countries and districts, the others districts only, so only home
    // stations get a country window title.
    if (!bOwnStationDx) {
        nCountryWndTitleId = 57669;
        dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    } else {
        dwMultKinds = RULES_MULT_KIND_ZONES;
    }
}

void CRulesRsgb160::GetMultiplierText(const tagQSO_v4* qso, char* out) { CopyMisc(qso, out); }

int CRulesRsgb160::IsQsoValid(const tagQSO_v4* qso)
{
    // A record without a call is accepted, so an entry still being filled in is not marked
    // invalid.
    if (!qso->szLoggedCall[0])
        return 1;
    if (IsOwnCall(qso) || !EntityOf(qso))
        return 0;
    // A home station may work any resolved country; a DX station needs a home-country partner.
    return !bOwnStationDx || FindHomeCountry(qso) ? 1 : 0;
}

int CRulesRsgb160::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? CountryIsMultiplier(e) : 1;
}

int CRulesRsgb160::CountryIsMultiplier(const tagCTY_ENTITY* entity)
{
    // Home countries are no country multipliers, even for a home station; their stations count
    // through the districts.
    return !bOwnStationDx && !FindHomeCountryByEntity(entity) ? 1 : 0;
}

int CRulesRsgb160::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!EntityOf(qso) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // A QSO that brings both a new country and a new district still gives 8, not 16. The flags
    // must be set before points are asked.
    return (qso->dwFlags & uint32_t(QSO_FLAG_NEW_COUNTRY)) || (qso->dwFlags & QSO_FLAG_NEW_ZONE) ? 8 : 3;
}

int CRulesRsgb160::ValueOf(int key, int band, int mode)
{
    // The rows here are modes, not bands, so the district count is taken per mode and the band is
    // ignored.
    return key == DIST ? ZONE_getModeCount(mode) : CRulesIdgSummary::ValueOf(key, band, mode);
}

int CRulesRsgb160::ScoreOf() { return Sum(POINTS); }

// RSGB 80 m Club Championship and AFS: one point a QSO, no multipliers.

CRulesRsgb80Cc::CRulesRsgb80Cc()
{
    AppendBand(2, 0);
    bSerialNumbers = 1;
    nZoneWndTitleId = 0;
    nCountryWndTitleId = 0;
    dwMultKinds = 0;
    strContestFileId = "RSGB_80_CC";
    bSelfSpotPermitted = 1;
    bSearchWorkedMults = 0;
    nContestDays = 1;
    nCabrilloVersion = 3;
    SetColumns({BAND, QSO, DUP, POINTS, AVG});
}

int CRulesRsgb80Cc::ScoreOf() { return Sum(POINTS); }

CRulesRsgbAfs::CRulesRsgbAfs()
{
    // Empties the band list before choosing the set, so no band added earlier stays in it.
    ClearBands();
    SetBandSet(2);
    strContestFileId = "RSGB_AFS";
}

// Commonwealth: call areas of the Commonwealth as countries, headquarters as a bonus.

CRulesRsgbCmw::CRulesRsgbCmw() : m_ukPrefixes(std::make_unique<std::map<std::string, int>>())
{
    SetBandSet(1);
    // Only the keys matter: IsQsoValid asks whether a prefix is present and does not read the
    // value.
    for (const char* p : kUkPrefixes)
        (*m_ukPrefixes)[p] = 1;
    bSerialNumbers = 1;
    bWaeCountries = 1;
    nZoneWndTitleId = 0;
    nCountryWndTitleId = 58123;
    nInfoTitleId = 57766;
    nMultTitleId[6] = 57771;
    strExchangeDbName = "RSGB_CMW";
    strContestFileId = "RSGB_CMW";
    bSearchWorkedMults = 0;
    bScpUsesDoesNotCount = 1;
    nMinOffTime = 60;
    SetColumns({BAND, QSO, DUP, DXC, HQ, POINTS, BONUS, AVG});
}

CRulesRsgbCmw::~CRulesRsgbCmw() = default;

void CRulesRsgbCmw::SetupOwnStation()
{
    CRulesIdgSummary::SetupOwnStation();
    // Everyone works everyone here, so the flag is cleared after the base setup and plays no part
    // in validity or points.
    bOwnStationDx = 0;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_MISC_INFO;
}

int CRulesRsgbCmw::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (IsOwnCall(qso) || !e)
        return 0;
    // Headquarters stations pass before the own-country tests below, so one in the own country
    // still counts.
    if (MiscOf(qso) == "HQ")
        return 1;
    // The logged call may fill its field without a terminator; the buffer is one byte longer and
    // zeroed, so the lookup gets a terminated string.
    char call[sizeof qso->szLoggedCall + 1] = {};
    std::memcpy(call, qso->szLoggedCall, strnlen(qso->szLoggedCall, sizeof qso->szLoggedCall));
    char known[64] = {};
    // Falls back on the exchange database when the QSO itself does not carry the HQ mark.
    if (DTB_lookup(call, known, 0) && std::strcmp(known, "HQ") == 0)
        return 1;
    if (std::strcmp(e->szPrefix, ownStation.szPrefix) == 0)
        return 0;
    // The home prefixes act as one country for validity: G working GM is rejected although the
    // prefixes differ.
    if (m_ukPrefixes->count(e->szPrefix) && m_ukPrefixes->count(ownStation.szPrefix))
        return 0;
    return 1;
}

int CRulesRsgbCmw::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    // Validity is checked again here, so a QSO within the own country gives no points even if it
    // was logged.
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED) || !IsQsoValid(qso))
        return 0;
    return e->nContinent == ownStation.nContinent ? 5 : 10;
}

int CRulesRsgbCmw::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    // A headquarters station counts in the HQ column and the bonus, so it is kept out of the
    // country multipliers.
    if (!e || MiscOf(qso) == "HQ")
        return 0;
    return CountryIsMultiplier(e);
}

int CRulesRsgbCmw::CountryIsMultiplier(const tagCTY_ENTITY* entity)
{
    return entity && std::strcmp(entity->szPrefix, ownStation.szPrefix) != 0 ? 1 : 0;
}

// With no home countries, both lookups find nothing for any station.
CRules::Found CRulesRsgbCmw::FindHomeCountry(const tagQSO_v4*) { return nullptr; }
CRules::Found CRulesRsgbCmw::FindHomeCountryByEntity(const tagCTY_ENTITY*) { return nullptr; }

int CRulesRsgbCmw::BonusOfBand(int band)
{
    int sum = 0;
    // Entity numbers start at 1 and the walk ends at the first null. At most three QSOs per entity
    // earn a bonus: entities with 1, 3 and 5 QSOs add 1 + 3 + 3 = 7.
    for (int n = 1; const tagCTY_ENTITY* e = CTY_getEntity(n); ++n)
        sum += std::min(3, CTY_countEntityQsos(e->szPrefix, -1, band, 1));
    sum += MISCINFO_getBandCount(band);
    // Headquarters are added without that cap: 7 from the entities and 2 headquarters give 9 * 20
    // = 180.
    return sum * 20;
}

int CRulesRsgbCmw::ValueOf(int key, int band, int mode)
{
    switch (key) {
    case HQ: return MISCINFO_getBandCount(band);
    case BONUS: return BonusOfBand(band);
    default: return CRulesIdgSummary::ValueOf(key, band, mode);
    }
}

// Includes the bonus, so a band's average reflects what the band adds to the score.
int CRulesRsgbCmw::AveragePoints(int band, int mode) { return RowPoints(band, mode) + BonusOfBand(band); }

std::string CRulesRsgbCmw::TotalsAverage() { return Average(ScoreOf(), Sum(-AVG)); }

// The bonus is added, not multiplied: 500 points and a bonus of 180 score 680.
int CRulesRsgbCmw::ScoreOf() { return Sum(POINTS) + Sum(BONUS); }

// RSGB 21/28 MHz: the UK works the world's countries (call areas of the large ones), the
// world works the UK's districts.

CRulesRsgb1510::CRulesRsgb1510()
{
    AppendBand(7, 1);
    AppendBand(9, 0);
    setUkHome(mapHomeCountries);
    LoadExchangeTableA(kRsgbDistricts);
    bSerialNumbers = 1;
    bWaeCountries = 0;
    nInfoTitleId = 58164;
    nNewMultTextId = 57940;
    cMultMarker1 = 'D';
    strContestFileId = "RSGB_15_10_M";
    bSelfSpotPermitted = 1;
    bCallAreaMults = 1;
    nEntryFieldKindA = 15;
}

void CRulesRsgb1510::SetupOwnStation()
{
    CRulesIdgSummary::SetupOwnStation();
    bOwnStationDx = CRules::FindHomeCountryByEntity(&ownStation) ? 0 : 1;
    // Columns and multiplier kinds wait until the side is known: home stations count countries and
    // call areas, DX stations count districts.
    if (!bOwnStationDx) {
        bSearchWorkedMults = 0;
        nCountryWndTitleId = 57669;
        dwMultKinds = RULES_MULT_KIND_CALL_AREA_COUNTRIES;
        SetColumns({BAND, QSO, DUP, DXC, POINTS, AVG});
    } else {
        strExchangeDbName = "RSGB";
        nZoneWndTitleId = 58093;
        nMultTitleId[1] = 57975;
        dwMultKinds = RULES_MULT_KIND_ZONES;
        SetColumns({BAND, QSO, DUP, DIST, POINTS, AVG});
    }
}

void CRulesRsgb1510::GetMultiplierText(const tagQSO_v4* qso, char* out) { CopyMisc(qso, out); }

int CRulesRsgb1510::IsCallAreaCountry(const char* countryPrefix)
{
    // Only these countries are split into call areas; a null prefix matches none and gives 0.
    for (const char* p : {"K", "VE", "VK", "ZL", "ZS", "JA"})
        if (countryPrefix && std::strcmp(countryPrefix, p) == 0)
            return 1;
    return 0;
}

int CRulesRsgb1510::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (IsOwnCall(qso) || !EntityOf(qso))
        return 0;
    const bool uk = FindHomeCountry(qso) != nullptr;
    // Only QSOs between the two sides count: two home stations are invalid for each other, and so
    // are two DX stations.
    return bOwnStationDx ? uk : !uk;
}

int CRulesRsgb1510::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? CountryIsMultiplier(e) : 1;
}

int CRulesRsgb1510::CountryIsMultiplier(const tagCTY_ENTITY* entity)
{
    return !bOwnStationDx && !FindHomeCountryByEntity(entity) ? 1 : 0;
}

int CRulesRsgb1510::GetQsoPoints(const tagQSO_v4* qso)
{
    return EntityOf(qso) && !(qso->dwFlags & QSO_FLAG_NOT_COUNTED) ? 3 : 0;
}

int CRulesRsgb1510::ValueOf(int key, int band, int mode)
{
    switch (key) {
    case DIST: return ZONE_getBandCount(band);
    case DXC: return CALLAREA_getBandCount(band);
    default: return CRulesIdgSummary::ValueOf(key, band, mode);
    }
}

// Only the own side's multiplier column is used: 100 QSOs at 3 points with 20 multipliers score
// 300 * 20 = 6000.
int CRulesRsgb1510::ScoreOf() { return Sum(POINTS) * (bOwnStationDx ? Sum(DIST) : Sum(DXC)); }

// UK/EI DX: points by continent, doubled on the low bands and, for the home stations, at night.

CRulesUkEi::CRulesUkEi()
{
    SetBandSet(1);
    // This assignment replaces the whole set, so it must come before the UK prefixes are added.
    mapHomeCountries = {"EI"};
    setUkHome(mapHomeCountries);
    LoadExchangeTableA(kUkEiDistricts);
    bSerialNumbers = 1;
    nZoneWndTitleId = 58920;
    nCountryWndTitleId = 57669;
    nInfoTitleId = 58164;
    nMultTitleId[1] = 57975;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    nNewMultTextId = 57940;
    cMultMarker1 = 'D';
    strExchangeDbName = "UK_EI";
    strContestFileId = "UK_EI";
    nMinOffTime = 60;
    nEntryFieldKindA = 15;
    SetColumns({BAND, QSO, DUP, DXC, DIST, POINTS, AVG});
}

void CRulesUkEi::SetupOwnStation()
{
    CRulesIdgSummary::SetupOwnStation();
    bOwnStationDx = CRules::FindHomeCountryByEntity(&ownStation) ? 0 : 1;
}

int CRulesUkEi::GetBandPointsFactor(int band) { return band < 4 ? 2 : 1; }

int CRulesUkEi::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    const bool home = FindHomeCountryByEntity(e) != nullptr;
    const bool europe = e->nContinent == kEuropeContinent;
    int points;
    if (!bOwnStationDx) {
        points = europe ? 2 : 1;
        // Copies the two hour digits into a terminated string for atoi.
        char hour[3] = {qso->szTime[0], qso->szTime[1], 0};
        const int h = std::atoi(hour);
        // Covers 01:00 to 04:59. A home station working Europe at 02:15 on band 3 gets 2 * 2 for
        // the hour, then * 2 for the band, 8 in all.
        if (h >= 1 && h <= 4)
            points *= 2;
    } else if (ownStation.nContinent == kEuropeContinent) {
        // A European outside the home countries gets 2 for a home station, 1 for the rest of
        // Europe and 2 for other continents.
        points = home ? 2 : europe ? 1 : 2;
    } else {
        // Stations outside Europe get 4 for a home station, which on band 2 becomes 8.
        points = home ? 4 : europe ? 2 : 1;
    }
    return points * GetBandPointsFactor(qso->nBandID);
}

const std::vector<unsigned>* CRulesUkEi::GetExchangeFields(const tagQSO_v4* qso) { return MiscField(qso); }

int CRulesUkEi::ValueOf(int key, int band, int mode)
{
    return key == DIST ? ZONE_getBandCount(band) : CRulesIdgSummary::ValueOf(key, band, mode);
}

// Countries and districts are added before multiplying: 30 countries, 20 districts and 400 points
// score 50 * 400 = 20000.
int CRulesUkEi::ScoreOf() { return (Sum(DXC) + Sum(DIST)) * Sum(POINTS); }
