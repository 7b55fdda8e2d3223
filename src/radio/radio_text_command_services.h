// The radio orders that text commands give. Until radio control is built every radio is
// the no-radio driver (radio_none.h): band-memory recall and the VFO choice go to it; the
// other orders reach no radio and change nothing.
#pragma once

#include <cstdint>
void RADIO_setMode(int mode, int band, int radio);
void RADIO_recallBandMemory(int band, int mode, int radio);
int RADIO_getVfo(int radio);
void RADIO_selectVfo(int radio, int vfo);
void RADIO_setSplit(int flag, int radio);
// 100 Hz units; radio -1: the active radio.
void RADIO_setFrequency(uint32_t frequency, int radio);
void FREQOFFSET_setEnabled(int flag);
