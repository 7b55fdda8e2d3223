// Stand-ins for the radio orders that text commands give, until radio control is built:
// there is no radio to tune, so no order reaches one and no VFO or split state exists.
// Replace with the radio manager.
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
