// Frequency output to amplifiers that tune themselves from a frequency command (port kinds
// 13 "Alpha Amp (Radio 1)" and 14 "Alpha Amp (Radio 2)"): each is told its radio's receive
// frequency as "FREQ <kHz>\r" whenever the frequency enters another 10 kHz step, and
// whatever it answers is thrown away. UI thread only.
#pragma once
#include <cstdint>

void AMP_open();  // opens the amplifier ports (failure dialog for each that does not open)
void AMP_close();
// frequency in 100 Hz units; sent to every amplifier of the radio on a new 10 kHz step.
void AMP_sendFrequency(int radio, uint32_t frequency);
// Reads and discards what the amplifiers sent, and re-arms their ports.
void AMP_drainPorts();
// The number of amplifier ports open.
int AMP_getOpenCount();
