// Stand-in for the CW keyer's abort, which the keying subsystem will provide. The port
// module's stop calls it while the station still transmits. Replace with the real keyer.
#pragma once

// Clears the CW send buffers and stops the keying thread's sending.
void MORSE_abort();
