/*
 * Calls return at once and leave the QSO untouched.
 */
#include "ports/ports_text_command_services.h"

void SO2R_setEsmMode(int, int) {}
void SO2R_setOperatingMode(tagQSO_v4*, int) {}
void EZMASTER_winkeyLoadDefaults() {}
