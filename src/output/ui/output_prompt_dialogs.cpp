/*
 * Hands the log output a table of functions that open modal dialogs, so each question it asks
 * reaches the operator. It has to be installed before an output run that may ask something.
 */
#include "output/ui/output_prompt_dialogs.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/ui/generic_string_dlg.h"
#include "output/output_prompts.h"
#include "output/ui/ref_break_time_dlg.h"
#include "output/ui/reg1test_dlgs.h"

namespace {

// value is both the proposed text and the answer; on Cancel it keeps what the caller passed in.
bool askText(const std::string& title, const std::string& prompt, std::string& value)
{
    CGenericStringDlg dialog(title, value, prompt, 0, qxui::dialogParent());
    if (dialog.DoModal() != 1)
        return false;
    value = dialog.GetText();
    return true;
}

bool breakTimes(std::string& offTimeText)
{
    CRefBreakTimeDlg dialog(qxui::dialogParent());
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
    prompts.breakTimes = breakTimes;
    prompts.reg1testStation = OUTPUT_askReg1TestStation;
    MAKELOG_setPrompts(std::move(prompts));
}
