/*
 * Produces the score summary cell by cell and gathers the column totals on the way. GetSummaryCell
 * handles the header, data, totals and score rows; data cells come from ValueOf, which reads the
 * log's counters, and are summed in m_totals. The totals row then passes each sum through TotalOf,
 * and the score row calls the contest's ScoreOf on the result. Since m_totals is shared state, a
 * pass must start with the header's first cell and ask each data cell once, in row order.
 */
#include "rules/hf/rules_hf_summary.h"

#include "foundation/text_utils.h"
#include "log/index/dupe_sheet.h"
#include "log/index/mode_functions.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/points_tally.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_access.h"
#include "rules/summary_counts_access.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr unsigned kQsoFieldReceived = 50; // offset of the received exchange in the QSO record
}

int CRulesHfSummary::HeaderCategory() const { return pHeader ? pHeader->nCategoryId : 0; }
int CRulesHfSummary::HeaderModeCategory() const { return pHeader ? pHeader->nModeCategoryId : -1; }

void CRulesHfSummary::ReceivedExchangeOf(const tagQSO_v4* qso, char* out)
{
    // One byte longer than the field, so the copy ends in a zero even when the field is completely
    // filled.
    char exchange[sizeof qso->szRcvd + 1] = {};
    std::memcpy(exchange, qso->szRcvd, strnlen(qso->szRcvd, sizeof qso->szRcvd));
    char report[sizeof exchange];
    TOOLS_splitReport(exchange, report, out, qso->nModeID);
}

void CRulesHfSummary::CopyMisc(const tagQSO_v4* qso, char* out)
{
    // The field need not end in a zero, so its length is bounded by its size. The output needs one
    // byte more for the terminator.
    const size_t n = strnlen(qso->szMiscInfo, sizeof qso->szMiscInfo);
    std::memcpy(out, qso->szMiscInfo, n);
    out[n] = 0;
}

const std::vector<unsigned>* CRulesHfSummary::ReceivedExchangeField(const tagQSO_v4* qso, bool when)
{
    // Refills the member list, so an earlier result changes with the next call. A null QSO, an
    // empty call or a false condition gives an empty list, not null.
    aExchangeFields.clear();
    if (qso && qso->szLoggedCall[0] && when)
        aExchangeFields.push_back(kQsoFieldReceived);
    return &aExchangeFields;
}

std::string CRulesHfSummary::Number(int n) { return std::to_string(n) + " "; }

std::string CRulesHfSummary::Average(int points, int qsos)
{
    char text[32];
    // A row without QSOs shows 0.00 instead of dividing by zero.
    std::snprintf(text, sizeof text, "%.2f ", qsos > 0 ? double(points) / qsos : 0.0);
    return text;
}

void CRulesHfSummary::SetColumns(std::initializer_list<unsigned> keys)
{
    const std::vector<unsigned> columns(keys);
    SetSummaryColumns(&columns);
}

int CRulesHfSummary::Total(int key) const
{
    // Looks up without inserting, so asking for a column that is not laid out leaves the map
    // unchanged.
    auto it = m_totals.find(key);
    return it == m_totals.end() ? 0 : it->second;
}

int CRulesHfSummary::ValueOf(int key, int band, int mode)
{
    // Mode rows belong to a single band, which is why most counts there can go by mode alone.
    const bool byMode = mode >= 0;
    switch (key) {
    case QSO: return byMode ? SUMMARY_getModeQsoCount(mode) : SUMMARY_getBandQsoCount(band);
    case CW: return SUMMARY_getQsoCount(band, QX_MODE_CW);
    case SSB: return SUMMARY_getQsoCount(band, QX_MODE_SSB);
    case DUP:
        // Duplicates are the count with dupes less the count without: 52 and 50 give 2.
        return byMode ? DUPE_getModeCountWithDupes(mode) - DUPE_getModeCount(mode)
                      : DUPE_getBandCountWithDupes(band) - DUPE_getBandCount(band);
    case CQ:
    case ITU:
    case SECT:
    // These labels share one counter; a contest shows the one that names its own kind of
    // multiplier.
    case MLTS: return byMode ? ZONE_getModeCount(mode) : ZONE_getBandCount(band);
    case DXC:
    case P150C: return byMode ? CTY_getCountOnMode(mode) : CTY_getCountOnBand(band);
    case SP: return byMode ? ZONE2_getBandModeCount(band, mode) : ZONE2_getBandCount(band);
    case PFX: return byMode ? PREFIX_getModeCount(mode) : PREFIX_getBandCount(band);
    case POINTS: return RowPoints(band, mode);
    default: return 0;
    }
}

int CRulesHfSummary::RowPoints(int band, int mode)
{
    return mode >= 0 ? POINTS_getCell(band, mode) : POINTS_getBandTotal(band);
}

int CRulesHfSummary::TotalOf(int, int sum) { return sum; }

std::string CRulesHfSummary::TotalsAverage() { return Average(Total(POINTS), Total(-AVG)); }

int CRulesHfSummary::AverageQsos(int band, int mode)
{
    // Counts CW and SSB directly, because the mixed layout has no QSO column.
    if (m_mixedAverage)
        return SUMMARY_getQsoCount(band, QX_MODE_CW) + SUMMARY_getQsoCount(band, QX_MODE_SSB);
    return ValueOf(QSO, band, mode);
}

int CRulesHfSummary::GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage)
{
    // The x positions hold one entry more than the columns they serve: with 8 entries, columns 0
    // to 6 pass.
    if (!cell || column < 0 || size_t(column) + 1 >= aSummaryColumnX.size())
        return -1;
    cell->x = aSummaryColumnX[size_t(column) + 1];
    // A negative position marks a column that is not shown. It returns before anything is summed,
    // so such a column adds nothing to the totals.
    if (cell->x < 0)
        return -1;
    const int key = aSummaryColumns[size_t(column)];
    // Header, totals and score take three rows, so nSummaryRows of 9 leaves 6 data rows.
    const int rows = nSummaryRows - 3;
    if (row == 0) {
        // Starts a new pass. Without the clearing, a second drawing would add its rows to the old
        // sums and double the score.
        if (column == 0)
            m_totals.clear();
        cell->text = std::string(RULES_getSummaryLabel(key, labelLanguage)) + " ";
        cell->flags = SUMMARY_HEADER | SUMMARY_LINE_BOTTOM;
        return SUMMARY_NO_BAND;
    }
    if (row >= 1 && row <= rows) {
        const int band = m_modeRows ? anBands[0] : RULES_getBand(row - 1);
        const int mode = m_modeRows ? (row == 1 ? QX_MODE_CW : QX_MODE_SSB) : -1;
        if (key == BAND) {
            cell->text = std::string(RULES_getBandName(band)) + " ";
        } else if (key == MODE) {
            cell->text = mode == QX_MODE_CW ? " CW " : "SSB ";
        } else if (key == AVG) {
            const int qsos = AverageQsos(band, mode);
            // Sums QSOs, not averages, so the total is weighted. Rows of 100 points in 50 QSOs and
            // 10 in 10 give 110 / 60 = 1.83, not the 1.50 midway between 2.00 and 1.00. The
            // negative key keeps this apart from the label keys.
            m_totals[-AVG] += qsos;
            cell->text = Average(AveragePoints(band, mode), qsos);
        } else {
            const int value = ValueOf(key, band, mode);
            m_totals[key] += value;
            cell->text = Number(value);
        }
        const bool current = m_alwaysCurrent || (m_modeRows ? mode == LOG_getCurrentModeId()
                                                            : band == LOG_getCurrentBandId());
        cell->flags = SUMMARY_BAND_ROW | (current ? unsigned(SUMMARY_CURRENT_BAND) : 0u);
        return band;
    }
    if (row == rows + 1) {
        if (key == BAND || key == MODE) {
            cell->text = std::string(RULES_getSummaryLabel(TOTAL, labelLanguage)) + " ";
        } else if (key == AVG) {
            cell->text = TotalsAverage();
        } else {
            // The totals row replaces the sum by the column's total, which the score reads.
            m_totals[key] = TotalOf(key, Total(key));
            cell->text = Number(m_totals[key]);
        }
        cell->flags = SUMMARY_TOTALS | SUMMARY_LINE_TOP;
        return SUMMARY_NO_BAND;
    }
    // The score is one cell, so the other columns of this row end in the -1 below.
    if (row == rows + 2 && column == 0) {
        const int score = ScoreOf();
        // Passes the score on to the points tally, so drawing this cell has an effect beyond its
        // text.
        POINTS_setExtra(score);
        std::string text = std::to_string(score);
        if (m_groupScore)
            TOOLS_groupThousands(text);
        cell->text = std::string(RULES_getSummaryLabel(SCORE, labelLanguage)) + " " + text;
        cell->x = nSummaryWidth;
        cell->flags = SUMMARY_SCORE;
        return SUMMARY_NO_BAND;
    }
    return -1;
}
