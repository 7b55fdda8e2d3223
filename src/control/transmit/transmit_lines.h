// The station's hard-wired transmit outputs: PTT and CW key, the active radio, the
// headphones and stereo receive-audio switches, the voice recorder's message and stop
// pulses and the band data, on LPT1's two registers (lpt_driver.h) and on the DTR and RTS
// lines of every open serial port whose line mode gives it a role. Also the station-wide
// answer whether it transmits, and the band-change fan-out to every band output.
//
// Threads: the UI thread, the CW keying thread, the voice sequencer and the keyer devices
// call in. One lock makes each register read-modify-write and its write one step, another
// guards the PTT state and the remembered audio switches; the PTT ON delay and the DVK
// pulses sleep on the caller's thread outside both.
#pragma once
#include <cstdint>

// The port module's life around the device modules: the port slots emptied, LPT1 and the
// lines reset, the PTT-disabled option read; at the end a message being keyed is stopped,
// the key and PTT go up and the lines and LPT1 are let go.
void PORTS_init();
void PORTS_shutdown();
bool PORTS_isPttDisabled();

// LPT1 registers.
void PORTS_setLptAddress(int address); // PTT off first when an address in use changes
int PORTS_getLptAddress();             // 0: no parallel port in use
void PORTS_writeLptData();
void PORTS_writeLptControl();
uint8_t PORTS_getLptDataByte();
uint8_t PORTS_getLptControlByte();
// Start of the ports: PTT off, audio switches off, LPT1's functions taken from its record,
// data byte 0 and control byte 9 (key up) written, the band memory forgotten.
void PORTS_resetLines();
// End of the ports: the parallel-port device is released.
void PORTS_releaseLpt();

// Transmit and keying.
int PORTS_isTransmitting();
void PORTS_pttOn(int radio); // returns after the PTT ON delay
void PORTS_pttOff();
void PORTS_cwKeyDown();
void PORTS_cwKeyUp();
// The active-radio outputs follow the radio, except while transmitting: the next PTT off
// applies the current radio.
void PORTS_setActiveRadio(int radio);
void PORTS_setHeadphonesControl(int on);
int PORTS_getHeadphonesControl();
void PORTS_setStereoRxAudio(int on);
int PORTS_getStereoRxAudio();
// Voice recorder: message 0..5 toggles its data pin (back after 100 ms with pulse set);
// the stop pin pulses for 100 ms.
void PORTS_pulseDvk(int message, int pulse);
void PORTS_pulseDvkStop();

// A radio's band may have changed: every band output follows; with the script flag the
// "onBandChange" script runs once per new band of radios 0 and 1 while a log is open.
void PORTS_onBandChange(int radio, int band, int script);
// The 4-bit band-data code of a band in code set 0 ("Yaesu") or 1 ("VHF+"); -1 when the
// band has none. code60m is LPT1's 60 m choice (0, 1, 2).
int PORTS_getBandDataCode(int codeSet, int code60m, int band);

// Serial role lines. Built from the port table once every port is open and emptied before
// the ports close; between the two the PTT and role switches touch no port.
void PTT_buildLineLists();
void PTT_clearLineLists();
int PTT_isPttOn();
void PTT_setPttLines(int radio, int on);
void PTT_setCwLines(int radio, int on);
void PTT_setActiveRadioLines(int on);
void PTT_setStereoLines(int on);
void PTT_setHeadphonesLines(int on);
