// What the Morse engine and the keyer facade ask of the keying devices and neighbours that
// are not built yet: the microHAM and OTRSP links. Each answers as a station without that
// device: nothing is open, nothing sends, no value is found. The modules that build them
// replace the matching functions here and delete them from this file.
#pragma once
#include "keying/multikeyer/multikeyer.h"
#include "keying/winkey/winkey_port.h"
// The EZMaster's WinKeyer, the SO2R run memory, scenarios and message actions.
#include "ports/so2r/ezmaster_link.h"
#include "ports/so2r/so2r_operating.h"

#include <cstdint>
#include <string>

// The WinKey port is keying/winkey/winkey_port.h, the Multi-Keyer keying/multikeyer/multikeyer.h.

// microHAM and OTRSP links.
int MICROHAM_isOpen();
int MICROHAM_isTransmitting();
void MICROHAM_send(const std::string& text, int length);
int OTRSP_isOpen();
int OTRSP_isTransmitting();
int OTRSP_hasPttEvents();
int OTRSP_getUsePttEvents();
