#include "rules/contest_settings_dialog_access.h"

int RULES_runContestSettingsDialog(tagLOG_HEADER*) { return -1; }
