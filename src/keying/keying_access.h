// Minimal stand-in for the keying start and stop that the port start calls, until the
// keyer is built: there is no Morse engine or WinKey port to start.
#pragma once

void MORSE_init();
void MORSE_stopThread();
void WINKEYPORT_open();
void WINKEYPORT_close();
