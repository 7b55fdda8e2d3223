// How the log opener asks for the contest configuration: the dialog lives in the UI, which
// installs its runner at start (rules/config/config_dialog_hooks.h); without one the
// answer is "not available".
#pragma once

struct tagLOG_HEADER;

// 1 OK (the header holds the user's fields), 0 Cancel, -1 no dialog is available.
int RULES_runContestSettingsDialog(tagLOG_HEADER* header);
