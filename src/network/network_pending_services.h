// Minimal stand-ins for the network modules that are not built yet and that the protocol
// calls: the station status list, the gab, the transmit-state broadcaster, the external
// radio-information sender and the file-transfer registry. They keep nothing yet: the
// status list holds no station, a gab line goes nowhere, no transfer is registered.
#pragma once
#include <cstdint>

struct tagINTERFACES_CONFIG;

struct tagNETSTATION_STATUS {
    char szName[11];
    uint8_t stationFlags;
    int32_t band;
    int32_t mode;
    int32_t currentRadio;
    struct {
        uint32_t freq;
        int32_t isManual;
    } radio[2];
    uint32_t passFreq;
    int32_t lifeCounter;
    uint8_t qsyStatus;
    char szOperator[8];
    int32_t isTransmitting;
    uint32_t txStartTick;
    int32_t txPriority;
};

void STATUS_updateStation(const tagNETSTATION_STATUS& record, int keepTxFields);
tagNETSTATION_STATUS* STATUS_findStation(const char* name);
// The station records: this station's own, how many there are, record i (null out of
// range). The list holds no station yet.
tagNETSTATION_STATUS* STATUS_getOwnRecord();
int STATUS_getCount();
tagNETSTATION_STATUS* STATUS_getByIndex(int index);

void GAB_addMessage(const char* from, const char* text, const char* to, int fromCluster);

void TXSTATE_init();
void TXSTATE_close();
// The last transmit state this station sent to the network; nothing is sent yet, so 0.
int TXSTATE_isTransmitting();

void EXTUDP_open(const tagINTERFACES_CONFIG& config);
void EXTUDP_close();

// The upload dialog registered for a peer, null when none.
void* XFER_find(const char* name);
