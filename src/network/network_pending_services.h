// Minimal stand-in for the network module that is not built yet and that the protocol
// calls: the file-transfer registry. It keeps nothing yet: no transfer is registered.
#pragma once

// The upload dialog registered for a peer, null when none.
void* XFER_find(const char* name);
