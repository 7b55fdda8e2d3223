/*
 * Sets up two logs that have no score, one for HF and one for VHF, and fills their summary table.
 * Both share one cell routine and differ in the bands, columns and locator settings of their
 * constructors. The table is asked for cell by cell: band rows add their counts to m_totals, and
 * the two rows below them only read it. A pass must therefore start at the first heading cell and
 * go through the band rows before the totals. The routine knows columns by position, so the lists
 * in the constructors must keep the same order.
 */
#include "rules/dxpedition/rules_dxpedition.h"

#include "foundation/text_utils.h"
#include "log/index/dupe_sheet.h"
#include "log/file/log_accessors.h"
#include "rules/rules_access.h"
#include "rules/summary_counts_access.h"

#include <string>

namespace {

constexpr int kInfoField = 15;
constexpr int kInfoClassSwitching = 0x1F00;
constexpr int kInfoClass = 0x0F00;

enum Label : unsigned { BAND = 1, SSB = 2, CW = 3, DUP = 6, TOTAL = 18, RTTY = 21, OTHERS = 26, TOTAL_QSO = 27 };
enum Total { T_CW, T_SSB, T_RTTY, T_OTHERS, T_DUPES };

std::string number(int n) { return std::to_string(n) + " "; }

} // namespace

CRulesDxpedition::CRulesDxpedition()
{
    bExchangeRequired = 0;
    nCountryWndTitleId = 57669;
    bSearchWorkedMults = 0;
    bLocalizedSummary = 1;
    nCabrilloVersion = 0;
    bSelfSpotPermitted = 1;
}

int CRulesDxpedition::GetFieldCharClass(int entryFieldKind)
{
    // The switching key adds one bit to the class, 0x1F00 against 0x0F00. A field of another kind,
    // or the info field while it is not shown, gets 0.
    if (entryFieldKind != kInfoField || !LOG_isDxpedInfoFieldShown())
        return 0;
    return LOG_getDxpedInfoSwitchingKey() ? kInfoClassSwitching : kInfoClass;
}

int CRulesDxpedition::GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage)
{
    // The sign is tested before the cast: as size_t, -1 plus 1 wraps to 0 and would pass the size
    // test.
    if (column < 0 || size_t(column) + 1 >= aSummaryColumnX.size())
        return -1;
    cell->x = aSummaryColumnX[size_t(column) + 1];
    if (cell->x < 0)
        return -1;
    // The three other rows are the heading, the totals and the QSO total: of 13 rows, 1 to 10 are
    // bands, 11 the totals and 12 the QSO total.
    const int bands = nSummaryRows - 3;
    if (row == 0) {
        // Without this reset a redraw would add its counts to those of the pass before.
        if (column == 0)
            for (int& t : m_totals)
                t = 0;
        cell->text = std::string(RULES_getSummaryLabel(aSummaryColumns[size_t(column)], labelLanguage)) + " ";
        cell->flags = SUMMARY_HEADER | SUMMARY_LINE_BOTTOM;
        return SUMMARY_NO_BAND;
    }
    if (row >= 1 && row <= bands) {
        const int band = RULES_getBand(row - 1);
        int value = 0;
        switch (column) {
        case 0: cell->text = std::string(RULES_getBandName(band)) + " "; break;
        case 1: value = SUMMARY_getQsoCount(band, QX_MODE_CW); m_totals[T_CW] += value; break;
        case 2: value = SUMMARY_getQsoCount(band, QX_MODE_SSB); m_totals[T_SSB] += value; break;
        case 3: value = SUMMARY_getQsoCount(band, QX_MODE_RTTY); m_totals[T_RTTY] += value; break;
        case 4:
            for (int m : {QX_MODE_FT4, QX_MODE_FT8, QX_MODE_PKT, QX_MODE_PSK, QX_MODE_FM})
                value += SUMMARY_getQsoCount(band, m);
            m_totals[T_OTHERS] += value;
            break;
        case 5:
            // The dupes are the difference of two counts: 120 QSOs with dupes and 115 without give
            // 5.
            value = DUPE_getBandCountWithDupes(band) - DUPE_getBandCount(band);
            m_totals[T_DUPES] += value;
            break;
        default: return -1;
        }
        if (column > 0)
            cell->text = number(value);
        cell->flags = SUMMARY_BAND_ROW | (band == LOG_getCurrentBandId() ? unsigned(SUMMARY_CURRENT_BAND) : 0u);
        return band;
    }
    if (row == bands + 1) {
        if (column == 0)
            cell->text = std::string(RULES_getSummaryLabel(TOTAL, labelLanguage)) + " ";
        else if (column <= 5)
            cell->text = number(m_totals[column - 1]);
        else
            return -1;
        cell->flags = SUMMARY_TOTALS | SUMMARY_LINE_TOP;
        return SUMMARY_NO_BAND;
    }
    if (row == bands + 2 && column == 0) {
        // The dupes column stays out of this sum: 300 CW, 200 SSB, 50 RTTY and 450 others give
        // 1000.
        std::string total = std::to_string(m_totals[T_CW] + m_totals[T_SSB] + m_totals[T_RTTY] + m_totals[T_OTHERS]);
        TOOLS_groupThousands(total);
        cell->text = std::string(RULES_getSummaryLabel(TOTAL_QSO, labelLanguage)) + " " + total;
        cell->x = nSummaryWidth;
        cell->flags = SUMMARY_SCORE;
        return SUMMARY_NO_BAND;
    }
    return -1;
}

CRulesDxpeditionHf::CRulesDxpeditionHf()
{
    SetBandSet(3);
    nContestDays = 4;
    const std::vector<unsigned> columns = {BAND, CW, SSB, RTTY, OTHERS, DUP};
    SetSummaryColumns(&columns);
    for (int key : {CW, SSB, RTTY, OTHERS})
        WidenSummaryColumn(key, 7);
    WidenSummaryColumn(DUP, 6);
}

CRulesDxpeditionVhf::CRulesDxpeditionVhf()
{
    SetBandSet(4);
    bLocatorContest = 1;
    bShortLocator = 1;
    strExchangeDbName = "VHF";
    const std::vector<unsigned> columns = {BAND, CW, SSB, RTTY, OTHERS};
    SetSummaryColumns(&columns);
    for (int key : {CW, SSB, RTTY, OTHERS})
        WidenSummaryColumn(key, 7);
}
