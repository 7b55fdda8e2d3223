// EZMASTER_: the EZMaster SO2R controller on one serial port (device kind 12). The line
// carries a control channel (radio selection, receive audio, band outputs, voice
// messages, status), an embedded WinKeyer and up to four serial pass-through channels,
// which carry the CAT of radio 1 and 2 and the packet TNC (port codes 200, 201, 202).
// Every write is one frame (ezmaster_frames.h) under the send lock; the port's reader
// thread cuts the received stream back into frames and hands each to its channel.
//
// Threads: EZMASTER_onReceive runs on the port's reader thread; the rest on the UI
// thread, the keyer threads and the voice sequencer. The reply state (selected radio,
// transmitting, footswitch, break-in) is atomic; the receive buffers sit behind the
// channel lock. There is one EZMaster at most; without a kind-12 port every operation is
// a no-op.
#pragma once
#include <cstdint>
#include <string>

constexpr int EZMASTER_PORT_CAT1 = 200, EZMASTER_PORT_CAT2 = 201, EZMASTER_PORT_TNC = 202;
constexpr int EZMASTER_ENTRIES = 3; // CAT radio 1, CAT radio 2, TNC
constexpr int EZMASTER_BANDS = 28;
constexpr int EZMASTER_SELECT_LAST = 0xFFFF; // EZMASTER_selectRadio: the remembered request

// Link states.
enum : int { EZMASTER_LINK_CLOSED = 0, EZMASTER_LINK_WINKEY_OPEN = 1, EZMASTER_LINK_WAIT_WINKEY = 2,
             EZMASTER_LINK_NO_WINKEY = 4 };

// Audio state codes (EZMASTER_getAudioState).
enum : int { EZMASTER_AUDIO_RADIO1 = 0, EZMASTER_AUDIO_SPLIT1 = 1, EZMASTER_AUDIO_SPLIT2 = 2,
             EZMASTER_AUDIO_RADIO2 = 3, EZMASTER_AUDIO_STEREO_OFF = 4, EZMASTER_AUDIO_STEREO_ON = 5,
             EZMASTER_AUDIO_LATCH_ON = 6 };

// Section "EZMaster"; the three entries are CAT radio 1, CAT radio 2, TNC.
struct tagEZMASTER_CONFIG {
    int enableWinkey = 1;
    int enableCatRadio1 = 0;
    int enableCatRadio2 = 0;
    int enableTnc = 0;
    int dontPollWhenTxing[2] = {0, 0};
    int channel[EZMASTER_ENTRIES] = {1, 2, 3};
    int speed[EZMASTER_ENTRIES] = {4, 4, 4}; // one-based index into the port table's baud rates
    int bits[EZMASTER_ENTRIES] = {1, 1, 1};  // 0 seven, 1 eight data bits
    int parity[EZMASTER_ENTRIES] = {0, 0, 0}; // 0 none, 1 even, 2 odd
    int stop[EZMASTER_ENTRIES] = {0, 0, 0};   // 0 one, 1 two stop bits
};
void EZMASTER_readSettings(tagEZMASTER_CONFIG* config);

// Start and end of the link, with the other port users.
void EZMASTER_open();
void EZMASTER_close();
void EZMASTER_onReceive();

int EZMASTER_isOpen();
int EZMASTER_isTransmitting();
int EZMASTER_getSelectedRadio(); // -1 before any report
int EZMASTER_getAudioState();
int EZMASTER_isPollBlocked(int radio);
int EZMASTER_getLinkState();
std::string EZMASTER_getVersion();

// The main window's headphone settings, which decide how the receive audio follows
// transmission; the window hands them down whenever they change.
void EZMASTER_setHeadphoneFlags(int latch, int split, int toggle);

// CAT and TNC bytes (port codes 200..202).
int EZMASTER_readChannel(int portCode, char* buffer, int maximum);
int EZMASTER_writeChannel(int portCode, const char* bytes, int length);

void EZMASTER_sendFrame(uint8_t channel, uint8_t first, const uint8_t* rest, int n);
void EZMASTER_sendWinkey(const uint8_t* bytes, int length);
void EZMASTER_requestVersion();
void EZMASTER_readMatrix();
void EZMASTER_selectRadio(int radio, int reapply);
void EZMASTER_setBandOutputs(int radio, int band);
void EZMASTER_setRxRadio(int radio);
void EZMASTER_updateRxRadio();
int EZMASTER_setStereo(int on);
int EZMASTER_setHeadphoneLatch(int on);
void EZMASTER_setAudioRouting(int routing);
void EZMASTER_dvkMessage(int message, int record);
void EZMASTER_dvkStop();
void EZMASTER_setChannelSerial(int channel, int speed, int bits, int parity, int stop);

// The WinKeyer behind the WinKey channel.
void EZMASTER_winkeySendText(int radio, const std::string& text);
void EZMASTER_winkeyLoadDefaults();
void EZMASTER_winkeyClearBuffer();
void EZMASTER_winkeyPotSpeed();
void EZMASTER_winkeyTune();
void EZMASTER_winkeyMode();
void EZMASTER_winkeyWeight();
void EZMASTER_winkeySetSpeed(int wpm);
void EZMASTER_winkeyInsertText(const std::string& text);
void EZMASTER_winkeySetCallsign(int radio, const char* text, int length);
void EZMASTER_winkeyMarkCallChanged(int radio);

// The stream side without a port (fuzzing): the link counts as started with this
// configuration and link state; EZMASTER_takeBytes runs the frame assembler and the
// channel handlers over the bytes as if the port had delivered them. Writes go nowhere.
void EZMASTER_startWithoutPort(const tagEZMASTER_CONFIG& config, int linkState);
void EZMASTER_takeBytes(const uint8_t* bytes, int n);
