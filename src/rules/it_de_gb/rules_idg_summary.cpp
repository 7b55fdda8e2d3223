#include "foundation/text_utils.h"
#include "log/index/zone_tracker.h"
#include "log/log_accessors.h"
#include "log/log_header.h"
#include "log/qso_record.h"
#include "rules/it_de_gb/rules_it_de_gb.h"
#include "rules/points_tally.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "windows/summary_counts_access.h"

#include <cctype>
#include <cstring>

namespace {
constexpr unsigned kMiscInfoField = 123; // offset of the received information field in the QSO record
}

std::string CRulesIdgSummary::SentExchange() const
{
    if (!pHeader)
        return {};
    return std::string(pHeader->szSentExchange, strnlen(pHeader->szSentExchange, sizeof pHeader->szSentExchange));
}

std::string CRulesIdgSummary::MiscOf(const tagQSO_v4* qso)
{
    return std::string(qso->szMiscInfo, strnlen(qso->szMiscInfo, sizeof qso->szMiscInfo));
}

void CRulesIdgSummary::CopyMisc(const tagQSO_v4* qso, char* out)
{
    const size_t n = strnlen(qso->szMiscInfo, sizeof qso->szMiscInfo);
    std::memcpy(out, qso->szMiscInfo, n);
    out[n] = 0;
}

const std::vector<unsigned>* CRulesIdgSummary::MiscField(const tagQSO_v4* qso)
{
    aExchangeFields.clear();
    if (qso && qso->szLoggedCall[0] && qso->szMiscInfo[0])
        aExchangeFields.push_back(kMiscInfoField);
    return &aExchangeFields;
}

bool CRulesIdgSummary::IsOwnCall(const tagQSO_v4* qso) const
{
    return std::strncmp(qso->szLoggedCall, szOwnCall, sizeof szOwnCall) == 0;
}

bool CRulesIdgSummary::IsDokSyntax(const char* text)
{
    if (!text || std::strlen(text) < 2 || std::strcmp(text, "NM") == 0)
        return false;
    for (const char* p = text; *p; ++p)
        if (std::isalpha(static_cast<unsigned char>(*p)))
            return true;
    return false;
}

CRules::Found CRulesIdgSummary::Yes() { return &m_yes; }

int CRulesIdgSummary::Sum(int key) const
{
    auto it = m_sums.find(key);
    return it == m_sums.end() ? 0 : it->second;
}

int CRulesIdgSummary::AverageQsos(int band, int mode)
{
    int qsos = ValueOf(QSO, band, mode);
    if (m_mixedAverage) {
        qsos = SUMMARY_getQsoCount(band, QX_MODE_CW) + SUMMARY_getQsoCount(band, QX_MODE_SSB);
        if (m_rttyAverage)
            qsos += SUMMARY_getQsoCount(band, QX_MODE_RTTY);
    }
    return qsos;
}

int CRulesIdgSummary::AveragePoints(int band, int mode) { return RowPoints(band, mode); }

std::string CRulesIdgSummary::TotalsAverage() { return Average(Sum(POINTS), Sum(-AVG)); }

int CRulesIdgSummary::GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage)
{
    if (!cell || column < 0 || size_t(column) + 1 >= aSummaryColumnX.size())
        return -1;
    cell->x = aSummaryColumnX[size_t(column) + 1];
    if (cell->x < 0)
        return -1;
    const int key = aSummaryColumns[size_t(column)];
    const int rows = nSummaryRows - 3;
    if (row == 0) {
        if (column == 0)
            m_sums.clear();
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
            m_sums[-AVG] += qsos;
            cell->text = Average(AveragePoints(band, mode), qsos);
        } else {
            const int value = ValueOf(key, band, mode);
            m_sums[key] += value;
            cell->text = Number(value);
        }
        const bool current = m_modeRows ? mode == LOG_getCurrentModeId() : band == LOG_getCurrentBandId();
        cell->flags = SUMMARY_BAND_ROW | (current ? unsigned(SUMMARY_CURRENT_BAND) : 0u);
        return band;
    }
    if (row == rows + 1) {
        if (key == BAND || key == MODE)
            cell->text = std::string(RULES_getSummaryLabel(TOTAL, labelLanguage)) + " ";
        else if (key == AVG)
            cell->text = TotalsAverage();
        else
            cell->text = Number(Sum(key));
        cell->flags = SUMMARY_TOTALS | SUMMARY_LINE_TOP;
        return SUMMARY_NO_BAND;
    }
    if (row == rows + 2 && column == 0) {
        const int score = ScoreOf();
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
