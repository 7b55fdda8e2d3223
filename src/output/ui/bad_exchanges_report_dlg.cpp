/*
 * Runs the exchange check in a loop and shows each pass's findings in one dialog object that is
 * reused until the user closes it. Every pass reads the discrepancies-only setting, checks the
 * log, rewrites the temporary report file and refills the rows. The check box talks to the loop
 * only through the stored setting, which is why a click changes nothing in the list until Refresh
 * starts another pass. m_rows and m_otherQsos run in parallel, one entry per finding.
 */
#include "output/ui/bad_exchanges_report_dlg.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "output/log_check/bad_exchanges_check.h"
#include "log/file/log_file.h"
#include "output/log_check/check_report_file.h"
#include "foundation/ui/progress_wnd.h"
#include "platform/message_box.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QMenu>

#include <cstdio>
#include <cstdlib>

namespace {

bool discrepanciesOnlySetting()
{
    int on = 0;
    QxSettings().GetSettingBool(SECTION_BadExchangesReport, KEY_BadExchangesReport_LogDiscrepanciesOnly, 0, on);
    return on != 0;
}

} // namespace

CZonesReportDlg::CZonesReportDlg(QWidget* parent)
    : CCheckFindingsDlg(412, "BadExchangesReport",
                        {{"QSO #", 50, true}, {"Date", 70, false}, {"Time", 45, false}, {"Band", 60, false},
                         {"Callsign", 80, false}, {"Exchange", 55, false}, {"Remark", 220, false}},
                        parent)
{
    SetCaption("Checked Exchanges Report");
    m_box = new QCheckBox(QStringLiteral("Display log discrepancies only"), this);
    m_box->setObjectName(QString::number(IDC_DISCREPANCIES_ONLY));
    connect(m_box, &QCheckBox::clicked, this, [this] { OnDiscrepanciesOnlyClicked(); });
    ButtonRow()->addWidget(m_box);
}

void CZonesReportDlg::OnDiscrepanciesOnlyClicked()
{
    m_discrepanciesOnly = m_box->isChecked() ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_BadExchangesReport, KEY_BadExchangesReport_LogDiscrepanciesOnly,
                                  m_discrepanciesOnly);
}

// Takes the QSO number from the text of the first cell and the callsign from the fifth, so it
// depends on the column order given in the constructor. With Shift on a row for QSO 120 that
// conflicts with QSO 85, it goes to 120 and then to 85.
void CZonesReportDlg::OnRowActivated(int row, Qt::KeyboardModifiers modifiers)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const auto& cells = m_rows[size_t(row)];
    int number = std::atoi(cells[0].c_str());
    const int other = row < int(m_otherQsos.size()) ? m_otherQsos[size_t(row)] : 0;
    // The first jump passes no modifiers, so a held Ctrl acts once, on the final jump.
    if (number > 0 && other > 0 && (modifiers & Qt::ShiftModifier)) {
        // The row's own QSO first, so that the entry line passes through it as it goes.
        GotoQso(row, number, Qt::NoModifier, cells[4], false);
        number = other;
    }
    GotoQso(row, number, modifiers, cells[4], true);
}

void BADEXCHUI_run(QWidget* parent)
{
    static const char* const kFunction = "OnToolsCheckLogBadExchanges";
    const std::string path = CHECKFILE_makeTemp();
    if (path.empty()) {
        CHECKFILE_showOpenError(kFunction, CHECKFILE_tempFolder() + "/QX_XXXXXX");
        return;
    }
    CZonesReportDlg dialog(parent);
    dialog.m_reportFile = path;
    for (;;) {
        // Read again on each pass, since the box or the question below may have changed it.
        const bool only = discrepanciesOnlySetting();
        std::vector<tagBADEXCH_FINDING> findings;
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            CProgressWnd progress;
            progress.Create(parent, "In progress...", false, false);
            // One step stands for 50 QSOs: a log of 1030 gives a range of 0 to 20.
            progress.SetRange(0, LOG_getQsoCount() / 50, 1);
            progress.SetText("Checking exchanges...");
            findings = BADEXCH_checkLog(only, [&progress](int step) {
                progress.SetPos(step);
                progress.PumpMessages(false);
            });
            progress.DestroyWindow();
            QApplication::restoreOverrideCursor();
        }
        std::FILE* file = std::fopen(path.c_str(), "w");
        if (!file) {
            CHECKFILE_showOpenError(kFunction, path);
            break;
        }
        bool written = true;
        // The write comes before "&& written", so later lines are still attempted after one has
        // failed, and a single failure keeps the flag false.
        for (const tagBADEXCH_FINDING& f : findings)
            written = std::fputs(f.line.c_str(), file) >= 0 && written;
        // Closing flushes the buffered text and can fail by itself. It stands first in the
        // condition so that the file is closed even when a write has failed.
        if (std::fclose(file) != 0 || !written) {
            CHECKFILE_showOpenError(kFunction, path);
            break;
        }
        // An empty full check ends the command. An empty discrepancies-only check offers the wider
        // one: Yes stores the setting as off, and the next pass picks it up from there.
        if (findings.empty()) {
            if (!only) {
                platform::messageBox("No bad exchanges found!", "Quoxtera",
                                     platform::MB_OK | platform::MB_ICONINFORMATION);
                break;
            }
            if (platform::messageBox("No log discrepancies.\n\nDo you want to check against the databases?",
                                     "Quoxtera", platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
                break;
            QxSettings().WriteSettingBool(SECTION_BadExchangesReport, KEY_BadExchangesReport_LogDiscrepanciesOnly, 0);
            continue;
        }
        dialog.m_rows.clear();
        dialog.m_otherQsos.clear();
        for (const tagBADEXCH_FINDING& f : findings) {
            dialog.m_rows.push_back({std::to_string(f.qsoNumber), f.date, f.time, f.band, f.callsign, f.exchange,
                                     f.message});
            dialog.m_otherQsos.push_back(f.otherQso);
        }
        dialog.m_discrepanciesOnly = only ? 1 : 0;
        // setChecked does not emit clicked, so this does not write the setting back.
        dialog.DiscrepanciesBox()->setChecked(only);
        // Called here because the base dialog fills the list by itself only on a first show; later
        // passes would otherwise display the old rows.
        dialog.FillList();
        if (dialog.DoModal() != CCheckFindingsDlg::IDC_REFRESH)
            break;
    }
    std::remove(path.c_str());
}

void BADEXCHUI_addCheckLogCommand(QMenu* checkLog, QWidget* parent)
{
    QAction* a = checkLog->addAction(QStringLiteral("Search for possible Bad Exchanges..."), parent,
                                     [parent] { BADEXCHUI_run(parent); });
    a->setObjectName(QStringLiteral("cmd33339"));
    // The log can change between two openings of the menu, so availability is asked each time it
    // is about to show.
    QObject::connect(checkLog, &QMenu::aboutToShow, parent, [a] { a->setEnabled(BADEXCH_isAvailable()); });
}
