#include "cluster/cluster_access.h"

#include "cluster/spotters_db.h"
#include "foundation/settings_store.h"

void PACKET_open(const char*) {}
void PACKET_closePorts(int) {}
void PACKET_sendLine(const char*) {}
void PACKET_sendShowCommand(int, int) {}
void PACKET_processLine(const char*, int) {}
void PACKET_loadText() {}

std::string PACKET_getLocalSkimmers()
{
    std::string text;
    QxSettings().GetSettingString(SECTION_DxCluster, KEY_DxCluster_LocalSkimmers, "", text);
    return text;
}

void SKIMMER_resetSentFreqs() {}
void SKIMMER_clearClients() {}
int SKIMMER_addClient(const char*, int) { return 1; }
void SELFSPOT_reset() {}
void MYSPOTTERS_init() { SPOTTERS_load(); }
void MYSPOTTERS_free() { SPOTTERS_free(); }
void MYSPOTTERS_reset() {}
void MYSPOTTERS_onSpot(const tagBANDMAP_SPOT*, int) {}
int MYSPOTTERS_getLifetime() { return 600; }
