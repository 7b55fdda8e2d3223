// Band-map markers: fixed, labelled frequencies from up to ten text files of the extras
// folder (settings section Markers, keys File0 to File9), kept per band as spot records of
// origin 7 that never enter the spot store. A marker whose text holds a Maidenhead locator
// carries the bearing and distance from the station to it.
#pragma once
#include "radio/bandmap_spot.h"

#include <string>

constexpr int32_t SPOT_ORIGIN_MARKER = 7;

// Reads the files named by File0.. in order up to the first empty key. Without
// MARKERS_free first the files' markers are added again.
void MARKERS_load();
// Reads one file (relative to the extras folder, its name in any case) and appends its
// markers to the band lists; 1 when it cannot be opened, 0 after reading it.
int MARKERS_loadFile(const std::string& fileName);
// Deletes every marker: pointers handed out before become invalid.
void MARKERS_free();
// 1 when the pointer is one of the loaded markers.
int MARKERS_contains(const void* pointer);
// The list of a band index 0..27, in file order; an empty list for other indexes.
const BandmapList& MARKERS_getList(int band);
