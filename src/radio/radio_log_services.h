// Minimal stand-in for the band-map marker and band segment files that the log's opening
// and closing load and free, until the radio windows that use them are built: there are
// no markers or segments, so nothing is loaded or freed. Replace with the real modules.
#pragma once

void MARKERS_load();
void MARKERS_free();
void SEGMENTS_load();
void SEGMENTS_free();
