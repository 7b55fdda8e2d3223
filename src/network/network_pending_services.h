// Minimal stand-ins for the network modules that are not built yet and that the protocol
// calls: the gab and the file-transfer registry. They keep nothing yet: a gab line goes
// nowhere, no transfer is registered.
#pragma once

void GAB_addMessage(const char* from, const char* text, const char* to, int fromCluster);

// The upload dialog registered for a peer, null when none.
void* XFER_find(const char* name);
