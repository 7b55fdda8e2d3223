// Minimal stand-in for the radio control services the log's opening, closing and recount
// call, until radio control is built: there are no radios, band plans, pass frequencies,
// markers or band segments, so nothing is loaded or freed, no radio reports a band or a
// frequency and none has CAT control. Replace with the real radio modules.
#pragma once
#include <cstdint>

void BANDPLAN_load(int plan);
void BANDPLAN_free();
void RADIOSTATE_reset();
void RADIOSTATE_free();
void RADIOSTATE_update();
void PASSFREQ_load();
void PASSFREQ_reset();
void MARKERS_load();
void MARKERS_free();
void SEGMENTS_load();
void SEGMENTS_free();
// -1: no radio reports a band
int RADIO_getBand(int radio);
int RADIO_hasCat(int radio);
int RADIO_isSplit(int radio);
// 100 Hz units; 0: unknown
uint32_t RADIO_getRxFrequency(int radio);
uint32_t RADIO_getTxFrequency(int radio);
