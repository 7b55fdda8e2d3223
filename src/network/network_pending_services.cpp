#include "network/network_pending_services.h"

void STATUS_updateStation(const tagNETSTATION_STATUS&, int) {}
tagNETSTATION_STATUS* STATUS_findStation(const char*) { return nullptr; }
tagNETSTATION_STATUS* STATUS_getOwnRecord() { return nullptr; }
int STATUS_getCount() { return 0; }
tagNETSTATION_STATUS* STATUS_getByIndex(int) { return nullptr; }
void GAB_addMessage(const char*, const char*, const char*, int) {}
void TXSTATE_init() {}
void TXSTATE_close() {}
int TXSTATE_isTransmitting() { return 0; }
void EXTUDP_open(const tagINTERFACES_CONFIG&) {}
void EXTUDP_close() {}
void* XFER_find(const char*) { return nullptr; }
