/*
 * Hands the caller's header to the dialog hook and returns its answer unchanged.
 */
#include "rules/contest_settings_dialog_access.h"

#include "rules/config/config_dialog_hooks.h"

int RULES_runContestSettingsDialog(tagLOG_HEADER* header) { return CONTESTCFG_runDialog(header); }
