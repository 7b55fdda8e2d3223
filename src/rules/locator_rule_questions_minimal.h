// Stand-ins for the rule-set questions of locator contests until the rules access
// functions land: with no rule set no contest measures from squares, accepts 4-character
// locators or uses square centres, and no own station has been resolved.
#pragma once

struct tagCTY_ENTITY;

int RULES_usesSquareDistance();
int RULES_acceptsShortLocator();
int RULES_usesSquareCentre();
// The own station's entity; null while none is resolved.
const tagCTY_ENTITY* RULES_getOwnStationInfo();
