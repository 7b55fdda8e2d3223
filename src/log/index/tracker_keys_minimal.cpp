/*
 * Answers 0 to each callsign and QSO, leaving the output buffers untouched.
 */
#include "log/index/tracker_keys_minimal.h"

int ROVER_splitCallsign(const char*, char*, char*) { return 0; }
int ZONE_getZoneKey(const tagQSO_v4*, char*) { return 0; }
int ZONE2_getZoneKey(const tagQSO_v4*, char*) { return 0; }
