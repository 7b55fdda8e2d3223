#include "rules/config/config_dialog_hooks.h"

#include <utility>

namespace {
ContestSettingsDialogRunner& dialogRunner()
{
    static ContestSettingsDialogRunner runner;
    return runner;
}
WorkingConditionsRunner& conditionsRunner()
{
    static WorkingConditionsRunner runner;
    return runner;
}
} // namespace

void CONTESTCFG_setDialogRunner(ContestSettingsDialogRunner runner) { dialogRunner() = std::move(runner); }

int CONTESTCFG_runDialog(tagLOG_HEADER* header)
{
    if (!header || !dialogRunner())
        return -1;
    return dialogRunner()(header);
}

void CONTESTCFG_setWorkingConditionsRunner(WorkingConditionsRunner runner) { conditionsRunner() = std::move(runner); }

std::string CONTESTCFG_askWorkingConditions()
{
    return conditionsRunner() ? conditionsRunner()() : std::string();
}
