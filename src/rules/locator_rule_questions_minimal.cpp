/*
 * Fixed answers that read no state: zero for questions, null for the station.
 */
#include "rules/locator_rule_questions_minimal.h"

int RULES_usesSquareDistance() { return 0; }
int RULES_acceptsShortLocator() { return 0; }
int RULES_usesSquareCentre() { return 0; }
const tagCTY_ENTITY* RULES_getOwnStationInfo() { return nullptr; }
