// The transmit interlock between the stations of a multi-operator network: a station does
// not start a message while another transmits on its band (and mode), and one already
// transmitting stops when a station of higher priority starts on its band. The five
// settings of section "Interlock", the locked question the keyers ask, the reaction to other
// stations' TXSTATE reports, the locked message and the clock window's refresh on a change.
// UI thread only.
#pragma once
#include <string>

struct tagNETSTATION_STATUS;

void INTERLOCK_readSettings();  // the stored values when the interlock feature is on, else the defaults
void INTERLOCK_resetSettings(); // the defaults

int INTERLOCK_isEnabled();
int INTERLOCK_isBlockTune();
int INTERLOCK_getTxStaleTimeout();
int INTERLOCK_getPriority();
int INTERLOCK_isBandOnly();
void INTERLOCK_setEnabled(int on);
void INTERLOCK_setBlockTune(int on);
void INTERLOCK_setTxStaleTimeout(int seconds);
void INTERLOCK_setPriority(int priority);
void INTERLOCK_setBandOnly(int on);

int INTERLOCK_isBandBusy(int band, int mode);
int INTERLOCK_isLocked();
int INTERLOCK_canTransmit();
// 0 shows "Locked: another station is transmitting".
void INTERLOCK_showLockedMessage(unsigned messageId);
// The same for a text: the clock window flashes, status line 2 shows it.
void INTERLOCK_showLockedText(const std::string& text);
// Another station reports transmitting.
void INTERLOCK_onRemoteTransmit(const char* ownStation, const char* station, int band, int mode, int priority);
void INTERLOCK_onTimer(); // 100 ms

// The decisions, over the station records as given.
// Index of the first record other than `own` that transmits on the band (and mode), or -1.
int INTERLOCK_findBusyStation(const tagNETSTATION_STATUS* const* records, int count,
                              const tagNETSTATION_STATUS* own, int band, int mode, int bandOnly);
// Whether this station yields to the sender: the higher priority wins; at equal priority
// the station whose name sorts first byte by byte; equal names never yield.
bool INTERLOCK_mustYield(const std::string& ownName, int ownPriority, const std::string& senderName,
                         int senderPriority);

// The interlock settings keys and their defaults.
struct tagINTERLOCK_SETTINGS {
    int enabled = 0;
    int blockTune = 0;
    int txStaleTimeout = 3;
    int priority = 5;
    int bandOnly = 1;
};
tagINTERLOCK_SETTINGS INTERLOCK_loadStoredSettings();
void INTERLOCK_saveSettings(const tagINTERLOCK_SETTINGS& settings); // writes and applies them
