/*
 * Lists the callsigns found to be unique in the log together with the result of an N+1 search, and
 * adds three callsign checks to the menu. The two search options live in the settings: the dialog
 * writes a change there at once, and each round of OnToolsCheckLogShowUniques reads them again, so
 * a change takes effect on Refresh. A round writes the temporary report file and the rows
 * together, then shows them in the one dialog kept for the whole command. The file and the search
 * data are released after the last round.
 */
#include "output/ui/uniques_report_dlg.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/ui/progress_wnd.h"
#include "log/file/log_file.h"
#include "output/log_check/check_report_file.h"
#include "output/log_check/uniques_report.h"
#include "output/ui/callsign_check_command.h"
#include "output/ui/distinct_calls_report_dlg.h"
#include "platform/message_box.h"
#include "refdata/callsign_patterns.h"
#include "refdata/scp/scp_search.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>

// Hiding is on unless the setting says otherwise. The result is reduced to 0 or 1.
int UNIQUESUI_hideSetting()
{
    int on = 1;
    QxSettings().GetSettingBool(SECTION_UniqueReport, KEY_UniqueReport_HideCallsignsOfDatabase, 1, on);
    return on ? 1 : 0;
}

int UNIQUESUI_filterSetting()
{
    int filter = UNIQUES_SEARCH_BOTH;
    QxSettings().GetSettingInt(SECTION_UniqueReport, KEY_UniqueReport_SearchFilter, UNIQUES_SEARCH_BOTH, filter);
    return filter;
}

// OnRowActivated relies on this column order, and so do the rows built in
// OnToolsCheckLogShowUniques: cell 0 is the QSO number and cell 4 the callsign.
CUniqueReportDlg::CUniqueReportDlg(QWidget* parent)
    : CCheckFindingsDlg(413, "UniqueReport",
                        {{"QSO #", 50, true}, {"Date", 70, false}, {"Time", 45, false}, {"Band", 60, false},
                         {"Callsign", 80, false}, {"N+1 Result", 285, false}},
                        parent)
{
    SetCaption("Unique Report");
    SetHelpTopic("Menu:Tools#Check_log");
    List()->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_hide = new QCheckBox(QStringLiteral("Don't show callsigns which exist in the callsign database"), this);
    m_hide->setObjectName(QString::number(IDC_HIDE));
    // clicked, unlike toggled, is not emitted by setChecked, so ReadOptions can set the widgets
    // without writing the settings back.
    connect(m_hide, &QCheckBox::clicked, this, [this] { OnBnClickedDonTShowCallsignsWhichExistInTheCallsign(); });
    auto* group = new QGroupBox(QStringLiteral("Search N+1 against:"), this);
    auto* row = new QHBoxLayout(group);
    auto* buttons = new QButtonGroup(this);
    static const char* const kNames[3] = {"the log", "the callsign database", "both"};
    for (int i = 0; i < 3; ++i) {
        // The index serves as the button's id and as the stored filter value: 0 the log, 1 the
        // database, 2 both. The names must keep that order, and the control ids must run on from
        // IDC_THE_LOG.
        m_filter[i] = new QRadioButton(QString::fromLatin1(kNames[i]), group);
        m_filter[i]->setObjectName(QString::number(IDC_THE_LOG + i));
        buttons->addButton(m_filter[i], i);
        row->addWidget(m_filter[i]);
        connect(m_filter[i], &QRadioButton::clicked, this, [this] { OnBnClickedTheLog(); });
    }
    auto* options = new QVBoxLayout;
    options->addWidget(m_hide);
    options->addWidget(group);
    ButtonRow()->insertLayout(0, options);
    ReadOptions();
}

void CUniqueReportDlg::ReadOptions()
{
    m_hideCallsignsOfDatabase = UNIQUESUI_hideSetting();
    m_searchFilter = UNIQUESUI_filterSetting();
    m_hide->setChecked(m_hideCallsignsOfDatabase != 0);
    // The buttons form an exclusive group: unchecking the selected one has no effect, but checking
    // another clears it. The loop therefore ends with the right button whatever was selected
    // before.
    for (int i = 0; i < 3; ++i)
        m_filter[i]->setChecked(m_searchFilter == i);
}

// Only the member and the setting change here. The rows on screen stay as they are until the next
// Refresh builds them anew.
void CUniqueReportDlg::OnBnClickedDonTShowCallsignsWhichExistInTheCallsign()
{
    m_hideCallsignsOfDatabase = m_hide->isChecked() ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_UniqueReport, KEY_UniqueReport_HideCallsignsOfDatabase,
                                  m_hideCallsignsOfDatabase);
}

// All three buttons share this handler, so it looks for the one that is checked and takes its
// index as the filter.
void CUniqueReportDlg::OnBnClickedTheLog()
{
    for (int i = 0; i < 3; ++i)
        if (m_filter[i]->isChecked())
            m_searchFilter = i;
    QxSettings().WriteSettingInt(SECTION_UniqueReport, KEY_UniqueReport_SearchFilter, m_searchFilter);
}

void CUniqueReportDlg::OnRowActivated(int row, Qt::KeyboardModifiers modifiers)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const std::vector<std::string>& cells = m_rows[size_t(row)];
    // The last argument is true here, whereas the QSY report passes false because it looks no
    // callsign up.
    GotoQso(row, std::atoi(cells[0].c_str()), modifiers, cells[4], true);
}

namespace {

// The N+1 search limit is off while the report searches, and back as it was on every way out.
class SearchLimitOff {
public:
    SearchLimitOff() : m_saved(SCP_getNp1LimitSearches()) { SCP_setNp1LimitSearches(0); }
    ~SearchLimitOff() { SCP_setNp1LimitSearches(m_saved); }
    // Copying is ruled out because the destructor of a copy would set the limit a second time,
    // possibly after other code had changed it.
    SearchLimitOff(const SearchLimitOff&) = delete;
    SearchLimitOff& operator=(const SearchLimitOff&) = delete;

private:
    int m_saved;
};

} // namespace

void OnToolsCheckLogShowUniques(QWidget* parent)
{
    static const char* const kFunction = "OnToolsCheckLogShowUniques";
    const std::string path = CHECKFILE_makeTemp();
    if (path.empty()) {
        CHECKFILE_showOpenError(kFunction, CHECKFILE_tempFolder() + "/QX_XXXXXX");
        return;
    }
    CUniqueReportDlg dialog(parent);
    dialog.m_reportFile = path;
    for (;;) {
        tagUNIQUES_ROWS rows;
        bool written = false;
        {
            // The inner block ends before any message or the report dialog appears, so the search
            // limit is back in force while the operator works with the list.
            SearchLimitOff limit;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            CProgressWnd progress;
            progress.Create(parent, "In progress...", false, false);
            // The length of the bar follows the log: 1000 QSOs give 2 * 1000 / 50 = 40 steps,
            // while fewer than 25 give 0.
            progress.SetRange(0, 2 * LOG_getQsoCount() / 50, 1);
            progress.SetText("Checking N+1...");
            const int hide = UNIQUESUI_hideSetting();
            const int filter = UNIQUESUI_filterSetting();
            // If the file can't be opened, written stays false, and the failure is reported below,
            // once the progress window and the wait cursor are gone.
            if (std::FILE* file = std::fopen(path.c_str(), "w")) {
                // The callback moves the bar and lets waiting messages through, so the progress
                // window can repaint during a long search.
                UNIQUES_build(hide, filter, file, rows, [&progress] {
                    progress.Step();
                    progress.PumpMessages(false);
                });
                // The error flag must be read before fclose, since the stream may not be used
                // afterwards. fclose then stands first in its condition so that it runs even after
                // a write error.
                written = std::ferror(file) == 0;
                written = std::fclose(file) == 0 && written;
            }
            progress.DestroyWindow();
            QApplication::restoreOverrideCursor();
        }
        if (!written) {
            CHECKFILE_showOpenError(kFunction, path);
            break;
        }
        if (rows.size() == 0) {
            platform::messageBox("No unique found!", "Quoxtera", platform::MB_OK | platform::MB_ICONINFORMATION);
            break;
        }
        dialog.m_rows.clear();
        // The columns are parallel lists: index i picks the same finding from each of them.
        for (size_t i = 0; i < rows.size(); ++i)
            dialog.m_rows.push_back(
                {rows.numbers[i], rows.dates[i], rows.times[i], rows.bands[i], rows.callsigns[i], rows.results[i]});
        dialog.ReadOptions();
        dialog.FillList();
        if (dialog.DoModal() != CCheckFindingsDlg::IDC_REFRESH)
            break;
    }
    // Every break in the loop arrives here, so the search data and the file go after an error or
    // an empty result as well as after the dialog closes.
    UNIQUES_clear();
    std::remove(path.c_str());
}

void UNIQUESUI_addCheckLogCommands(QMenu* checkLog, QWidget* parent)
{
    QAction* syntax = checkLog->addAction(QStringLiteral("Callsigns syntax..."), parent,
                                          [parent] { OnToolsCheckLogCallsignsSyntax(parent); });
    syntax->setObjectName(QStringLiteral("cmd33462"));
    QAction* distinct = checkLog->addAction(QStringLiteral("Display distinct callsigns..."), parent,
                                            [parent] { OnToolsCheckLogDistinctCallsigns(parent); });
    distinct->setObjectName(QStringLiteral("cmd33390"));
    QAction* uniques = checkLog->addAction(QStringLiteral("Show Uniques..."), parent,
                                           [parent] { OnToolsCheckLogShowUniques(parent); });
    uniques->setObjectName(QStringLiteral("cmd33340"));
    // The state is set at each opening of the menu, as the log may have gained its first QSO
    // meanwhile. The syntax check also needs the callsign patterns to be loaded.
    QObject::connect(checkLog, &QMenu::aboutToShow, parent, [syntax, distinct, uniques] {
        const bool qsos = LOG_getQsoCount() > 0;
        syntax->setEnabled(qsos && CALLSIGN_getPatterns() != nullptr);
        distinct->setEnabled(qsos);
        uniques->setEnabled(qsos);
    });
}
