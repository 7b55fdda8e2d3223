#include "network/network_pending_services.h"

void GAB_addMessage(const char*, const char*, const char*, int) {}
void* XFER_find(const char*) { return nullptr; }
