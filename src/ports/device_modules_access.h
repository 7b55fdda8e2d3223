// Stand-in for the device families on the station's ports that the ports subsystem will
// still provide (microHAM router and keyers, OTRSP): the LAN's start and stop of every
// port user open and close them in a fixed order, and a band change hands the band to their
// band outputs. None is built yet, so there is nothing to open and no output follows.
// Replace with the real modules. The EZMaster is built (ports/so2r/ezmaster_link.h).
#pragma once
#include "ports/so2r/ezmaster_link.h"

void MICROHAM_checkRouter();
void MK2R_open();
void MK2R_close();
void MICROKEYER_open();
void MICROKEYER_close();
void OTRSP_open();
void OTRSP_close();
// Band outputs of radio 0 or 1 for a band index.
void MICROHAM_setBandOutputs(int radio, int band);
void OTRSP_setBandOutputs(int radio, int band);
