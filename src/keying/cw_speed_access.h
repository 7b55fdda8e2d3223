// The CW speed as the entry line sets it. The keyer is not part of the build yet: until
// it is, the speed is kept here (30 WPM at start) and reaches no keyer, and no WinKey port
// is open to hold the speed. The keying subsystem replaces this file.
#pragma once

int MORSE_getSpeed();
void MORSE_setSpeed(int wpm, int push);
// 1 when an open WinKey port keeps its own speed (no independent speed, sync off).
int WINKEYPORT_isSpeedLocked();
