// The Multi-Keyer's bit clock. The keyer has no data link: the program drives RTS and DTR
// of the COM port that carries a radio's CAT data and reads the keyer's answer on CTS and
// DSR, one handshake per step. Four line states, with how many of CTS and DSR the keyer
// turns off to answer each:
//
//   state            RTS  DTR  inputs off
//   idle             on   on   0
//   bit 0            on   off  1   (CTS off answers a 1 bit, DSR off a 0 bit)
//   bit 1            off  on   1
//   between bits     off  off  2
//
// The lines go through the serial layer's line driver (the modem-control ioctls on a real
// port). The caller serialises the steps of one port (the Multi-Keyer's port lock).
#pragma once
#include <cstdint>

enum : int { MULTIKEYER_LINE_IDLE = 0, MULTIKEYER_LINE_BIT0 = 1, MULTIKEYER_LINE_BIT1 = 2, MULTIKEYER_LINE_BETWEEN = 3 };

// How long the keyer may take to answer one step.
constexpr int MULTIKEYER_STEP_LIMIT_MS = 50;
// Written to the standard output when a step gets no answer.
inline constexpr const char* MULTIKEYER_SILENT_TEXT = "Oops, Keyer not talking!\n";

// Sets the lines of the state and, with wait, polls the inputs until the keyer's answer
// holds. Returns (DSR off ? 2 : 0) + (CTS off ? 1 : 0), or -1 when no answer came within
// the limit (the silent text is written).
int MULTIKEYER_lineStep(int fd, int state, bool wait);
// Clocks one byte, most significant bit first. Returns the keyer's answer byte (its bits
// answered in the same order), or -1 when a step failed: the byte is abandoned at once
// and the lines stay as they are.
int MULTIKEYER_clockByte(int fd, uint8_t byte);
// The keyer is keying (1), or not or did not answer (0).
int MULTIKEYER_probeBusy(int fd);
// The keyer takes another character (1), or not or did not answer (0).
int MULTIKEYER_probeReady(int fd);
