// Minimal stand-in for the radio control services the log's opening, closing and recount
// call, until those parts of radio control are built: there are no band plans, run-frequency
// records, pass frequencies, markers or band segments, so nothing is loaded or freed.
// Replace with the real radio modules.
#pragma once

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
