// The checked exchanges report (Tools > Check log > Search for possible Bad Exchanges):
// one row per doubtful exchange with its reason. The box "Display log discrepancies only"
// keeps its setting at once and takes effect at the next Refresh. A double-click moves the
// entry line to the QSO (with Shift to the earlier QSO it conflicts with).
#pragma once
#include "output/ui/check_findings_dlg.h"

class QCheckBox;
class QMenu;

class CZonesReportDlg : public CCheckFindingsDlg {
    Q_OBJECT
public:
    static constexpr int IDC_DISCREPANCIES_ONLY = 1144;

    explicit CZonesReportDlg(QWidget* parent = nullptr);

    // The earlier QSO of each row (0 when none).
    std::vector<int> m_otherQsos;
    int m_discrepanciesOnly = 0;

    void OnRowActivated(int row, Qt::KeyboardModifiers modifiers) override;
    void OnDiscrepanciesOnlyClicked();
    QCheckBox* DiscrepanciesBox() const { return m_box; }

private:
    QCheckBox* m_box = nullptr;
};

// The command: checks the log, writes the findings to the report file and shows them,
// again after each Refresh.
void BADEXCHUI_run(QWidget* parent);
// The item in Tools > Check log, enabled when the contest's exchanges can be checked.
void BADEXCHUI_addCheckLogCommand(QMenu* checkLog, QWidget* parent);
