#include "keying/cw/cw_speed_dialog_link.h"

namespace {
CwSpeedDialogRunner& speedRunner()
{
    static CwSpeedDialogRunner runner;
    return runner;
}
} // namespace

void CWDLG_setSpeedDialogRunner(CwSpeedDialogRunner runner) { speedRunner() = std::move(runner); }

bool CWDLG_askSpeed(std::string& speed)
{
    const CwSpeedDialogRunner& runner = speedRunner();
    return runner && runner(speed);
}
