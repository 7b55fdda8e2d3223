// Stand-in for the device families on the station's ports that the ports subsystem will
// provide (microHAM router and keyers, EZMaster, amplifiers, OTRSP): the LAN's start
// and stop of every port user open and close them in a fixed order. None is built yet,
// so there is nothing to open. Replace with the real modules.
#pragma once

void MICROHAM_checkRouter();
void EZMASTER_open();
void EZMASTER_close();
void AMP_open();
void AMP_close();
void MK2R_open();
void MK2R_close();
void MICROKEYER_open();
void MICROKEYER_close();
void OTRSP_open();
void OTRSP_close();
