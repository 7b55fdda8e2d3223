// What the radio manager asks of the station devices that are not built yet: the
// Multi-Keyer and the radio-information sender.
// Each gives the answer of a station without that device: no line is keyed, nothing is
// sent. The modules that build these devices replace the
// matching functions here and delete them from this file.
#pragma once

// The EZMaster's CAT channels and radio choice, the exchange of the two entry lines'
// operating modes.
#include "ports/so2r/ezmaster_link.h"
#include "ports/so2r/so2r_operating.h"
// The microHAM and OTRSP transmit radio.
#include "ports/so2r/microham_link.h"
#include "ports/so2r/otrsp_link.h"

// handle: the system handle of the COM port whose modem lines the Multi-Keyer drives.
void MULTIKEYER_init(int handle);
void MULTIKEYER_stop();
void MULTIKEYER_setTxRadio(int radio, int reapply);

void EXTUDP_sendRadioInfo(int radio, int force);
