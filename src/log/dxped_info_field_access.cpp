/*
 * Reports the information field as not shown, without looking at anything.
 */
#include "log/dxped_info_field_access.h"

int LOG_isDxpedInfoFieldShown() { return 0; }
