// What the entry line asks of the SO2R controls (technique, keyboard bindings to the
// secondary radio, Run/S&P, ESM). The SO2R devices are not part of the build yet: until
// they are, the station is SO1R, nothing binds the keyboard to the second radio, both
// radios run and ESM is off. The ports subsystem replaces this file.
#pragma once

int SO2R_getTechnique();
int SO2R_isShiftBoundToSecondary();
int SO2R_isCapsLockBoundToSecondary();
int SO2R_isFootSwitchBoundToSecondary();
int SO2R_getOperatingMode(int radio); // 0 Run, 1 S&P
void SO2R_toggleOperatingMode(int radio);
int SO2R_getEsmMode();
// The frequency remembered when a callsign was typed in S&P: 0 while none is remembered,
// else 2 (put the call in the band map) plus 1 (wipe the entry) by the settings.
int SO2R_checkSpFrequencyMoved(int radio, unsigned frequency);
void SO2R_noteSpFrequency(int radio, const char* callsign);
