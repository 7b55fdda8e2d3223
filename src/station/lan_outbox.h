// The LAN messages the subsystems below the network send: the cluster's packet lines and
// spots, the band map, the pile-up and sked lists, the QTC lines, the operators' log-in and
// log-out. Their senders are declared here and hand each message to the network through the
// outbox, which the start-up wiring (app/station_hooks.cpp) fills with the network's own
// senders, so a sender includes nothing of the network. Until it is filled (a program
// without the network) each sender does nothing. UI thread only, as the network is.
#pragma once
#include <cstdint>

struct tagQTC_LINE;
struct tagSKED;

struct tagLAN_OUTBOX {
    void (*sendPacket)(const char* line) = [](const char*) {};
    void (*sendReceivedPacket)(const char* line) = [](const char*) {};
    void (*sendSelfSpot)() = []() {};
    void (*sendCwSkimmerFreq)(const char* client, int radio, uint32_t freq) = [](const char*, int, uint32_t) {};
    void (*sendBandmap)(int freq, int qsx, const char* callsign, int mode) = [](int, int, const char*, int) {};
    void (*sendQtc)(const char* correspondent, int lineNumber, const tagQTC_LINE& line) = [](const char*, int, const tagQTC_LINE&) {};
    void (*sendLogin)(const char* callsign, const char* nickname) = [](const char*, const char*) {};
    void (*sendLogout)() = []() {};
    void (*sendPileupAdd)(int band, int mode, uint32_t freq, const char* callsign) = [](int, int, uint32_t, const char*) {};
    void (*sendPileupInit)(int band, int mode) = [](int, int) {};
    void (*sendPileupRemove)(int band, int mode, const char* callsign) = [](int, int, const char*) {};
    void (*sendPileupReplace)(int band, int mode, uint32_t freq, const char* callsign,
                              const char* newCallsign) = [](int, int, uint32_t, const char*, const char*) {};
    void (*sendPileupSetAt)(int band, int mode, int slot, uint32_t freq, const char* callsign) = [](int, int, int, uint32_t, const char*) {};
    void (*sendPileupRtRun)(int band, int mode, uint32_t freq, const char* callsign) = [](int, int, uint32_t, const char*) {};
    void (*sendPileupRtSupport)(int band, int mode, int slot, uint32_t freq, const char* callsign) = [](int, int, int, uint32_t, const char*) {};
    void (*sendAddSked)(const tagSKED& sked) = [](const tagSKED&) {};
    void (*sendUpdateSked)(const tagSKED& oldSked, const tagSKED& newSked) = [](const tagSKED&, const tagSKED&) {};
    void (*sendDeleteSked)(const tagSKED& sked) = [](const tagSKED&) {};
    void (*sendLockSked)(const char* station) = [](const char*) {};
    void (*sendUnlockSked)(const char* station) = [](const char*) {};
};

tagLAN_OUTBOX& STATION_lanOutbox();

void NETWORK_sendPacket(const char* line);
void NETWORK_sendReceivedPacket(const char* line);
void NETWORK_sendSelfSpot();
void NETWORK_sendCwSkimmerFreq(const char* client, int radio, uint32_t freq);
void NETWORK_sendBandmap(int freq, int qsx, const char* callsign, int mode);
void NETWORK_sendQtc(const char* correspondent, int lineNumber, const tagQTC_LINE& line);
void NETWORK_sendLogin(const char* callsign, const char* nickname);
void NETWORK_sendLogout();
void NETWORK_sendPileupAdd(int band, int mode, uint32_t freq, const char* callsign);
void NETWORK_sendPileupInit(int band, int mode);
void NETWORK_sendPileupRemove(int band, int mode, const char* callsign);
void NETWORK_sendPileupReplace(int band, int mode, uint32_t freq, const char* callsign, const char* newCallsign);
void NETWORK_sendPileupSetAt(int band, int mode, int slot, uint32_t freq, const char* callsign);
void NETWORK_sendPileupRtRun(int band, int mode, uint32_t freq, const char* callsign);
void NETWORK_sendPileupRtSupport(int band, int mode, int slot, uint32_t freq, const char* callsign);
void NETWORK_sendAddSked(const tagSKED& sked);
void NETWORK_sendUpdateSked(const tagSKED& oldSked, const tagSKED& newSked);
void NETWORK_sendDeleteSked(const tagSKED& sked);
void NETWORK_sendLockSked(const char* station);
void NETWORK_sendUnlockSked(const char* station);

// The main window's message that a self-spot was seen (wParam 1) or its alert ends (0).
constexpr uint32_t WM_APP_SELFSPOT_ALERT = 32796;
