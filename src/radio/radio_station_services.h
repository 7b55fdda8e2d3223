// What the radio manager asks of the station devices that are not built yet: the
// microHAM and OTRSP transmit radio.
// Each gives the answer of a station without that device: no line is keyed, nothing is
// sent. The modules that build these devices replace the
// matching functions here and delete them from this file.
#pragma once

// The EZMaster's CAT channels and radio choice, the exchange of the two entry lines'
// operating modes.
#include "ports/so2r/ezmaster_link.h"
#include "ports/so2r/so2r_operating.h"

void MICROHAM_setTxRadio(int radio, int reapply);
void OTRSP_setTxRadio(int radio, int reapply);

