/*
 * Finds no transfer for any name, so each lookup returns null.
 */
#include "network/network_pending_services.h"

void* XFER_find(const char*) { return nullptr; }
