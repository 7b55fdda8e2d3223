// What the Morse engine and the keyer facade ask of the keying devices and neighbours that
// are not built yet: the voice back-end. Each answers as a station without that device: nothing is
// open, nothing sends, no value is found. The modules that build them replace the matching
// functions here and delete them from this file.
#pragma once
#include "keying/multikeyer/multikeyer.h"
#include "keying/winkey/winkey_port.h"
// The EZMaster's WinKeyer, the SO2R run memory, scenarios and message actions.
#include "ports/so2r/ezmaster_link.h"
#include "ports/so2r/so2r_operating.h"
// The microHAM and OTRSP links.
#include "ports/so2r/microham_link.h"
#include "ports/so2r/otrsp_link.h"

#include <cstdint>
#include <string>

// The WinKey port is keying/winkey/winkey_port.h, the Multi-Keyer keying/multikeyer/multikeyer.h.

// The voice keyer's audio side (sound card, audio library, operator folder), started with
// the keyer facade and stopped with it.
void VOICE_startAudio();
void VOICE_stopAudio();

