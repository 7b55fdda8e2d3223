// The report of the logged callsigns that the callsign syntax rules warn about or refuse:
// one row per QSO with its number, date, time, band and mode, callsign and the rule's
// message. A double-click moves the entry line to that QSO; Refresh closes the dialog so
// that the report is built again from the log and shown anew.
#pragma once
#include "refdata/ui/generic_report_dlg.h"

#include <string>
#include <vector>

class CCallsignsSyntaxReportDlg : public CGenericReportDlg {
    Q_OBJECT
public:
    static constexpr int IDC_REFRESH = 1377;

    explicit CCallsignsSyntaxReportDlg(QWidget* parent = nullptr);

    // The six lists the report builder fills, one entry per reported QSO.
    std::vector<std::string> m_qsoNumbers, m_dates, m_times, m_bandModes, m_callsigns, m_remarks;

    // Puts the lists into the list view (done when the dialog is shown).
    void FillList();
    // What a double-click on the row does: the entry line goes to the QSO; then Ctrl looks
    // the callsign up on the web, Ctrl+Alt gives the main window an Enter instead.
    void OnRowActivated(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

protected:
    void showEvent(QShowEvent* event) override;
    bool HandleReportKey(QKeyEvent* key) override;
};

// Fills the dialog's lists with every logged QSO whose callsign a syntax rule matches.
void CALLSIGNUI_buildSyntaxReport(CCallsignsSyntaxReportDlg& dialog);
// The log check command: builds the report and shows it, again after each Refresh.
void CALLSIGNUI_runSyntaxReport(QWidget* parent);
