// Counts LAN frames accepted, and counts and logs those dropped on arrival (bad checksum, malformed or unknown
// message), the datagrams the system dropped because the socket's receive buffer was
// full, and the station status and gab frames given up for others in a flood. The LAN is an open UDP port: each kind is one stderr line at most per second, so
// a flood of bad frames cannot flood the terminal; the counters see every drop.
#pragma once
#include <cstdint>

struct NETWORK_DROP_COUNTS {
    uint64_t badChecksum = 0;
    uint64_t refused = 0;      // the dispatcher's result was 0
    uint64_t overflow = 0;     // datagrams (or frames) lost on a full receive buffer or queue
    uint64_t chatterDropped = 0; // station status and gab given up for other frames in a flood
    uint64_t accepted = 0;     // dispatched with result 1
    uint64_t acceptedQsos = 0; // ... of them new and edited QSOs
    uint64_t corruptQsos = 0;  // QSO messages refused for a QSO the log could not hold (also in refused)
};

void NETWORK_traceDrop(const char* reason, const char* frame);
void NETWORK_countRefused();
void NETWORK_traceOverflow(uint32_t lost);
void NETWORK_countChatterDropped(uint32_t dropped);
// frame: the accepted frame, sealed.
void NETWORK_countAccepted(const char* frame);
void NETWORK_countCorruptQso();
NETWORK_DROP_COUNTS NETWORK_getDropCounts();
void NETWORK_resetDropCounts();
