// The station's transmit and keying lines on serial ports: PTT and CW line roles of the
// ports' DTR and RTS lines per radio, the active-radio line, the PTT state, and the
// parallel-port address. The parallel port's pins and the devices in charge of the
// transmit state (EZMaster, microHAM, OTRSP, the digital keyer, WinKey) are not built:
// the transmit state is this module's PTT state and no parallel-port pin is written.
#pragma once

void PORTS_setLptAddress(int address);
int PORTS_getLptAddress();
// Puts the parallel-port outputs in their idle state (data 0, control 9: key up) and
// forgets the last band output and band announcement of both radios.
void PORTS_resetLines();
// Nonzero while the station transmits.
int PORTS_isTransmitting();
// PTT on for a radio, then the PTT ON delay passes on the caller's thread before it
// returns, so that keying starts only when the transmitter is ready.
void PORTS_pttOn(int radio);
void PORTS_pttOff();
// The CW lines of the transmitting radio.
void PORTS_cwKeyDown();
void PORTS_cwKeyUp();
// The active-radio lines follow the radio, except while transmitting: the next PTT off
// applies the radio asked for last.
void PORTS_setActiveRadio(int radio);

// The role lists of the serial lines, built once every port is open and emptied before the
// ports close; between the two the switches touch no port.
void PTT_buildLineLists();
void PTT_clearLineLists();
int PTT_isPttOn();
void PTT_setPttLines(int radio, int on);
void PTT_setCwLines(int radio, int on);
void PTT_setActiveRadioLines(int on);
