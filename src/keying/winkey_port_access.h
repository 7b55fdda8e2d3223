// Stand-in for the WinKey keyer port, which the keying subsystem will provide: the LAN's
// start and stop of every port user open and close it. No WinKey driver exists yet, so
// there is no port to open. Replace with the real WinKey module.
#pragma once

void WINKEYPORT_open();
void WINKEYPORT_close();
// 1 when an open WinKey port keeps its own speed (no independent speed, sync off).
int WINKEYPORT_isSpeedLocked();
