// Stand-in for the transmit and keying lines (parallel-port pins, PTT and CW keying), the
// part of this subsystem that is not built yet. The module start and stop call these; they
// keep the parallel-port address and report that nothing transmits. Replace this file with
// the real lines module.
#pragma once

void PORTS_setLptAddress(int address);
int PORTS_getLptAddress();
// Puts the parallel-port outputs in their idle state (data 0, control 9: key up) and
// forgets the last band output and band announcement of both radios.
void PORTS_resetLines();
// Nonzero while the station transmits.
int PORTS_isTransmitting();
void PORTS_cwKeyUp();
void PORTS_pttOff();
// The lists of serial lines used for PTT and CW, built after the ports open and cleared
// when they close.
void PTT_buildLineLists();
void PTT_clearLineLists();
