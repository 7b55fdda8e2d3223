/*
 * Answers 0 whatever callsign and grid it is given, null included.
 */
#include "refdata/grid_check_pending.h"

int GRIDS_checkCallGrid(const char*, const char*) { return 0; }
