/*
 * Opening and closing do nothing, and the speed reads as unlocked.
 */
#include "keying/winkey_port_access.h"

void WINKEYPORT_open() {}
void WINKEYPORT_close() {}
int WINKEYPORT_isSpeedLocked() { return 0; }
