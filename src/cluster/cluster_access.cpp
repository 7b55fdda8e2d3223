#include "cluster/cluster_access.h"

void PACKET_open(const char*) {}
void PACKET_closePorts(int) {}
void PACKET_sendLine(const char*) {}
void PACKET_sendShowCommand(int, int) {}
void PACKET_processLine(const char*, int) {}
void BANDMAP_addLocalSpot(const tagQSO_v4*, int, int, int, int) {}
void SKIMMER_resetSentFreqs() {}
void SKIMMER_clearClients() {}
int SKIMMER_addClient(const char*, int) { return 1; }
