// The QSY violations report (Tools > Check log): the minimum time on a band, the band
// changes per hour and the multiplier station's QSOs that are no multipliers, one row per
// finding with its station. A double-click moves the entry line to the QSO.
#pragma once
#include "output/ui/check_findings_dlg.h"

class QMenu;

class CQsyViolationReportDlg : public CCheckFindingsDlg {
    Q_OBJECT
public:
    explicit CQsyViolationReportDlg(QWidget* parent = nullptr);
    void OnRowActivated(int row, Qt::KeyboardModifiers modifiers) override;
};

// One of the three commands (QSYRULES_MIN_TIME, QSYRULES_PER_HOUR, QSYRULES_MULT_STATION):
// checks the log, writes the findings to the report file and shows them, again after each
// Refresh; a compliant log gets a message instead.
void QSYRULESUI_run(int kind, QWidget* parent);
// The three items in Tools > Check log, shown, named and enabled as the rule set asks.
void QSYRULESUI_addCheckLogCommands(QMenu* checkLog, QWidget* parent);
