/*
 * Scores four radio contests, one rule class each, from the country, continent and exchange of the
 * worked station. A constructor reads the log header to choose the limits, window texts and
 * summary columns. In the first three classes SetupOwnStation then places the own station inside
 * or outside the home countries, and the flag bOwnStationDx it sets steers the points. Their score
 * is the points total times the sum of two multiplier totals. The last class has no multipliers:
 * it reads the own coordinates once in its constructor and derives the points of a QSO from the
 * difference in degrees.
 */
#include "log/index/tracker_flags.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"
#include "rules/nordic_cis/nordic_cis_log_check.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "refdata/mult_list.h"
#include "refdata/secondary_country_files.h"
#include "rules/nordic_cis/rules_nordic_cis.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The oblasts of Russia by call area.
const char* const kRdxcOblasts[] = {
    ":UA1", "SP", "LO", "KL", "AR", "HE", "NO", "VO", "NV", "PS", "MU", "  ", "\t",
    ":UA2", "KA", "\n", "\t",
    ":UA3", "MA", "MO", "OR", "LP", "TV", "SM", "YR", "KS", "TL", "VR", "TB", "\n",
    ":UA3", "RA", "NN", "IV", "VL", "KU", "KG", "BR", "BO", "\n", "\t",
    ":UA4", "VG", "SA", "PE", "SR", "UL", "KI", "TA", "MR", "MD", "UD", "CU", "\n", "\t",
    ":UA6", "KR", "KC", "ST", "KM", "SO", "RK", "RO", "\n",
    ":UA6", "CN", "IN", "SE", "AO", "DA", "KB", "AD", "DO", "LU", "ZP", "\n", "\r", "\t",
    ":UA9", "CB", "SV", "PM", "TO", "HM", "YN", "TN", "OM", "NS", "KN", "\n",
    ":UA9", "OB", "KE", "BA", "KO", "AL", "GA", "\n", "\t",
    ":UA0", "KK", "HK", "EA", "SL", "MG", "AM", "CK", "PK", "BU", "YA", "\n",
    ":UA0", "IR", "ZK", "HA", "TU", "KT", "  ",
    ":R1AN", "\t", "AN", "  ",
    ":R1FJ", "\t", "FJ", ""};

// The Russian Antarctic station that resolves to no home country but counts as one.
const std::string kR1anf = "R1ANF";

// The own position's pattern: whole degrees of latitude (N/S) and longitude (O/W).
constexpr const char* kRaemPattern = R"x((\d\d?)(N|S)(\d\d?\d?)(O|W))x";
// The bound is exclusive: 65 degrees is not yet polar, 66 is, north or south alike.
constexpr int kRaemPolarLatitude = 65;
constexpr int kRaemBase = 50, kRaemPolarBonus = 100, kRaemStationBonus = 300;

// The pattern alone admits 99 degrees of latitude and 999 of longitude, so the numbers are checked
// here. The pole and the 180th meridian are outside: 90N or 180O is refused.
bool raemInRange(int latitude, int longitude)
{
    return latitude >= -89 && latitude <= 89 && longitude >= -179 && longitude <= 179;
}

// Reads through e without a test, so the caller must already have a resolved entity.
bool russianSameContinent(const tagCTY_ENTITY* e, const tagCTY_ENTITY& own) { return e->nContinent == own.nContinent; }

} // namespace

// The Russian DX contest.

CRulesRdxc::CRulesRdxc()
{
    SetBandSet(0);
    // CE9 brings in the whole of Antarctica; FindHomeCountry then sorts out the calls there that
    // do not begin with R.
    mapHomeCountries = {"UA", "UA2", "UA9", "CE9", "R1FJ", "R1MV"};
    LoadExchangeTableA(kRdxcOblasts);
    LoadAliasFile("OBLASTS.DAT");
    bWaeCountries = 1;
    nZoneWndTitleId = 57810;
    nCountryWndTitleId = 57669;
    nMultTitleId[1] = 57976;
    nNewMultTextId = 57812;
    cMultMarker1 = 'O';
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    dwCategoryOptions = 7;
    // Multi-single is held to 600 seconds, ten minutes; multi-two is limited by a count per hour
    // in GetQsyLimitPerHour instead.
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE)
        nQsyRuleSeconds = 600;
    strExchangeDbName = "RDXC";
    strContestFileId = "RDXC";
    nCabrilloVersion = 3;
    bQsyCounter = 1;
    bSelfSpotPermitted = 1;
    // A mixed log shows CW and SSB in separate columns where a single-mode log has one QSO column.
    // Both layouts hold the three columns that ScoreOf totals.
    m_mixed = HeaderModeCategory() == QX_MODECATEGORY_MIXED ? 1 : 0;
    if (m_mixed)
        SetColumns({BAND, CW, SSB, DUP, DXC, NC_OBL, POINTS, AVG});
    else
        SetColumns({BAND, QSO, DUP, DXC, NC_OBL, POINTS, AVG});
}

int CRulesRdxc::GetQsyLimitPerHour() { return HeaderCategory() == QX_CATEGORY_MULTI_TWO ? 8 : 0; }

void CRulesRdxc::SetupOwnStation()
{
    CRulesNordicCisSummary::SetupOwnStation();
    // One test answers both questions: a station whose prefix is in the home list gets 0 twice,
    // and a DX station gets 1 twice and so sends serial numbers.
    bOwnStationDx = bSerialNumbers = mapHomeCountries.count(ownStation.szPrefix) ? 0 : 1;
    tagCTY_ENTITY ri1an {};
    // The entity number is looked up here once, so that FindHomeCountry can compare numbers for
    // each QSO; -1 stands for a failed lookup.
    m_ri1anEntity = CTY_lookupCallsign("RI1AN", &ri1an) ? ri1an.nEntity : -1;
}

// A ship at sea gives points but no country, so it is refused here although CountryIsMultiplier
// accepts every entity.
int CRulesRdxc::IsCountryMultiplier(const tagQSO_v4* qso) { return IsMaritimeMobileCall(qso->szLoggedCall) ? 0 : 1; }
int CRulesRdxc::CountryIsMultiplier(const tagCTY_ENTITY*) { return 1; }

// Antarctica is home only for the Russian bases there, whose calls begin with R.
CRules::Found CRulesRdxc::FindHomeCountry(const tagQSO_v4* qso)
{
    // This comes first because a ship with a Russian call would otherwise resolve to Russia and
    // count as home.
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return nullptr;
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (Found home = FindHomeCountryByEntity(e)) {
        // A call such as RI1ANT passes, while a call of the same entity that begins with D is not
        // home.
        if (e->nEntity == m_ri1anEntity && qso->szLoggedCall[0] != 'R')
            return nullptr;
        return home;
    }
    // The whole call is compared, so R1ANF/P does not match. The result points to a constant of
    // the namespace and stays valid after the call.
    return std::strncmp(qso->szLoggedCall, kR1anf.c_str(), sizeof qso->szLoggedCall) == 0 ? &kR1anf : nullptr;
}

int CRulesRdxc::GetQsoPoints(const tagQSO_v4* qso)
{
    // Ships are settled before ScoresNothing is asked, so they get 5 points whatever that test
    // would say. CRulesCis asks in the opposite order.
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 5;
    if (ScoresNothing(qso))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    const bool home = FindHomeCountry(qso) != nullptr;
    // Between home stations the continent decides: a European Russian gets 2 points for another
    // one but 5 for UA9 in Asia. A foreign station gives 3 on the own continent and 5 elsewhere.
    if (!bOwnStationDx) {
        if (home)
            return russianSameContinent(e, ownStation) ? 2 : 5;
        return russianSameContinent(e, ownStation) ? 3 : 5;
    }
    // For a DX station the order matters. Home stations give 10 on whatever continent, and the own
    // country must be tested before the continent, or it would give 3 instead of 2.
    if (home)
        return 10;
    if (SameEntity(e, ownStation))
        return 2;
    return russianSameContinent(e, ownStation) ? 3 : 5;
}

const std::vector<unsigned>* CRulesRdxc::GetExchangeFields(const tagQSO_v4* qso)
{
    // The null test stands before FindHomeCountry, which reads the call through qso.
    return ReceivedExchangeField(qso, qso && FindHomeCountry(qso));
}

// The constructor permits self-spotting in general; this narrows it to SSB.
int CRulesRdxc::IsSelfSpotPermittedForMode(int mode) { return mode == QX_MODE_SSB ? 1 : 0; }

// With 40 oblasts, 60 countries and 1000 points the score is (40 + 60) * 1000 = 100000.
int CRulesRdxc::ScoreOf() { return (Total(NC_OBL) + Total(DXC)) * Total(POINTS); }

// The RDA contest.

CRulesRdac::CRulesRdac()
{
    SetBandSet(0);
    mapHomeCountries = {"R1FJ", "R1MV", "UA", "UA2", "UA9"};
    bWaeCountries = 1;
    nZoneWndTitleId = 0;
    nCountryWndTitleId = 57943;
    nNewMultTextId = 57940;
    cMultMarker1 = 'D';
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    dwCategoryOptions = 5;
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE)
        nQsyRuleSeconds = 600;
    strExchangeDbName = "RDAC";
    strContestFileId = "RDAC";
    nCabrilloVersion = 3;
    nSpotInfoWidth = 4;
    // The mixed layout gives up the DUP column, which the single-mode layout keeps.
    if (HeaderModeCategory() == QX_MODECATEGORY_MIXED) {
        m_mixedAverage = 1;
        SetColumns({BAND, CW, SSB, DXC, NC_RDA, POINTS, AVG});
    } else {
        SetColumns({BAND, QSO, DUP, DXC, NC_RDA, POINTS, AVG});
    }
    LCR_addTemplate(NORDICCIS_russianLogCheck());
}

void CRulesRdac::SetupOwnStation()
{
    CRulesNordicCisSummary::SetupOwnStation();
    nMultTitleId[1] = 57975;
    bOwnStationDx = bSerialNumbers = FindHomeCountryByEntity(&ownStation) ? 0 : 1;
    // For a station outside Russia countries do not multiply, so that kind is dropped.
    // CountryIsMultiplier answers from the same flag and must stay in agreement with it.
    if (bOwnStationDx) {
        nCountryWndTitleId = 57945;
        dwMultKinds = RULES_MULT_KIND_ZONES;
    } else {
        dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    }
}

int CRulesRdac::CountryIsMultiplier(const tagCTY_ENTITY*) { return bOwnStationDx ? 0 : 1; }

int CRulesRdac::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    // A call without an entity answers 1 whatever the own station is; a resolved one follows
    // CountryIsMultiplier.
    return e ? CountryIsMultiplier(e) : 1;
}

CRules::Found CRulesRdac::FindHomeCountry(const tagQSO_v4* qso) { return FindHomeCountryByEntity(EntityOf(qso)); }

// A station outside Russia scores only Russian stations.
int CRulesRdac::IsQsoValid(const tagQSO_v4* qso)
{
    // An empty call passes, as there is nothing to judge yet.
    if (!qso->szLoggedCall[0])
        return 1;
    if (std::strncmp(qso->szLoggedCall, szOwnCall, sizeof szOwnCall) == 0 || !EntityOf(qso))
        return 0;
    // The condition groups as (not DX or home) ? 1 : 0, so a Russian station may work anyone and
    // the home lookup is made only for a DX station.
    return !bOwnStationDx || FindHomeCountry(qso) ? 1 : 0;
}

int CRulesRdac::GetQsoPoints(const tagQSO_v4* qso)
{
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 5;
    if (ScoresNothing(qso))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    const bool home = FindHomeCountry(qso) != nullptr;
    // The DX station's table has just two values, so neither the continent nor the portable mark
    // matters to it.
    if (bOwnStationDx)
        return home ? 10 : 0;
    if (!home)
        return russianSameContinent(e, ownStation) ? 3 : 5;
    // Portable home stations are taken out before the continent is compared: they give 10, where a
    // fixed one gives 1 on the own continent or 2 on another.
    if (IsPortableCall(qso->szLoggedCall))
        return 10;
    return russianSameContinent(e, ownStation) ? 1 : 2;
}

// The list keeps its districts without the dash ("MO-01" is the key "MO01").
CRules::Found CRulesRdac::FindExchangeMultiplier(char* text)
{
    if (!text)
        return nullptr;
    // The dash is taken out in the caller's buffer, so the text must be writable and comes back
    // changed.
    IOTA_removeDash(text);
    return RDA_isValidReference(text) ? Yes() : nullptr;
}

// The value itself is not looked at: the answer depends only on whether the worked station is in a
// home country.
int CRulesRdac::CheckExchangeValue(const tagQSO_v4* qso, const char*, void*) { return FindHomeCountry(qso) ? 1 : 0; }

int CRulesRdac::ScoreOf() { return (Total(NC_RDA) + Total(DXC)) * Total(POINTS); }

// The CIS DX contest.

CRulesCis::CRulesCis()
{
    SetBandSet(0);
    mapHomeCountries = {"4J", "4L", "EK", "ER", "EU", "EX", "EY", "EZ", "UA", "UA2", "UA9", "UK", "UN", "UR"};
    bWaeCountries = 1;
    nZoneWndTitleId = 0;
    nCountryWndTitleId = 57943;
    nMultTitleId[1] = 58189;
    nNewMultTextId = 58187;
    cMultMarker1 = 'M';
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    dwCategoryOptions = 1;
    strExchangeDbName = "CIS";
    strContestFileId = "CIS";
    SetColumns({BAND, QSO, DUP, DXC, NC_CIS, POINTS, AVG});
}

void CRulesCis::SetupOwnStation()
{
    CRulesNordicCisSummary::SetupOwnStation();
    // The own station is tested against the same list as the worked ones, so both sides of a QSO
    // are judged alike.
    bOwnStationDx = bSerialNumbers = FindHomeCountryByEntity(&ownStation) ? 0 : 1;
}

int CRulesCis::IsCountryMultiplier(const tagQSO_v4* qso)
{
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? CountryIsMultiplier(e) : 1;
}

int CRulesCis::CountryIsMultiplier(const tagCTY_ENTITY*) { return 1; }

CRules::Found CRulesCis::FindHomeCountry(const tagQSO_v4* qso)
{
    return IsMaritimeMobileCall(qso->szLoggedCall) ? nullptr : FindHomeCountryByEntity(EntityOf(qso));
}

int CRulesCis::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    // Unlike in CRulesRdac, a DX station may also work stations outside the home countries; only
    // the own call and unresolved calls are refused.
    return std::strncmp(qso->szLoggedCall, szOwnCall, sizeof szOwnCall) != 0 && EntityOf(qso) ? 1 : 0;
}

int CRulesCis::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 3;
    const tagCTY_ENTITY* e = EntityOf(qso);
    // Ships have returned by now, so the entity can be tested directly without going through
    // FindHomeCountry.
    if (bOwnStationDx && FindHomeCountryByEntity(e))
        return 5;
    // The own country goes before the continent: UA working UA gives 1, UA working UR in Europe
    // gives 2, and UA working UN in Asia gives 3.
    if (SameEntity(e, ownStation))
        return 1;
    return russianSameContinent(e, ownStation) ? 2 : 3;
}

CRules::Found CRulesCis::FindExchangeMultiplier(char* text) { return CIS_isKnownPrefix(text) ? Yes() : nullptr; }

int CRulesCis::ScoreOf() { return (Total(NC_CIS) + Total(DXC)) * Total(POINTS); }

// RAEM.

CRulesRaem::CRulesRaem() : m_coordinates(kRaemPattern)
{
    SetBandSet(1);
    bWaeCountries = 1;
    dwCategoryOptions = 5;
    strExchangeDbName = "RAEM";
    strContestFileId = "RAEM";
    nCabrilloVersion = 3;
    bSerialNumbers = 1;
    nContestDays = 1;
    nInfoTitleId = 58754;
    // This must be set before ReadPosition is called below, which refuses to work with fewer than
    // five groups: the whole match and the four parts.
    m_groups = m_coordinates.GetGroupCount();
    if (pHeader) {
        const char* field = pHeader->szSentExchange;
        // The header field need not end in a null, so its length is bounded by its size before it
        // is copied.
        const std::string sent(field, strnlen(field, sizeof pHeader->szSentExchange));
        m_ownValid = ReadPosition(sent.c_str(), &m_ownLatitude, &m_ownLongitude) ? 1 : 0;
    }
    m_polar = m_ownValid && std::abs(m_ownLatitude) > kRaemPolarLatitude ? 1 : 0;
    SetColumns({BAND, QSO, DUP, POINTS, AVG});
    WidenSummaryColumn(AVG, 7);
    LCR_addTemplate(NORDICCIS_russianLogCheck());
}

// Writes the two results only on success; otherwise the caller's values stay as they were. South
// and west become negative: 55N37O gives 55 and 37, 33S70W gives -33 and -70.
bool CRulesRaem::ReadPosition(const char* text, int* latitude, int* longitude)
{
    // The four groups: latitude, N or S, longitude, O (east) or W.
    if (!text || m_groups < 5 || !m_coordinates.Match(text))
        return false;
    const int lat = std::atoi(m_coordinates.GetGroup(1).c_str()) * (m_coordinates.GetGroup(2) == "S" ? -1 : 1);
    const int lon = std::atoi(m_coordinates.GetGroup(3).c_str()) * (m_coordinates.GetGroup(4) == "W" ? -1 : 1);
    if (!raemInRange(lat, lon))
        return false;
    *latitude = lat;
    *longitude = lon;
    return true;
}

int CRulesRaem::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    // The mark of invalid coordinates belongs to the points: the record is the log's own,
    // asked for its points through a read-only question.
    auto* record = const_cast<tagQSO_v4*>(qso);
    // The mark is taken off first, so that a QSO whose coordinates have been corrected loses it
    // when its points are next worked out.
    record->dwFlags &= ~QSO_FLAG_INVALID_MISC_INFO;
    const std::string misc(qso->szMiscInfo, strnlen(qso->szMiscInfo, sizeof qso->szMiscInfo));
    int latitude = 0, longitude = 0;
    // Without a valid own position no difference can be formed, so then every QSO that gets this
    // far is marked and scores 0.
    if (!m_ownValid || !ReadPosition(misc.c_str(), &latitude, &longitude)) {
        record->dwFlags |= QSO_FLAG_INVALID_MISC_INFO;
        return 0;
    }
    // Longitudes can differ by up to 358 degrees, so the shorter way round is taken below: 170O to
    // 170W differs by 340, which counts as 20.
    const int dLon = std::abs(longitude - m_ownLongitude);
    const int dLat = std::abs(latitude - m_ownLatitude);
    // From 55N37O to 70N170W the longitudes differ by 207, counted as 153, and the latitudes by
    // 15. With the base of 50 that makes 218, and the polar bonus raises it to 318.
    int points = std::min(dLon, 360 - dLon) + std::min(dLat, 180 - dLat) + kRaemBase;
    if (std::abs(latitude) > kRaemPolarLatitude)
        points += kRaemPolarBonus;
    if (std::strncmp(qso->szLoggedCall, "RAEM", sizeof qso->szLoggedCall) == 0)
        points += kRaemStationBonus;
    return points;
}

// A polar station's score counts a tenth more, cut to a whole number.
int CRulesRaem::ScoreOf() { return m_polar ? Total(POINTS) * 11 / 10 : Total(POINTS); }
