/*
 * Keeps one replaceable callback for the speed dialog: callers ask through it, and the built-in
 * default answers false without touching the text.
 */
#include "keying/cw/cw_speed_dialog_link.h"

#include "platform/hook_default.h"

namespace {
constexpr auto kSpeedNotAsked = [](std::string&) { return false; };

CwSpeedDialogRunner& speedRunner()
{
    static CwSpeedDialogRunner runner = kSpeedNotAsked;
    return runner;
}
} // namespace

void CWDLG_setSpeedDialogRunner(CwSpeedDialogRunner runner) { HOOK_install(speedRunner(), std::move(runner), kSpeedNotAsked); }

bool CWDLG_askSpeed(std::string& speed) { return speedRunner()(speed); }
