/*
 * Repeats the callsign syntax check until the user leaves the report without asking for a refresh.
 * Each pass truncates the same temporary file, lets CALLCHECK_build fill both it and the column
 * vectors, and shows a fresh dialog. Errors and an empty result leave the loop too, so the file is
 * removed in one place at the end.
 */
#include "output/ui/callsign_check_command.h"

#include "output/log_check/callsign_check.h"
#include "output/log_check/check_report_file.h"
#include "platform/message_box.h"
#include "refdata/ui/callsigns_syntax_report_dlg.h"

#include <cstdio>

void OnToolsCheckLogCallsignsSyntax(QWidget* parent)
{
    static const char* const kFunction = "OnToolsCheckLogCallsignsSyntax";
    const std::string path = CHECKFILE_makeTemp();
    if (path.empty()) {
        CHECKFILE_showOpenError(kFunction, CHECKFILE_tempFolder() + "/QX_XXXXXX");
        return;
    }
    for (;;) {
        tagCALLCHECK_ROWS rows;
        std::FILE* file = std::fopen(path.c_str(), "w");
        if (!file) {
            CHECKFILE_showOpenError(kFunction, path);
            break;
        }
        CALLCHECK_build(file, rows);
        // Read before fclose, after which the stream may no longer be used; fclose itself can
        // still report a failed flush.
        const bool written = std::ferror(file) == 0;
        if (std::fclose(file) != 0 || !written) {
            CHECKFILE_showOpenError(kFunction, path);
            break;
        }
        if (rows.size() == 0) {
            platform::messageBox("No callsigns syntax error found!", "Quoxtera",
                                 platform::MB_OK | platform::MB_ICONINFORMATION);
            break;
        }
        CCallsignsSyntaxReportDlg dialog(parent);
        dialog.m_reportFile = path;
        dialog.m_qsoNumbers = rows.numbers;
        dialog.m_dates = rows.dates;
        dialog.m_times = rows.times;
        dialog.m_bandModes = rows.bands;
        dialog.m_callsigns = rows.callsigns;
        dialog.m_remarks = rows.messages;
        if (dialog.DoModal() != CCallsignsSyntaxReportDlg::IDC_REFRESH)
            break;
    }
    std::remove(path.c_str());
}
