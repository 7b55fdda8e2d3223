// Stand-ins for the station-interface services that text commands call, until the SO2R
// devices are built: there is no device whose ESM mode or operating mode could follow, so
// each call changes nothing. Replace with those modules. The band outputs are built
// (PORTS_onBandChange of the transmit lines).
#pragma once
#include "ports/transmit/transmit_lines.h"

struct tagQSO_v4;
void SO2R_setEsmMode(int flag, int noSave);
// 0 Run, 1 S&P, for the radio of the entry QSO.
void SO2R_setOperatingMode(tagQSO_v4* qso, int mode);
void EZMASTER_winkeyLoadDefaults();
