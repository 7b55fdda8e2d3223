#include "keying/keyer_device_access.h"

void MULTIKEYER_changeWeight(int) {}
void MULTIKEYER_changeSpeed(int) {}
void MULTIKEYER_addChar(char) {}
void MULTIKEYER_abort() {}
void MULTIKEYER_tune() {}
void MULTIKEYER_selectRadio(int, int) {}

void VOICE_startAudio() {}
void VOICE_stopAudio() {}

uint32_t STATUS_getStationFreqOnBandMode(int, int) { return 0; }
