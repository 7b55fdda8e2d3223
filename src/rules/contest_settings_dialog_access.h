// Minimal stand-in for the contest configuration dialog until the contest configuration
// dialogs are built: the core asks the dialog through this call, and no dialog exists yet,
// so the answer is "not available" (never OK). Replace with the real dialog's runner.
#pragma once

struct tagLOG_HEADER;

// 1 OK (the header holds the user's fields), 0 Cancel, -1 no dialog is available.
int RULES_runContestSettingsDialog(tagLOG_HEADER* header);
