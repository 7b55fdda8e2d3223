/*
 * Sets up and scores the RAC contest, LoTW and CQ 160 m. RAC splits the world into Canadian
 * stations and the rest through IsCanadian, which serves both the own-station setup and the
 * province lookup. LoTW compares the worked entity with ownStation, so the own station must be set
 * up before points are asked for. In both, the multipliers kept by the zone tracker reach the
 * score through ValueOf and the column totals.
 */
#include "log/index/zone_tracker.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/na/rules_na.h"
#include "rules/rules_access.h"
#include "rules/summary_counts_access.h"

#include <cstring>
#include <string>

const char* const kRacList[] = {":VE1", "NS", ":VE2", "QC", ":VE3", "ON", ":VE4", "MB", ":VE5", "SK",
                                ":VE6", "AB", ":VE7", "BC", ":VE8", "NT", ":VE9", "NB", ":VO1", "NL",
                                ":VY0", "NU", ":VE8", "YT", ":VY2", "PE", ""};

// RAC: Canadian stations count provinces by band and mode; the world works Canada.

CRulesRac::CRulesRac()
{
    SetBandSet(0);
    AppendBand(10, 0);
    AppendBand(12, 0);
    mapHomeCountries = {"VE", "CY0", "CY9"};
    LoadExchangeTableA(kRacList);
    LoadAliasFile("VEPROV.DAT"); // without it the provinces are matched as sent
    nZoneWndTitleId = 57869;
    nMultTitleId[1] = 57968;
    nCountryWndTitleId = 0;
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nNewMultTextId = 57870;
    cMultMarker1 = 'P';
    strExchangeDbName = "ARRL-USVE";
    strContestFileId = "RAC";
    dwCategoryOptions = 5;
    nQsyRuleSeconds = 0;
    bSelfSpotPermitted = 1;
    nCabrilloVersion = 3;
    m_mixedAverage = 1;
    SetColumns({BAND, NA_Q_CW, NA_Q_PH, NA_P_CW, NA_P_PH, POINTS, AVG});
}

// VE0 calls are ships at sea, which work Canada as the rest of the world does.
bool CRulesRac::IsCanadian(const char* countryPrefix, const char* call) const
{
    if (!countryPrefix || !mapHomeCountries.count(countryPrefix))
        return false;
    // A prefix from the home set is not enough: a call beginning with VE0 is still refused. A null
    // call is judged by its prefix alone.
    return !(call && std::strlen(call) > 2 && std::strncmp(call, "VE0", 3) == 0);
}

void CRulesRac::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    // Only stations outside Canada send serial numbers, so the two flags are kept equal. A VE0 own
    // call therefore gets both.
    bOwnStationDx = IsCanadian(ownStation.szPrefix, szOwnCall) ? 0 : 1;
    bSerialNumbers = bOwnStationDx;
}

CRules::Found CRulesRac::FindHomeCountry(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || !IsCanadian(e->szPrefix, qso->szLoggedCall))
        return nullptr;
    // The result points into mapHomeCountries, so it is good only while that entry stays in the
    // set. The find cannot miss, because IsCanadian has just found the same prefix.
    return &*mapHomeCountries.find(e->szPrefix);
}

// Countries never multiply here, which agrees with dwMultKinds naming only the zones and with
// ScoreOf adding up provinces alone.
int CRulesRac::IsCountryMultiplier(const tagQSO_v4*) { return 0; }
int CRulesRac::CountryIsMultiplier(const tagCTY_ENTITY*) { return 0; }

int CRulesRac::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // Only the entity's prefix is tested here, not IsCanadian, so a VE0 call that resolves to a
    // home country earns 10 rather than 2.
    if (!mapHomeCountries.count(e->szPrefix))
        return 2;
    // The copy stops at the end of the field even without a terminator. Calls of one or two
    // characters leave before the suffix test, so size() - 3 cannot wrap; for a six-character call
    // the comparison starts at position 3.
    const std::string call(qso->szLoggedCall, strnlen(qso->szLoggedCall, sizeof qso->szLoggedCall));
    if (call.size() <= 2)
        return 10;
    // The RAC official stations.
    if ((call.size() >= 3 && call.compare(call.size() - 3, 3, "RAC") == 0) || call == "VE3RHQ")
        return 20;
    return 10;
}

int CRulesRac::ValueOf(int key, int band, int mode)
{
    switch (key) {
    case NA_Q_CW: return SUMMARY_getQsoCount(band, 0);
    case NA_Q_PH: return SUMMARY_getQsoCount(band, 1);
    case NA_P_CW: return ZONE_getBandModeCount(band, 0);
    case NA_P_PH: return ZONE_getBandModeCount(band, 1);
    default: return CRulesHfSummary::ValueOf(key, band, mode);
    }
}

// A province worked on one band in both modes counts twice: 20 in CW and 15 in phone with 600
// points give 600 * 35 = 21000.
int CRulesRac::ScoreOf() { return Total(POINTS) * (Total(NA_P_CW) + Total(NA_P_PH)); }

// LoTW: points by distance in entities and continents; states, provinces and countries.

CRulesLotw::CRulesLotw()
{
    SetBandSet(0);
    mapHomeCountries = {"K", "VE"};
    LoadExchangeTableA(kArrlUsVeList);
    LoadAliasFile("STATES.DAT");
    bWaeCountries = 1;
    nZoneWndTitleId = 57668;
    nMultTitleId[1] = 57969;
    nCountryWndTitleId = 57669;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    nNewMultTextId = 57691;
    cMultMarker1 = 'S';
    strContestFileId = "LOTW";
    SetColumns({BAND, QSO, DUP, DXC, SP, POINTS, AVG});
}

int CRulesLotw::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // The order decides the points: a maritime mobile gets 5 even if its call resolves to the own
    // entity, which would otherwise give 2. A call without an entity has already left with 0,
    // mobile or not.
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 5;
    if (e->nEntity == ownStation.nEntity)
        return 2;
    return e->nContinent == ownStation.nContinent ? 5 : 10;
}

int CRulesLotw::IsCountryMultiplier(const tagQSO_v4* qso)
{
    return IsMaritimeMobileCall(qso->szLoggedCall) ? 0 : CRulesHfSummary::IsCountryMultiplier(qso);
}

CRules::Found CRulesLotw::FindHomeCountry(const tagQSO_v4* qso)
{
    // Together with IsCountryMultiplier this leaves a maritime mobile with points but neither a
    // home country nor a country multiplier.
    return IsMaritimeMobileCall(qso->szLoggedCall) ? nullptr : CRulesHfSummary::FindHomeCountry(qso);
}

const std::vector<unsigned>* CRulesLotw::GetExchangeFields(const tagQSO_v4* qso)
{
    return ReceivedExchangeField(qso, true);
}

int CRulesLotw::ValueOf(int key, int band, int mode)
{
    return key == SP ? ZONE_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

int CRulesLotw::ScoreOf() { return (Total(SP) + Total(DXC)) * Total(POINTS); }

// CQ 160 m: the LoTW rules on 160 m.

CRulesCqww160::CRulesCqww160()
{
    // Base constructors have already run, so the assignments here replace earlier values, and what
    // is not named stays as it was. The bands must be cleared before the single one is appended.
    ClearBands();
    AppendBand(1, 1);
    strExchangeDbName = "ARRL-USVE";
    strContestFileId = "CQWW_160M";
    bSearchWorkedMults = 0;
    nContestDays = 3;
    nMinOffTime = 30;
    nCabrilloVersion = 3;
}
