// MICROHAM_ and MICROKEYER_: the microHAM keyers on a serial port each, with their line
// protocol (so2r_lines.h). The MK2R family (device kind 15: MK2R, MK2R+, u2R) is an SO2R
// controller: transmit radio, receive audio, accessory outputs per band, a voice keyer
// (DVK), PTT and two footswitches. The microKEYER family (kind 16: microKEYER I, II, III)
// is a one-radio keyer with a DVK, PTT and one footswitch. At most one device of each kind.
//
// The devices' own router program has no Linux build: the links speak to whatever serial
// device the port table gives (the port's device path), and the router check only says
// that it is not available here.
//
// Threads: the readers run on the ports' reader threads and keep the reported state in
// atomics; commands come from the UI thread, the keyer threads and the voice sequencer,
// each one write. Without its port every operation is a no-op.
#pragma once
#include <cstdint>
#include <string>

// Initialisation states.
enum : int { MICROHAM_INIT_IDLE = 0, MICROHAM_INIT_WAITING = 1, MICROHAM_INIT_DONE = 2 };

// Port start-up: the router check first of all, then the links (0, or 1 when the user
// disabled the port for good while it opened).
void MICROHAM_checkRouter();
int MICROHAM_open();
int MICROHAM_close();
int MICROKEYER_open();
int MICROKEYER_close();

int MICROHAM_isOpen();
int MICROHAM_isMicroKeyerOpen();
int MICROHAM_isTransmitting();
int MICROHAM_getTxRadio();
int MICROKEYER_isTransmitting();
int MICROHAM_getInitState();
int MICROKEYER_getInitState();
int MICROHAM_getDeviceType(); // model code, 0 when not reported
int MICROKEYER_getDeviceType();
std::string MICROHAM_getFirmwareVersion();
std::string MICROKEYER_getFirmwareVersion();

// Any text for the device (message macros, scripts): length -1 = up to the first zero.
// -1 when the link is closed, else the length written.
int MICROHAM_send(const std::string& text, int length = -1);
int MICROKEYER_send(const std::string& text, int length = -1);

// The DVK: 1 when sent; 0 (nothing sent) when the link is closed or EnableDVK is off, so
// that the voice keyer tries the next device.
int MICROHAM_dvkPlay(int message);
int MICROHAM_dvkRecord(int message);
int MICROHAM_dvkAbort();
int MICROHAM_dvkStopRecording();
int MICROKEYER_dvkPlay(int message);
int MICROKEYER_dvkRecord(int message);
int MICROKEYER_dvkAbort();
int MICROKEYER_dvkStopRecording();

// MK2R: the transmit radio (0 or 1), sent only while the device reports no transmission,
// then waiting up to 1 s for its report; reapply re-sends the receive audio. 0 when closed.
int MICROHAM_setTxRadio(int radio, int reapply);
// MK2R receive audio: what 1 focus (value 1 current, 2 other, 3 and 4 both radios),
// 2 headphone latch (remembered), 3 stereo (split), 4 re-apply.
void MICROHAM_setRx(int what, int value);
// MK2R accessory outputs of radio 0 or 1 for a band index; sent only when the mask changes.
void MICROHAM_setBandOutputs(int radio, int band);

// The stream side without a port (fuzzing): a family (so2r_lines.h) counts as started in an
// initialisation state; MICROHAM_takeBytes runs the line cutter and the line handlers over
// the bytes as if the port had delivered them. Writes go nowhere.
void MICROHAM_startWithoutPort(int family, int initState);
void MICROHAM_takeBytes(int family, const uint8_t* bytes, int n);
