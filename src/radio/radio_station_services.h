// The station devices the radio manager and the keying drive beside the radios, in one
// include: the EZMaster and the microHAM and OTRSP links.
#pragma once

// The EZMaster's CAT channels and radio choice, the exchange of the two entry lines'
// operating modes.
#include "control/so2r/ezmaster_link.h"
#include "control/so2r/so2r_operating.h"
// The microHAM and OTRSP transmit radio.
#include "control/so2r/microham_link.h"
#include "control/so2r/otrsp_link.h"

