// The link to the outside radio-control servers of the rigctld models (RADIO_TRAIT_RIGCTLD):
// rig 1 serves radio 1 and rig 2 radio 2, each a Hamlib rigctld the user starts, reached
// over TCP at the host and port of that radio's settings ("RigctldHost", "RigctldPort" in
// "RADIO%d"; default 127.0.0.1, ports 4532 and 4533). One worker thread per rig owns the
// connection: it polls the server, keeps the rig's cache of last known parameters, and
// carries out the queued orders, so no socket call ever runs on the caller's thread. A
// server that is absent or goes away leaves its rig reporting nothing; one status text says
// so, and the worker retries every few seconds. Parameters are the server-neutral bits below.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace omnirig {
constexpr uint32_t kFreq = 0x2;
constexpr uint32_t kFreqA = 0x4;
constexpr uint32_t kFreqB = 0x8;
constexpr uint32_t kRitOffset = 0x20;
constexpr uint32_t kVfoAA = 0x80; // receive and transmit on A
constexpr uint32_t kVfoAB = 0x100; // receive A, transmit B
constexpr uint32_t kVfoBA = 0x200;
constexpr uint32_t kVfoBB = 0x400;
constexpr uint32_t kVfoRxTxMask = 0x780;
constexpr uint32_t kVfoA = 0x800;
constexpr uint32_t kVfoB = 0x1000;
constexpr uint32_t kVfoMask = 0x1800;
constexpr uint32_t kSplitOn = 0x8000;
constexpr uint32_t kSplitOff = 0x10000;
constexpr uint32_t kSplitMask = 0x18000;
constexpr uint32_t kRitOn = 0x20000;
constexpr uint32_t kRitOff = 0x40000;
constexpr uint32_t kRitMask = 0x60000;
constexpr uint32_t kCwUpper = 0x800000;
constexpr uint32_t kCwLower = 0x1000000;
constexpr uint32_t kSsbUpper = 0x2000000;
constexpr uint32_t kSsbLower = 0x4000000;
constexpr uint32_t kDataUpper = 0x8000000;
constexpr uint32_t kDataLower = 0x10000000;
constexpr uint32_t kFm = 0x40000000;
constexpr uint32_t kModeMask = 0x7F800000;
} // namespace omnirig

// One rig's last known parameters, as the worker last read them.
struct tagOMNIRIG_CACHE {
    bool vfoB = false;      // VFO B current
    uint32_t frequency = 0; // Hz
    uint32_t frequencyA = 0;
    uint32_t frequencyB = 0;
    bool split = false;
    uint32_t mode = 0; // a mode bit
    bool ritOn = false;
    int ritOffset = 0; // Hz
    uint32_t readable = 0;
    uint32_t writable = 0;
    bool rxOnB = false;
    bool txOnB = false;
};

// Starts a worker for the rig of each radio whose model has the rigctld trait in the port
// configuration (after stopping any); the caches are zeroed.
void OMNIRIG_connect();
// Stops the workers and closes their connections.
void OMNIRIG_disconnect();
// The pause before a worker tries again a server that is absent or went away: 3 s, or ms
// when above 0. Taken at each pause, by the workers already running too.
void OMNIRIG_setRetryPeriod(int ms);
// Asks the rig's worker to read the server's capabilities again / to read every value now.
void OMNIRIG_readCapabilities(int rig);
void OMNIRIG_readAll(int rig);

// A copy of the rig's cache; false while the rig has no server, or while an order is still
// on its way, when the cache may hold what the order is changing.
bool OMNIRIG_readCache(int rig, tagOMNIRIG_CACHE* out);
// Whether the rig's worker is connected to its server.
int OMNIRIG_isConnected(int rig);

// Getters over a cache copy.
uint32_t OMNIRIG_getVfoAFrequency(const tagOMNIRIG_CACHE& c);
uint32_t OMNIRIG_getVfoBFrequency(const tagOMNIRIG_CACHE& c);
int OMNIRIG_getRitOffset(const tagOMNIRIG_CACHE& c);
int OMNIRIG_isRitOn(const tagOMNIRIG_CACHE& c);
int OMNIRIG_canSetVfoB(const tagOMNIRIG_CACHE& c);
int OMNIRIG_canReadRit(const tagOMNIRIG_CACHE& c);
int OMNIRIG_hasVfoState(const tagOMNIRIG_CACHE& c);

// Orders: queued to the rig's worker; the next cache read after them shows their outcome.
void OMNIRIG_setFrequency(int rig, uint32_t hz);
void OMNIRIG_setMode(int rig, uint32_t modeBit);
void OMNIRIG_setSplitOff(int rig);
void OMNIRIG_setSplitFrequencies(int rig, uint32_t rxHz, uint32_t txHz);
// 0 when the other VFO's frequency is not writable.
int OMNIRIG_setOtherVfoFrequency(int rig, uint32_t hz);
void OMNIRIG_selectVfo(int rig, int b);
// Sends the bytes to the rig as they are (rigctld's send_cmd, "w"), in turn with the other
// orders; the rig's reply is not passed back. n when queued, 0 without a server.
int OMNIRIG_sendCustomCommand(int rig, const char* bytes, int n);
// The server's command line for raw bytes: "w FA;", or "w \0xFE\0xFE..." for bytes that
// are no plain word.
std::string OMNIRIG_rawCommandLine(const char* bytes, int n);

// The server's host and port of a rig, from the settings.
std::string OMNIRIG_getHost(int rig);
int OMNIRIG_getPort(int rig);
// Stores a rig's server and, while connected, reconnects that rig's worker to it.
void OMNIRIG_setServer(int rig, const std::string& host, int port);
// The rig's connection state as the status line words it.
std::string OMNIRIG_getStateText(int rig);

// Shows the dialog of the rig's server (host, port, state); the UI installs it.
using OmniRigDialogHandler = std::function<void(int rig)>;
void OMNIRIG_setDialogHandler(OmniRigDialogHandler handler);
void OMNIRIG_showDialog(int visible, int rig = 1);

// The rigctld mode names of a mode bit and the bit of a rigctld mode name (0 when none).
uint32_t OMNIRIG_modeBitOfName(const std::string& name);
