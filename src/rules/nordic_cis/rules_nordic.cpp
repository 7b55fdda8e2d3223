/*
 * Scores the Baltic, NRAU Baltic, SAC and SARTG contests on top of a common summary class. The
 * constructors fix bands, multiplier kinds and columns; Baltic and SAC then split the world into a
 * home group and the rest in SetupOwnStation, and their point methods depend on that result.
 * Validity, multiplier and point methods mostly work from the QSO's resolved entity. The columns
 * read band or mode counts through ValueOf, and ScoreOf turns the column totals into the score.
 */
#include "log/index/zone_tracker.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"
#include "rules/nordic_cis/nordic_cis_log_check.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/call_area_tracker.h"
#include "rules/nordic_cis/rules_nordic_cis.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_tables.h"

#include <cstring>
#include <set>
#include <string>

namespace {

constexpr int kNordicEuropeContinent = 1;

// The provinces of the NRAU countries, grouped by country.
const char* const kNrauProvinces[] = {
    ":ES", "HM", "HR", "IV", "JG", "JR", "LN", "LV", "PL", "PU", "RP", "\n",
    ":ES", "SR", "TA", "TL", "VC", "VO", "VP", "\n", "\t",
    ":JW", "SV", "  ", "\t",
    ":JX", "JA", "  ", "\t",
    ":LA", "AG", "BO", "FI", "HO", "\n",
    ":LA", "IN", "MO", "NO", "OS", "RL", "TE", "TR", "VF", "XX", "\n", "\r",
    ":LY", "AT", "KD", "KI", "KM", "KN", "MM", "PA", "PN", "SI", "SU", "\n",
    ":LY", "TG", "TI", "UT", "VU", "VV", "\n", "\t",
    ":OH", "AL", "EK", "EP", "ES", "KE", "KL", "KP", "KT", "KU", "LA", "\n",
    ":OH", "PH", "PK", "PM", "PO", "PP", "PS", "SA", "UU", "VA", "\n", "\r",
    ":OX", "GR", "\t",
    ":OY", "FA", "  ", "\t",
    ":OZ", "BH", "KH", "NJ", "SJ", "VJ", "VS", "\n", "\t",
    ":SM", "BL", "DA", "GA", "GO", "HA", "JL", "JO", "KA", "KR", "NB", "\n",
    ":SM", "OG", "OR", "SE", "SL", "SO", "UP", "VB", "VD", "VL", "VM", "VN", "\n", "\r",
    ":TF", "IS", "  ", "\t",
    ":YL", "AI", "AU", "BA", "BV", "CE", "DG", "DO", "GU", "\n",
    ":YL", "JE", "JP", "KG", "KV", "LI", "LM", "LU", "MD", "OE", "PR", "\n",
    ":YL", "RE", "RR", "SD", "TS", "TU", "VE", "VK", "VR", ""};

// A null entity or one with an empty prefix belongs to no group, so an own station without a
// prefix is treated as outside it.
bool nordicPrefixIn(const tagCTY_ENTITY* e, const std::set<std::string>& prefixes)
{
    return e && e->szPrefix[0] && prefixes.count(e->szPrefix) != 0;
}

} // namespace

// The family's summary.

int CRulesNordicCisSummary::ValueOf(int key, int band, int mode)
{
    // The four exchange keys read the same zone tracker. A mode of 0 or higher asks for that
    // mode's count and the band is ignored; a negative mode asks for the band's count.
    switch (key) {
    case NC_OBL:
    case NC_PRO:
    case NC_RDA:
    case NC_CIS: return mode >= 0 ? ZONE_getModeCount(mode) : ZONE_getBandCount(band);
    default: return CRulesHfSummary::ValueOf(key, band, mode);
    }
}

// Once this returns false the entity is known to exist, which lets the Baltic and SARTG point
// methods use EntityOf without a null check of their own.
bool CRulesNordicCisSummary::ScoresNothing(const tagQSO_v4* qso)
{
    return !EntityOf(qso) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED);
}

bool CRulesNordicCisSummary::SameEntity(const tagCTY_ENTITY* entity, const tagCTY_ENTITY& other)
{
    return entity && entity->szPrefix[0] && std::strcmp(entity->szPrefix, other.szPrefix) == 0;
}

bool CRulesNordicCisSummary::InEurope(const tagCTY_ENTITY& entity)
{
    return entity.nContinent == kNordicEuropeContinent;
}

// Baltic.

CRulesBaltic::CRulesBaltic()
{
    ClearBands();
    AddBand(2, 2);
    mapHomeCountries = {"ES", "LY", "YL"};
    bSerialNumbers = 1;
    bWaeCountries = 1;
    nZoneWndTitleId = 0;
    nCountryWndTitleId = 0;
    bSearchWorkedMults = 0;
    // No multiplier kinds: the score is the points total alone, so the country multiplier answers
    // below do not enter it.
    dwMultKinds = 0;
    strContestFileId = "BALTIC";
    dwCategoryOptions = 5;
    m_modeRows = 1;
    SetColumns({MODE, QSO, DUP, POINTS, AVG});
}

void CRulesBaltic::SetupOwnStation()
{
    CRulesNordicCisSummary::SetupOwnStation();
    bOwnStationDx = nordicPrefixIn(&ownStation, mapHomeCountries) ? 0 : 1;
}

int CRulesBaltic::IsCountryMultiplier(const tagQSO_v4*) { return 1; }
int CRulesBaltic::CountryIsMultiplier(const tagCTY_ENTITY*) { return 1; }
CRules::Found CRulesBaltic::FindHomeCountry(const tagQSO_v4*) { return nullptr; }
CRules::Found CRulesBaltic::FindHomeCountryByEntity(const tagCTY_ENTITY*) { return nullptr; }

// The values depend on the own side. From outside the Baltic group, a Baltic station is worth 10
// points to a European and 20 to others, and a non-Baltic station 1. From inside, a European
// station is worth 1 and one on another continent 2, so two Baltic stations get 1 point.
int CRulesBaltic::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (bOwnStationDx) {
        if (!nordicPrefixIn(e, mapHomeCountries))
            return 1;
        return InEurope(ownStation) ? 10 : 20;
    }
    return InEurope(*e) ? 1 : 2;
}

int CRulesBaltic::ScoreOf() { return Total(POINTS); }

// NRAU Baltic.

CRulesNrauBaltic::CRulesNrauBaltic()
{
    SetBandSet(2);
    mapHomeCountries = {"ES", "JW", "JX", "LA", "LY", "OH", "OH0", "OJ0", "OX", "OY", "OZ", "SM", "TF", "YL"};
    LoadExchangeTableA(kNrauProvinces);
    bSerialNumbers = 1;
    bWaeCountries = 1;
    nZoneWndTitleId = 57869;
    nCountryWndTitleId = 0;
    // The provinces are kept in the zone tracker, which the NC_PRO column reads through ValueOf.
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nMultTitleId[1] = 57968;
    nNewMultTextId = 57870;
    cMultMarker1 = 'P';
    nEntryFieldKindA = 15;
    nInfoTitleId = 58163;
    strExchangeDbName = "NRAU_BALTIC";
    strContestFileId = "NRAU_BALTIC";
    dwCategoryOptions = 1;
    nContestDays = 1;
    SetColumns({BAND, QSO, DUP, NC_PRO, POINTS, AVG});
}

void CRulesNrauBaltic::GetMultiplierText(const tagQSO_v4* qso, char* out) { CopyMisc(qso, out); }
int CRulesNrauBaltic::IsCountryMultiplier(const tagQSO_v4*) { return 0; }
int CRulesNrauBaltic::CountryIsMultiplier(const tagCTY_ENTITY*) { return 0; }

// Only QSOs between stations of the NRAU countries count.
int CRulesNrauBaltic::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (std::strncmp(qso->szLoggedCall, szOwnCall, sizeof szOwnCall) == 0)
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    return nordicPrefixIn(e, mapHomeCountries) ? 1 : 0;
}

int CRulesNrauBaltic::GetQsoPoints(const tagQSO_v4* qso) { return ScoresNothing(qso) ? 0 : 2; }

int CRulesNrauBaltic::ScoreOf() { return Total(NC_PRO) * Total(POINTS); }

// SAC.

CRulesSac::CRulesSac()
{
    SetBandSet(1);
    bSerialNumbers = 1;
    bWaeCountries = 0;
    nZoneWndTitleId = 0;
    strContestFileId = "SAC";
    dwCategoryOptions = 5;
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE)
        nQsyRuleSeconds = 600;
    bCallAreaMults = 1;
    bExcludeEntities2022 = 1;
    SetColumns({BAND, QSO, DUP, MLTS, POINTS, AVG});
    LCR_addTemplate(NORDICCIS_sacLogCheck());
}

// The NRAU list without ES, LY and YL. OH0 and OJ0 are listed apart because whole prefixes are
// compared, so OH does not cover them.
bool CRulesSac::IsScandinavian(const tagCTY_ENTITY* entity)
{
    static const std::set<std::string> kScandinavia = {"JW", "JX", "LA", "OH", "OH0", "OJ0",
                                                       "OX", "OY", "OZ", "SM", "TF"};
    return nordicPrefixIn(entity, kScandinavia);
}

void CRulesSac::GetMultiplierText(const tagQSO_v4* qso, char* out)
{
    // The prefix may fill its array without a terminator, so the copy is bounded and the
    // terminator added; out needs room for the field's size plus one byte.
    const size_t n = strnlen(qso->szPrefix, sizeof qso->szPrefix);
    std::memcpy(out, qso->szPrefix, n);
    out[n] = 0;
}

void CRulesSac::SetupOwnStation()
{
    CRulesNordicCisSummary::SetupOwnStation();
    // The multiplier, validity, point and column methods depend on this flag. Until it is set here
    // it is false, and the station is treated as one from outside Scandinavia.
    m_ownScandinavian = IsScandinavian(&ownStation);
    bOwnStationDx = bSearchWorkedMults = m_ownScandinavian ? 0 : 1;
    nCountryWndTitleId = m_ownScandinavian ? 57669 : 57831;
    dwMultKinds = m_ownScandinavian ? RULES_MULT_KIND_COUNTRIES : RULES_MULT_KIND_PREFIXES;
}

int CRulesSac::CountryIsMultiplier(const tagCTY_ENTITY* entity)
{
    return m_ownScandinavian && !IsScandinavian(entity) ? 1 : 0;
}

int CRulesSac::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    // The null check matters: IsScandinavian answers false for null, so CountryIsMultiplier would
    // count an unresolved entity for a Scandinavian station.
    return e ? CountryIsMultiplier(e) : 0;
}

int CRulesSac::CountsForPrefixMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e && !m_ownScandinavian && IsScandinavian(e) ? 1 : 0;
}

// Scandinavia works the rest of the world, the rest of the world works Scandinavia.
int CRulesSac::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (!BaseIsQsoValid(qso))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e)
        return 0;
    // Exactly one of the two sides must be Scandinavian; two Scandinavians or two others give 0.
    return IsScandinavian(e) != m_ownScandinavian ? 1 : 0;
}

// The points follow the call as it resolves now, whatever entity the record holds.
int CRulesSac::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    // The record's entity has only to exist; the continent comes from this fresh lookup, and a
    // call that does not resolve now scores 0.
    tagCTY_ENTITY worked {};
    if (!CTY_lookupCallsign(qso->szLoggedCall, &worked))
        return 0;
    if (m_ownScandinavian)
        return InEurope(worked) ? 2 : 3;
    if (InEurope(ownStation))
        return 1;
    // A station outside Europe gets 3 points on band ids 2 and 3 and 1 elsewhere; the band matters
    // in this case only.
    return qso->nBandID == 2 || qso->nBandID == 3 ? 3 : 1;
}

int CRulesSac::ValueOf(int key, int band, int mode)
{
    if (key == MLTS)
        return m_ownScandinavian ? CTY_getCountOnBand(band) : PREFIX_getBandCount(band);
    return CRulesNordicCisSummary::ValueOf(key, band, mode);
}

int CRulesSac::ScoreOf() { return Total(MLTS) * Total(POINTS); }

// SARTG.

CRulesSartg::CRulesSartg()
{
    SetBandSet(1);
    bSerialNumbers = 1;
    bWaeCountries = 1;
    nCountryWndTitleId = 57669;
    bSearchWorkedMults = 0;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_CALL_AREA_COUNTRIES;
    nMultTitleId[7] = 58667;
    nNewMultTextId = 58668;
    cMultMarker1 = 'A';
    strExchangeDbName = "SARTG";
    dwCategoryOptions = 1;
    bCallAreaMults = 1;
    bCallAreaMultsAllCountries = 1;
    SetColumns({BAND, QSO, DUP, MLTS, POINTS, AVG});
}

int CRulesSartg::IsCallAreaCountry(const char* countryPrefix)
{
    static const std::set<std::string> kSplit = {"K", "VE", "VK", "JA"};
    return countryPrefix && kSplit.count(countryPrefix) ? 1 : 0;
}

int CRulesSartg::IsCountryMultiplierAlt(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? IsCallAreaCountry(e->szPrefix) : 0;
}

int CRulesSartg::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    // The continent is compared before the entity: another continent gives 15, the same entity 5,
    // and a different entity on the own continent 10.
    if (e->nContinent != ownStation.nContinent)
        return 15;
    return SameEntity(e, ownStation) ? 5 : 10;
}

int CRulesSartg::ValueOf(int key, int band, int mode)
{
    // Countries and call areas are tracked apart and added here, so a band with 12 countries and 7
    // call areas shows 19; the mode plays no part.
    if (key == MLTS)
        return CTY_getCountOnBand(band) + CALLAREA_getBandCount(band);
    return CRulesNordicCisSummary::ValueOf(key, band, mode);
}

int CRulesSartg::ScoreOf() { return Total(MLTS) * Total(POINTS); }
