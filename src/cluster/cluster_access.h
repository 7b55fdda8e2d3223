// Minimal stand-in for the DX cluster and spot store until they are built: the port
// start and stop that the LAN start calls, and the entry points of cluster lines, spots
// and skimmer clients received over the LAN. No cluster connection exists yet: lines and
// spots go nowhere.
#pragma once

struct tagQSO_v4;

void PACKET_open(const char* logPath);
void PACKET_closePorts(int flag);
void PACKET_sendLine(const char* line);
// Asks the cluster for its last WWV (kind 0) or WCY (kind 1) reports.
void PACKET_sendShowCommand(int kind, int count);
void PACKET_processLine(const char* line, int fromNetwork);
void BANDMAP_addLocalSpot(const tagQSO_v4* qso, int broadcast, int quiet, int useQsoFrequency, int keepTime);
void SKIMMER_resetSentFreqs();
void SKIMMER_clearClients();
int SKIMMER_addClient(const char* name, int radio);
