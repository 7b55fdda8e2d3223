/*
 * Answers the questions with a constant 0 and ignores both setters, so the entry line sees one
 * radio and no remembered frequency.
 */
#include "ports/so2r_entry_access.h"

int SO2R_getTechnique() { return 0; }
int SO2R_isShiftBoundToSecondary() { return 0; }
int SO2R_isCapsLockBoundToSecondary() { return 0; }
int SO2R_isFootSwitchBoundToSecondary() { return 0; }
int SO2R_getOperatingMode(int) { return 0; }
void SO2R_toggleOperatingMode(int) {}
int SO2R_getEsmMode() { return 0; }
int SO2R_checkSpFrequencyMoved(int, unsigned) { return 0; }
void SO2R_noteSpFrequency(int, const char*) {}
