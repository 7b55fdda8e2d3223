// OTRSP_: an SO2R switching box speaking the open two-radio switching protocol on a serial
// port (device kind 17, one at most). At open the box is asked what it is and what it
// supports, each answer sending the next question from the reader thread; a box that does
// not know a query echoes it. Then: transmit radio, receive audio, auxiliary outputs per
// band, and the box's contact events ("$CR", "$TX", "$RX") turned into transmit state,
// script runs and window refreshes.
//
// Threads: the reader runs on the port's reader thread (and sends the query chain from
// there); the reported state is atomic. Commands come from the UI thread, the keyer threads
// and the voice sequencer. Without its port every operation is a no-op.
#pragma once
#include <cstdint>
#include <string>

constexpr int OTRSP_CONTACTS = 10;
// Query states: 1 "?NAME" sent, 2 "?FW", 3 "?ERX", 4 "?ETX", 5..14 "?ECR0".."?ECR9",
// 16 initialised, 0 idle or failed.
enum : int { OTRSP_QUERY_IDLE = 0, OTRSP_QUERY_NAME = 1, OTRSP_QUERY_FW = 2, OTRSP_QUERY_ERX = 3,
             OTRSP_QUERY_ETX = 4, OTRSP_QUERY_ECR0 = 5, OTRSP_QUERY_END = 15, OTRSP_QUERY_DONE = 16 };

// Port start-up: 0, or 1 when the user disabled the port for good while it opened.
int OTRSP_open();
int OTRSP_close();

int OTRSP_isOpen();
int OTRSP_isTransmitting();
int OTRSP_getTxRadio();
int OTRSP_hasPttEvents();    // the box reports contact 0
int OTRSP_getUsePttEvents(); // setting UsePttEvents
int OTRSP_getQueryState();
int OTRSP_supportsRxEvents();
int OTRSP_supportsTxEvents();
int OTRSP_supportsContact(int contact);
std::string OTRSP_getDeviceName();
std::string OTRSP_getFirmwareVersion();

// Any text: length -1 = up to the first zero; -1 when closed, else the length. With
// SendDelay above 0 one character a write, the delay after each.
int OTRSP_send(const std::string& text, int length = -1);
// Transmit radio 0 or 1 (not while the box reports PTT), confirmed by the box's report, a
// "?TX" poll or, with DontCheckTxSwitching, taken as done; reapply re-sends receive audio.
void OTRSP_setTxRadio(int radio, int reapply);
// Receive audio: what 1 focus (1 current, 2 other, 3 stereo, 4 reversed stereo), 2 latch
// (remembered), 3 stereo, 4 re-apply.
void OTRSP_setRx(int what, int value);
// Auxiliary outputs of radio 0 or 1, sent only when its band changes.
void OTRSP_setBandOutputs(int radio, int band);

// The stream side without a port (fuzzing): started in a query state with these settings;
// OTRSP_takeBytes runs the line cutter and handlers as if the port had delivered the bytes.
// Writes go nowhere and the chain's pauses are skipped.
void OTRSP_startWithoutPort(int queryState, int usePttEvents);
void OTRSP_takeBytes(const uint8_t* bytes, int n);
