/*
 * Scores three contests of the Pacific and East Asia: one around Oceania, a sprint around the
 * Asia-Pacific area and one around Chinese provinces. In the first two the world works the area
 * and prefixes multiply; in the third everyone may be worked, and countries plus provinces
 * multiply. SetupOwnStation places the operator inside or outside the area, and validity or points
 * depend on that flag.
 */
#include "foundation/fixed_field.h"
#include "log/index/zone_tracker.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/secondary_country_files.h"
#include "rules/asia/rules_asia.h"
#include "rules/rules_tables.h"

#include <cstring>
#include <string>

namespace {

constexpr int kOceaniaContinent = 6, kAsiaContinentPacific = 5;

bool isOwnCallPacific(const tagQSO_v4* qso, const char* ownCall)
{
    // Bounded by the field size because a full field has no terminator; an unset own call matches
    // nothing.
    return ownCall[0] && std::strncmp(qso->szLoggedCall, ownCall, sizeof qso->szLoggedCall) == 0;
}

bool endsWithSuffix(const char* call, const char* suffix)
{
    const size_t n = std::strlen(call), m = std::strlen(suffix);
    // The call must be longer than the suffix, which also keeps the subtraction from wrapping
    // below zero.
    return n > m && std::strcmp(call + n - m, suffix) == 0;
}

std::string loggedCallOf(const tagQSO_v4* qso)
{
    return std::string(qso->szLoggedCall, strnlen(qso->szLoggedCall, sizeof qso->szLoggedCall));
}

// Compared letter by letter with the prefix of the resolved entity, so an entry has to match the
// country file's spelling.
const char* const kAsiaPacificEntities[] = {
    "3D2", "3D2/c", "3D2/r", "4W", "1S", "9M2", "9M6", "9V", "BV", "BV9P", "BY", "BS7", "C2", "DU", "FK", "FK/c",
    "FW", "H4", "H40", "HL", "HS", "JA", "JD1/m", "JD1/o", "KH2", "KH9", "P2", "T2", "T30", "T33", "T8", "V6", "V7",
    "V8", "VK", "VK9L", "VK9M", "VK9N", "VK9W", "VR", "XU", "3W", "XW", "XX9", "YB", "YJ", "ZL", "ZL9"};
// UA9 is only partly in the area, so it is missing from the list above and is decided by these
// district codes.
const char* const kAsiaPacificOblasts[] = {"KK", "TM", "HK", "EA", "SL", "AM", "CK", "PK", "BU",
                                           "YA", "IR", "CT", "HA", "TU", "KT", "MG", "EV", "KY"};

// The province is the multiplier; the colon entries are call area labels, and the blanks and line
// breaks are not codes.
const char* const kWapcProvinces[] = {
    ":BY1", "BJ", ":BY2", "HL", "JL", "LN", ":BY3", "HE", "NM", "SX", "TJ", "\n", "\t", ":BY4", "JS", "SD", "SH",
    ":BY5", "FJ", "JX", "ZJ", ":BY6", "AH", "HA", "HB", "\n", "\r", "\t", ":BY7", "GD", "GX", "HI", "HN", ":BY8",
    "GZ", "SC", "YN", "\n", "\t", ":BY9", "CQ", "GS", "NX", "QH", "SN", ":BY0", "XJ", "XZ", "\n", "\t", ":VR",
    "HK", ":XX9", "MO", ":BV", "TW", ""};

} // namespace

// Oceania DX: Oceania works the world, the world works Oceania; points by band.

CRulesOcDx::CRulesOcDx()
{
    SetBandSet(0);
    bWaeCountries = 1;
    nZoneWndTitleId = 0;
    nCountryWndTitleId = 57831;
    bSerialNumbers = 1;
    dwCategoryOptions = 5;
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE)
        nQsyRuleSeconds = 600;
    dwMultKinds = RULES_MULT_KIND_PREFIXES;
    strContestFileId = "OC_DX";
    SetColumns({BAND, QSO, DUP, PFX, POINTS, AVG});
}

void CRulesOcDx::GetMultiplierText(const tagQSO_v4* qso, char* out)
{
    TOOLS_copyField(out, sizeof qso->szPrefix, qso->szPrefix);
}

void CRulesOcDx::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    // Stations in Oceania may work everyone, the others only Oceania.
    bOwnStationDx = ownStation.nContinent != kOceaniaContinent ? 1 : 0;
}

int CRulesOcDx::IsCountryMultiplier(const tagQSO_v4*) { return 0; }

int CRulesOcDx::CountsForPrefixMultiplier(const tagQSO_v4* qso)
{
    const std::string call = loggedCallOf(qso);
    // "/MM" needs its own entry: a call ending in it does not end in "/M", since the character
    // before the last M is another M and not a slash. Such contacts can still be valid and score
    // points, but add no prefix.
    for (const char* suffix : {"/MM", "/M", "/P"})
        if (endsWithSuffix(call.c_str(), suffix))
            return 0;
    return IsQsoValid(qso);
}

int CRulesOcDx::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (isOwnCallPacific(qso, szOwnCall))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e)
        return 0;
    // Inside Oceania any resolved entity is accepted, the own one included; the own call itself
    // was rejected above.
    return !bOwnStationDx || e->nContinent == kOceaniaContinent ? 1 : 0;
}

int CRulesOcDx::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!EntityOf(qso) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // Points depend on the band alone, rising towards the low bands. A band not listed gives 0.
    switch (qso->nBandID) {
    case 1: return 20;
    case 2: return 10;
    case 3: return 5;
    case 5: return 1;
    case 7: return 2;
    case 9: return 3;
    default: return 0;
    }
}

int CRulesOcDx::ScoreOf() { return Total(PFX) * Total(POINTS); }

// Asia Pacific Sprint: the world works the Asia-Pacific area, one point a QSO.

CRulesApSprint::CRulesApSprint()
{
    AppendBand(3, 0);
    AppendBand(5, 1);
    AppendBand(7, 0);
    bWaeCountries = 1;
    nCountryWndTitleId = 57831;
    bSearchWorkedMults = 0;
    bSerialNumbers = 1;
    dwMultKinds = RULES_MULT_KIND_PREFIXES;
    strContestFileId = "AP_SPRINT";
    SetColumns({BAND, QSO, DUP, PFX, POINTS, AVG});
}

bool CRulesApSprint::IsAsiaPacificCall(const char* call)
{
    tagCTY_ENTITY e {};
    if (!call || !call[0] || !CTY_lookupCallsign(call, &e))
        return false;
    // Most of the area is settled by entity, so the district lookup below is needed only for UA9.
    for (const char* prefix : kAsiaPacificEntities)
        if (std::strcmp(e.szPrefix, prefix) == 0)
            return true;
    if (std::strcmp(e.szPrefix, "UA9") != 0)
        return false;
    tagCTY_ENTITY oblast {};
    // Relies on the district data that SetupOwnStation loads. A UA9 call without a known district
    // counts as outside the area.
    if (!OBL_lookupCallsign(call, &oblast))
        return false;
    for (const char* code : kAsiaPacificOblasts)
        if (std::strcmp(oblast.szPrefix, code) == 0)
            return true;
    return false;
}

void CRulesApSprint::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    // Must come before the next line, because the own call may itself be a UA9 call that needs the
    // district lookup.
    OBL_load();
    bOwnStationDx = IsAsiaPacificCall(szOwnCall) ? 0 : 1;
}

int CRulesApSprint::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (isOwnCallPacific(qso, szOwnCall))
        return 0;
    // A station in the area may work anyone, even a call that resolves to no entity; a station
    // outside needs a call from the area.
    return !bOwnStationDx || IsAsiaPacificCall(loggedCallOf(qso).c_str()) ? 1 : 0;
}

int CRulesApSprint::ScoreOf() { return Total(PFX) * Total(POINTS); }

// WAPC: countries and Chinese provinces, points weighted by band.

CRulesWapc::CRulesWapc()
{
    SetBandSet(1);
    bWaeCountries = 0;
    nZoneWndTitleId = 57869;
    nCountryWndTitleId = 57669;
    nMultTitleId[1] = 57968;
    // The entities whose stations send a province. The set also decides the operator's side and
    // the higher points for working China from abroad.
    mapHomeCountries = {"BY", "BV", "BS7", "BV9P", "VR", "XX9"};
    LoadExchangeTableA(kWapcProvinces);
    strExchangeDbName = "WAPC";
    nNewMultTextId = 57870;
    cMultMarker1 = 'P';
    nMinOffTime = 60;
    strContestFileId = "WAPC";
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES; // the score multiplies by DXC + PRO
    nCabrilloVersion = 3;
    SetColumns({BAND, QSO, DUP, DXC, ASIA_PRO, POINTS, AVG});
}

int CRulesWapc::GetBandMultiplierWeight(int band, int)
{
    // The mode is ignored. GetQsoPoints applies this weight to the points: 4 on band 2, 2 on bands
    // 3 and 9, otherwise 1.
    if (band == 2)
        return 4;
    return band == 3 || band == 9 ? 2 : 1;
}

void CRulesWapc::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    bOwnStationDx = mapHomeCountries.count(ownStation.szPrefix) ? 0 : 1;
    // Stations outside the home entities send serial numbers, so the two flags are equal.
    bSerialNumbers = bOwnStationDx;
}

int CRulesWapc::IsCountryMultiplier(const tagQSO_v4* qso)
{
    return IsMaritimeMobileCall(qso->szLoggedCall) || IsAeronauticalMobileCall(qso->szLoggedCall) ? 0 : 1;
}

CRules::Found CRulesWapc::FindHomeCountry(const tagQSO_v4* qso)
{
    // Mobile stations at sea or in the air send no province that counts, even with a Chinese call.
    if (IsMaritimeMobileCall(qso->szLoggedCall) || IsAeronauticalMobileCall(qso->szLoggedCall))
        return nullptr;
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e)
        return nullptr;
    auto it = mapHomeCountries.find(e->szPrefix);
    return it == mapHomeCountries.end() ? nullptr : &*it;
}

int CRulesWapc::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    const int weight = GetBandMultiplierWeight(qso->nBandID, qso->nModeID);
    int p;
    // Tested first because a mobile call still resolves to an entity; it gets a flat 2 whatever
    // that entity is.
    if (IsMaritimeMobileCall(qso->szLoggedCall) || IsAeronauticalMobileCall(qso->szLoggedCall)) {
        p = 2;
    } else if (!bOwnStationDx) {
        // From China, home entities and the rest of Asia give 1 and other continents 3.
        p = mapHomeCountries.count(e->szPrefix) || e->nContinent == kAsiaContinentPacific ? 1 : 3;
    } else {
        const bool sameContinent = e->nContinent == ownStation.nContinent;
        // From abroad, China is worth double: 2 on the own continent and 6 from another. A
        // European station working BY on band 3 gets 6 * 2 = 12, an Asian one on band 2 gets 2 * 4
        // = 8.
        if (mapHomeCountries.count(e->szPrefix))
            p = sameContinent ? 2 : 6;
        else
            p = sameContinent ? 1 : 3;
    }
    return p * weight;
}

int CRulesWapc::ValueOf(int key, int band, int mode)
{
    // Provinces are exchange table A, so their count comes from the zone tracker.
    return key == ASIA_PRO ? ZONE_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

// 50 countries, 20 provinces and 300 points make (50 + 20) * 300 = 21000.
int CRulesWapc::ScoreOf() { return (Total(DXC) + Total(ASIA_PRO)) * Total(POINTS); }
