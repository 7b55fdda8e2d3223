/*
 * Both calls do nothing: there is no state to keep.
 */
#include "ports/so2r_log_services.h"

void SO2R_readSettings() { }
void SO2R_saveOperatingModes() { }
