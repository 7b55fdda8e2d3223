#include "log/index/dupe_sheet.h"
#include "log/index/zone_tracker.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "refdata/mult_list.h"
#include "rules/it_de_gb/rules_it_de_gb.h"
#include "rules/rules_tables.h"
#include "rules/summary_counts_access.h"

#include <cctype>
#include <cstring>

namespace {

// The Italian provinces by call area.
const char* const kAriProvinces[] = {
    ":I1", "AL", "AT", "BI", "CN", "GE", "IM", "NO", "SP", "SV", "TO", "VB", "VC", "\n", ":IX1", "AO", "\n",
    ":I2", "BG", "BS", "CO", "CR", "LC", "LO", "MB", "MI", "MN", "PV", "SO", "VA", "\n",
    ":I3", "BL", "PD", "RO", "TV", "VE", "VI", "VR", "\n", ":IN3", "BZ", "TN", "\n", ":IV3", "GO", "PN", "TS", "UD", "\n",
    ":I4", "BO", "FC", "FE", "MO", "PC", "PR", "RA", "RE", "RN", "\n",
    ":I5", "AR", "FI", "GR", "LI", "LU", "MS", "PI", "PO", "PT", "SI", "\n",
    ":I6", "AN", "AP", "AQ", "CH", "FM", "MC", "PE", "PU", "TE", "\n", ":I7", "BA", "BR", "BT", "FG", "LE", "MT", "TA", "\n",
    ":I8", "AV", "BN", "CB", "CE", "CS", "CZ", "IS", "KR", "NA", "PZ", "RC", "SA", "VV", "\n",
    ":I0", "FR", "LT", "PG", "RI", "RM", "TR", "VT", "\n", ":IT9", "AG", "CL", "CT", "EN", "ME", "PA", "RG", "SR", "TP", "\n",
    ":IS0", "CA", "NU", "OR", "SS", "SU", ""};

// Accepts a word made of digits alone, so "007" passes and "12A" fails. Null and empty words are
// refused first, since the loop would otherwise let an empty word through.
bool isAriSerialWord(const char* word)
{
    if (!word || !word[0])
        return false;
    // The cast matters because isdigit is undefined for negative values, which a plain char above
    // 127 can have.
    for (const char* p = word; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

// Gives 1 point inside the operator's own continent and 3 outside it. Callers check the entity for
// null first.
int continentPoints(const tagCTY_ENTITY* e, const tagCTY_ENTITY& own) { return e->nContinent == own.nContinent ? 1 : 3; }

} // namespace

CRulesAriBase::CRulesAriBase()
{
    mapHomeCountries = {"I", "IS"};
    bWaeCountries = 0;
    dwCategoryOptions = 5;
}

// A mixed log gets its mode list rebuilt from scratch, so RTTY stands beside CW and SSB; other
// categories keep the inherited choice.
void CRulesAriBase::SetModes(int modeCategory)
{
    if (modeCategory != QX_MODECATEGORY_MIXED) {
        CRulesIdgSummary::SetModes(modeCategory);
        return;
    }
    ClearModes();
    AppendMode(QX_MODE_CW);
    AppendMode(QX_MODE_SSB);
    AppendMode(QX_MODE_RTTY);
}

// The qualified call reaches the plain country test directly. The contest classes override
// FindHomeCountryByEntity and call HomeOf from it, so going through the override here could loop
// back.
CRules::Found CRulesAriBase::HomeOf(const tagCTY_ENTITY* entity) { return CRules::FindHomeCountryByEntity(entity); }

// ARI International DX: the world works Italy for its provinces, Italy works the world.

CRulesAri::CRulesAri()
{
    SetBandSet(1);
    LoadExchangeTableA(kAriProvinces);
    LoadAliasFile("ARIPROV.DAT");
    nZoneWndTitleId = 57869;
    nCountryWndTitleId = 57669;
    nMultTitleId[1] = 57968;
    // Multi-single stations get a band-change limit of 600 seconds, which is ten minutes.
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE)
        nQsyRuleSeconds = 600;
    nNewMultTextId = 57870;
    cMultMarker1 = 'P';
    strContestFileId = "ARI";
    nCabrilloVersion = 3;
    m_mixedAverage = m_rttyAverage = IsMixedLog();
    // A mixed log shows one count per mode in place of the QSO and DUP columns, and ValueOf must
    // then supply the RTTY count.
    if (IsMixedLog())
        SetColumns({BAND, CW, SSB, RTTY, DXC, PRO, POINTS, AVG});
    else
        SetColumns({BAND, QSO, DUP, DXC, PRO, POINTS, AVG});
}

// Runs the inherited setup before reading ownStation, then picks the multiplier kinds for the
// operator's side.
void CRulesAri::SetupOwnStation()
{
    CRulesIdgSummary::SetupOwnStation();
    bOwnStationDx = HomeOf(&ownStation) ? 0 : 1;
    // Italians collect countries alone, so the province window is switched off. Others collect
    // countries and provinces, and have serial numbers turned on.
    if (IsItalianOwn()) {
        nZoneWndTitleId = 0;
        bSearchWorkedMults = 0;
        dwMultKinds = RULES_MULT_KIND_COUNTRIES;
    } else {
        strExchangeDbName = "ARI";
        bSerialNumbers = 1;
        dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    }
}

// Returns 3 for a known province or a serial number and 0 for other words. The lookup works on a
// copy cut to 31 characters, while the digit test reads the full word.
int CRulesAri::ClassifyExchangeWord(const char* word)
{
    char text[32] = {};
    std::strncpy(text, word ? word : "", sizeof text - 1);
    if (FindExchangeMultiplier(text))
        return 3;
    return isAriSerialWord(word) ? 3 : 0;
}

// An entry without a call counts as valid. After that, the own call and calls that resolve to no
// country are refused.
int CRulesAri::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (IsOwnCall(qso))
        return 0;
    // The logged call may fill its array without a terminator, so the zeroed buffer is one byte
    // longer and the copy stops at the array's end.
    char call[sizeof qso->szLoggedCall + 1] = {};
    std::memcpy(call, qso->szLoggedCall, strnlen(qso->szLoggedCall, sizeof qso->szLoggedCall));
    tagCTY_ENTITY worked {};
    if (!CTY_lookupCallsign(call, &worked))
        return 0;
    // For a station outside Italy each resolved call is valid, even one from its own country,
    // which GetQsoPoints then values at 0.
    if (!IsItalianOwn())
        return 1;
    return HomeOf(&worked) ? 0 : 1; // Italians score no QSOs with Italy
}

// The order of tests sets the value. For a German station an Italian QSO gives 10, a German one 0,
// a French one 1 and a Japanese one 3. For an Italian station the continent alone decides.
int CRulesAri::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    if (IsItalianOwn())
        return continentPoints(e, ownStation);
    if (HomeOf(e))
        return 10;
    if (std::strcmp(e->szPrefix, ownStation.szPrefix) == 0)
        return 0;
    return continentPoints(e, ownStation);
}

CRules::Found CRulesAri::FindHomeCountry(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? FindHomeCountryByEntity(e) : nullptr;
}

// An Italian operator gets null even for an Italian entity, because in this contest Italy is the
// target of the foreign side.
CRules::Found CRulesAri::FindHomeCountryByEntity(const tagCTY_ENTITY* entity)
{
    return IsItalianOwn() ? nullptr : HomeOf(entity);
}

int CRulesAri::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? CountryIsMultiplier(e) : 0;
}

// The conditional applies to the whole "or" expression. Italians may count each country, while
// others must leave out Italy, which they collect by province instead.
int CRulesAri::CountryIsMultiplier(const tagCTY_ENTITY* entity)
{
    return IsItalianOwn() || !HomeOf(entity) ? 1 : 0;
}

// Province totals come from the zone tracker because provinces are handled as zones.
int CRulesAri::ValueOf(int key, int band, int mode)
{
    switch (key) {
    case RTTY: return SUMMARY_getQsoCount(band, QX_MODE_RTTY);
    case PRO: return ZONE_getBandCount(band);
    default: return CRulesIdgSummary::ValueOf(key, band, mode);
    }
}

// Countries and provinces are added before multiplying: 20 countries, 15 provinces and 400 points
// make 35 * 400 = 14000.
int CRulesAri::ScoreOf() { return (Sum(DXC) + Sum(PRO)) * Sum(POINTS); }

// ARI 40/80 m: only QSOs with Italian stations count, points by mode.

CRulesAri4080::CRulesAri4080()
{
    SetBandSet(2);
    LoadExchangeTableA(kAriProvinces);
    LoadAliasFile("ARIPROV.DAT");
    nZoneWndTitleId = 57869;
    nCountryWndTitleId = 0;
    nMultTitleId[1] = 57968;
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nNewMultTextId = 57870;
    cMultMarker1 = 'P';
    strExchangeDbName = "ARI";
    strContestFileId = "ARI_40_80M";
    m_mixedAverage = m_rttyAverage = IsMixedLog();
    if (IsMixedLog())
        SetColumns({BAND, CW, SSB, RTTY, PRO, POINTS, AVG});
    else
        SetColumns({BAND, QSO, DUP, PRO, POINTS, AVG});
}

void CRulesAri4080::SetupOwnStation()
{
    CRulesIdgSummary::SetupOwnStation();
    bOwnStationDx = HomeOf(&ownStation) ? 0 : 1;
}

// Unlike CRulesAri, a bare serial number is not recognised here; a word must be in the province
// list.
int CRulesAri4080::ClassifyExchangeWord(const char* word)
{
    char text[32] = {};
    std::strncpy(text, word ? word : "", sizeof text - 1);
    return FindExchangeMultiplier(text) ? 3 : 0;
}

int CRulesAri4080::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    // An operator outside Italy has no valid QSOs in this contest, apart from entries with an
    // empty call.
    if (IsOwnCall(qso) || !IsItalianOwn())
        return 0;
    char call[sizeof qso->szLoggedCall + 1] = {};
    std::memcpy(call, qso->szLoggedCall, strnlen(qso->szLoggedCall, sizeof qso->szLoggedCall));
    tagCTY_ENTITY worked {};
    if (!CTY_lookupCallsign(call, &worked))
        return 0;
    return HomeOf(EntityOf(qso)) ? 1 : 0;
}

// The worked country is not tested again here; IsQsoValid does that. A mode other than these three
// earns nothing.
int CRulesAri4080::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!EntityOf(qso) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    switch (qso->nModeID) {
    case QX_MODE_CW: return 3;
    case QX_MODE_SSB: return 1;
    case QX_MODE_RTTY: return 2;
    default: return 0;
    }
}

CRules::Found CRulesAri4080::FindHomeCountry(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? FindHomeCountryByEntity(e) : nullptr;
}

// This is the reverse of CRulesAri: an Italian operator looks for Italian stations, and others
// find no home country.
CRules::Found CRulesAri4080::FindHomeCountryByEntity(const tagCTY_ENTITY* entity)
{
    return IsItalianOwn() ? HomeOf(entity) : nullptr;
}

int CRulesAri4080::IsCountryMultiplier(const tagQSO_v4*) { return 0; }
int CRulesAri4080::CountryIsMultiplier(const tagCTY_ENTITY*) { return 0; }

int CRulesAri4080::ValueOf(int key, int band, int mode)
{
    switch (key) {
    case RTTY: return SUMMARY_getQsoCount(band, QX_MODE_RTTY);
    case PRO: return ZONE_getBandCount(band);
    default: return CRulesIdgSummary::ValueOf(key, band, mode);
    }
}

// With 50 CW and 30 SSB QSOs the points are 150 + 30 = 180, and 40 provinces make 7200.
int CRulesAri4080::ScoreOf() { return Sum(POINTS) * Sum(PRO); }

// ARI Sezioni: Italian stations work each other for the society's sections, points by band.

CRulesAriSezioni::CRulesAriSezioni()
{
    SetBandSet(0);
    nZoneWndTitleId = 0;
    nCountryWndTitleId = 57865;
    nMultTitleId[1] = 58008;
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nNewMultTextId = 57866;
    cMultMarker1 = 'S';
    nSpotInfoWidth = 3;
    strExchangeDbName = "ARI_SEZIONI";
    strContestFileId = "ARI_SEZIONI";
    nCabrilloVersion = 3;
    if (IsMixedLog())
        SetColumns({BAND, CW, SSB, RTTY, SECT, POINTS, AVG});
    else
        SetColumns({BAND, QSO, DUP, SECT, POINTS, AVG});
}

void CRulesAriSezioni::SetupOwnStation()
{
    CRulesIdgSummary::SetupOwnStation();
    bOwnStationDx = HomeOf(&ownStation) ? 0 : 1;
}

// Words of another length are looked up whole, and null is answered with 0 before its length is
// taken.
int CRulesAriSezioni::ClassifyExchangeWord(const char* word)
{
    if (!word)
        return 0;
    // A six-character word is a call area and section run together: the section is its tail.
    const char* key = std::strlen(word) == 6 ? word + 3 : word;
    return EXCHLIST_isValid(key) ? 3 : 0;
}

int CRulesAriSezioni::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (IsOwnCall(qso) || !IsItalianOwn())
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e && HomeOf(e) ? 1 : 0;
}

// Points depend on the band alone, and a band without a case earns 0.
int CRulesAriSezioni::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!EntityOf(qso) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    switch (qso->nBandID) {
    case 1: return 3; // 160 m
    case 2: return 2; // 80 m
    case 3: return 1; // 40 m
    case 5: return 2; // 20 m
    case 7: return 3; // 15 m
    case 9: return 4; // 10 m
    default: return 0;
    }
}

const std::vector<unsigned>* CRulesAriSezioni::GetExchangeFields(const tagQSO_v4* qso)
{
    // The null test comes first, so FindHomeCountry is not called without a QSO.
    return ReceivedExchangeField(qso, qso && FindHomeCountry(qso));
}

CRules::Found CRulesAriSezioni::FindExchangeMultiplier(char* text) { return text && EXCHLIST_isValid(text) ? Yes() : nullptr; }

// The value itself is ignored; what counts is whether the worked station belongs to a home
// country.
int CRulesAriSezioni::CheckExchangeValue(const tagQSO_v4* qso, const char*, void*)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e && FindHomeCountryByEntity(e) ? 1 : 0;
}

int CRulesAriSezioni::IsCountryMultiplier(const tagQSO_v4*) { return 0; }
int CRulesAriSezioni::CountryIsMultiplier(const tagCTY_ENTITY*) { return 0; }

int CRulesAriSezioni::ValueOf(int key, int band, int mode)
{
    switch (key) {
    case RTTY: return SUMMARY_getQsoCount(band, QX_MODE_RTTY);
    // Duplicates are the difference of two counts: 50 logged QSOs against a count of 47 give 3.
    case DUP: return SUMMARY_getBandQsoCount(band) - DUPE_getBandCount(band);
    default: return CRulesIdgSummary::ValueOf(key, band, mode);
    }
}

// A mixed log adds up the counts of its three modes, duplicates included. A single-mode log uses
// the band count, and the mode argument is not needed in either case.
int CRulesAriSezioni::AverageQsos(int band, int)
{
    if (!IsMixedLog())
        return DUPE_getBandCount(band);
    int qsos = 0;
    for (int mode : {QX_MODE_CW, QX_MODE_SSB, QX_MODE_RTTY})
        qsos += DUPE_getBandModeCountWithDupes(band, mode);
    return qsos;
}

std::string CRulesAriSezioni::TotalsAverage()
{
    // The sum uses the columns the constructor chose for this kind of log, since mixed logs have
    // no QSO column.
    const int qsos = IsMixedLog() ? Sum(CW) + Sum(SSB) + Sum(RTTY) : Sum(QSO);
    return Average(Sum(POINTS), qsos);
}

int CRulesAriSezioni::ScoreOf() { return Sum(POINTS) * Sum(SECT); }
