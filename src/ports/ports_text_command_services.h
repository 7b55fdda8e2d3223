// Stand-ins for the station-interface services that text commands call, until the SO2R
// and band-output modules are built: there is no device whose band outputs, ESM mode or
// operating mode could follow, so each call changes nothing. Replace with those modules.
#pragma once

struct tagQSO_v4;
void PORTS_onBandChange(int radio, int band, int force);
void SO2R_setEsmMode(int flag, int noSave);
// 0 Run, 1 S&P, for the radio of the entry QSO.
void SO2R_setOperatingMode(tagQSO_v4* qso, int mode);
void EZMASTER_winkeyLoadDefaults();
