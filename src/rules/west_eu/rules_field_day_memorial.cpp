/*
 * Holds the scoring rules of the field day, TOEC, MRAI and two memorial contests. Constructors
 * choose bands, multiplier kinds and columns; the points methods first ask fdScored whether a QSO
 * counts and then grade it by continent, country or the kind of station. ScoreOf usually
 * multiplies summary totals, but MRAI draws its own summary and keeps running sums in
 * GetSummaryCell, so its score depends on the cells being requested in order from the header down.
 */
#include "foundation/text_utils.h"
#include "log/index/dupe_sheet.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/locator.h"
#include "rules/points_tally.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "rules/west_eu/rules_west_eu.h"
#include "rules/summary_counts_access.h"

#include <cstring>
#include <string>

namespace {

const char* const kMraiYears[] = {"80", "81", "82", "83", "84", "85", "86", "87", "88", "89", "90",
                                  "91", "92", "93", "94", "95", "96", "97", "98", "99", "00", "01",
                                  "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12",
                                  "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", ""};

// TOEC and MRAI take every station's exchange as the multiplier: the home test always answers.
const std::string kEveryStation = "*";
const std::string kValidSquare = "square";

constexpr int kMraiBand80 = 2, kFdBand160 = 1, kFdBand10 = 9;
constexpr int kEurope = 1, kAfrica = 4;

// Fixed means none of the portable, mobile, maritime mobile or aeronautical mobile forms.
bool fieldDayFixed(const char* call) { return !CRulesIaruFdR1::IsPortableStation(call); }

bool mobileOrMaritime(const char* call) { return CRules::IsMobileCall(call) || CRules::IsMaritimeMobileCall(call); }

// The points methods below dereference EntityOf(qso) without a further check, so this test has to
// come first in each of them.
bool fdScored(const tagQSO_v4* qso) { return CRules::EntityOf(qso) && !(qso->dwFlags & QSO_FLAG_NOT_COUNTED); }

} // namespace

// IARU Region 1 Field Day.

bool CRulesIaruFdR1::IsPortableStation(const char* call)
{
    return IsPortableCall(call) || IsMobileCall(call) || IsMaritimeMobileCall(call) || IsAeronauticalMobileCall(call);
}

CRulesIaruFdR1::CRulesIaruFdR1()
{
    SetBandSet(0);
    bSerialNumbers = 1;
    bWaeCountries = 1;
    nZoneWndTitleId = 0;
    nCountryWndTitleId = 57669;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES;
    bSearchWorkedMults = 0;
    bPortable = 1;
    strContestFileId = "IARU_FD_R1";
    nCabrilloVersion = 3;
    // The own station's status is read from the header once, at construction; without a header it
    // counts as fixed. IsQsoValid relies on it.
    m_ownPortable = pHeader && IsPortableStation(pHeader->szMyCall) ? 1 : 0;
    SetColumns({BAND, QSO, DUP, DXC, POINTS, AVG});
}

// A maritime mobile station adds no country, though its QSO can still earn points.
int CRulesIaruFdR1::IsCountryMultiplier(const tagQSO_v4* qso) { return IsMaritimeMobileCall(qso->szLoggedCall) ? 0 : 1; }
int CRulesIaruFdR1::CountryIsMultiplier(const tagCTY_ENTITY*) { return 1; }
CRules::Found CRulesIaruFdR1::FindHomeCountry(const tagQSO_v4*) { return nullptr; }
CRules::Found CRulesIaruFdR1::FindHomeCountryByEntity(const tagCTY_ENTITY*) { return nullptr; }

int CRulesIaruFdR1::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (!BaseIsQsoValid(qso))
        return 0;
    // A portable own station may work anyone, but a fixed one needs a portable or mobile station
    // at the other end. Two fixed stations make no valid QSO.
    return m_ownPortable || !fieldDayFixed(qso->szLoggedCall) ? 1 : 0;
}

// Europe gives 2 points for a fixed station and 4 for a portable one; elsewhere the values are 3
// and 6.
int CRulesIaruFdR1::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!fdScored(qso))
        return 0;
    const bool europe = EntityOf(qso)->nContinent == kEurope;
    if (fieldDayFixed(qso->szLoggedCall))
        return europe ? 2 : 3;
    return europe ? 4 : 6;
}

int CRulesIaruFdR1::ScoreOf() { return Total(POINTS) * Total(DXC); }

CRulesIaruFdR1Darc::CRulesIaruFdR1Darc() = default;

CRulesIaruFdR1Rsgb::CRulesIaruFdR1Rsgb()
{
    // The base constructor has already set up bands and country multipliers. CW keeps those bands
    // but drops the multipliers; other modes change the band set and keep the multipliers.
    m_cw = HeaderModeCategory() == QX_MODECATEGORY_CW ? 1 : 0;
    if (!m_cw) {
        SetBandSet(1);
    } else {
        nCountryWndTitleId = 0;
        dwMultKinds = 0;
    }
}

int CRulesIaruFdR1Rsgb::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!fdScored(qso))
        return 0;
    // CW takes the Region 1 points and doubles them on the two end bands: a portable European
    // station on 160 m gives 2 * 4 = 8, against 4 on the bands between.
    if (m_cw) {
        const int points = CRulesIaruFdR1::GetQsoPoints(qso);
        return qso->nBandID == kFdBand160 || qso->nBandID == kFdBand10 ? 2 * points : points;
    }
    // Outside CW, the near group is set by continent, zone or prefix, and one match is enough. A
    // station beyond it gives 3 whether portable or not; within it a fixed station gives 2 and a
    // portable one 5.
    const tagCTY_ENTITY* e = EntityOf(qso);
    const bool near = e->nContinent == kAfrica || e->nContinent == kEurope || e->nCqZone == 17 || e->nCqZone == 18 ||
                      e->nCqZone == 19 || e->nItuZone == 39 || std::strcmp(e->szPrefix, "JT") == 0;
    if (!near)
        return 3;
    return fieldDayFixed(qso->szLoggedCall) ? 2 : 5;
}

// The CW score is the points alone, in keeping with the multiplier kinds cleared in the
// constructor.
int CRulesIaruFdR1Rsgb::ScoreOf() { return m_cw ? Total(POINTS) : Total(POINTS) * Total(DXC); }

// TOEC.

CRulesToec::CRulesToec()
{
    SetBandSet(0);
    bWaeCountries = 0;
    nZoneWndTitleId = 0;
    nCountryWndTitleId = 57983;
    nMultTitleId[1] = 57985;
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nNewMultTextId = 57984;
    cMultMarker1 = 'G';
    dwCategoryOptions = 5;
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE)
        nQsyRuleSeconds = 600;
    bOwnStationDx = 0;
    strContestFileId = "TOEC";
    SetColumns({BAND, QSO, DUP, MLTS, POINTS, AVG});
}

// Cuts the text in place to its first two characters, so "JO65" and "JO22" both become "JO" and
// count as one multiplier. Shorter text and null are left alone.
void CRulesToec::NormaliseMultiplierText(char* text)
{
    if (text && std::strlen(text) > 2)
        text[2] = 0;
}

int CRulesToec::IsCountryMultiplier(const tagQSO_v4*) { return 0; }
int CRulesToec::CountryIsMultiplier(const tagCTY_ENTITY*) { return 0; }
CRules::Found CRulesToec::FindHomeCountry(const tagQSO_v4*) { return &kEveryStation; }
CRules::Found CRulesToec::FindHomeCountryByEntity(const tagCTY_ENTITY*) { return &kEveryStation; }

// A square must be exactly four characters and pass the locator check. A six-character locator is
// therefore refused here, even if its first four are valid.
CRules::Found CRulesToec::FindExchangeMultiplier(char* text)
{
    return text && std::strlen(text) == 4 && LOCATOR_isValidSquare(text) ? &kValidSquare : nullptr;
}

int CRulesToec::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!fdScored(qso))
        return 0;
    const char* own = pHeader ? pHeader->szMyCall : "";
    // A mobile at either end gives 3 points, whatever the continents. A missing header leaves the
    // own call empty.
    if (mobileOrMaritime(own) || mobileOrMaritime(qso->szLoggedCall))
        return 3;
    return EntityOf(qso)->nContinent != ownStation.nContinent ? 3 : 1;
}

int CRulesToec::ScoreOf() { return Total(POINTS) * Total(MLTS); }

// MRAI.

CRulesMrai::CRulesMrai()
{
    AddBand(kMraiBand80, 3);
    LoadExchangeTableA(kMraiYears);
    bWaeCountries = 0;
    nZoneWndTitleId = 57927;
    nMultTitleId[1] = 57972;
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nNewMultTextId = 57928;
    cMultMarker1 = 'Y';
    strExchangeDbName = "MRAI";
    nContestDays = 3;
    nCabrilloVersion = 3;
    SetColumns({MODE, QSO, DUP, WEU_YRS, POINTS, AVG});
}

// Years are sent with their leading zero ("05"), which the year table's keys drop.
int CRulesMrai::ClassifyExchangeWord(const char* word)
{
    char text[16] = {};
    std::strncpy(text, word ? word : "", sizeof text - 1);
    char* key = text[0] == '0' && text[1] ? text + 1 : text;
    return key[0] && FindExchangeMultiplier(key) ? 3 : 0;
}

// RTTY is appended after the base class has built its mode list, and for mixed logs only.
void CRulesMrai::SetModes(int modeCategory)
{
    CRulesHfSummary::SetModes(modeCategory);
    if (modeCategory == QX_MODECATEGORY_MIXED)
        AppendMode(QX_MODE_RTTY);
}

int CRulesMrai::IsCountryMultiplier(const tagQSO_v4*) { return 0; }
int CRulesMrai::CountryIsMultiplier(const tagCTY_ENTITY*) { return 0; }
CRules::Found CRulesMrai::FindHomeCountry(const tagQSO_v4*) { return &kEveryStation; }
CRules::Found CRulesMrai::FindHomeCountryByEntity(const tagCTY_ENTITY*) { return &kEveryStation; }

int CRulesMrai::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!fdScored(qso))
        return 0;
    // The comparison covers the whole call, so one of these calls with a suffix added earns the
    // ordinary 1 point.
    for (const char* bonus : {"DA0BCC", "DL0LA", "DQ4W"})
        if (std::strncmp(qso->szLoggedCall, bonus, sizeof qso->szLoggedCall) == 0)
            return 5;
    return 1;
}

const std::vector<unsigned>* CRulesMrai::GetExchangeFields(const tagQSO_v4* qso) { return ReceivedExchangeField(qso, true); }

// One row per mode (CW, SSB, RTTY) of the one band, then the totals and the score.
int CRulesMrai::GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage)
{
    // Column positions are stored one place further on, so column 0 uses entry 1 and the last
    // usable column is size - 2. A negative position hides the column; such a cell returns before
    // it can add to the sums below.
    if (!cell || column < 0 || size_t(column) + 1 >= aSummaryColumnX.size())
        return -1;
    cell->x = aSummaryColumnX[size_t(column) + 1];
    if (cell->x < 0)
        return -1;
    const int key = aSummaryColumns[size_t(column)];
    if (row == 0) {
        // The first header cell starts a new pass by clearing the running sums. Each mode cell
        // adds its count as it is drawn, so a pass should ask for each cell once and in row order;
        // a repeated request would add the same count twice.
        if (column == 0)
            m_points = m_years = m_qsos = m_dupes = 0;
        cell->text = std::string(RULES_getSummaryLabel(key, labelLanguage)) + " ";
        cell->flags = SUMMARY_HEADER | SUMMARY_LINE_BOTTOM;
        return SUMMARY_NO_BAND;
    }
    if (row >= 1 && row <= 3) {
        const int mode = row - 1; // CW, SSB, RTTY
        const int qsos = SUMMARY_getModeQsoCount(mode);
        // Points and QSOs are both fetched before the switch because the average needs the two
        // together.
        const int points = POINTS_getCell(kMraiBand80, mode);
        switch (key) {
        case MODE: cell->text = std::string(RULES_getModeTextOf(mode, 0)) + " "; break;
        case QSO:
            m_qsos += qsos;
            cell->text = Number(qsos);
            break;
        case DUP: {
            // Duplicates are the difference of two counts: 52 QSOs with duplicates and 50 without
            // give 2.
            const int dupes = DUPE_getModeCountWithDupes(mode) - DUPE_getModeCount(mode);
            m_dupes += dupes;
            cell->text = Number(dupes);
            break;
        }
        case WEU_YRS: {
            const int years = ZONE_getModeCount(mode);
            m_years += years;
            cell->text = Number(years);
            break;
        }
        case POINTS:
            m_points += points;
            cell->text = Number(points);
            break;
        case AVG: cell->text = Average(points, qsos); break;
        default: cell->text = Number(0); break;
        }
        cell->flags = SUMMARY_BAND_ROW | (mode == LOG_getCurrentModeId() ? unsigned(SUMMARY_CURRENT_BAND) : 0u);
        return kMraiBand80;
    }
    // The totals come from the sums gathered in rows 1 to 3. The average is total points over
    // total QSOs, not the mean of the three row averages.
    if (row == 4) {
        switch (key) {
        case MODE: cell->text = std::string(RULES_getSummaryLabel(TOTAL, labelLanguage)) + " "; break;
        case QSO: cell->text = Number(m_qsos); break;
        case DUP: cell->text = Number(m_dupes); break;
        case WEU_YRS: cell->text = Number(m_years); break;
        case POINTS: cell->text = Number(m_points); break;
        case AVG: cell->text = Average(m_points, m_qsos); break;
        default: cell->text = Number(0); break;
        }
        cell->flags = SUMMARY_TOTALS | SUMMARY_LINE_TOP;
        return SUMMARY_NO_BAND;
    }
    // The score has one cell, placed at the summary's width instead of at the column position set
    // above. Later columns of this row return -1.
    if (row == 5 && column == 0) {
        const int score = ScoreOf();
        POINTS_setExtra(score);
        std::string text = std::to_string(score);
        TOOLS_groupThousands(text);
        cell->text = std::string(RULES_getSummaryLabel(SCORE, labelLanguage)) + " " + text;
        cell->x = nSummaryWidth;
        cell->flags = SUMMARY_SCORE;
        return SUMMARY_NO_BAND;
    }
    return -1;
}

// Uses the running sums, so the result is right only after the mode rows have been drawn. With 120
// points and years of 10, 8 and 2 in the three modes it is 120 * 20 = 2400.
int CRulesMrai::ScoreOf() { return m_points * m_years; }

// Marconi Memorial HF.

CRulesMarconiHf::CRulesMarconiHf()
{
    SetBandSet(0);
    bWaeCountries = 1;
    nCountryWndTitleId = 57669;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES;
    bSerialNumbers = 1;
    bSearchWorkedMults = 0;
    dwCategoryOptions = 1;
    strContestFileId = "MARCONI_HF";
    SetColumns({BAND, QSO, DUP, DXC, POINTS, AVG});
}

int CRulesMarconiHf::ScoreOf() { return Total(POINTS) * Total(DXC); }

// Samuel Morse Memorial.

CRulesSamuelMorseMemorial::CRulesSamuelMorseMemorial()
{
    SetBandSet(1);
    bWaeCountries = 0;
    nCountryWndTitleId = 57669;
    dwMultKinds = RULES_MULT_KIND_COUNTRIES;
    bSearchWorkedMults = 0;
    dwCategoryOptions = 5;
    // Multi-single logs get the 600 second limit together with its option flag.
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE) {
        nQsyRuleSeconds = 600;
        bQsyRuleOption = 1;
    }
    strExchangeDbName = "ITU";
    strContestFileId = "SMMC";
    nCabrilloVersion = 3;
    SetColumns({BAND, QSO, DUP, DXC, POINTS, AVG});
}

int CRulesSamuelMorseMemorial::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!fdScored(qso))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    // Another continent gives 5 points. On the same continent another country gives 3 and the own
    // country 1, so the continent must be compared first.
    if (e->nContinent != ownStation.nContinent)
        return 5;
    return std::strcmp(e->szPrefix, ownStation.szPrefix) == 0 ? 1 : 3;
}

// The ITU zone: digits only, at least one.
int CRulesSamuelMorseMemorial::CheckExchangeValue(const tagQSO_v4*, const char* text, void*)
{
    // The empty string is tested separately, ahead of the number check, and null is refused as
    // well.
    return text && text[0] && TOOLS_isNumber(text, 0) ? 1 : 0;
}

int CRulesSamuelMorseMemorial::ScoreOf() { return Total(POINTS) * Total(DXC); }
