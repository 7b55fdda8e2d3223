// The LAN carriers of this station and the receive pump: the UDP transport (absent while
// the LAN is disabled), start and stop of every port user of the program, the sender
// that puts a sealed frame on every carrier but the one it came from, and the poll that
// the main window's 100 ms timer calls to read, check, dispatch and relay what arrived.
// Serial network links: one per port whose usage is "network", in port order; a frame
// that arrives on one carrier is relayed to every other, so a computer with both kinds
// bridges them.
#pragma once
#include <cstddef>

class CEtherNetwork;
class CSerialNetwork;

// Where a frame came from: link table entries 0..41, the UDP transport, or this station.
constexpr int NETWORK_SOURCE_UDP = 42;
constexpr int NETWORK_SOURCE_LOCAL = -1;
constexpr int NETWORK_MAX_LINKS = 42;
// Frames taken from each source by one poll.
constexpr int NETWORK_POLL_ROUNDS = 10;
// Receive buffer of the poll (bytes, the NUL included).
constexpr size_t NETWORK_POLL_BUFFER = 4096;
constexpr int NETWORK_DEFAULT_PORT = 9871;

void NETWORK_openPorts(const char* logPath, int lanOnly);
void NETWORK_closePorts(int lanOnly);
// Returns the number of frames taken (for the caller's statistics; the timer ignores it).
int NETWORK_poll();
// frame: a sealed frame, NUL-terminated.
void NETWORK_broadcast(const char* frame, int source);

int NETWORK_isSyncDateAccepted();
void NETWORK_setSyncDateAccepted(int flag);

// Creates a link object and registers it as the port object of slot (port number - 1);
// the table entry is the caller's.
CSerialNetwork* NETWORK_openSerialLink(int slot);
// Deletes the port object registered at slot, if any, and clears the slot. Returns null.
CSerialNetwork* NETWORK_closeSerialLink(int slot);
// Entry of the link table, null after the last link.
CSerialNetwork* NETWORK_getSerialLink(int entry);

// The UDP transport, null when the LAN is disabled.
CEtherNetwork* NETWORK_getUdpTransport();
// True while a frame sent now would leave this computer: the UDP transport or a serial link is open.
bool NETWORK_hasCarrier();
