/*
 * Queries ignore their arguments and return constants: 0, or a non-null text pointer.
 */
#include "refdata/callsign_patterns_access.h"

int CALLSIGN_getPatterns() { return 0; }
int CALLSIGN_checkQso(const tagQSO_v4*) { return 0; }
int CALLSIGN_getRuleKind(int) { return 0; }
const char* CALLSIGN_getRuleText(int) { return ""; }
