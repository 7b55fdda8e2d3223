// Stand-ins for the rule-set questions the check-partial files ask until the rules access
// functions land: with no rule set every mode index is a contest mode, the contest is an
// HF one, no call is kept out of the check-partial stores and no contest has its own
// check-partial file name.
#pragma once

int RULES_isContestMode(int mode);
int RULES_isHfLocatorContest();
// "HF" or "VHF": the class part of the check-partial file names.
const char* RULES_getBandClassText();
// Name part of the contest-specific check-partial files ("" for none).
const char* RULES_getScpFileId();
int RULES_isCallExcludedFromScp(const char* call);
