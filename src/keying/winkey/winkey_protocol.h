// WINKEY_: the WinKeyer chip's host protocol, for every link that carries a WinKeyer (the
// WinKey serial driver, and the EZMaster box with a WinKeyer behind one of its channels).
// It knows the command set and nothing about ports: each builder writes into the caller's
// buffer (pointer, capacity) and returns the count, writing nothing when the capacity is
// too small, and the driver writes the bytes to its link.
//
// The module holds the message being sent and gives it to the chip one character at a
// time: a driver asks for the first bytes when the message starts (WINKEY_queueText) and
// for the next ones each time the chip echoes a character (WINKEY_nextBytes). The chip so
// never holds more than the character it keys, which lets the entry line correct a
// callsign while it goes out and lets the control bytes of the send stream act on time.
//
// Threads: the sender runs on the link's reader thread and, for a message's first bytes,
// on the caller of WINKEY_queueText. Locks, in this order: the send lock first; the
// display, command, call and extra-data locks inside it or alone.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// End of a queued text, appended by the module.
constexpr unsigned char WINKEY_END_MARK = 0xB1;

// Life. init: every text and flag back to its start, UseLptPtt read; shutdown: the text
// operations do nothing until the next init (and a command-item wait ends).
void WINKEY_init();
void WINKEY_shutdown();
int WINKEY_isInitialised();
void WINKEY_setVersion(int version);
int WINKEY_getVersion();

// Set-up builders.
int WINKEY_buildSidetone(uint8_t* out, int capacity);
int WINKEY_buildRatio(uint8_t* out, int capacity);
int WINKEY_buildPttTiming(uint8_t* out, int capacity);
int WINKEY_buildPinConfig(uint8_t* out, int capacity);
int WINKEY_buildPotSetup(uint8_t* out, int capacity);
int WINKEY_buildMode(uint8_t* out, int capacity);
int WINKEY_buildGetPot(uint8_t* out, int capacity);
int WINKEY_buildPotSpeed(uint8_t* out, int capacity);
int WINKEY_buildSetup(uint8_t* out, int capacity);

// Link builders.
int WINKEY_buildEchoTest(uint8_t* out, int capacity);
int WINKEY_buildHostOpen(uint8_t* out, int capacity);
int WINKEY_buildHostClose(uint8_t* out, int capacity);
int WINKEY_buildOpenSequence(uint8_t* out, int capacity);
int WINKEY_buildTuneOn(uint8_t* out); // 2 bytes

// Speed builders. buildSetSpeed makes the speed the program's (stored, not applied) and
// writes 2 bytes whatever the capacity says.
int WINKEY_buildBufferedSpeed(int speed, uint8_t* out, int capacity);
int WINKEY_buildSetSpeed(uint8_t* out, int capacity, int speed);

// Text operations.
int WINKEY_queueText(int radio, const std::string& text, uint8_t* out, int capacity, int join);
int WINKEY_nextBytes(uint8_t* out, int capacity);
void WINKEY_insertText(const std::string& text);
int WINKEY_abort(uint8_t* out, int capacity, int emitClear);
void WINKEY_setEntryCallsign(int radio, const std::string& text, int editPosition);
void WINKEY_deferCallsign(int radio);
void WINKEY_switchRadio(int radio);
void WINKEY_takeQueuedCommand(std::string& out);
void WINKEY_releaseWait();
int WINKEY_isWaiting();
void WINKEY_getDisplayText(std::string& out);

// A command item met while the sender runs on the caller of WINKEY_queueText (the UI
// thread) goes to this handler directly, as the main window runs it; without one it is
// posted and the sender does not wait for it (the UI thread cannot run it while waiting).
void WINKEY_setCommandHandler(std::function<void()> handler);

// State.
void WINKEY_onPotSpeed(int speed);
int WINKEY_isSending();
int WINKEY_getSpeedOffset();
int WINKEY_getSpeed();
int WINKEY_getPotSpeed();
int WINKEY_getIndependentSpeed(); // the caches the set-up refreshed
int WINKEY_getSyncSpeedMode();
int WINKEY_getProgramSpeed();
int WINKEY_getRadio();
// The low end of the speed pot's range as the last set-up sent it (pot bytes count from it).
int WINKEY_getPotMinimum();

// Settings of [WinKey] (and CwCtSpace of [Options]), read each time they are needed.
int WINKEY_getKeyingMode();
void WINKEY_setKeyingMode(int mode);
int WINKEY_get2ndOutput();
void WINKEY_set2ndOutput(int output);
int WINKEY_getSidetoneFrequency();
void WINKEY_setSidetoneFrequency(int index);
int WINKEY_getPaddleWatchdog();
void WINKEY_setPaddleWatchdog(int flag);
int WINKEY_getAutospace();
void WINKEY_setAutospace(int flag);
int WINKEY_getIndependantSpeed();
void WINKEY_setIndependantSpeed(int flag);
int WINKEY_getSwapPaddles();
void WINKEY_setSwapPaddles(int flag);
int WINKEY_readSyncSpeedMode();
void WINKEY_setSyncSpeedMode(int mode);
int WINKEY_getWk2Features();
void WINKEY_setWk2Features(int flag);
int WINKEY_getWk2PttTailControl();
void WINKEY_setWk2PttTailControl(int kind);
int WINKEY_getUseLptPtt();
int WINKEY_getPotMinWpm();
int WINKEY_getPotMaxWpm();
int WINKEY_getCtSpace();
void WINKEY_setCtSpace(int flag);

// What a WinKeyer sends back and the speed the program sets, handled alike on every link
// that carries one (its own serial port, the EZMaster's WinKey channel): `write` puts the
// bytes on that link. programSpeed is the speed the link last set for the program.
using WinkeyWrite = std::function<void(const uint8_t* bytes, int count)>;
// One byte the running chip sent: a speed-pot byte; a status byte, whose paddle break-in
// bit is kept in breakIn (set: the message being sent stops, the speed goes back and the
// main window hears QXM_TX_ABORTED); or an echoed character, for which the message's next
// bytes go out. Returns 1 after an echo: the rest of what came with it is stale.
int WINKEY_onChipByte(uint8_t byte, int programSpeed, std::atomic<int>& breakIn, const WinkeyWrite& write);
// The abort sequence; in sync-speed mode 1 the program's speed goes back on the chip.
void WINKEY_writeClear(int programSpeed, const WinkeyWrite& write);
// The program changes the speed to wpm.
void WINKEY_writeSpeed(int wpm, int breakIn, const WinkeyWrite& write);

// The names under which the EZMaster link, whose box carries a WinKeyer behind one of its
// channels, reaches the same operations.
inline int WINKEY_buildNextText(uint8_t* out, int capacity) { return WINKEY_nextBytes(out, capacity); }
inline int WINKEY_buildWeight(uint8_t* out, int capacity) { return WINKEY_buildRatio(out, capacity); }
inline int WINKEY_getCurrentSpeed() { return WINKEY_getSpeed(); }
inline int WINKEY_getKeyerSpeed() { return WINKEY_getProgramSpeed(); }
// The entry callsign of a radio with the entry line's edit position.
inline void WINKEY_setCallsign(int radio, const std::string& text, int editPosition)
{
    WINKEY_setEntryCallsign(radio, text, editPosition);
}
// A QSO of the radio was logged: its next callsign waits until the current one is sent.
inline void WINKEY_markCallChanged(int radio) { WINKEY_deferCallsign(radio); }
