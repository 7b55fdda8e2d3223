// Minimal stand-in for the part of the DX cluster not built yet: self-spotting (the
// cluster stream itself is packet_stream.h, skimmer clients skimmer_clients.h, the
// my-spotters table my_spotters.h).
#pragma once
#include "cluster/packet_stream.h"

#include <string>

void SELFSPOT_reset();
