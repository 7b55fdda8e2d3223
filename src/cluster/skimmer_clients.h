// CW Skimmer clients: programs on other computers of the station that follow one of this
// station's radios. A client announces itself on the LAN (CWSKIMMERCLIENT:) naming this
// station and a radio; from then on every change of that radio's transmit frequency is
// sent to it (CWSKIMMERFREQ:), and a newly announced client gets the current frequency at
// the next tick. A client that has not announced itself for 35 seconds is forgotten at the
// next whole minute. The list is emptied when the LAN ports close and holds at most
// SKIMMER_MAX_CLIENTS clients. User-interface thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct tagCWSKIMMER_CLIENT {
    int64_t lastSeen;  // UTC seconds of its last announcement
    std::string name;  // the client station's name
    int32_t radio;     // 0 or 1: the radio of this station it follows
    int32_t unused;
};

// A client must announce itself at least this often to stay across a minute boundary.
inline constexpr int64_t SKIMMER_CLIENT_TIMEOUT = 35;
// Real stations run a handful of skimmers; a flood of invented names stops here.
inline constexpr size_t SKIMMER_MAX_CLIENTS = 64;

// The CWSKIMMERCLIENT: handler's call (radio 0 or 1). Names are compared without case.
// 1 when the client is listed; 0 when the list is full of live clients and the newcomer
// was turned away.
int SKIMMER_addClient(const char* name, int radio);
// The main window's 100 ms tick: sends frequency changes and, at a whole minute, forgets
// the silent clients. Returns 1.
int SKIMMER_onTimer();
// The LAN ports close.
void SKIMMER_clearClients();
// The LAN ports open: nothing counts as sent, the purge minute starts again.
void SKIMMER_resetSentFreqs();

// The UTC clock (seconds since 1970); an empty function restores the system clock.
void SKIMMER_setClock(std::function<int64_t()> clock);
// The list in arrival order.
size_t SKIMMER_getClientCount();
const tagCWSKIMMER_CLIENT* SKIMMER_getClient(size_t index);
