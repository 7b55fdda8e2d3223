/*
 * Sets up and scores three contests in which a fixed set of home countries has a special role.
 * Each constructor loads the home countries, the exchange list and the display settings.
 * SetupOwnStation then compares the own prefix with the home countries and stores the side in
 * bOwnStationDx, so it must run before validity, multipliers or scores that depend on the side are
 * asked for. The score is the points total times the multiplier total, taken from the summary
 * columns chosen here.
 */
#include "rules/hf/rules_arrl_dx.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"

#include "log/index/zone_tracker.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/rules_access.h"

#include <cstring>

// Shared beginning of the two lists below. It ends without a comma, so each list adds its own and
// then either goes on or closes with the empty text.
#define QX_ARRL_US_VE                                                                                            \
    ":K1", "CT", "MA", "ME", "NH", "RI", "VT", ":K2", "NJ", "NY", ":K3", "DE", "PA", "MD", "DC", ":K4", "AL",   \
        "FL", "GA", "KY", "NC", "SC", "TN", "VA", ":K5", "AR", "LA", "MS", "NM", "OK", "TX", ":K6", "CA", ":K7", \
        "AZ", "ID", "MT", "NV", "OR", "UT", "WA", "WY", ":K8", "MI", "OH", "WV", ":K9", "IL", "IN", "WI", ":K0", \
        "CO", "IA", "KS", "MN", "MO", "ND", "NE", "SD", ":VE9", "NB", ":VE1", "NS", ":VO1", "NF", ":VY2", "PE",  \
        ":VO2", "LB", ":VE2", "QC", ":VE3", "ON", ":VE4", "MB", ":VE5", "SK", ":VE6", "AB", ":VE7", "BC",       \
        ":VE8", "NT", ":VY1", "YT", ":VY0", "NU"

const char* const kArrlUsVeList[] = {QX_ARRL_US_VE, ""};

// Alaska, Hawaii and Mexico follow as groups of their own, matching the home countries of
// CRulesArrl10. The /MM group has the same text as kMaritime, so keep the two equal.
const char* const kArrl10List[] = {
    QX_ARRL_US_VE, ":KL", "AK", ":KH6", "HI", ":/MM", "R1", "R2", "R3", ":XE1", "CMX", "COL", "EMX", "GTO", "HGO",
    "JAL", "MIC", "MOR", "NAY", "PUE", "QRO", "TLX", "VER", ":XE2", "AGS", "BAC", "BCS", "CHH", "COA", "DGO", "NLE",
    "SLP", "SIN", "SON", "TAM", "ZAC", ":XE3", "CAM", "CHI", "GRO", "OAX", "QUI", "TAB", "YUC", ""};

#undef QX_ARRL_US_VE

// Sections instead of states: Massachusetts, a single MA above, is split into EMA and WMA here.
// Groups for Puerto Rico, the Virgin Islands and the Pacific are included as well.
const char* const kArrlSectionList[] = {
    ":K1", "CT", "EMA", "ME", "NH", "RI", "VT", "WMA", ":K2", "ENY", "NLI", "NNJ", "NNY", "SNJ", "WNY", ":K3", "DE",
    "EPA", "MDC", "WPA", ":K4", "AL", "GA", "KY", "NC", "NFL", "SC", "SFL", "TN", "VA", "WCF", ":KP4", "PR", ":KP2",
    "VI", ":K5", "AR", "LA", "MS", "NM", "NTX", "OK", "STX", "WTX", ":K6", "EB", "LAX", "ORG", "SB", "SCV", "SDG",
    "SF", "SJV", "SV", ":KH6", "PAC", ":K7", "AZ", "EWA", "ID", "MT", "NV", "OR", "UT", "WWA", "WY", ":KL7", "AK",
    ":K8", "MI", "OH", "WV", ":K9", "IL", "IN", "WI", ":K0", "CO", "IA", "KS", "MN", "MO", "ND", "NE", "SD", ":VE1",
    "NS", ":VE9", "NB", ":VO1", "NL", ":VY2", "PE", ":VE2", "QC", ":VE3", "GH", "ONE", "ONN", "ONS", ":VE4", "MB",
    ":VE5", "SK", ":VE6", "AB", ":VE7", "BC", ":VE8", "TER", ""};

namespace {

// Kept at file level because FindHomeCountry returns its address, which must stay valid after the
// call.
const std::string kMaritime = "/MM";

// "CALL (EXCHANGE)": how a home station shows itself.
void formatHomeStation(const tagLOG_HEADER* h, std::string* out)
{
    // Without a header or a target the output stays untouched. Both header fields are read no
    // further than their array size, so a full field needs no terminator.
    if (!h || !out)
        return;
    *out = std::string(h->szMyCall, strnlen(h->szMyCall, sizeof h->szMyCall)) + " (" +
           std::string(h->szSentExchange, strnlen(h->szSentExchange, sizeof h->szSentExchange)) + ")";
}

bool ownCall(const tagQSO_v4* qso, const char* own)
{
    // Compares the full text, so the own call with a suffix such as /P added is not taken as the
    // own call.
    return std::strncmp(qso->szLoggedCall, own, sizeof qso->szLoggedCall) == 0;
}

} // namespace

// ARRL DX: W/VE works the world, the world works W/VE.

CRulesArrlDx::CRulesArrlDx()
{
    SetBandSet(0);
    // Entity prefixes, not call prefixes. Alaska (KL) and Hawaii (KH6) are entities of their own
    // and therefore fall on the DX side in this contest.
    mapHomeCountries = {"K", "VE"};
    LoadExchangeTableA(kArrlUsVeList);
    LoadAliasFile("STATES.DAT"); // without it the states are matched as sent
    nZoneWndTitleId = 57668;
    nMultTitleId[1] = 57969;
    nCountryWndTitleId = 57669;
    nNewMultTextId = 57691;
    cMultMarker1 = 'S';
    strMultWndFile = "ARRL-USVE.MW";
    strContestFileId = "ARRL_DX";
    dwCategoryOptions = 3;
    bQsyCounter = 1;
    nMinOffTime = 30;
    nCabrilloVersion = 3;
    bSelfSpotPermitted = 1;
    LCR_buildArrlDxTemplate();
}

int CRulesArrlDx::GetQsyLimitPerHour()
{
    switch (HeaderCategory()) {
    case QX_CATEGORY_MULTI_SINGLE: return 10;
    case QX_CATEGORY_MULTI_TWO: return 6;
    default: return 0;
    }
}

void CRulesArrlDx::SetupOwnStation()
{
    // The base class goes first, because the own station's prefix is read right after it.
    CRulesHfSummary::SetupOwnStation();
    // Own prefix K or VE gives 0, the home side; DL gives 1.
    bOwnStationDx = mapHomeCountries.count(ownStation.szPrefix) ? 0 : 1;
    if (bOwnStationDx) {
        // A DX station collects states and provinces, which the zone tracker counts, so the
        // country window is dropped; the home side below does the reverse. SP here and DXC there
        // are the columns whose totals ScoreOf uses.
        strExchangeDbName = "ARRL-USVE";
        nCountryWndTitleId = 0;
        dwMultKinds = RULES_MULT_KIND_ZONES;
        SetColumns({BAND, QSO, SP, DUP, POINTS, AVG});
    } else {
        strExchangeDbName = "ARRL-DX";
        nZoneWndTitleId = 0;
        bSearchWorkedMults = 0;
        nSpotInfoWidth = 4;
        dwMultKinds = RULES_MULT_KIND_COUNTRIES;
        SetColumns({BAND, QSO, DXC, DUP, POINTS, AVG});
    }
}

int CRulesArrlDx::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    // An unknown entity counts as a multiplier here, although CountryIsMultiplier answers 0 for
    // null. On the home side this also lets IsQsoValid accept a call that cannot be resolved.
    return e ? CountryIsMultiplier(e) : 1;
}

int CRulesArrlDx::CountryIsMultiplier(const tagCTY_ENTITY* e)
{
    return !bOwnStationDx && e && !mapHomeCountries.count(e->szPrefix) ? 1 : 0;
}

CRules::Found CRulesArrlDx::FindHomeCountry(const tagQSO_v4* qso) { return FindHomeCountryByEntity(EntityOf(qso)); }

// Only a DX station's QSOs with home stations carry a state or province.
CRules::Found CRulesArrlDx::FindHomeCountryByEntity(const tagCTY_ENTITY* e)
{
    // On the home side the answer is null even for a K or VE entity, so GetExchangeFields does not
    // expect a state there.
    return bOwnStationDx ? CRulesHfSummary::FindHomeCountryByEntity(e) : nullptr;
}

int CRulesArrlDx::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (ownCall(qso, szOwnCall))
        return 0;
    // A QSO must cross sides: a DX station needs a home partner, and a home station needs a
    // country that counts as a multiplier. An empty call has already passed as valid above.
    return bOwnStationDx ? (FindHomeCountry(qso) ? 1 : 0) : IsCountryMultiplier(qso);
}

int CRulesArrlDx::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    const bool home = mapHomeCountries.count(e->szPrefix) != 0;
    // Three points when the two sides differ. Home partner and DX own station compare true with
    // true, DX partner and home own station false with false; K working VE, or DL working F, gives
    // 0.
    return home == (bOwnStationDx != 0) ? 3 : 0;
}

const std::vector<unsigned>* CRulesArrlDx::GetExchangeFields(const tagQSO_v4* qso)
{
    return ReceivedExchangeField(qso, FindHomeCountry(qso) != nullptr);
}

// The exchange text is ignored; the answer follows from the two stations alone.
int CRulesArrlDx::CheckExchangeValue(const tagQSO_v4* qso, const char*, void*) { return IsQsoValid(qso); }

void CRulesArrlDx::FormatOwnStation(std::string* out)
{
    if (bOwnStationDx)
        CRulesHfSummary::FormatOwnStation(out);
    else
        formatHomeStation(pHeader, out);
}

int CRulesArrlDx::ValueOf(int key, int band, int mode)
{
    // States and provinces come from the zone tracker and are counted per band, so the mode plays
    // no part in this column.
    return key == SP ? ZONE_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

// For a DX station, 100 QSOs at 3 points and 40 states over all bands give 300 * 40 = 12000.
int CRulesArrlDx::ScoreOf() { return Total(POINTS) * (bOwnStationDx ? Total(SP) : Total(DXC)); }

// ARRL 10 m: everybody works everybody, counted per mode.

CRulesArrl10::CRulesArrl10()
{
    AddBand(9, 2);
    // Belongs together with kArrl10List: a country added here needs its group of exchange texts
    // there.
    mapHomeCountries = {"K", "VE", "KL", "KH6", "XE"};
    LoadExchangeTableA(kArrl10List);
    LoadAliasFile("STATES.DAT");
    nZoneWndTitleId = 57668;
    nMultTitleId[1] = 57969;
    nCountryWndTitleId = 57669;
    nNewMultTextId = 57691;
    cMultMarker1 = 'S';
    strExchangeDbName = "ARRL_10M";
    nMinOffTime = 30;
    nCabrilloVersion = 3;
    bSelfSpotPermitted = 1;
    m_modeRows = 1;
    SetColumns({MODE, QSO, DUP, DXC, MLTS, POINTS, AVG});
    LCR_buildArrl10Template();
}

void CRulesArrl10::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    // Both sides collect countries and states alike, so unlike in ARRL DX this does not depend on
    // the own station.
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    // One test sets both values: a station outside the home countries is DX and uses serial
    // numbers.
    bOwnStationDx = bSerialNumbers = mapHomeCountries.count(ownStation.szPrefix) ? 0 : 1;
    strContestFileId = "ARRL_10M";
}

// Maritime mobiles send their ITU region, which counts like a state.
CRules::Found CRulesArrl10::FindHomeCountry(const tagQSO_v4* qso)
{
    // Tested before the entity, so a maritime mobile with a US call is not taken for a home
    // station on land.
    return IsMaritimeMobileCall(qso->szLoggedCall) ? &kMaritime : CRulesHfSummary::FindHomeCountry(qso);
}

// Whatever counts through its state or region must not count again as a country, so the two kinds
// exclude each other.
int CRulesArrl10::IsCountryMultiplier(const tagQSO_v4* qso) { return FindHomeCountry(qso) ? 0 : 1; }

int CRulesArrl10::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!EntityOf(qso) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // SSB gives 2 and any other mode 4, whichever side the partner is on. A call without an entity
    // has already returned 0.
    return qso->nModeID == QX_MODE_SSB ? 2 : 4;
}

const std::vector<unsigned>* CRulesArrl10::GetExchangeFields(const tagQSO_v4* qso)
{
    return ReceivedExchangeField(qso, FindHomeCountry(qso) != nullptr);
}

void CRulesArrl10::FormatOwnStation(std::string* out)
{
    if (bOwnStationDx)
        CRulesHfSummary::FormatOwnStation(out);
    else
        formatHomeStation(pHeader, out);
}

// The two multiplier kinds are added before multiplying: 60 states and 40 countries with 1000
// points give 100000.
int CRulesArrl10::ScoreOf() { return (Total(MLTS) + Total(DXC)) * Total(POINTS); }

// ARRL 160 m: W/VE works everybody, DX works W/VE; sections and countries.

CRulesArrl160::CRulesArrl160()
{
    // Cleared first, so that the band appended next is the only one.
    ClearBands();
    AppendBand(1, 1);
    // Wider than in the other two contests: Hawaii, Puerto Rico and other islands count as home,
    // in line with the section list, which has PAC, PR and VI. An own station there is on the home
    // side too.
    mapHomeCountries = {"K",   "VE",  "KG4", "KH0", "KH1", "KH2",  "KH3", "KH4", "KH5", "KH5K",
                        "KH6", "KH7K", "KH8", "KH9", "KL",  "KP1", "KP2", "KP4", "KP5"};
    LoadExchangeTableA(kArrlSectionList);
    nZoneWndTitleId = 57865;
    nMultTitleId[1] = 57970;
    nNewMultTextId = 57866;
    cMultMarker1 = 'S';
    strExchangeDbName = "ARRL_160M";
    strContestFileId = "ARRL_160M";
    dwCategoryOptions = 5;
    nContestDays = 3;
    nCabrilloVersion = 3;
    bSelfSpotPermitted = 1;
    m_alwaysCurrent = 1;
    SetColumns({BAND, QSO, DUP, DXC, SECT, POINTS, AVG});
    LCR_buildArrl160Template();
}

void CRulesArrl160::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    bOwnStationDx = mapHomeCountries.count(ownStation.szPrefix) ? 0 : 1;
    // Only the home side collects countries, so a DX station gets no country window and just the
    // section multipliers.
    nCountryWndTitleId = bOwnStationDx ? 0 : 57669;
    dwMultKinds = bOwnStationDx ? RULES_MULT_KIND_ZONES : (RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES);
}

int CRulesArrl160::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    // The order matters: an unresolved call counts as a multiplier even when it is maritime
    // mobile, while a resolved maritime mobile does not.
    if (!e)
        return 1;
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 0;
    return CountryIsMultiplier(e);
}

int CRulesArrl160::CountryIsMultiplier(const tagCTY_ENTITY* e)
{
    // For a DX station no entity counts as a country multiplier; its multipliers are the sections.
    return bOwnStationDx ? 0 : CRulesHfSummary::CountryIsMultiplier(e);
}

CRules::Found CRulesArrl160::FindHomeCountryByEntity(const tagCTY_ENTITY* e)
{
    // No test of the own side, unlike ARRL DX: home stations may work each other here, so their
    // section is looked up on both sides.
    return CRulesHfSummary::FindHomeCountryByEntity(e);
}

int CRulesArrl160::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (ownCall(qso, szOwnCall))
        return 0;
    // A DX station needs a home partner, while a home station may work anybody except itself.
    return bOwnStationDx ? (FindHomeCountry(qso) ? 1 : 0) : 1;
}

int CRulesArrl160::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // A home partner gives 2 points to either side. What remains is a DX partner, worth 5 to a
    // home station and 0 to another DX station.
    if (FindHomeCountry(qso))
        return 2;
    return bOwnStationDx ? 0 : 5;
}

const std::vector<unsigned>* CRulesArrl160::GetExchangeFields(const tagQSO_v4* qso)
{
    // Passes true whatever the country, where the other two contests pass whether a home country
    // was found.
    return ReceivedExchangeField(qso, true);
}

void CRulesArrl160::FormatOwnStation(std::string* out)
{
    if (bOwnStationDx)
        CRulesHfSummary::FormatOwnStation(out);
    else
        formatHomeStation(pHeader, out);
}

// With 50 sections, 20 countries and 1000 points the score is 70 * 1000 = 70000.
int CRulesArrl160::ScoreOf() { return (Total(SECT) + Total(DXC)) * Total(POINTS); }
