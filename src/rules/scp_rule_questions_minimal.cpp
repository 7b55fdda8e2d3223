/*
 * Gives fixed answers, except for the band class, which depends on RULES_isLocatorContest.
 */
#include "rules/scp_rule_questions_minimal.h"

#include "rules/rules_access.h"

int RULES_isContestMode(int mode) { return mode >= 0 && mode < QX_MODE_COUNT ? 1 : 0; }

int RULES_isHfLocatorContest() { return 0; }

// With RULES_isHfLocatorContest fixed at 0, every locator contest gives "VHF".
const char* RULES_getBandClassText()
{
    return RULES_isLocatorContest() && !RULES_isHfLocatorContest() ? "VHF" : "HF";
}

const char* RULES_getScpFileId() { return ""; }

int RULES_isCallExcludedFromScp(const char*) { return 0; }
