#include "maps/pileup_entry_access.h"

void PILEUP_sendRealTime() {}
void PILEUP_add(const char*) {}
void PILEUP_clear() {}
