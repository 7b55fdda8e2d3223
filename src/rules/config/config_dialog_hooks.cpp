/*
 * Holds the replaceable functions through which core code opens the contest dialogs and gets
 * band-plan names. Each slot starts with a default that needs no window, so the calls work before
 * a UI has installed its own. The setters hand the slot, the new function and that same default to
 * HOOK_install. The other calls pass through the slot, the working-conditions one adding the
 * contest's caption first.
 */
#include "rules/config/config_dialog_hooks.h"

#include "platform/hook_default.h"
#include "foundation/settings_store.h"
#include "rules/contest_names.h"

#include <utility>

namespace {
// Without the windows: no dialog (-1), no conditions typed, the plans' titles from the
// settings and every caption "Default".
constexpr auto kNoDialog = [](tagLOG_HEADER*) { return -1; };
constexpr auto kNoConditions = [](const std::string&) { return std::string(); };

// Plan 3, for instance, is read from Title in section BandPlan3.
std::string savedBandPlanTitle(int n)
{
    std::string title;
    QxSettings().GetSettingStringByName(("BandPlan" + std::to_string(n)).c_str(), "Title", "", title);
    return title;
}

std::string defaultBandPlanCaption(int) { return "Default"; }

ContestSettingsDialogRunner& dialogRunner()
{
    // Built on first use, so a setter that runs during another file's static initialisation still
    // finds a ready slot.
    static ContestSettingsDialogRunner runner = kNoDialog;
    return runner;
}
WorkingConditionsRunner& conditionsRunner()
{
    static WorkingConditionsRunner runner = kNoConditions;
    return runner;
}
BandPlanName g_bandPlanTitle = &savedBandPlanTitle;
BandPlanName g_bandPlanCaption = &defaultBandPlanCaption;
} // namespace

void CONTESTCFG_setDialogRunner(ContestSettingsDialogRunner runner)
{
    HOOK_install(dialogRunner(), std::move(runner), kNoDialog);
}

// A null header gives -1 without reaching the runner.
int CONTESTCFG_runDialog(tagLOG_HEADER* header) { return header ? dialogRunner()(header) : -1; }

void CONTESTCFG_setWorkingConditionsRunner(WorkingConditionsRunner runner)
{
    HOOK_install(conditionsRunner(), std::move(runner), kNoConditions);
}

std::string CONTESTCFG_askWorkingConditions(int contestId)
{
    return conditionsRunner()(CONTESTCFG_workingConditionsCaption(contestId));
}

std::string CONTESTCFG_workingConditionsCaption(int contestId)
{
    return RULES_getContestTitle(contestId) + " - working conditions";
}

std::string CONTESTCFG_fieldDayClassCaption(int contestId) { return RULES_getContestTitle(contestId); }

void CONTESTCFG_setBandPlanNames(BandPlanName title, BandPlanName caption)
{
    HOOK_install(g_bandPlanTitle, title, &savedBandPlanTitle);
    HOOK_install(g_bandPlanCaption, caption, &defaultBandPlanCaption);
}

std::string CONTESTCFG_bandPlanTitle(int n) { return g_bandPlanTitle(n); }

std::string CONTESTCFG_bandPlanCaption(int n) { return g_bandPlanCaption(n); }
