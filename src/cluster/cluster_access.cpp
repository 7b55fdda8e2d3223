#include "cluster/cluster_access.h"

#include "cluster/spotters_db.h"

void SELFSPOT_reset() {}
void MYSPOTTERS_init() { SPOTTERS_load(); }
void MYSPOTTERS_free() { SPOTTERS_free(); }
void MYSPOTTERS_reset() {}
void MYSPOTTERS_onSpot(const tagBANDMAP_SPOT*, int) {}
int MYSPOTTERS_getLifetime() { return 600; }
