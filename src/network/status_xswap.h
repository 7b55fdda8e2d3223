// The crossed frequency swap between two operating positions: XSWAP: carries the current
// radio's frequencies (transmit then receive when split, else receive and 0) and mode; the
// addressee answers with its own and both set their current radio crosswise.
#pragma once
#include <cstdint>

struct tagXSWAP_RADIO {
    uint32_t freqA = 0; // transmit when split, else receive (100 Hz units)
    uint32_t freqB = 0; // receive when split, else 0
    int mode = 0;
};

// What this station offers: its current radio as it stands now.
tagXSWAP_RADIO XSWAP_getCurrentRadio();
// Sends the request (answer flag 0) with the current radio to the station.
void XSWAP_request(const char* station);
