// What the Morse engine and the keyer facade ask of the keying devices and neighbours that
// are not built yet: the Multi-Keyer and the microHAM and OTRSP links. Each answers as a
// station without that device: nothing is open, nothing sends, no value is found. The modules that build them replace the matching
// functions here and delete them from this file.
#pragma once
#include "keying/winkey/winkey_port.h"
// The EZMaster's WinKeyer, the SO2R run memory, scenarios and message actions.
#include "ports/so2r/ezmaster_link.h"
#include "ports/so2r/so2r_operating.h"

#include <cstdint>
#include <string>

// The WinKey port is keying/winkey/winkey_port.h.

// Multi-Keyer.
void MULTIKEYER_changeWeight(int weight);
void MULTIKEYER_changeSpeed(int wpm);
void MULTIKEYER_addChar(char c);
void MULTIKEYER_abort();
void MULTIKEYER_tune();
// The band outputs of a radio side (0 or 1) for a band index.
void MULTIKEYER_selectRadio(int radio, int band);

// microHAM and OTRSP links.
int MICROHAM_isOpen();
int MICROHAM_isTransmitting();
void MICROHAM_send(const std::string& text, int length);
int OTRSP_isOpen();
int OTRSP_isTransmitting();
int OTRSP_hasPttEvents();
int OTRSP_getUsePttEvents();

// Networked stations: the radio-1 frequency (100 Hz) of a station on that band and mode;
// the network status records are not kept yet, so 0 (none).
uint32_t STATUS_getStationFreqOnBandMode(int band, int mode);
