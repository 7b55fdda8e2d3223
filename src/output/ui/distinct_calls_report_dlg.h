// The distinct callsigns report: every callsign of the log once, with the number of band
// and mode slots it was worked in and which, sorted by callsign, by count or by country
// (with a total row per country). Typing letters and digits jumps to the first matching
// row; the typed text is forgotten after a second.
#pragma once
#include "refdata/ui/generic_report_dlg.h"

#include <string>
#include <unordered_map>
#include <vector>

class QComboBox;
class QLabel;
class QTimer;
class QWidget;

class CDistinctReportDlg : public CGenericReportDlg {
    Q_OBJECT
public:
    static constexpr int IDC_SORT = 1563;
    static constexpr int IDC_LABEL = 1562;
    static constexpr int kTypeAheadMs = 1000;

    explicit CDistinctReportDlg(QWidget* parent = nullptr);

    // Set by the caller before the dialog runs.
    const std::vector<std::string>* m_byCallsign = nullptr;
    const std::vector<std::string>* m_byCount = nullptr;
    const std::vector<std::string>* m_byCountry = nullptr;
    const std::vector<std::string>* m_details = nullptr;
    const std::unordered_map<std::string, int>* m_detailOf = nullptr;
    int m_distinct = 0;

    // 0 callsign, 1 count, 2 country.
    int SortOrder() const { return m_sort; }
    void OnSortChanged(int order);
    void FillList();
    bool OnOpenInNotepad(std::string* path = nullptr) override;
    const std::string& TypeAheadText() const { return m_typed; }
    QComboBox* SortBox() const { return m_sortBox; }
    QLabel* Label() const { return m_label; }

protected:
    void showEvent(QShowEvent* event) override;
    bool HandleReportKey(QKeyEvent* key) override;

private:
    void ResetTypeAhead();
    void ScrollToTop(int row);

    int m_sort = 0;
    std::string m_typed, m_prefix;
    bool m_filled = false;
    QComboBox* m_sortBox = nullptr;
    QLabel* m_label = nullptr;
    QTimer* m_typeAhead = nullptr;
};

// Tools > Check log > "Display distinct callsigns...".
void OnToolsCheckLogDistinctCallsigns(QWidget* parent);
