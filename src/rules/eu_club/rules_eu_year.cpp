/*
 * Holds the helpers shared by this family of contests and the rules of those that multiply by EU
 * region or licence year, together with the EU Sprint, which has no multipliers. A constructor
 * loads the table of regions or years and picks the columns; SetupOwnStation then places the own
 * station, and the points methods compare each worked entity with it. In EU DX and SCC RTTY it
 * must run before points are asked for, since it sets the fields they read. The flag bOwnStationDx
 * changes its meaning by class: outside the EU, outside Europe, or, in SCC RTTY, inside a country
 * that is split by call area.
 */
#include "log/index/mode_functions.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "rules/lcr_rule_templates.h"
#include "refdata/country_resolver.h"
#include "refdata/iota_tables.h"
#include "refdata/secondary_country_files.h"
#include "rules/eu_club/eu_club_log_check.h"
#include "rules/eu_club/rules_eu_club.h"
#include "rules/rules_tables.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

constexpr int kEuClubEurope = 1;
constexpr unsigned kEuSprintNameField = 123; // offset of the information field in the QSO record

// The regions of the EU countries, one group a country under its prefix.
const char* const kEuRegions[] = {
    ":OE", "AT01", "AT02", "AT03", "AT04", "AT05", "AT06", "AT07", "AT08", "AT09", "\n", "\t", ":ON", "BE01",
    "BE02", "BE03", "BE04", "BE05", "BE06", "BE07", "BE08", "BE09", "BE10", "BE11", "\n", "\t", ":LZ", "BG01",
    "BG02", "BG03", "BG04", "BG05", "BG06", " ", "\t", ":OK", "CZ01", "CZ02", "CZ03", "CZ04", "CZ05", "CZ06",
    "\n", "CZ07", "CZ08", "CZ09", "CZ10", "CZ11", "CZ12", "CZ13", "CZ14", " ", "\t", ":5B", "CY01", "CY02",
    "CY03", "CY04", "CY05", "\n", "\t", ":9A", "HR01", "HR02", "HR03", "HR04", "HR05", " ", "\t", ":OZ",
    "DK01", "DK02", "DK03", "DK04", "DK05", "\n", "\t", ":ES", "EE01", "EE02", "EE03", "EE04", "EE05", " ",
    "\r", ":OH", "FI01", "FI02", "FI03", "FI04", "FI05", "FI06", "FI07", "\n", "FI08", "FI09", "FI10", "FI11",
    "FI12", "FI13", "FI14", "FI15", "FI16", "FI17", "FI18", "FI19", "\n", "\t", ":F", "FR01", "FR02", "FR03",
    "FR04", "FR05", "FR06", "FR07", "FR08", "FR09", "FR10", "\n", "FR11", "FR12", "FR13", "FR14", "FR15",
    "FR16", "FR17", "FR18", "FR19", "FR20", "\n", "\t", ":DL", "DE01", "DE02", "DE03", "DE04", "DE05", "DE06",
    "DE07", "DE08", "DE09", "DE10", "\n", "DE11", "DE12", "DE13", "DE14", "DE15", "DE16", " ", "\r", ":SV",
    "GR01", "GR02", "GR03", "\n", "\t", "GR04", "GR05", "GR06", "GR07", "GR08", "GR09", "GR10", "GR11", "GR12",
    "GR13", "\n", "\t", ":HA", "HU01", "HU02", "HU03", "HU04", "HU05", "HU06", "HU07", " ", "\t", ":EI",
    "IE01", "IE02", "IE03", "IE04", "\n", "\t", ":I", "IT01", "IT02", "IT03", "IT04", "IT05", "IT06", "IT07",
    "IT08", "IT09", "IT10", "\n", "IT11", "IT12", "IT13", "IT14", "IT15", "IT16", "IT17", "IT18", "IT19",
    "IT20", "IT21", "\n", "\t", ":YL", "LV01", "LV02", "LV03", "LV04", "LV05", "LV06", " ", "\t", ":LY",
    "LT01", "LT02", "LT03", "LT04", "LT05", "\n", "\r", ":LX", "LX01", " ", "\t", ":9H", "MT01", "MT02",
    "MT03", "MT04", "MT05", "\n", "\t", ":PA", "NL01", "NL02", "NL03", "NL04", "NL05", "NL06", "NL07", "NL08",
    "NL09", "NL10", "\n", "NL11", "NL12", "NL13", " ", "\t", ":SP", "PL01", "PL02", "PL03", "PL04", "PL05",
    "PL06", "PL07", "PL08", "PL09", "PL10", "\n", "\t", "PL11", "PL12", "PL13", "PL14", "PL15", "PL16", " ",
    ":CT", "PT01", "PT02", "PT03", "PT04", "PT05", "PT06", "PT07", "\n", "\t", ":YO", "RO01", "RO02", "RO03",
    "RO04", "RO05", "RO06", "RO07", "RO08", " ", "\r", ":OM", "SK01", "SK02", "SK03", "SK04", "SK05", "\n",
    "SK06", "SK07", "SK08", " ", "\t", ":S5", "SI01", "SI02", "SI03", "SI04", "SI05", "SI06", " ", "\n", "\t",
    ":EA", "ES01", "ES02", "ES03", "ES04", "ES05", "ES06", "ES07", "ES08", "ES09", "ES10", "\n", "ES11",
    "ES12", "ES13", "ES14", "ES15", "ES16", "ES17", "ES18", "ES19", "\n", "\t", ":SM", "SE01", "SE02", "SE03",
    "SE04", "SE05", "SE06", "SE07", "SE08", "SE09", "SE10", "SE11", "\n", "SE12", "SE13", "SE14", "SE15",
    "SE16", "SE17", "SE18", "SE19", "SE20", "SE21", ""};

// The two-digit licence years of the European HF Championship.
const char* const kTwoDigitYears[] = {
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "\n", "\t", "10", "11", "12", "13", "14", "15",
    "16", "17", "18", "19", "\n", "\t", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "\n", "\t",
    "30", "31", "32", "33", "34", "35", "36", "37", "38", "39", "\n", "\r", "\t", "40", "41", "42", "43", "44",
    "45", "46", "47", "48", "49", "\n", "\t", "50", "51", "52", "53", "54", "55", "56", "57", "58", "59", "\n",
    "\t", "60", "61", "62", "63", "64", "65", "66", "67", "68", "69", "\n", "\r", "\t", "70", "71", "72", "73",
    "74", "75", "76", "77", "78", "79", "\n", "\t", "80", "81", "82", "83", "84", "85", "86", "87", "88", "89",
    "\n", "\t", "90", "91", "92", "93", "94", "95", "96", "97", "98", "99", ""};

// The four-digit licence years of SCC RTTY and IG-RY.
const char* const kFourDigitYears[] = {
    "1930", "1931", "1932", "1933", "1934", "1935", "1936", "1937", "1938", "1939", "\n", "\t", "1940", "1941",
    "1942", "1943", "1944", "1945", "1946", "1947", "1948", "1949", "\n", "\t", "1950", "1951", "1952", "1953",
    "1954", "1955", "1956", "1957", "1958", "1959", "\n", "\t", "1960", "1961", "1962", "1963", "1964", "1965",
    "1966", "1967", "1968", "1969", "\n", "\r", "\t", "1970", "1971", "1972", "1973", "1974", "1975", "1976",
    "1977", "1978", "1979", "\n", "\t", "1980", "1981", "1982", "1983", "1984", "1985", "1986", "1987", "1988",
    "1989", "\n", "\t", "1990", "1991", "1992", "1993", "1994", "1995", "1996", "1997", "1998", "1999", "\n",
    "\r", "\t", "2000", "2001", "2002", "2003", "2004", "2005", "2006", "2007", "2008", "2009", "\n", "\t",
    "2010", "2011", "2012", "2013", "2014", "2015", "2016", "2017", "2018", "2019", "\n", "\t", "2020", "2021",
    "2022", "2023", "2024", "2025", "2026", "2027", "2028", "2029", ""};

// Signs, spaces and empty text fail, so a caller that converts the text afterwards has nothing but
// digits to deal with.
bool euYearDigitsOnly(const char* text)
{
    if (!text || !*text)
        return false;
    // The cast matters where char is signed: a negative value other than EOF is outside what
    // isdigit accepts.
    for (const char* p = text; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

void sccCopyArea(char* out, size_t size, const char* code)
{
    // A long code is cut to size - 1 characters and the result is terminated; the 16-byte own area
    // keeps at most 15. The size must be at least 1, because 0 - 1 would wrap to a huge length.
    const size_t n = strnlen(code, size - 1);
    std::memcpy(out, code, n);
    out[n] = 0;
}

} // namespace

// The family.

bool CRulesEuClub::ScoresNothing(const tagQSO_v4* qso)
{
    // Callers depend on a false answer here: they go on to use EntityOf(qso) without testing it
    // for null.
    return !EntityOf(qso) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED);
}

bool CRulesEuClub::InEurope(const tagCTY_ENTITY& entity) { return entity.nContinent == kEuClubEurope; }

void CRulesEuClub::ExchangeAfterReport(const tagQSO_v4* qso, char* out)
{
    // The field may be full and have no terminator, so its length is bounded by its size. The skip
    // is limited to that length: with a report length of 3, "599001" gives "001" and "59" gives an
    // empty text. The buffer must hold what is left plus the terminator.
    const size_t length = strnlen(qso->szRcvd, sizeof qso->szRcvd);
    const size_t skip = std::min(length, size_t(MODE_getDefaultRstLength(qso->nModeID)));
    std::memcpy(out, qso->szRcvd + skip, length - skip);
    out[length - skip] = 0;
}

bool CRulesEuClub::SameEntity(const tagCTY_ENTITY& entity) const
{
    // An empty prefix never matches, so two entities that both lack one are not taken for the same
    // country.
    return entity.szPrefix[0] && std::strcmp(entity.szPrefix, ownStation.szPrefix) == 0;
}

int CRulesEuClub::ValueOf(int key, int band, int mode)
{
    switch (key) {
    case YRS:
    // Years and regions are both counted by the zone tracker, and the key only names the column. A
    // mode of 0 or more asks for that mode's count, a negative one for the band's.
    case REG: return mode >= 0 ? ZONE_getModeCount(mode) : ZONE_getBandCount(band);
    case CTN: return CONTINENT_getBandCount(band);
    case BONUS: return 0;
    default: return CRulesHfSummary::ValueOf(key, band, mode);
    }
}

// EU DX.

CRulesEuDx::CRulesEuDx()
{
    SetBandSet(0);
    LoadExchangeTableA(kEuRegions);
    bWaeCountries = 1;
    nZoneWndTitleId = 58967;
    nCountryWndTitleId = 57669;
    nMultTitleId[1] = 58970;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    nNewMultTextId = 58972;
    cMultMarker1 = 'R';
    strExchangeDbName = "EU_DX";
    strContestFileId = "EU_DX";
    dwCategoryOptions = 5;
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE)
        nQsyRuleSeconds = 600;
    bCallAreaMults = 1;
    nCabrilloVersion = 3;
    // The choice is kept in a field because TotalsAverage has to follow the columns picked here: a
    // mixed log has CW and SSB in place of QSO.
    bMixedLog = IsMixedLog() ? 1 : 0;
    if (bMixedLog)
        SetColumns({BAND, CW, SSB, DUP, DXC, REG, POINTS, AVG});
    else
        SetColumns({BAND, QSO, DUP, DXC, REG, POINTS, AVG});
}

// The EU countries are the home countries; they are known only once EU.DAT is read.
void CRulesEuDx::SetupOwnStation()
{
    CRulesEuClub::SetupOwnStation();
    // The list is built anew on each call, so prefixes from an earlier reading do not stay.
    // Without a table it remains empty.
    mapHomeCountries.clear();
    if (const RefdataTable* table = EU_getCountryTable())
        for (const auto& [prefix, region] : *table)
            if (!prefix.empty())
                mapHomeCountries.insert(prefix);
    // This question is answered from the home countries, so it must come after they have been
    // filled in.
    bOwnStationDx = FindHomeCountryByEntity(&ownStation) ? 0 : 1;
    strOwnRegion.clear();
    // Only an EU station has a region of its own. The header field may be full without a
    // terminator, hence the bounded length.
    if (!bOwnStationDx && pHeader)
        strOwnRegion.assign(pHeader->szSentExchange, strnlen(pHeader->szSentExchange, sizeof pHeader->szSentExchange));
}

int CRulesEuDx::IsCountryMultiplier(const tagQSO_v4* qso) { return IsMaritimeMobileCall(qso->szLoggedCall) ? 0 : 1; }
int CRulesEuDx::CountryIsMultiplier(const tagCTY_ENTITY*) { return 1; }

int CRulesEuDx::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    const tagCTY_ENTITY& worked = *EntityOf(qso);
    const bool workedEu = FindHomeCountryByEntity(&worked) != nullptr;
    // Seen from outside the EU, an EU station gives 10 points, the own country 1, the own
    // continent 3 and the rest 5. The EU test comes first, so an EU station on the own continent
    // still earns 10.
    if (bOwnStationDx) {
        if (workedEu)
            return 10;
        if (SameEntity(worked))
            return 1;
        return worked.nContinent == ownStation.nContinent ? 3 : 5;
    }
    // From here on the own station is in the EU. Stations outside it are scored by continent
    // alone, and only EU stations need a region in their exchange.
    if (!workedEu)
        return worked.nContinent == ownStation.nContinent ? 3 : 5;
    char rest[sizeof qso->szRcvd + 1] = {};
    ReceivedExchangeOf(qso, rest);
    // One character cannot name a country, so an EU station without a usable region earns nothing.
    if (std::strlen(rest) <= 1)
        return 0;
    // The region's first two letters name its country.
    const bool sameCountry = strOwnRegion.size() >= 2 && std::strncmp(rest, strOwnRegion.c_str(), 2) == 0;
    // The country is read from the received region, not from the call: with the own region "DE05",
    // "DE11" gives 1 point and "FR03" gives 10. If the own region is empty, each EU station that
    // sent a region gives 10.
    return sameCountry ? 1 : 10;
}

const std::vector<unsigned>* CRulesEuDx::GetExchangeFields(const tagQSO_v4* qso)
{
    return ReceivedExchangeField(qso, true);
}

// A mixed log's total average is over its CW and SSB QSOs.
std::string CRulesEuDx::TotalsAverage()
{
    if (!bMixedLog)
        return CRulesEuClub::TotalsAverage();
    // The mixed layout has no QSO column, so the number of QSOs has to be put together from the
    // two modes.
    return Average(Total(POINTS), Total(CW) + Total(SSB));
}

// Regions and countries are added before they multiply: 40 regions, 25 countries and 2000 points
// give 65 * 2000 = 130000.
int CRulesEuDx::ScoreOf() { return (Total(REG) + Total(DXC)) * Total(POINTS); }

// EU Sprint.

CRulesEuSprint::CRulesEuSprint()
{
    ClearBands();
    AppendBand(2, 0);
    AppendBand(3, 0);
    AppendBand(5, 1);
    bWaeCountries = 1;
    nZoneWndTitleId = 0;
    nCountryWndTitleId = 0;
    dwMultKinds = 0;
    strExchangeDbName = "EUSPRINT";
    strContestFileId = "EU_SPRINT";
    nCabrilloVersion = 3;
    dwCategoryOptions = 1;
    bSerialNumbers = 1;
    bSearchWorkedMults = 0;
    nInfoTitleId = 58162;
    nContestDays = 1;
    SetColumns({BAND, QSO, DUP, POINTS, AVG});
}

void CRulesEuSprint::SetupOwnStation()
{
    CRulesEuClub::SetupOwnStation();
    bOwnStationDx = InEurope(ownStation) ? 0 : 1;
}

int CRulesEuSprint::IsCountryMultiplier(const tagQSO_v4*) { return 0; }
CRules::Found CRulesEuSprint::FindHomeCountry(const tagQSO_v4*) { return nullptr; }

// European stations work everyone, the others only Europe.
int CRulesEuSprint::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    // Whole calls are compared, so the own call with an added "/P" does not count as the own call.
    if (std::strncmp(qso->szLoggedCall, szOwnCall, sizeof szOwnCall) == 0)
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    // A call without a known entity cannot be placed in or out of Europe, so it is refused even
    // when the own station is European.
    if (!e)
        return 0;
    // The || binds before the ?:, so one European end is enough, whichever it is.
    return InEurope(ownStation) || InEurope(*e) ? 1 : 0;
}

// The information field holds the name.
const std::vector<unsigned>* CRulesEuSprint::GetExchangeFields(const tagQSO_v4* qso)
{
    // The list belongs to the object and is refilled on each call, so the returned pointer
    // describes this QSO only until the next one is asked about. With no call or no name it points
    // to an empty list, not to null.
    aExchangeFields.clear();
    if (qso && qso->szLoggedCall[0] && qso->szMiscInfo[0])
        aExchangeFields.push_back(kEuSprintNameField);
    return &aExchangeFields;
}

int CRulesEuSprint::ScoreOf() { return Total(POINTS); }

// European HF Championship.

CRulesEuHf::CRulesEuHf()
{
    SetBandSet(0);
    LoadExchangeTableA(kTwoDigitYears);
    bWaeCountries = 1;
    nZoneWndTitleId = 57927;
    nCountryWndTitleId = 0;
    nMultTitleId[1] = 57972;
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nNewMultTextId = 57928;
    cMultMarker1 = 'Y';
    strContestFileId = "EU_HF";
    dwCategoryOptions = 1;
    bQsyCounter = 1;
    bOwnStationDx = 0;
    bSelfSpotPermitted = 1;
    nContestDays = 1;
    // A mixed log gets CW and SSB columns and gives up the QSO and DUP columns; only there does a
    // change of mode count as a QSY.
    if (IsMixedLog()) {
        bModeChangeIsQsy = 1;
        m_mixedAverage = 1;
        SetColumns({BAND, CW, SSB, YRS, POINTS, AVG});
    } else {
        SetColumns({BAND, QSO, DUP, YRS, POINTS, AVG});
    }
    LCR_addTemplate(EUCLUB_euHfLogCheck());
}

int CRulesEuHf::GetQsyLimitPerHour() { return 10; }

void CRulesEuHf::SetupOwnStation()
{
    CRulesEuClub::SetupOwnStation();
    // The name is set again after the base class has run, so it holds whatever that step left in
    // the field.
    strExchangeDbName = "EU_HF";
}

int CRulesEuHf::IsCountryMultiplier(const tagQSO_v4*) { return 0; }
int CRulesEuHf::CountryIsMultiplier(const tagCTY_ENTITY*) { return 0; }
// The QSO form needs a resolved entity; the form below, given an entity, says yes without looking
// at it, even when it is null.
CRules::Found CRulesEuHf::FindHomeCountry(const tagQSO_v4* qso) { return EntityOf(qso) ? Yes() : nullptr; }
CRules::Found CRulesEuHf::FindHomeCountryByEntity(const tagCTY_ENTITY*) { return Yes(); }

// Only QSOs between two European stations count.
int CRulesEuHf::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (std::strncmp(qso->szLoggedCall, szOwnCall, sizeof szOwnCall) == 0)
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    // Both ends must be European, where the EU Sprint asks for only one. With an own station
    // outside Europe no QSO that has a call is valid.
    return e && InEurope(ownStation) && InEurope(*e) ? 1 : 0;
}

const std::vector<unsigned>* CRulesEuHf::GetExchangeFields(const tagQSO_v4* qso)
{
    return ReceivedExchangeField(qso, true);
}

// A European station's exchange begins with its two-digit year.
int CRulesEuHf::CheckExchangeValue(const tagQSO_v4* qso, const char* text, void*)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    // Declared outside the if because e may point to it until the end of the method.
    tagCTY_ENTITY looked {};
    if (!e && qso && CTY_lookupCallsign(qso->szLoggedCall, &looked))
        e = &looked;
    if (!e || !InEurope(*e) || !text)
        return 0;
    // Only the first two characters are tested: "85" and "8512" pass, "8" and "A5" fail. The
    // second is read only if the first is a digit, so an empty text is not read past its end.
    return std::isdigit(static_cast<unsigned char>(text[0])) && std::isdigit(static_cast<unsigned char>(text[1]))
               ? 1
               : 0;
}

int CRulesEuHf::ScoreOf() { return Total(YRS) * Total(POINTS); }

// The four-digit licence years.

CRulesLicenceYear::CRulesLicenceYear()
{
    SetBandSet(1);
    LoadExchangeTableA(kFourDigitYears);
    bWaeCountries = 1;
    nZoneWndTitleId = 57927;
    nCountryWndTitleId = 0;
    nMultTitleId[1] = 57972;
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nNewMultTextId = 57928;
    cMultMarker1 = 'Y';
    strExchangeDbName = "SCC";
    strContestFileId = "SCC";
    dwCategoryOptions = 1;
    bQsyCounter = 1;
    SetColumns({BAND, QSO, DUP, YRS, POINTS, AVG});
}

int CRulesLicenceYear::ClassifyExchangeWord(const char* word)
{
    // The length limit comes before the conversion, so a long run of digits cannot overflow the
    // int.
    if (!euYearDigitsOnly(word) || std::strlen(word) > 4)
        return 0;
    const int year = std::atoi(word);
    // The range keeps other numbers in the exchange from being taken for a year: "1985" gives 3,
    // while "599" and "1200" give 0.
    return year >= 1930 && year <= 2029 ? 3 : 0;
}

CRules::Found CRulesLicenceYear::FindHomeCountry(const tagQSO_v4* qso) { return EntityOf(qso) ? Yes() : nullptr; }
CRules::Found CRulesLicenceYear::FindHomeCountryByEntity(const tagCTY_ENTITY*) { return Yes(); }

int CRulesLicenceYear::ScoreOf() { return Total(YRS) * Total(POINTS); }

// SCC RTTY.

CRulesScc::CRulesScc() { bCallAreaMults = 1; }

int CRulesScc::GetQsyLimitPerHour()
{
    const int category = HeaderCategory();
    return category == QX_CATEGORY_SINGLE_OP || category == QX_CATEGORY_MULTI_SINGLE ? 10 : 0;
}

int CRulesScc::IsCallAreaCountry(const char* countryPrefix)
{
    static const std::set<std::string> kSplit = {"K", "VE", "VK", "ZL", "ZS", "JA", "PY", "LU", "UA9"};
    // Null is tested first because the set would build a string from the pointer. Prefixes must
    // match in full: "K" is in the set, "KL" is not.
    return countryPrefix && kSplit.count(countryPrefix) ? 1 : 0;
}

bool CRulesScc::InEuropeanOblast(const char* call)
{
    static const std::set<std::string> kEuropean = {"CB", "PM", "KP", "OB", "BA", "KO"};
    tagCTY_ENTITY oblast {};
    // The lookup returns the oblast's code in szPrefix, the field that holds a country prefix
    // elsewhere. A call it cannot place counts as not European.
    return OBL_lookupCallsign(call, &oblast) && kEuropean.count(oblast.szPrefix) != 0;
}

// The province and oblast files are read again each time, and the own area with them.
void CRulesScc::SetupOwnStation()
{
    CRulesLicenceYear::SetupOwnStation();
    LUPROV_load();
    OBL_load();
    bOwnStationDx = IsCallAreaCountry(ownStation.szPrefix);
    // Cleared before the early return, so that an area found for an earlier own call does not stay
    // behind.
    szOwnArea[0] = 0;
    if (!bOwnStationDx)
        return;
    tagCTY_ENTITY area {};
    if (std::strcmp(ownStation.szPrefix, "UA9") == 0) {
        // A station in one of these oblasts is moved to Europe and loses its call-area scoring.
        // GetQsoPoints does the same to the worked station, and the two must stay in step. In
        // other split countries szOwnArea stays empty and the call area of ownStation is used
        // instead.
        if (InEuropeanOblast(szOwnCall)) {
            ownStation.nContinent = kEuClubEurope;
            bOwnStationDx = 0;
        } else if (OBL_lookupCallsign(szOwnCall, &area)) {
            sccCopyArea(szOwnArea, sizeof szOwnArea, area.szPrefix);
        }
    } else if (std::strcmp(ownStation.szPrefix, "LU") == 0) {
        if (CTY_lookupLuProvince(szOwnCall, &area))
            sccCopyArea(szOwnArea, sizeof szOwnArea, area.szPrefix);
    }
}

// The call is resolved afresh: its call area is part of the answer.
int CRulesScc::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    // A local copy, so the change of continent below does not reach the entity kept for the QSO.
    tagCTY_ENTITY worked {};
    if (!CTY_lookupCallsign(qso->szLoggedCall, &worked))
        return 0;
    bool split = IsCallAreaCountry(worked.szPrefix) != 0;
    const bool ua9 = std::strcmp(worked.szPrefix, "UA9") == 0;
    if (ua9 && InEuropeanOblast(qso->szLoggedCall)) {
        worked.nContinent = kEuClubEurope;
        split = false;
    }
    // Call areas matter only when both countries are split. Otherwise another continent gives 3
    // points, another country on the own continent 2 and the own country 1.
    if (!bOwnStationDx || !split) {
        if (worked.nContinent != ownStation.nContinent)
            return 3;
        return SameEntity(worked) ? 1 : 2;
    }
    // Two different split countries are scored by continent as well: K with VE gives 2 points, K
    // with JA gives 3.
    if (!SameEntity(worked))
        return worked.nContinent != ownStation.nContinent ? 3 : 2;
    tagCTY_ENTITY area {};
    // One point needs proof of the same oblast: an unknown own oblast, or a call the lookup cannot
    // place, gives 2.
    if (ua9)
        return szOwnArea[0] && OBL_lookupCallsign(qso->szLoggedCall, &area) &&
                       std::strcmp(area.szPrefix, szOwnArea) == 0
                   ? 1
                   : 2;
    // Provinces are compared for Argentina; here a call without a known province gives 1 point.
    if (std::strcmp(worked.szPrefix, "LU") == 0) {
        if (!CTY_lookupLuProvince(qso->szLoggedCall, &area))
            return 1;
        return std::strcmp(area.szPrefix, szOwnArea) == 0 ? 1 : 2;
    }
    // The remaining split countries go by the call area of the two calls: the same area gives 1
    // point, two different areas 2.
    return std::strcmp(worked.szCallArea, ownStation.szCallArea) == 0 ? 1 : 2;
}

// IG-RY.

CRulesIgRy::CRulesIgRy()
{
    // The base constructor has already run, so these two settings are added to the shared ones.
    nQsyRuleSeconds = 600;
    nCabrilloVersion = 3;
}

int CRulesIgRy::GetQsoPoints(const tagQSO_v4* qso)
{
    if (ScoresNothing(qso))
        return 0;
    tagCTY_ENTITY worked {};
    // Only the success of the lookup counts, and the entity it fills in is dropped. A call that no
    // longer resolves earns 0 even if the QSO still has an entity.
    return CTY_lookupCallsign(qso->szLoggedCall, &worked) ? 1 : 0;
}
