// What the Morse engine and the keyer facade ask of the keying devices and neighbours that
// are not built yet: the EZMaster's WinKeyer, the Multi-Keyer, the
// microHAM and OTRSP links, the SO2R run memory and scenarios and the voice
// back-end. Each answers as a station without that device: nothing is
// open, nothing sends, no value is found. The modules that build them replace the matching
// functions here and delete them from this file.
#pragma once
#include "keying/winkey/winkey_port.h"

#include <cstdint>
#include <string>

// The WinKey port is keying/winkey/winkey_port.h.

// The EZMaster's WinKeyer and link.
int EZMASTER_isOpen();
int EZMASTER_isTransmitting();
int EZMASTER_getSelectedRadio();
void EZMASTER_winkeySendText(int radio, const std::string& text);
void EZMASTER_winkeyClearBuffer();
void EZMASTER_winkeyQsoLogged(int radio);
void EZMASTER_winkeyPotSpeed();
void EZMASTER_winkeyInsertText(const std::string& text);
void EZMASTER_winkeyTuneOn();
void EZMASTER_winkeySetEntryCallsign(int radio, const char* callsign, int caret);
void EZMASTER_winkeySendRatio();
void EZMASTER_winkeySetSpeed(int wpm);
void EZMASTER_winkeySetCtSpace(int flag);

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

// SO2R: the run frequency noted when the entry callsign changes; the Advanced SO2R
// scenario texts (none are read yet: every text is empty).
void SO2R_noteRunFrequency(int radio, const char* callsign);
int SO2R_getScenario();
std::string SO2R_getScenarioString(int slot, int scenario, int mode, int otherRadio);

// The voice keyer's audio side (sound card, audio library, operator folder), started with
// the keyer facade and stopped with it.
void VOICE_startAudio();
void VOICE_stopAudio();

// Networked stations: the radio-1 frequency (100 Hz) of a station on that band and mode;
// the network status records are not kept yet, so 0 (none).
uint32_t STATUS_getStationFreqOnBandMode(int band, int mode);

// For 0x81..0x87 the SO2R action 1..7, for 0x8A action 9 (0 for any other byte); with post
// set the action goes to the main window as QXM_SO2R_ACTION.
int SO2R_postMessageAction(unsigned char byte, int post);
