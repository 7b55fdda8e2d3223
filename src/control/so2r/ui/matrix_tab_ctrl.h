// The output matrix editor embedded in the SO2R device dialogs: one page per
// radio (and per receive and transmit for the EZMaster), each a grid of 16 band
// rows by 16 outputs where a click ticks or clears an output. Nothing reaches
// the settings before Save (the owning dialog's OK).
#pragma once
#include "control/so2r/so2r_matrix.h"

#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

// The rows of one page with their masks (bit n is output n + 1, column n + 2).
class CMatrixListCtrl : public QTableWidget {
    Q_OBJECT
public:
    enum : int { COLUMN_LABEL = 1, COLUMN_FIRST_OUTPUT = 2, COLUMNS = 2 + SO2R_MATRIX_OUTPUTS };
    explicit CMatrixListCtrl(QWidget* parent = nullptr);
    void SetupColumns(const std::string& heading);
    void AddRow(const std::string& label, uint16_t mask);
    void Clear();
    uint16_t GetMask(int row) const;
    // What a click on a cell does: outputs toggle, other cells are left alone.
    void ToggleCell(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintCell(int row, int bit);
    std::vector<uint16_t> m_masks;
};

// One page of the editor.
class CMatrixDlg : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 307, IDC_LIST = 1312 };
    explicit CMatrixDlg(QWidget* parent = nullptr);
    void AddRow(const std::string& label, uint16_t mask) { m_list->AddRow(label, mask); }
    void Clear() { m_list->Clear(); }
    uint16_t GetMask(int row) const { return m_list->GetMask(row); }
    void SetupColumns(const std::string& heading) { m_list->SetupColumns(heading); }
    CMatrixListCtrl* List() const { return m_list; }

private:
    CMatrixListCtrl* m_list;
};

class CMatrixTabCtrl : public QTabWidget {
    Q_OBJECT
public:
    explicit CMatrixTabCtrl(QWidget* parent = nullptr);
    // The owning dialog names its pages first, then sets the editor up for its device kind.
    void InsertItem(const std::string& label) { m_labels.push_back(label); }
    void Init(int deviceKind);
    void Save();
    void CopyPage(int from, int to);
    void ResetPage(int page);
    int GetPageCount() const { return m_pageCount; }
    int GetShownPage() const { return currentIndex(); }
    CMatrixDlg* Page(int page) const { return page >= 0 && page < SO2R_MATRIX_MAX_PAGES ? m_pages[page] : nullptr; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitGrid();

    std::array<CMatrixDlg*, SO2R_MATRIX_MAX_PAGES> m_pages{};
    std::vector<std::string> m_labels;
    int m_pageCount = 0;
    std::string m_prefix;
};
