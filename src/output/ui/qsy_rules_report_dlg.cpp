/*
 * Checks the log against one of three QSY rules and lists the findings, from which the operator
 * can go to a QSO. Each menu item calls QSYRULESUI_run with its kind. A run reserves a temporary
 * file, then in each round checks the log, rewrites the file and refills the same dialog, until
 * the dialog ends with something other than Refresh. The dialog holds the file's path, so the file
 * is removed only after the loop.
 */
#include "output/ui/qsy_rules_report_dlg.h"

#include "log/file/log_file.h"
#include "output/log_check/check_report_file.h"
#include "output/log_check/qsy_rules_check.h"
#include "platform/message_box.h"
#include "rules/rules_access.h"

#include <QAction>
#include <QMenu>

#include <cstdio>
#include <cstdlib>

// The column order is a contract with two other places: the rows pushed in QSYRULESUI_run, and
// OnRowActivated, which takes the QSO number from cell 1 and the callsign from cell 5.
CQsyViolationReportDlg::CQsyViolationReportDlg(QWidget* parent)
    : CCheckFindingsDlg(377, "QsyViolationsReport",
                        {{"Station", 50, false}, {"QSO #", 45, true}, {"Date", 70, false}, {"Time", 45, false},
                         {"Band", 45, false}, {"Callsign", 80, false}, {"Remark", 100, false}},
                        parent)
{
    SetCaption("Check QSY...");
}

void CQsyViolationReportDlg::OnRowActivated(int row, Qt::KeyboardModifiers modifiers)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const auto& cells = m_rows[size_t(row)];
    // Ctrl alone does nothing more here: this report looks no callsign up.
    GotoQso(row, std::atoi(cells[1].c_str()), modifiers, cells[5], false);
}

namespace {

int limitOf(int kind) { return QSYRULES_currentParams(kind).limit; }

} // namespace

void QSYRULESUI_run(int kind, QWidget* parent)
{
    const char* function = QSYRULES_functionName(kind);
    const std::string path = CHECKFILE_makeTemp();
    if (path.empty()) {
        CHECKFILE_showOpenError(function, CHECKFILE_tempFolder() + "/QX_XXXXXX");
        return;
    }
    CQsyViolationReportDlg dialog(parent);
    dialog.m_reportFile = path;
    dialog.SetCaption(QSYRULES_itemText(kind, limitOf(kind)).c_str());
    // Each Refresh goes through the whole check again, so corrections made to the log since the
    // last round show up. Every other outcome breaks out to the removal of the file below.
    for (;;) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        if (!file) {
            CHECKFILE_showOpenError(function, path);
            break;
        }
        const std::vector<tagQSYRULE_FINDING> findings = QSYRULES_checkLog(kind);
        bool written = true;
        // fputs stands before written so that the remaining lines are still attempted after a
        // failure, while one failure is enough to keep written false.
        for (const tagQSYRULE_FINDING& f : findings)
            written = std::fputs(f.line.c_str(), file) >= 0 && written;
        // fclose comes first in the condition so the file is closed even after a failed write; it
        // also reports errors that appear only when the buffer is flushed.
        if (std::fclose(file) != 0 || !written) {
            CHECKFILE_showOpenError(function, path);
            break;
        }
        if (findings.empty()) {
            platform::messageBox(QSYRULES_compliantMessage(kind), "Quoxtera",
                                 platform::MB_OK | platform::MB_ICONINFORMATION);
            break;
        }
        dialog.m_rows.clear();
        for (const tagQSYRULE_FINDING& f : findings)
            dialog.m_rows.push_back({f.station, std::to_string(f.qsoNumber), f.date, f.time, f.band, f.callsign,
                                     f.remark});
        dialog.FillList();
        if (dialog.DoModal() != CCheckFindingsDlg::IDC_REFRESH)
            break;
    }
    // The report file is this command's own: it goes when the command ends.
    std::remove(path.c_str());
}

void QSYRULESUI_addCheckLogCommands(QMenu* checkLog, QWidget* parent)
{
    // The order matters: the aboutToShow handler addresses the actions as 0, 1 and 2.
    static const struct {
        int kind;
        const char* id;
    } kItems[] = {{QSYRULES_MIN_TIME, "cmd33241"}, {QSYRULES_PER_HOUR, "cmd33242"}, {QSYRULES_MULT_STATION, "cmd33243"}};
    std::vector<QAction*> actions;
    for (const auto& item : kItems) {
        const int kind = item.kind;
        QAction* a = checkLog->addAction(QString::fromLatin1(QSYRULES_itemText(kind, 0).c_str()), parent,
                                         [kind, parent] { QSYRULESUI_run(kind, parent); });
        a->setObjectName(QString::fromLatin1(item.id));
        actions.push_back(a);
    }
    // Log and rules can change between two openings of the menu, so the state is worked out each
    // time. The vector is captured by copy because the local one is gone by then. A rule of 600
    // seconds shows as 10 minutes.
    QObject::connect(checkLog, &QMenu::aboutToShow, parent, [actions] {
        const bool qsos = LOG_getQsoCount() > 0;
        const int minutes = RULES_getQsyRuleSeconds() / 60, perHour = RULES_getQsyLimitPerHour();
        actions[0]->setVisible(RULES_getQsyRuleSeconds() != 0);
        actions[0]->setText(QString::fromLatin1(QSYRULES_itemText(QSYRULES_MIN_TIME, minutes).c_str()));
        actions[0]->setEnabled(qsos);
        actions[1]->setVisible(perHour != 0);
        actions[1]->setText(QString::fromLatin1(QSYRULES_itemText(QSYRULES_PER_HOUR, perHour).c_str()));
        actions[1]->setEnabled(qsos);
        // This item stays visible and is only greyed out: it needs QSOs, a category other than
        // multi-two, and category option 4.
        actions[2]->setEnabled(qsos && !RULES_isMultiTwoCategory() && RULES_hasCategoryOption(4));
    });
}
