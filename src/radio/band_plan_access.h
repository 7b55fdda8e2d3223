// Minimal stand-in for the band plans of radio control until they are built: the contest
// configuration asks that the default plan exist; with no band-plan store there is
// nothing to load, so the call does nothing.
#pragma once

// Loads band plan 0 once so that the default plan exists.
void BANDPLAN_ensureDefaultPlan();
