// The list dialog the log checks show their findings in: a hidden column, the row number,
// then the check's own columns; Refresh (F5, Ctrl+R) ends the dialog with 1377 so that
// the command checks the log again and shows the new findings.
#pragma once
#include "refdata/ui/generic_report_dlg.h"

#include <QtGlobal>

#include <string>
#include <vector>

class CCheckFindingsDlg : public CGenericReportDlg {
    Q_OBJECT
public:
    static constexpr int IDC_REFRESH = 1377;

    struct Column {
        const char* title;
        int width;
        bool right;
    };
    CCheckFindingsDlg(int templateId, const char* settingsSection, const std::vector<Column>& columns,
                      QWidget* parent);

    // The cells of each row after the row number.
    std::vector<std::vector<std::string>> m_rows;

    void FillList();
    void OnRefresh() override;
    // What a double-click on the row does, with the modifiers held.
    virtual void OnRowActivated(int row, Qt::KeyboardModifiers modifiers) = 0;

protected:
    void showEvent(QShowEvent* event) override;
    // Moves the entry line to the QSO of the number text; then Ctrl+Alt gives the main
    // window an Enter, and Ctrl alone (when lookup) looks the callsign up on the web.
    void GotoQso(int row, int number, Qt::KeyboardModifiers modifiers, const std::string& callsign, bool lookup);

private:
    std::vector<bool> m_right;
    bool m_filled = false;
};
