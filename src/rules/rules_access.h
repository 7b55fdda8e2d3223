// Minimal stand-in for the contest rules until they are built: no rule set is loaded,
// so this station is not a DX station of any contest.
#pragma once

int RULES_isOwnStationDx();
