/*
 * Empty bodies let callers keep their usual sequence of calls; the lifetime is reported as 0.
 */
#include "cluster/cluster_log_services.h"

void BANDMAP_init(const char*) { }
void BANDMAP_free() { }
void BANDMAP_loadSpots() { }
int BANDMAP_getLocalSpotsLifetime() { return 0; }
void BANDMAP_deleteSpotAtFreq(uint32_t) { }
void BANDMAP_reclassifyBand(int, int) { }
void MYSPOTTERS_init() { }
void MYSPOTTERS_free() { }
void PACKET_loadText() { }
void SELFSPOT_reset() { }
