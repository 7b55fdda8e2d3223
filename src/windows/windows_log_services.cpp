/*
 * Defines the four calls with empty bodies; TARGETS_open ignores its argument.
 */
#include "windows/windows_log_services.h"

void TARGETS_open(const char*) { }
void TARGETS_clear() { }
void SUMMARY_init() { }
void SUMMARY_reset() { }
