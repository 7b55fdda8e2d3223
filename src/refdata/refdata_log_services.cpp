/*
 * Answers each look-up with a static empty string; the other calls do nothing.
 */
#include "refdata/refdata_log_services.h"

void FCC_open(int) { }
void FCC_close() { }
const char* FCC_lookup(const char*) { return ""; }
void GRIDS_load() { }
void GRIDS_free() { }
void EXTRAINFO_load(const char*) { }
void EXTRAINFO_free() { }
