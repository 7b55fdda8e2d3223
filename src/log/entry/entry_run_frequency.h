// Alt+F4 "QSY to run frequency": the keyboard radio goes back to the run frequency of its
// status record (frequency, split, mode, CW speed) and its entry line follows.
#pragma once
#include <cstdint>

void LOG_qsyToRunFrequency();
// The keyboard radio's run frequency (100 Hz units), 0 when none is remembered.
uint32_t LOG_getRunFrequency();
