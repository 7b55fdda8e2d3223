// Counts LAN frames accepted, and counts and logs those dropped on arrival (bad checksum, malformed or unknown
// message, over its sender's rate), the datagrams the system dropped because the socket's
// receive buffer was full, and the frames given up in the receive queue for QSOs in a flood. The LAN is an open UDP port: each kind is one stderr line at most per second, so
// a flood of bad frames cannot flood the terminal; the counters see every drop.
#pragma once
#include <cstdint>

struct NETWORK_DROP_COUNTS {
    uint64_t badChecksum = 0;
    uint64_t refused = 0;      // the dispatcher's result was 0
    uint64_t overflow = 0;     // datagrams (or frames) lost on a full receive buffer or queue
    uint64_t chatterDropped = 0; // station status and gab given up for other frames in a flood
    uint64_t givenUp = 0;      // frames of the other kinds but QSOs given up for QSO frames in a flood
    uint64_t overRate = 0;     // well-formed frames refused past their sender's rate (also in refused)
    // Datagrams the system dropped while this station took a synchronisation's answers:
    // the team's own traffic, which the synchronisation asks again (not in overflow).
    uint64_t lostCatchingUp = 0;
    uint64_t accepted = 0;     // dispatched with result 1
    uint64_t acceptedQsos = 0; // ... of them new and edited QSOs
    uint64_t corruptQsos = 0;  // QSO messages refused for a QSO the log could not hold (also in refused)
};

void NETWORK_traceDrop(const char* reason, const char* frame);
void NETWORK_countRefused();
void NETWORK_traceOverflow(uint32_t lost);
// A frame given up in the receive queue for one of a higher kind.
void NETWORK_countGivenUp(bool chatter, uint32_t dropped);
// A well-formed frame refused by its kind's rate (counted as refused too).
void NETWORK_countOverRate();
// A synchronisation answer (a QSO addressed to this station) was taken now: the system's
// drops for a while after it are counted as lost while catching up.
void NETWORK_noteCatchUp();
// frame: the accepted frame, sealed.
void NETWORK_countAccepted(const char* frame);
void NETWORK_countCorruptQso();
NETWORK_DROP_COUNTS NETWORK_getDropCounts();
void NETWORK_resetDropCounts();
