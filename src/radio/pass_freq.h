// Pass frequencies: where this station waits on each contest band and mode for a station
// it passes there. One list per mode (FT8 and FT4 share one), one entry per contest band
// in the contest's band order, rebuilt at each log opening from the settings section
// "PassFreq" (keys "B%dM%d", 100 Hz units; "0" or none: the built-in default).
#pragma once
#include <cstdint>

void PASSFREQ_reset();
void PASSFREQ_load();
// 0 for a band the contest does not use, a mode outside 0..7, or no entry.
uint32_t PASSFREQ_getFrequency(int band, int mode);
// Stores and saves it; only for a contest band.
void PASSFREQ_setFrequency(int band, int mode, uint32_t frequency);
// Appends to the mode's list; frequency -1 appends the default of that band and mode.
void PASSFREQ_add(int mode, int band, int64_t frequency);
// The built-in pass frequency of a band and mode, 0 outside the table.
uint32_t PASSFREQ_getDefault(int band, int mode);

// The "Pass frequency..." command once its dialog answered OK with the typed kHz: stored
// for the band of that frequency and the mode given; "Invalid frequency" on the status
// line outside the contest's bands; 0 or an empty text changes nothing. 1 when stored.
int PASSFREQ_applyText(const char* text, int mode);
