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
