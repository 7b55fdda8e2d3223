#include "network/network_pending_services.h"

void STATUS_updateStation(const tagNETSTATION_STATUS&, int) {}
tagNETSTATION_STATUS* STATUS_findStation(const char*) { return nullptr; }
void GAB_addMessage(const char*, const char*, const char*, int) {}
void TXSTATE_init() {}
void TXSTATE_close() {}
void EXTUDP_open(const tagINTERFACES_CONFIG&) {}
void EXTUDP_close() {}
void* XFER_find(const char*) { return nullptr; }
