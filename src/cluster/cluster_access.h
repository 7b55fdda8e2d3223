// Minimal stand-in for the parts of the DX cluster not built yet: self-spotting and the
// my-spotters table (the cluster stream itself is packet_stream.h, skimmer clients
// skimmer_clients.h).
// The my-spotters table is empty: its life cycle
// loads and frees the spotter databases (its own use of them), a spot of the own call is
// not recorded, and such spots live the table's default lifetime.
#pragma once
#include "cluster/packet_stream.h"

#include <string>

struct tagBANDMAP_SPOT;

void SELFSPOT_reset();
void MYSPOTTERS_init();
void MYSPOTTERS_free();
void MYSPOTTERS_reset();
void MYSPOTTERS_onSpot(const tagBANDMAP_SPOT* spot, int isLive);
// Seconds a spot of the own call lives.
int MYSPOTTERS_getLifetime();
