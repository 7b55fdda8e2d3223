#include "radio/radio_log_services.h"

void BANDPLAN_load(int) { }
void BANDPLAN_free() { }
void RADIOSTATE_reset() { }
void RADIOSTATE_free() { }
void RADIOSTATE_update() { }
void PASSFREQ_load() { }
void PASSFREQ_reset() { }
void MARKERS_load() { }
void MARKERS_free() { }
void SEGMENTS_load() { }
void SEGMENTS_free() { }
