// WINKEYPORT_: the WinKeyer chip on a serial port of its own (device kind 11). It opens the
// port, brings the chip into host mode, writes the bytes the WINKEY_ protocol module
// builds, and turns what the chip sends back (status, speed pot, echoed characters) into
// the next characters of the message, speed changes and the paddle break-in. The Morse
// engine forwards its CW operations here; they do nothing while no WinKey port is open.
//
// WINKEYPORT_onReceive runs on the port's reader thread; everything else on its caller's.
// The scalars are atomics; the text state is guarded inside WINKEY_.
#pragma once
#include <cstdint>
#include <string>

// The driver's states.
enum : int { WINKEYPORT_STARTING = 0, WINKEYPORT_RUNNING = 1, WINKEYPORT_WAIT_VERSION = 2,
             WINKEYPORT_WAIT_ECHO = 3, WINKEYPORT_FAILED = 4 };

void WINKEYPORT_open();
void WINKEYPORT_close();
void WINKEYPORT_sendText(int radio, const std::string& text, int join);
void WINKEYPORT_insertText(const std::string& text);
void WINKEYPORT_setEntryCallsign(int radio, const char* text, int editPosition);
void WINKEYPORT_deferCallsign(int radio);
void WINKEYPORT_clear();
void WINKEYPORT_selectRadio(int radio);
void WINKEYPORT_setSpeed(int wpm);
void WINKEYPORT_sendSetup();
void WINKEYPORT_sendMode();
void WINKEYPORT_sendRatio();
void WINKEYPORT_sendPotSpeed();
void WINKEYPORT_tuneOn();
void WINKEYPORT_takeQueuedCommand(std::string& out);
void WINKEYPORT_getDisplayText(std::string& out);
void WINKEYPORT_releaseWait();
int WINKEYPORT_isOpen();
int WINKEYPORT_isSending();
// The transmit state the WinKey stands for: a message is being keyed (0 while closed).
int WINKEYPORT_isTransmitting();
int WINKEYPORT_isIndependentSpeed();
int WINKEYPORT_isSyncSpeedOff();
// 1 when an open WinKey keeps its own speed: independent speed off and the speed set only
// by the WinKey's pot; the entry line's speed command then changes nothing.
int WINKEYPORT_isSpeedLocked();
int WINKEYPORT_getRadio();
int WINKEYPORT_getState();
void WINKEYPORT_write(const uint8_t* bytes, int count);
void WINKEYPORT_onReceive();
