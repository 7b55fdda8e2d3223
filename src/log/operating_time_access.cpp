/*
 * Reports zero minutes of on and off time, computing nothing.
 */
#include "log/operating_time_access.h"

int OPTIME_getOnTimeMinutes() { return 0; }
int OPTIME_getOffTimeMinutes() { return 0; }
