// The Morse engine: the CW send buffer, the keying thread that turns its characters into
// timed key-down and key-up intervals on the CW and PTT lines, the control bytes that the
// message expander embeds in the text, the live callsign of each radio's entry line with
// its correction, and the CW settings of [Options] with cut numbers and serial formatting.
// The speed lives in the log header so that it travels with the log. Everything but the
// keying thread runs on the UI thread; nothing here blocks it for longer than a short wait
// on the SO2R devices when the transmitting radio changes.
#pragma once
#include <string>

// External keyer kinds (from the port table).
enum : int { MORSE_KEYER_SOFTWARE = 0, MORSE_KEYER_MULTIKEYER = 6, MORSE_KEYER_WINKEY = 11, MORSE_KEYER_EZMASTER = 12 };

// Control bytes written by the message expanders.
enum : unsigned char {
    MORSE_CTL_SO2R_FIRST = 0x81,
    MORSE_CTL_SO2R_LAST = 0x87,
    MORSE_CTL_TX_RADIO1 = 0x88,
    MORSE_CTL_TX_RADIO2 = 0x89,
    MORSE_CTL_SO2R_9 = 0x8A,
    MORSE_CTL_GRAB_SPOT = 0x90,
    MORSE_CTL_GUESS_EXCHANGE = 0x91,
    MORSE_CTL_CORRECT = 0x92,
    MORSE_CTL_DUPE_CHECK = 0x93,
    MORSE_CTL_LIVE_CALL = 0x94,
    MORSE_CTL_QQSL_RESET = 0x95,
    MORSE_CTL_SCRIPT = 0xA0,
    MORSE_CTL_SCRIPT_END = 0xA1,
    MORSE_CTL_KEY = 0xA2,
    MORSE_CTL_KEY_END = 0xA3,
    MORSE_CTL_MICROHAM = 0xA4,
    MORSE_CTL_MICROHAM_END = 0xA5,
    MORSE_CTL_EXTRA = 0xA6,
    MORSE_CTL_EXTRA_END = 0xA7,
};

// Life: started by the port start-up, stopped by the port shut-down (joins the thread).
void MORSE_init();
void MORSE_stopThread();
int MORSE_isRunning();

// Queueing. sendText: the text for a radio, after what is queued (one blank between the
// two when addBlank, none when the queued text ends with "~"). insertText: at the head.
void MORSE_sendText(int radio, const std::string& text, int addBlank = 0);
void MORSE_insertText(const std::string& text);
// Clears what is queued and stops the keying within one element.
void MORSE_abort();
// The rest of the queued text is keyed on that radio.
void MORSE_switchTxRadio(int radio);
int MORSE_getTxRadio();
void MORSE_getDisplayText(std::string& out);
void MORSE_takeScriptCall(std::string& out);
// The main window ran the script call the thread waits for.
void MORSE_releaseScriptWait();
int MORSE_isWaitingForScript();

// Timing.
void MORSE_keyTone(int keyDown, int ms);
void MORSE_computeTiming(int wpm);
void MORSE_resetTiming();
int MORSE_getDitMs();
int MORSE_getDahMs();
int MORSE_getEffectiveSpeed();

// Speed (log header) and weight. setSpeed: 0 keeps the stored speed (30 when none);
// mode 1 hands the speed to the WinKey's potentiometer; noApply only stores it.
int MORSE_getSpeed();
void MORSE_setSpeed(int wpm, int mode = 0, int noApply = 0);
void MORSE_speedUp();
void MORSE_speedDown();
void MORSE_setWeight(int weight, int save);
int MORSE_getWeight();

// Tune carrier: 0 off, 1 steady, 2 pulsed.
void MORSE_setCarrier(int mode);
int MORSE_getCarrier();
int MORSE_isTuneTimerEnabled();
void MORSE_setTuneTimerEnabled(int flag);
int MORSE_getTuneTimerDuration();
void MORSE_setTuneTimerDuration(int seconds);

// Live callsign and correction.
void MORSE_setEntryCallsign(int radio, const char* callsign, int caret);
void MORSE_onQsoLogged(int radio);
void MORSE_snapshotCall(int radio);
std::string MORSE_getMessageCall(int radio);
void MORSE_setLastSentCall(int radio, const std::string& text);
std::string MORSE_getLastSentCall(int radio);
int MORSE_buildCorrection(const std::string& sentCall, int radio, std::string& out);

// Serial numbers.
std::string MORSE_formatSerial(int n, size_t size = 32);
void MORSE_applyCutNumbers(std::string& text);
void MORSE_spaceDigits(std::string& text);
void MORSE_loadCustomTable();
std::string MORSE_getCustomTable();
void MORSE_setCustomTable(const std::string& text);

// Settings of [Options]; each setter stores and writes its key.
int MORSE_getCutNumberMode();
void MORSE_setCutNumberMode(int mode);
int MORSE_getNoLeadingZeros();
void MORSE_setNoLeadingZeros(int flag);
int MORSE_getNoSound();
void MORSE_setNoSound(int flag);
int MORSE_getCtSpace();
void MORSE_setCtSpace(int flag);
int MORSE_getSmartCorrect();
void MORSE_setSmartCorrect(int flag);
int MORSE_getNoCorrect();
void MORSE_setNoCorrect(int flag);
int MORSE_getSpacedDigits();
void MORSE_setSpacedDigits(int flag);
int MORSE_getCustomLzOnly();
void MORSE_setCustomLzOnly(int flag);
int MORSE_getWorkDupes();
void MORSE_setWorkDupes(int flag);
int MORSE_getSpeedBursts();
void MORSE_setSpeedBursts(int flag);
// The platform has no PC speaker: the sidetone is always off.
int MORSE_isWindowsVistaOrLater();

int MORSE_getKeyerKind();
// The keying thread asked for real-time scheduling and got it.
int MORSE_hasRealtimePriority();
// Whether the next keying thread asks for real-time scheduling (on by default).
void MORSE_setRealtimeWanted(int wanted);
