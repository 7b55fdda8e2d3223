// The sponsor's log-check report shown as a list (dialog 514 "Log Check Report"): one row
// per penalised QSO, parsed with the current contest's template and linked to its QSO in
// the log. Double-click goes to the QSO (Ctrl: looks the call up on the web; Ctrl+Alt:
// Enter on it); Save LCR links the sponsor's file to the log; Open LCR opens it outside
// the program. Also the Check log commands of the Tools menu that read a report.
#pragma once
#include "refdata/ui/generic_report_dlg.h"

#include "output/log_check/lcr_report.h"

#include <memory>
#include <string>

class QMenu;
class QAction;

class CLcrReportDlg : public CGenericReportDlg {
    Q_OBJECT
public:
    CLcrReportDlg(const std::string& reportFile, const std::string& parseFile, const std::string& sourceUrl,
                  QWidget* parent = nullptr);

    const CLcrReport& Report() const { return *m_report; }
    // What a double-click on a row does; modifiers as Qt gives them.
    void OnRowDoubleClicked(int row, Qt::KeyboardModifiers modifiers);
    void OnBnClickedSaveLCR();
    bool OnOpenInNotepad(std::string* path = nullptr) override;

private:
    void FillList();

    std::string m_parseFile;
    std::string m_sourceUrl;
    std::unique_ptr<CLcrReport> m_report;
};

// Installs the viewer the loader shows reports in, owned by the main window (made by the
// start-up wiring).
void LCRUI_installViewer(QWidget* parent);
// Adds Tools > Check log's report commands; they are enabled as the template allows.
QMenu* LCRUI_addCheckLogCommands(QMenu* tools, QWidget* parent);
// The three commands, for the menu and for tests.
void LCRUI_openLinkedFile();
void LCRUI_openDifferentFile(QWidget* parent);
void LCRUI_downloadReport(QWidget* parent);
