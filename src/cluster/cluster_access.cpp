#include "cluster/cluster_access.h"

#include "cluster/spotters_db.h"

void SKIMMER_resetSentFreqs() {}
void SKIMMER_clearClients() {}
int SKIMMER_addClient(const char*, int) { return 1; }
void MYSPOTTERS_init() { SPOTTERS_load(); }
void MYSPOTTERS_free() { SPOTTERS_free(); }
void MYSPOTTERS_reset() {}
void MYSPOTTERS_onSpot(const tagBANDMAP_SPOT*, int) {}
int MYSPOTTERS_getLifetime() { return 600; }
