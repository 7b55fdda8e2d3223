// How the core reaches the contest configuration dialogs, which live in the UI: the UI
// installs a runner for each at start; without one the core hears "not available".
#pragma once
#include <functional>
#include <string>

struct tagLOG_HEADER;

// Runs the contest configuration dialog on the header's set-up: 1 OK (the header holds
// what was chosen), 0 Cancel, -1 when no dialog is available.
using ContestSettingsDialogRunner = std::function<int(tagLOG_HEADER* header)>;
void CONTESTCFG_setDialogRunner(ContestSettingsDialogRunner runner);
int CONTESTCFG_runDialog(tagLOG_HEADER* header);

// Asks for the working conditions of a log whose Cabrillo describes the station (the REF
// contests), in a dialog captioned for the contest; the text typed, empty when cancelled or
// when no dialog is available.
using WorkingConditionsRunner = std::function<std::string(const std::string& caption)>;
void CONTESTCFG_setWorkingConditionsRunner(WorkingConditionsRunner runner);
std::string CONTESTCFG_askWorkingConditions(int contestId);
// The captions of the contest's own dialogs, which name the contest by its row.
std::string CONTESTCFG_workingConditionsCaption(int contestId);
std::string CONTESTCFG_fieldDayClassCaption(int contestId);

// The band plans the configuration offers, which the radio keeps: a plan's stored title
// (empty when the plan does not exist) and the name plan 0 is shown under (made first when
// missing). The dialog hands them down as it is made; without them the titles are read
// from the settings and plan 0 is shown as "Default" (not made).
using BandPlanName = std::string (*)(int n);
void CONTESTCFG_setBandPlanNames(BandPlanName title, BandPlanName caption);
std::string CONTESTCFG_bandPlanTitle(int n);
std::string CONTESTCFG_bandPlanCaption(int n);
