// Stand-in for the CW keyer's start, stop and abort, which the keying subsystem will
// provide. The port module's stop calls the abort while the station still transmits; the
// LAN's start and stop of every port user start and stop the Morse engine. Replace with
// the real keyer.
#pragma once

// Clears the CW send buffers and stops the keying thread's sending.
void MORSE_abort();
// Starts the Morse engine; stops its thread.
void MORSE_init();
void MORSE_stopThread();
