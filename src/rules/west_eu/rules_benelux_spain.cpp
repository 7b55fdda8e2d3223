/*
 * Scores the Belgian, Spanish and Dutch contests: what a QSO is worth, what counts as a multiplier
 * and how the totals make a score. Constructors set what is fixed for a contest, such as its home
 * countries and exchange table. SetupOwnStation then runs the base setup and derives bOwnStationDx
 * from ownStation; answers that differ between the home side and the outside read that flag, so it
 * has to be set first. ValueOf supplies the counts special to a contest, and ScoreOf multiplies
 * the summed multipliers by the points.
 */
#include "foundation/fixed_field.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"
#include "rules/west_eu/west_eu_log_check.h"
#include "foundation/string_table.h"
#include "log/index/zone_tracker.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "refdata/secondary_country_files.h"
#include "rules/call_area_tracker.h"
#include "rules/contest_kinds.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_tables.h"
#include "rules/west_eu/rules_west_eu.h"
#include "rules/summary_counts_access.h"

#include <cstring>
#include <set>
#include <string>

namespace {

const char* const kUbaSections[] = {
    "AAA", "ACC", "ALT", "ARA", "ARC", "AST", "ATH", "ATO", "BDX", "BLW", "BRC", "BSE", "BTS", "BXE", "CDZ",
    "CLR", "CPN", "CRD", "DNZ", "DRC", "DST", "EKO", "ERA", "GBN", "GBX", "GDV", "GNT", "GTM", "HAC", "HCC",
    "HOB", "HRT", "IPR", "KSD", "KTK", "LGE", "LIR", "LLV", "LUS", "LVN", "MCL", "MLB", "MNS", "MTT", "MWV",
    "NBT", "NLB", "NMR", "NNV", "NOK", "NOL", "ODE", "ONZ", "ORA", "OSA", "OSB", "OST", "PHI", "RAF", "RAM",
    "RAT", "RBO", "RCA", "RCN", "REM", "RST", "RSX", "SNW", "THN", "TLS", "TRA", "TRC", "TWS", "UBA", "VHF",
    "WLD", "WRA", "WRC", "WTN", "WTO", "XXX", "ZLB", "ZLZ", "ZTM", ""};

const char* const kSpanishProvinces[] = {
    ":EA1", "AV", "BU", "C",  "LE", "LO", "LU", "O",  "OU", "P",  "PO", "S",  "SA", "SG", "SO", "VA", "ZA",
    ":EA2", "BI", "HU", "NA", "SS", "TE", "VI", "Z",  ":EA3", "B", "GI", "L",  "T",  ":EA4", "BA", "CC", "CR",
    "CU",   "GU", "M",  "TO", ":EA5", "A", "AB", "CS", "MU", "V", ":EA6", "IB", ":EA7", "AL", "CA", "CO", "GR",
    "H",    "J",  "MA", "SE", ":EA8", "GC", "TF", ":EA9", "CE", "ML", ":EA0", "SMR", ""};

const char* const kDutchProvinces[] = {"DR", "FL", "FR", "GD", "GR", "LB", "NB", "NH", "OV", "UT", "ZH", "ZL", ""};

// A Belgian station whose section is "XXX" takes part as a station without a section.
constexpr const char* kNoSection = "XXX";

// GetExchangeFields hands this number out as it is, so a layout change that moves szMiscInfo in
// the record must be repeated here.
constexpr unsigned kUbaMiscInfoField = 123; // offset of the received misc info in the QSO record

// The comparison includes the terminator of "XXX" when the field is longer than three characters,
// so "XXXA" does not match. An empty field does not match either: a section not yet received is
// not the same as no section.
bool hasNoSection(const tagQSO_v4* qso)
{
    return std::strncmp(qso->szMiscInfo, kNoSection, sizeof qso->szMiscInfo) == 0;
}

// A null entity gives false, which lets callers pass the result of EntityOf unchecked. The match
// is exact, so "EA6" is not "EA".
bool prefixIs(const tagCTY_ENTITY* e, const char* prefix) { return e && std::strcmp(e->szPrefix, prefix) == 0; }

// The answer of the own side's home tests.
const std::string kUbaSpringHome = "1";

} // namespace

// UBA DX.

CRulesUbaDx::CRulesUbaDx()
{
    SetBandSet(1);
    mapHomeCountries = {"ON"};
    LoadExchangeTableA(kUbaSections);
    bWaeCountries = 0;
    bSerialNumbers = 1;
    nInfoTitleId = 58165;
    nNewMultTextId = 57866;
    cMultMarker1 = 'S';
    strExchangeDbName = "UBADX";
    strContestFileId = "UBADX";
    // The 600 second limit is set for multi-single logs; other categories keep what the base class
    // set.
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE) {
        dwCategoryOptions += 4;
        nQsyRuleSeconds = 600;
    }
    nCabrilloVersion = 3;
    nEntryFieldKindA = 15;
}

void CRulesUbaDx::GetMultiplierText(const tagQSO_v4* qso, char* out) { CopyMisc(qso, out); }

// The base setup comes first, and the side is then read from ownStation. Outside Belgium the
// multipliers are EEC countries, sections and prefixes; a Belgian station has countries alone. The
// columns chosen for each side are the ones whose totals ScoreOf uses for it.
void CRulesUbaDx::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    bOwnStationDx = prefixIs(&ownStation, "ON") ? 0 : 1;
    if (bOwnStationDx) {
        nMultTitleId[1] = 58008;
        nMultTitleId[0] = 58067;
        nZoneWndTitleId = 57865;
        nCountryWndTitleId = 57943;
        dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES | RULES_MULT_KIND_PREFIXES;
        SetColumns({BAND, QSO, DUP, WEU_EEC, SECT, PFX, POINTS, AVG});
    } else {
        nCountryWndTitleId = 57669;
        dwMultKinds = RULES_MULT_KIND_COUNTRIES;
        SetColumns({BAND, QSO, DUP, DXC, POINTS, AVG});
    }
}

// The call is looked up in the EEC list and the result must name the same entity as the QSO's own
// country. An unresolved country or a call missing from the EEC list gives false.
bool CRulesUbaDx::IsEecStation(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    tagCTY_ENTITY eec {};
    return e && EEC_lookupCallsign(qso->szLoggedCall, &eec) && std::strcmp(eec.szPrefix, e->szPrefix) == 0;
}

// A Belgian own station gets null for every entity, so code running on that side cannot use this
// test to recognise Belgium and asks mapHomeCountries instead.
CRules::Found CRulesUbaDx::FindHomeCountryByEntity(const tagCTY_ENTITY* entity)
{
    return bOwnStationDx ? CRulesHfSummary::FindHomeCountryByEntity(entity) : nullptr;
}

// A Belgian station that sent "XXX" is not a home station here. GetQsoPoints then gives it the EEC
// or ordinary value instead of 10.
CRules::Found CRulesUbaDx::FindHomeCountry(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || hasNoSection(qso))
        return nullptr;
    return FindHomeCountryByEntity(e);
}

// For a station outside Belgium both lookups must succeed and the entity must be an EEC one. The
// home test is called on the base class by name, so the "XXX" exception of this class's own
// FindHomeCountry does not come into play.
int CRulesUbaDx::IsCountryMultiplier(const tagQSO_v4* qso)
{
    if (!bOwnStationDx)
        return 1;
    tagCTY_ENTITY found {}, eec {};
    if (!CTY_lookupCallsign(qso->szLoggedCall, &found) || !EEC_lookupCallsign(qso->szLoggedCall, &eec))
        return 0;
    return IsEecStation(qso) && !CRulesHfSummary::FindHomeCountry(qso) ? 1 : 0;
}

// Answers for a country without a QSO at hand by looking up the entity's prefix as if it were a
// callsign. Home countries are excluded through the map, so "ON" gives 0 for a station outside
// Belgium.
int CRulesUbaDx::CountryIsMultiplier(const tagCTY_ENTITY* entity)
{
    if (!bOwnStationDx)
        return 1;
    if (!entity || !entity->szPrefix[0])
        return 0;
    tagCTY_ENTITY eec {};
    if (!EEC_lookupCallsign(entity->szPrefix, &eec))
        return 0;
    return std::strcmp(eec.szPrefix, entity->szPrefix) == 0 && !mapHomeCountries.count(entity->szPrefix) ? 1 : 0;
}

int CRulesUbaDx::CountsForPrefixMultiplier(const tagQSO_v4* qso) { return prefixIs(EntityOf(qso), "ON") ? 1 : 0; }

// From outside Belgium a QSO is worth 10 for a Belgian station, 3 for an EEC one and 1 otherwise.
// From Belgium the scale is 1 for Belgium, 2 for the EEC and 3 for the rest. An unresolved country
// or a QSO flagged as not counted gives 0.
int CRulesUbaDx::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    if (bOwnStationDx)
        return FindHomeCountry(qso) ? 10 : IsEecStation(qso) ? 3 : 1;
    // FindHomeCountry is null on this side, hence the direct look into the home list.
    if (mapHomeCountries.count(e->szPrefix))
        return 1;
    return IsEecStation(qso) ? 2 : 3;
}

// The returned pointer refers to a member that is cleared and refilled on each call, so a caller
// must be done with one result before asking for the next. A null QSO, an empty call or empty misc
// info gives an empty list, not a null pointer.
const std::vector<unsigned>* CRulesUbaDx::GetExchangeFields(const tagQSO_v4* qso)
{
    aExchangeFields.clear();
    if (qso && qso->szLoggedCall[0] && qso->szMiscInfo[0])
        aExchangeFields.push_back(kUbaMiscInfoField);
    return &aExchangeFields;
}

// The EEC column takes the ordinary country count of the band. No filtering happens here; the
// choice of EEC countries is made in IsCountryMultiplier.
int CRulesUbaDx::ValueOf(int key, int band, int mode)
{
    return key == WEU_EEC ? CTY_getCountOnBand(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

// With 5 EEC countries, 20 sections, 10 prefixes and 300 points, a station outside Belgium has 35
// * 300 = 10500.
int CRulesUbaDx::ScoreOf()
{
    if (bOwnStationDx)
        return (Total(WEU_EEC) + Total(SECT) + Total(PFX)) * Total(POINTS);
    return Total(DXC) * Total(POINTS);
}

// UBA spring and ON contests.

CRulesUbaSpring::CRulesUbaSpring(bool onContest) : m_onContest(onContest)
{
    // The band list is emptied because the single-band classes below fill in their own once this
    // constructor has finished.
    ClearBands();
    mapHomeCountries = {"ON"};
    LoadExchangeTableA(kUbaSections);
    bWaeCountries = 0;
    bSerialNumbers = 1;
    nZoneWndTitleId = 57865;
    nMultTitleId[1] = 58008;
    nInfoTitleId = 58165;
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nNewMultTextId = 57866;
    cMultMarker1 = 'S';
    strExchangeDbName = "UBA_SPRING";
    strContestFileId = "UBA_SPRING";
    bLocalizedSummary = LANG_getCurrentCode() == LANG_FRENCH ? 1 : 0;
    nCabrilloVersion = 3;
    nEntryFieldKindA = 15;
    SetColumns({BAND, QSO, DUP, DXC, SECT, POINTS, AVG});
}

bool CRulesUbaSpring::IsOnContest() const
{
    return m_onContest;
}

void CRulesUbaSpring::GetMultiplierText(const tagQSO_v4* qso, char* out) { CopyMisc(qso, out); }

// The country kind is added to the zone kind set in the constructor, since a Belgian station
// counts countries as well as sections.
void CRulesUbaSpring::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    bOwnStationDx = prefixIs(&ownStation, "ON") ? 0 : 1;
    if (!bOwnStationDx) {
        dwMultKinds |= RULES_MULT_KIND_COUNTRIES;
        nCountryWndTitleId = 57669;
    }
}

// The spring contest accepts a Belgian station with or without a section; the ON contest refuses
// "XXX". The result points to a file-level string, so it stays valid after the call, and this
// class uses it just as a yes or no.
CRules::Found CRulesUbaSpring::FindHomeCountry(const tagQSO_v4* qso)
{
    if (!IsOnContest())
        return CRulesHfSummary::FindHomeCountry(qso);
    return CRulesHfSummary::FindHomeCountry(qso) && !hasNoSection(qso) ? &kUbaSpringHome : nullptr;
}

// A station outside Belgium scores only Belgian stations; in the ON contests a Belgian
// station sending "XXX" is not one of them.
int CRulesUbaSpring::IsQsoValid(const tagQSO_v4* qso)
{
    // A record without a callsign passes before the other tests are tried.
    if (!qso->szLoggedCall[0])
        return 1;
    if (!BaseIsQsoValid(qso))
        return 0;
    return !bOwnStationDx || FindHomeCountry(qso) ? 1 : 0;
}

// Belgium itself is excluded for a Belgian station, as its stations count through their sections.
// A country that cannot be resolved still answers 1, because prefixIs is false for null.
int CRulesUbaSpring::IsCountryMultiplier(const tagQSO_v4* qso)
{
    return !bOwnStationDx && !prefixIs(EntityOf(qso), "ON") ? 1 : 0;
}

int CRulesUbaSpring::GetQsoPoints(const tagQSO_v4* qso)
{
    return EntityOf(qso) && !(qso->dwFlags & QSO_FLAG_NOT_COUNTED) ? 3 : 0;
}

int CRulesUbaSpring::ScoreOf() { return (Total(DXC) + Total(SECT)) * Total(POINTS); }

CRulesUbaSpring80m::CRulesUbaSpring80m(bool onContest) : CRulesUbaSpring(onContest)
{
    // The base constructor has already stored the contest flag, so it can be read here to choose
    // the bands.
    if (IsOnContest())
        SetBandSet(2);
    else
        AddBand(2, 1);
}

// The ON contest on 80 m shows all bands in its zone view; the UBA spring one does not.
unsigned CRulesUbaSpring80m::GetZoneViewFlags()
{
    return IsOnContest() ? 0u : unsigned(RULES_ZONEVIEW_NO_ALL_BANDS);
}

CRulesUbaSpring6m::CRulesUbaSpring6m(bool onContest) : CRulesUbaSpring(onContest) { AddBand(10, 1); }

CRulesUbaSpring2m::CRulesUbaSpring2m(bool onContest) : CRulesUbaSpring(onContest) { AddBand(12, 1); }

// King of Spain.

CRulesKingOfSpain::CRulesKingOfSpain()
{
    SetBandSet(0);
    mapHomeCountries = {"EA", "EA6", "EA8", "EA9"};
    LoadExchangeTableA(kSpanishProvinces);
    bWaeCountries = 1;
    nZoneWndTitleId = 57869;
    nMultTitleId[1] = 57968;
    nCountryWndTitleId = 57669;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    nNewMultTextId = 57870;
    cMultMarker1 = 'P';
    strExchangeDbName = "KOS";
    strContestFileId = "KOS";
    SetColumns({BAND, QSO, DUP, DXC, WEU_PRO, POINTS, AVG});
    // Building the rules object also registers the log-check template.
    LCR_addTemplate(WESTEU_kingOfSpainLogCheck());
}

// The multiplier kinds are set again after the base setup, so they do not depend on what that left
// behind. One test sets both flags: a station outside the four home entities is the outside side
// and sends serial numbers.
void CRulesKingOfSpain::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    bOwnStationDx = bSerialNumbers = FindHomeCountryByEntity(&ownStation) ? 0 : 1;
}

// A Spanish station is worth 3 from outside and 2 from inside; other resolved countries give 1 to
// both sides.
int CRulesKingOfSpain::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    if (FindHomeCountryByEntity(e))
        return bOwnStationDx ? 3 : 2;
    return 1;
}

// The null check comes before FindHomeCountry, so a null QSO is never handed to it. The flag
// passed on says whether the sender is a home station.
const std::vector<unsigned>* CRulesKingOfSpain::GetExchangeFields(const tagQSO_v4* qso)
{
    return ReceivedExchangeField(qso, qso && FindHomeCountry(qso));
}

int CRulesKingOfSpain::ValueOf(int key, int band, int mode)
{
    return key == WEU_PRO ? ZONE_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

int CRulesKingOfSpain::ScoreOf() { return (Total(DXC) + Total(WEU_PRO)) * Total(POINTS); }

// PACC.

CRulesPacc::CRulesPacc()
{
    SetBandSet(0);
    mapHomeCountries = {"PA"};
    LoadExchangeTableA(kDutchProvinces);
    bWaeCountries = 0;
    nNewMultTextId = 57870;
    cMultMarker1 = 'P';
    strContestFileId = "PACC_DX";
    dwCategoryOptions = 5;
    bCallAreaMults = 1;
    bSelfSpotPermitted = 1;
    nCabrilloVersion = 3;
    // A mixed log shows CW and SSB counts in place of the QSO and DUP columns.
    if (HeaderModeCategory() == QX_MODECATEGORY_MIXED) {
        m_mixedAverage = 1;
        SetColumns({BAND, CW, SSB, DXC, WEU_PRO, POINTS, AVG});
    } else {
        SetColumns({BAND, QSO, DUP, DXC, WEU_PRO, POINTS, AVG});
    }
}

// Matching is on the exact prefix, so "UA9" is split into call areas but "UA" is not. Null gives
// 0.
int CRulesPacc::IsCallAreaCountry(const char* countryPrefix)
{
    static const std::set<std::string> kSplit = {"K", "VE", "VK", "ZL", "ZS", "JA", "PY", "UA9", "CE", "LU"};
    return countryPrefix && kSplit.count(countryPrefix) ? 1 : 0;
}

// A Dutch station counts call-area countries and shows no zone window title. A station outside
// counts provinces and sends serial numbers.
void CRulesPacc::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    bOwnStationDx = prefixIs(&ownStation, "PA") ? 0 : 1;
    if (!bOwnStationDx) {
        dwCategoryOptions += 2;
        nZoneWndTitleId = 0;
        nCountryWndTitleId = 57669;
        dwMultKinds = RULES_MULT_KIND_CALL_AREA_COUNTRIES;
    } else {
        nZoneWndTitleId = 57869;
        bSerialNumbers = 1;
        strExchangeDbName = "PACC_DX";
        dwMultKinds = RULES_MULT_KIND_ZONES;
        nMultTitleId[1] = 57968;
    }
}

// An unresolved country answers 1 on either side; a resolved one counts for a Dutch station only.
int CRulesPacc::IsCountryMultiplier(const tagQSO_v4* qso) { return !EntityOf(qso) || !bOwnStationDx ? 1 : 0; }

int CRulesPacc::CountryIsMultiplier(const tagCTY_ENTITY*) { return bOwnStationDx ? 0 : 1; }

CRules::Found CRulesPacc::FindHomeCountryByEntity(const tagCTY_ENTITY* entity)
{
    return bOwnStationDx ? CRulesHfSummary::FindHomeCountryByEntity(entity) : nullptr;
}

CRules::Found CRulesPacc::FindHomeCountry(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? FindHomeCountryByEntity(e) : nullptr;
}

int CRulesPacc::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (!BaseIsQsoValid(qso))
        return 0;
    // FindHomeCountry gives null for a Dutch own station, so the side must be tested before it.
    // From outside, only Dutch stations are valid.
    return !bOwnStationDx || FindHomeCountry(qso) ? 1 : 0;
}

int CRulesPacc::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!EntityOf(qso) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    return !bOwnStationDx || FindHomeCountry(qso) ? 1 : 0;
}

// A Dutch station is written as its call with the sent exchange in brackets, so exchange "GD" ends
// the text in " (GD)". The strnlen bounds keep the reads inside the header fields even if one is
// filled without a terminator.
void CRulesPacc::FormatOwnStation(std::string* out)
{
    if (!out)
        return;
    if (bOwnStationDx || !pHeader) {
        CRulesHfSummary::FormatOwnStation(out);
        return;
    }
    *out = std::string(pHeader->szMyCall, strnlen(pHeader->szMyCall, sizeof pHeader->szMyCall)) + " (" +
           std::string(pHeader->szSentExchange, strnlen(pHeader->szSentExchange, sizeof pHeader->szSentExchange)) +
           ")";
}

// Countries come from the call-area tracker for a Dutch station and are 0 from outside. ScoreOf
// can therefore use one formula for both: 30 provinces and 100 points from outside make (30 + 0) *
// 100 = 3000.
int CRulesPacc::ValueOf(int key, int band, int mode)
{
    switch (key) {
    case DXC: return bOwnStationDx ? 0 : CALLAREA_getBandCount(band);
    case WEU_PRO: return ZONE_getBandCount(band);
    default: return CRulesHfSummary::ValueOf(key, band, mode);
    }
}

int CRulesPacc::ScoreOf() { return (Total(WEU_PRO) + Total(DXC)) * Total(POINTS); }
