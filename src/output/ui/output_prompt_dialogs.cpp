#include "output/ui/output_prompt_dialogs.h"

#include "app/ui/qt_platform.h"
#include "foundation/windows/generic_string_dlg.h"
#include "output/output_prompts.h"
#include "output/ui/ref_break_time_dlg.h"
#include "rules/ui/contest_settings_dlg.h"

#include <QApplication>
#include <QPlainTextEdit>

namespace {

bool askText(const std::string& title, const std::string& prompt, std::string& value)
{
    CGenericStringDlg dialog(title, value, prompt, 0, QApplication::activeWindow());
    if (dialog.DoModal() != 1)
        return false;
    value = dialog.GetText();
    return true;
}

// The header writer splits the text at CR LF.
bool workingConditions(std::string& text)
{
    CWorkingCondxDlg dialog(QApplication::activeWindow());
    std::string shown;
    for (char c : text)
        if (c != '\r')
            shown += c;
    dialog.Edit()->setPlainText(qxui::fromLocal8(shown));
    if (dialog.DoModal() != 1)
        return false;
    text.clear();
    for (char c : dialog.strText) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return true;
}

bool breakTimes(std::string& offTimeText)
{
    CRefBreakTimeDlg dialog(QApplication::activeWindow());
    if (dialog.DoModal() != 1)
        return false;
    offTimeText = dialog.OffTimeText();
    return true;
}

} // namespace

void OUTPUT_installPromptDialogs()
{
    tagOUTPUT_PROMPTS prompts;
    prompts.askText = askText;
    prompts.workingConditions = workingConditions;
    prompts.breakTimes = breakTimes;
    MAKELOG_setPrompts(std::move(prompts));
}
