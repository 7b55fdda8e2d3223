/*
 * Gives the marker and segment calls empty bodies.
 */
#include "radio/radio_log_services.h"

void MARKERS_load() { }
void MARKERS_free() { }
void SEGMENTS_load() { }
void SEGMENTS_free() { }
