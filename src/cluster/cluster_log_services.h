// Minimal stand-in for the spot store and cluster services the log's opening, closing and
// recount call, until the DX cluster subsystem is built: there is no spot store, so there
// are no spots to load, delete or re-evaluate, and no spotter table.
#pragma once
#include <cstdint>

void BANDMAP_init(const char* logPath);
void BANDMAP_free();
void BANDMAP_loadSpots();
// minutes; 0: local spots are not kept
int BANDMAP_getLocalSpotsLifetime();
void BANDMAP_deleteSpotAtFreq(uint32_t frequency);
void BANDMAP_reclassifyBand(int band, int mode);
void MYSPOTTERS_init();
void MYSPOTTERS_free();
void PACKET_loadText();
void SELFSPOT_reset();
