// Minimal stand-in for the parts of the DX cluster not built yet: the cluster ports and
// packet log, skimmer clients, self-spotting and the my-spotters table. No cluster
// connection exists yet: lines go nowhere. The my-spotters table is empty: its life cycle
// loads and frees the spotter databases (its own use of them), a spot of the own call is
// not recorded, and such spots live the table's default lifetime.
#pragma once
#include <string>

struct tagBANDMAP_SPOT;

void PACKET_open(const char* logPath);
void PACKET_closePorts(int flag);
void PACKET_sendLine(const char* line);
// Asks the cluster for its last WWV (kind 0) or WCY (kind 1) reports.
void PACKET_sendShowCommand(int kind, int count);
void PACKET_processLine(const char* line, int fromNetwork);
void PACKET_loadText();
// [DxCluster] LocalSkimmers: the skimmer nodes of this station, as typed.
std::string PACKET_getLocalSkimmers();
void SKIMMER_resetSentFreqs();
void SKIMMER_clearClients();
int SKIMMER_addClient(const char* name, int radio);
void SELFSPOT_reset();
void MYSPOTTERS_init();
void MYSPOTTERS_free();
void MYSPOTTERS_reset();
void MYSPOTTERS_onSpot(const tagBANDMAP_SPOT* spot, int isLive);
// Seconds a spot of the own call lives.
int MYSPOTTERS_getLifetime();
