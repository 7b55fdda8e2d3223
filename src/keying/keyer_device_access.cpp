#include "keying/keyer_device_access.h"

void MULTIKEYER_changeWeight(int) {}
void MULTIKEYER_changeSpeed(int) {}
void MULTIKEYER_addChar(char) {}
void MULTIKEYER_abort() {}
void MULTIKEYER_tune() {}
void MULTIKEYER_selectRadio(int, int) {}

int MICROHAM_isOpen() { return 0; }
int MICROHAM_isTransmitting() { return 0; }
void MICROHAM_send(const std::string&, int) {}
int OTRSP_isOpen() { return 0; }
int OTRSP_isTransmitting() { return 0; }
int OTRSP_hasPttEvents() { return 0; }
int OTRSP_getUsePttEvents() { return 0; }

uint32_t STATUS_getStationFreqOnBandMode(int, int) { return 0; }
