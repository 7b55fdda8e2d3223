/*
 * Answers partner list calls with fixed values: text getters return a static empty literal, not
 * null, and the actions ignore their arguments.
 */
#include "maps/pileup_entry_access.h"

void PILEUP_sendRealTime() {}
void PILEUP_add(const char*) {}
void PILEUP_clear() {}
const char* PILEUP_getCall(int) { return ""; }
int PILEUP_getFirstUsed() { return -1; }
int PILEUP_getRealTime() { return 0; }
void PILEUP_removeAt(int) {}
void PILEUP_replaceAt(int, const char*) {}
const char* PILEUP_getRealTimeRunCall() { return ""; }
const char* PILEUP_getRealTimeSupportCall(int) { return ""; }
void PILEUP_clearRealTimeRunCall() {}
void PILEUP_clearRealTimeSupportCall(int) {}
