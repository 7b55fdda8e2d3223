/*
 * An empty function body, so calling it changes no state.
 */
#include "radio/band_plan_access.h"

void BANDPLAN_ensureDefaultPlan() {}
