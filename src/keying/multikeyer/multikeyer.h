// MULTIKEYER_: the Multi-Keyer, a CW keyer and two-radio switch without a data link of its
// own (device kind 6). The radio manager starts it with the COM port that carries a
// radio's CAT data; the driver clocks its bytes over that port's modem lines
// (multikeyer_link.h) in the command language of multikeyer_codes.h, on whatever device the
// port holds at the moment: a pulled cable the port takes again keys on at once. The Morse
// engine feeds the characters of a message one at a time; the send thread turns them into
// the keyer's codes, carries out the control bytes that make sense for this keyer, keys PTT
// around each message and paces the text by the keyer's ready answer.
//
// Threads: the send thread; the callers are the UI thread and the Morse engine's keying
// thread. Every byte and probe on the lines is sent under the port lock, the text is
// shared under the text lock, and every flag is an atomic. Every operation does nothing
// while the driver is not started (MULTIKEYER_sendByte excepted).
//
// Settings, section [MultiKeyer], each read as text (default "no") and written back at
// start: CwAutoLtrSpace ("yes" turns auto letter space on), CwSidetonePaddles and
// CwSidetoneMachineSent ("yes" turns the keyer's sidetone off for the paddles, for the
// text the program sends).
#pragma once
#include <cstdint>

class CSerial;

// How many ready probes (each followed by a 1 ms sleep) a character, and a buffered speed
// change, wait for a keyer that does not take them before they go anyway: a bound by count,
// so that it takes longer on a busy machine but never loses the text.
constexpr int MULTIKEYER_READY_PROBES = 1001;

// Life: the port start-up and shut-down (radio manager). A port that is not a local
// device (none, or a network port) has no modem lines: the driver then stays stopped. The
// port must outlive the driver's stop.
void MULTIKEYER_init(CSerial* port);
// Stops and joins the send thread; a message or tune carrier under way is ended first.
void MULTIKEYER_stop();
int MULTIKEYER_isActive();

// From the Morse engine.
void MULTIKEYER_addChar(char c);
void MULTIKEYER_abort();
void MULTIKEYER_tune();
void MULTIKEYER_changeSpeed(int wpm);
void MULTIKEYER_changeWeight(int weight);
// The speed stored in the log header goes back to the keyer.
void MULTIKEYER_restoreSpeed();

// Station outputs. setTxRadio waits for the end of a message under way; with send the mode
// byte goes out with the new radio. setBandOutput repeats nothing already sent.
void MULTIKEYER_setTxRadio(int radio, int send);
void MULTIKEYER_setBandOutput(int radio, int band);
void MULTIKEYER_setHeadphoneLatch(int on);
void MULTIKEYER_setHeadphoneSplit(int on);
void MULTIKEYER_setHeadphoneToggle(int on);
void MULTIKEYER_sendMode();
// The main window hands down its headphone latch, split and toggle states whenever they
// change; a start takes them from here. Nothing is sent.
void MULTIKEYER_setHeadphoneFlags(int latch, int split, int toggle);

// Encoders put on the lines; the caller holds the port lock (the operations above do).
void MULTIKEYER_setSpeed(int wpm);
void MULTIKEYER_setWeight(int weight);
// Clocks one byte; the keyer's answer byte, -1 when the keyer did not answer. The answer to
// a character may carry the speed of the keyer's knob, which becomes the program speed.
int MULTIKEYER_sendByte(uint8_t byte);
