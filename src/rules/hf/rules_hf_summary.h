// The score summary of the HF contests whose score is a product of total QSO points and
// total multipliers: a header, one row per band (or, for one-band contests, one row per
// mode), a totals row and the score line. A rule set lays out its columns, says what a
// cell of a row holds, and forms the score from the totals; the cells must be asked in
// row order, header first, as every caller of the summary does.
#pragma once
#include "rules/hf/rules_hf.h"

#include <map>
#include <string>

class CRulesHfSummary : public CRulesHf {
public:
    int GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage) override;

    // Summary-label keys the HF rule sets use.
    enum Label : int {
        BAND = 1, SSB = 2, CW = 3, MODE = 4, QSO = 5, DUP = 6, ITU = 7, CQ = 8, HQ = 9, DXC = 10, MLTS = 12,
        POINTS = 14, AVG = 15, TOTAL = 18, SCORE = 19, SECT = 23, PFX = 28, P150C = 29, QTC = 35, SP = 54,
        RRTC = 55
    };

    // The received exchange after the report of the QSO's mode (out holds 16 bytes).
    static void ReceivedExchangeOf(const tagQSO_v4* qso, char* out);
    // Copies the information field into out (the multiplier text of the information-field
    // contests; out holds 26 bytes).
    static void CopyMisc(const tagQSO_v4* qso, char* out);

protected:
    // Rows of the summary. Band rows: one per contest band. Mode rows: CW and SSB of the
    // contest's one band.
    int m_modeRows = 0;
    // The row is always shown as the current one (a one-band contest).
    int m_alwaysCurrent = 0;
    // The average divides by the CW and SSB columns' QSOs.
    int m_mixedAverage = 0;
    // The score line groups thousands.
    int m_groupScore = 1;

    // A cell of a data row: mode is -1 in band rows.
    virtual int ValueOf(int key, int band, int mode);
    // Points of the row (its POINTS column).
    virtual int RowPoints(int band, int mode);
    // The QSOs and the points a row's average divides (mode -1 in band rows), and the
    // totals row's average.
    virtual int AverageQsos(int band, int mode);
    virtual int AveragePoints(int band, int mode) { return RowPoints(band, mode); }
    virtual std::string TotalsAverage();
    // The totals-row value of a column whose band rows add up to sum.
    virtual int TotalOf(int key, int sum);
    virtual int ScoreOf() = 0;
    // A total of the current pass, 0 when the column is not laid out.
    int Total(int key) const;

    // The log header's entry category and mode category (0 and -1 without a header).
    int HeaderCategory() const;
    int HeaderModeCategory() const;
    // The QSO's exchange field (the received exchange) when its call is not empty.
    const std::vector<unsigned>* ReceivedExchangeField(const tagQSO_v4* qso, bool when);

    static std::string Number(int n);
    static std::string Average(int points, int qsos);
    void SetColumns(std::initializer_list<unsigned> keys);

private:
    std::map<int, int> m_totals; // by label key; -AVG holds the QSOs behind the averages
};
