// The uniques report ("Unique Report"): every QSO whose callsign was worked only once,
// with its N+1 candidates. Its options (hide the calls the callsign database knows, which
// lists to search) are saved as they change and take effect at the next refresh.
#pragma once
#include "output/ui/check_findings_dlg.h"

class QCheckBox;
class QRadioButton;
class QMenu;

class CUniqueReportDlg : public CCheckFindingsDlg {
    Q_OBJECT
public:
    static constexpr int IDC_HIDE = 1144;
    static constexpr int IDC_THE_LOG = 1496; // then 1497 the callsign database, 1498 both

    explicit CUniqueReportDlg(QWidget* parent = nullptr);

    int m_hideCallsignsOfDatabase = 0;
    int m_searchFilter = -1;

    // Shows the options as the settings hold them.
    void ReadOptions();
    void OnBnClickedDonTShowCallsignsWhichExistInTheCallsign();
    void OnBnClickedTheLog();
    void OnRowActivated(int row, Qt::KeyboardModifiers modifiers) override;

    QCheckBox* HideBox() const { return m_hide; }
    QRadioButton* FilterButton(int filter) const { return m_filter[filter]; }

private:
    QCheckBox* m_hide = nullptr;
    QRadioButton* m_filter[3] = {};
};

// The options as the settings hold them (defaults: hide on, search both).
int UNIQUESUI_hideSetting();
int UNIQUESUI_filterSetting();
// Tools > Check log > "Show Uniques...": builds the report, shows it, again after each
// Refresh; "No unique found!" when there is none.
void OnToolsCheckLogShowUniques(QWidget* parent);
// The Check log items of the callsign checks: uniques, distinct callsigns, syntax.
void UNIQUESUI_addCheckLogCommands(QMenu* checkLog, QWidget* parent);
