// The partner (pile-up) list the operators of a multi-operator station pass callsigns
// through: nine stack slots shared over the LAN (PILEUP: messages, filtered by the entry's
// band and mode), and in realtime mode the support slots in which a running station sees
// what its support stations are working and the run slot in which a support station sees
// the runner's callsign. UI thread only. Colours are 32-bit RGB values (red in the low
// byte), sent as decimal numbers.
#pragma once
#include <cstdint>
#include <string>

struct tagQSO_v4;

inline constexpr int PILEUP_STACK_SLOTS = 9;
inline constexpr int PILEUP_SUPPORT_SLOTS = 3;
inline constexpr int PILEUP_CALL_LENGTH = 13;

struct tagPILEUP_ENTRY {
    std::string callsign;
    uint32_t colour = 0;
    void Set(const char* call, uint32_t value);
    void SetCall(const char* call);
    void Clear();
};

// Clears every slot and reads the settings of section "PileUp".
void PILEUP_init();
void PILEUP_clearAll();

// Local calls (fromNetwork 0) act on this station and send their message with the entry's
// band and mode; the band, mode and colour given are those of a received message.
void PILEUP_add(const char* callsign, int band = -1, int mode = -1, uint32_t colour = 0, int fromNetwork = 0);
void PILEUP_insert(const char* callsign, uint32_t colour);
void PILEUP_clear(int band = -1, int mode = -1, int fromNetwork = 0);
void PILEUP_removeAt(int slot, int band = -1, int mode = -1, int fromNetwork = 0);
void PILEUP_removeCall(const char* callsign, int band, int mode, int fromNetwork);
void PILEUP_onQsoLogged(const tagQSO_v4* qso);
void PILEUP_replace(const char* oldCallsign, const char* newCallsign, int band, int mode, uint32_t colour,
                    int fromNetwork);
// colour 0: the colour of this station's role.
void PILEUP_replaceAt(int slot, const char* callsign, uint32_t colour = 0);
void PILEUP_setAt(int slot, const char* callsign, int band, int mode, uint32_t colour, int fromNetwork);

// The realtime announcement of the callsign in the entry line (null: the keyboard entry
// QSO's callsign).
void PILEUP_sendRealTime(const char* callsign = nullptr);
void PILEUP_onRealTimeRun(const char* callsign, int band, int mode, uint32_t colour);
void PILEUP_onRealTimeSupport(const char* callsign, int slot, int band, int mode, uint32_t colour);
void PILEUP_clearRealTimeRun();
void PILEUP_clearRealTimeSupport(int slot);

void PILEUP_clearEntry(int slot);
void PILEUP_setEntry(int slot, const char* callsign, uint32_t colour);

// Slots out of range answer an empty entry.
const char* PILEUP_getCall(int slot);
const tagPILEUP_ENTRY& PILEUP_getEntry(int slot);
const char* PILEUP_getRealTimeSupportCall(int slot);
const tagPILEUP_ENTRY& PILEUP_getRealTimeSupportEntry(int slot);
const char* PILEUP_getRealTimeRunCall();
const tagPILEUP_ENTRY& PILEUP_getRealTimeRunEntry();
int PILEUP_getFirstUsed();

// A slot's text, trimmed of '?' at both ends, matches the callsign where it occurs in it,
// an inner '?' standing for any character.
bool PILEUP_matchCall(const char* callsign, const char* pattern);

void PILEUP_setOwnStation(uint32_t colour);
void PILEUP_setSecondStation(uint32_t colour);
// This station places entries as a support station (station type "Support").
bool PILEUP_isSupportStation();

int PILEUP_getNoFiltering();
void PILEUP_setNoFiltering(int on);
int PILEUP_getRealTime();
void PILEUP_setRealTime(int on);
int PILEUP_getRealTimeWhenSandP();
void PILEUP_setRealTimeWhenSandP(int on);
int PILEUP_getRealTimeSlots();
void PILEUP_setRealTimeSlots(int slots);
int PILEUP_getRealTimeSupportSlot();
void PILEUP_setRealTimeSupportSlot(int slot);
