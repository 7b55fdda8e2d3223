/*
 * Fixed answers that read no state and ignore their arguments.
 */
#include "log/index/tracker_options_pending.h"

int ZONE_isZonePerMode() { return 0; }
int MISCINFO_isPerMode() { return 0; }
int ZONE_isNotWorked(const char*, int, int) { return 1; }
