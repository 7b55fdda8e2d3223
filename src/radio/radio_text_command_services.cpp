#include "radio/radio_text_command_services.h"

void RADIO_setMode(int, int, int) {}
void RADIO_recallBandMemory(int, int, int) {}
int RADIO_getVfo(int) { return 0; }
void RADIO_selectVfo(int, int) {}
void RADIO_setSplit(int, int) {}
void RADIO_setFrequency(uint32_t, int) {}
void FREQOFFSET_setEnabled(int) {}
