/*
 * Scores the French REF contests on HF and 160 m and the Swiss Helvetia contest. Constructors load
 * the department or canton table and pick the columns; SetupOwnStation then decides whether the
 * own station is inside or outside the home countries, which the REF validity, points and
 * multiplier methods depend on. Departments and cantons are counted by the zone tracker, and
 * ValueOf maps their columns to it. Helvetia also corrects the average cells of its mixed summary,
 * which needs the rows drawn from the top.
 */
#include "foundation/string_table.h"

#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"
#include "rules/west_eu/west_eu_log_check.h"
#include "log/index/zone_tracker.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/rules_tables.h"
#include "rules/west_eu/rules_west_eu.h"
#include "rules/summary_counts_access.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

const char* const kRefDepartments[] = {
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15", "16", "17", "18",
    "19", "2A", "2B", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32", "33", "34", "35", "36",
    "37", "38", "39", "40", "41", "42", "43", "44", "45", "46", "47", "48", "49", "50", "51", "52", "53", "54", "55",
    "56", "57", "58", "59", "60", "61", "62", "63", "64", "65", "66", "67", "68", "69", "70", "71", "72", "73", "74",
    "75", "76", "77", "78", "79", "80", "81", "82", "83", "84", "85", "86", "87", "88", "89", "90", "91", "92", "93",
    "94", "95", "FG", "FH", "FJ", "FK", "FM", "FO", "FP", "FR", "FS", "FT", "FW", "FY", ""};

const char* const kSwissCantons[] = {"AG", "AI", "AR", "BE", "BL", "BS", "FR", "GE", "GL", "GR", "JU", "LU", "NE",
                                     "NW", "OW", "SG", "SH", "SO", "SZ", "TG", "TI", "UR", "VD", "VS", "ZG", "ZH", ""};

// Used for the text form of the own station only. Overseas entities are home countries for scoring
// but are not mainland here.
bool refFromMainland(const tagCTY_ENTITY& own)
{
    return std::strcmp(own.szPrefix, "F") == 0 || std::strcmp(own.szPrefix, "TK") == 0;
}

} // namespace

CRulesRefHf::CRulesRefHf()
{
    SetBandSet(1);
    // Each overseas entity is listed under its own prefix, so a lookup by exact key finds "FT/g"
    // or "FO/m", where the department table has just "FT" and "FO".
    mapHomeCountries = {"F",    "TK",   "FG",   "FH",   "FJ",   "FK",   "FK/c", "FK/C", "FM",   "FO",   "FO/a", "FO/c",
                        "FO/m", "FP",   "FR",   "FS",   "FT/g", "FT/j", "FT/t", "FT/w", "FT/x", "FT/z", "FW",   "FY"};
    LoadExchangeTableA(kRefDepartments);
    bWaeCountries = 0;
    nZoneWndTitleId = 57667;
    nMultTitleId[1] = 57966;
    bQsyRuleOption = 1;
    nQsyRuleSeconds = HeaderCategory() == QX_CATEGORY_MULTI_SINGLE ? 600 : 0;
    strExchangeDbName = "REFHF";
    strMultWndFile = "REFHF.MW";
    nNewMultTextId = 57687;
    cMultMarker1 = 'D';
    nMinOffTime = 60;
    nCabrilloVersion = 3;
    bLocalizedSummary = LANG_getCurrentCode() == LANG_FRENCH ? 1 : 0;
    strContestFileId = "REFHF";
    nLcrDownloadKind = 4;
    SetColumns({BAND, QSO, DUP, DXC, WEU_DPT, POINTS, AVG});
    // The 160 m class runs this constructor too, so it registers the same log-check template.
    LCR_addTemplate(WESTEU_refLogCheck());
}

void CRulesRefHf::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    // A French ship at sea takes part as a station outside France.
    bOwnStationDx = !CRules::FindHomeCountryByEntity(&ownStation) || IsMaritimeMobileCall(szOwnCall) ? 1 : 0;
    // A station outside France sends serial numbers and counts departments alone; a French one
    // counts countries as well.
    if (bOwnStationDx) {
        bSerialNumbers = 1;
        dwMultKinds = RULES_MULT_KIND_ZONES;
    } else {
        nCountryWndTitleId = 57669;
        dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    }
}

int CRulesRefHf::CountryIsMultiplier(const tagCTY_ENTITY* entity)
{
    return bOwnStationDx ? 0 : CRulesHfSummary::CountryIsMultiplier(entity);
}

// A maritime mobile station never adds a country. A call whose country is unresolved answers 1 for
// both sides.
int CRulesRefHf::IsCountryMultiplier(const tagQSO_v4* qso)
{
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? CountryIsMultiplier(e) : 1;
}

CRules::Found CRulesRefHf::FindHomeCountryByEntity(const tagCTY_ENTITY* entity)
{
    return CRulesHfSummary::FindHomeCountryByEntity(entity);
}

// A ship with a French call is not a home station, so it is tested before the entity.
CRules::Found CRulesRefHf::FindHomeCountry(const tagQSO_v4* qso)
{
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return nullptr;
    return FindHomeCountryByEntity(EntityOf(qso));
}

int CRulesRefHf::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (!BaseIsQsoValid(qso))
        return 0;
    return !bOwnStationDx || FindHomeCountry(qso) ? 1 : 0;
}

// From outside France, a French station gives 1 point on the same continent and 3 from another;
// ships and other countries give 0. From France, a ship gives 3, a French station 6 or 15, and the
// rest 1 or 2, the higher value being for another continent.
int CRulesRefHf::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    const bool mm = IsMaritimeMobileCall(qso->szLoggedCall) != 0;
    const bool sameContinent = e->nContinent == ownStation.nContinent;
    if (bOwnStationDx)
        return mm || !FindHomeCountry(qso) ? 0 : sameContinent ? 1 : 3;
    // This has to precede the continent tests, since a ship's entity would otherwise grade it as
    // an ordinary foreign station.
    if (mm)
        return 3;
    if (FindHomeCountry(qso))
        return sameContinent ? 6 : 15;
    return sameContinent ? 1 : 2;
}

// The null check shields FindHomeCountry, which reads the call at once.
const std::vector<unsigned>* CRulesRefHf::GetExchangeFields(const tagQSO_v4* qso)
{
    return ReceivedExchangeField(qso, qso && FindHomeCountry(qso));
}

// Mainland and Corsican stations are written as call, slash and sent exchange, so department "75"
// ends the text in "/75". Others, or a missing header, use the base form.
void CRulesRefHf::FormatOwnStation(std::string* out)
{
    if (!out)
        return;
    if (!pHeader || !refFromMainland(ownStation)) {
        CRulesHfSummary::FormatOwnStation(out);
        return;
    }
    *out = std::string(pHeader->szMyCall, strnlen(pHeader->szMyCall, sizeof pHeader->szMyCall)) + "/" +
           std::string(pHeader->szSentExchange, strnlen(pHeader->szSentExchange, sizeof pHeader->szSentExchange));
}

int CRulesRefHf::ValueOf(int key, int band, int mode)
{
    return key == WEU_DPT ? ZONE_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

int CRulesRefHf::ScoreOf() { return (Total(DXC) + Total(WEU_DPT)) * Total(POINTS); }

CRulesRef160::CRulesRef160()
{
    // The inherited constructor has already chosen the HF bands, so they are removed before the
    // single band is added. The exchange database name stays that of the HF contest.
    ClearBands();
    AppendBand(1, 1);
    strContestFileId = "REF_160M";
}

// Helvetia.

CRulesHelvetia::CRulesHelvetia()
{
    SetBandSet(0);
    mapHomeCountries = {"HB"};
    LoadExchangeTableA(kSwissCantons);
    bWaeCountries = 1;
    nZoneWndTitleId = 58135;
    nMultTitleId[1] = 58136;
    nCountryWndTitleId = 57669;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    strExchangeDbName = "HELVETIA_DX";
    nNewMultTextId = 58137;
    cMultMarker1 = 'P';
    strContestFileId = "HELVETIA_DX";
    // The flag picks the columns here and later decides whether GetSummaryCell adjusts the
    // averages, so the two stay in step.
    m_mixed = HeaderModeCategory() == QX_MODECATEGORY_MIXED ? 1 : 0;
    if (m_mixed)
        SetColumns({BAND, CW, SSB, WEU_RTTY, DXC, WEU_CAN, POINTS, AVG});
    else
        SetColumns({BAND, QSO, DUP, DXC, WEU_CAN, POINTS, AVG});
    m_mixedAverage = m_mixed;
}

// The canton table is tried first on a copy cut to 15 characters. Words it does not know go to the
// base class in their original form.
int CRulesHelvetia::ClassifyExchangeWord(const char* word)
{
    char text[16] = {};
    std::strncpy(text, word ? word : "", sizeof text - 1);
    if (FindExchangeMultiplier(text))
        return 3;
    return CRulesHfSummary::ClassifyExchangeWord(word);
}

void CRulesHelvetia::SetModes(int modeCategory)
{
    CRulesHfSummary::SetModes(modeCategory);
    if (modeCategory == QX_MODECATEGORY_MIXED)
        AppendMode(QX_MODE_RTTY);
}

// One test sets both flags, so a station outside Switzerland also sends serial numbers.
void CRulesHelvetia::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    bOwnStationDx = bSerialNumbers = FindHomeCountryByEntity(&ownStation) ? 0 : 1;
}

int CRulesHelvetia::IsCountryMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e ? CountryIsMultiplier(e) : 1;
}

// Switzerland counts as a country too, in addition to its cantons.
int CRulesHelvetia::CountryIsMultiplier(const tagCTY_ENTITY*) { return 1; }

int CRulesHelvetia::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // The own side is not asked: a Swiss station is worth 10 to Swiss and foreign stations alike.
    // Otherwise the same continent gives 1 and another 3.
    if (std::strcmp(e->szPrefix, "HB") == 0)
        return 10;
    return e->nContinent == ownStation.nContinent ? 1 : 3;
}

int CRulesHelvetia::ValueOf(int key, int band, int mode)
{
    switch (key) {
    case WEU_RTTY: return SUMMARY_getQsoCount(band, QX_MODE_RTTY);
    case WEU_CAN: return ZONE_getBandCount(band);
    default: return CRulesHfSummary::ValueOf(key, band, mode);
    }
}

// The mixed summary's averages divide by the CW, SSB and RTTY QSOs; the HF summary counts
// only the first two, so the RTTY ones are added here.
int CRulesHelvetia::GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage)
{
    // The base class fills the cell first, and just the text of average cells is replaced
    // afterwards.
    const int band = CRulesHfSummary::GetSummaryCell(row, column, cell, labelLanguage);
    if (!m_mixed || band < 0 || column < 0 || size_t(column) >= aSummaryColumns.size())
        return band;
    // The RTTY sum restarts with the first header cell. It grows as the average cells of the band
    // rows are drawn, so those must be requested once each and before the totals row.
    if (row == 0 && column == 0)
        m_rttyQsos = 0;
    if (aSummaryColumns[size_t(column)] != AVG)
        return band;
    // Band rows start at 1 and the totals row follows them: with 9 summary rows, rows 1 to 6 are
    // bands and row 7 holds the totals.
    const int rows = nSummaryRows - 3;
    if (row >= 1 && row <= rows) {
        const int rtty = SUMMARY_getQsoCount(band, QX_MODE_RTTY);
        m_rttyQsos += rtty;
        // With 10 CW, 20 SSB and 5 RTTY QSOs the band's points are divided by 35, not 30.
        const int qsos = SUMMARY_getQsoCount(band, QX_MODE_CW) + SUMMARY_getQsoCount(band, QX_MODE_SSB) + rtty;
        cell->text = Average(RowPoints(band, -1), qsos);
    } else if (row == rows + 1) {
        // The negative key asks for the QSO count behind the average, to which the RTTY QSOs
        // summed above are added.
        cell->text = Average(Total(POINTS), Total(-AVG) + m_rttyQsos);
    }
    return band;
}

// With 40 countries, 60 cantons and 500 points the score is 100 * 500 = 50000.
int CRulesHelvetia::ScoreOf() { return (Total(DXC) + Total(WEU_CAN)) * Total(POINTS); }
