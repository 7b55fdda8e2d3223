#include "rules/config/config_dialog_hooks.h"

#include "foundation/settings_store.h"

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
BandPlanName g_bandPlanTitle = nullptr;
BandPlanName g_bandPlanCaption = nullptr;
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

void CONTESTCFG_setBandPlanNames(BandPlanName title, BandPlanName caption)
{
    g_bandPlanTitle = title;
    g_bandPlanCaption = caption;
}

std::string CONTESTCFG_bandPlanTitle(int n)
{
    if (g_bandPlanTitle)
        return g_bandPlanTitle(n);
    std::string title;
    QxSettings().GetSettingStringByName(("BandPlan" + std::to_string(n)).c_str(), "Title", "", title);
    return title;
}

std::string CONTESTCFG_bandPlanCaption(int n) { return g_bandPlanCaption ? g_bandPlanCaption(n) : std::string("Default"); }
