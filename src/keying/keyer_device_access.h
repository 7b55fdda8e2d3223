// The keying devices the Morse engine and the keyer facade drive, in one include.
#pragma once
#include "keying/multikeyer/multikeyer.h"
#include "keying/winkey/winkey_port.h"
// The EZMaster's WinKeyer, the SO2R run memory, scenarios and message actions.
#include "control/so2r/ezmaster_link.h"
#include "control/so2r/so2r_operating.h"
// The microHAM and OTRSP links.
#include "control/so2r/microham_link.h"
#include "control/so2r/otrsp_link.h"

#include <cstdint>
#include <string>

