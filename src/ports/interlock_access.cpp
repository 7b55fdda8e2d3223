#include "ports/interlock_access.h"

void INTERLOCK_readSettings() {}
void INTERLOCK_resetSettings() {}
int INTERLOCK_isEnabled() { return 0; }
void INTERLOCK_onRemoteTransmit(const char*, const char*, int, int, int) {}
