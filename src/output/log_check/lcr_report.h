// One sponsor's report read against the open log with the current template: the list's
// columns, one row per penalised QSO with the texts the template captured, and the QSO of
// the log each row was linked to. The viewer shows it; it only reads the template.
#pragma once
#include "rules/lcr_template.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct LcrColumn {
    std::string title;
    int width;
    int alignment; // 0 left, 1 right
    int field;     // 0 the hidden and the row-number columns
};

class CLcrReport {
public:
    // Takes the columns from the template and the QSOs from the open log.
    CLcrReport();

    // Reads the file line by line; false when it cannot be opened.
    bool Parse(const std::string& path);
    // Applies one line pattern to a text: 0 when it does not match, else 1.
    int AddReportLine(CLcrLine& line, const std::string& text, bool startsRow, bool completesRow);

    const std::vector<LcrColumn>& Columns() const { return m_columns; }
    const std::vector<std::vector<std::string>>& Rows() const { return m_rows; }
    // 1-based QSO number of each row, 0 when no QSO matched.
    const std::vector<uint32_t>& RowQsos() const { return m_rowQsos; }
    // The list column of a field, -1 when the report does not show it.
    int ColumnOf(int field) const;

private:
    struct QsoKey {
        std::string time; // "HH:MM"
        std::string call;
        int band, mode, serial;
    };
    void ResetRow();
    void SetCell(int column, const std::string& text);
    std::string& Cell(int column);
    int FindQso() const;
    bool Matches(const QsoKey& q) const;

    std::vector<LcrColumn> m_columns;
    std::vector<int> m_fieldColumn; // by field id: list column (0 hidden), -1 no header
    std::vector<std::vector<std::string>> m_rows;
    std::vector<uint32_t> m_rowQsos;
    std::vector<QsoKey> m_qsos;
    std::unordered_map<std::string, std::vector<int>> m_byCall;

    int m_defaultBand = -1, m_defaultMode = -1;
    std::string m_rowTime, m_rowCall;
    int m_rowBand = -1, m_rowMode = -1, m_rowSerial = 0;
    int m_searchStart = 0;
    std::string m_sectionRemark, m_rowRemark;
};
