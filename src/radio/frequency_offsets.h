// Frequency offsets per radio and band, for stations that run a band through a
// transverter or converter: what must be added to the rig's frequency to get the log's.
// Every CAT driver converts what it reads with FREQOFFSET_toLog and what it sends with
// FREQOFFSET_toRadio, so the rest of the program only sees log frequencies. Settings
// section "FrequencyOffset": "IsEnabled" and "R<radio index>B<band>" in 100 Hz units;
// additions wrap modulo 2^32, so a value of 2^31 or more acts as a negative offset.
#pragma once
#include <cstdint>

// Fills the table from the settings, or with zeros while the offsets are disabled.
void FREQOFFSET_load();
int FREQOFFSET_isEnabled();
void FREQOFFSET_setEnabled(int on);
uint32_t FREQOFFSET_toLog(int radio, uint32_t radioFrequency);
uint32_t FREQOFFSET_toRadio(int radio, uint32_t logFrequency);
// The offset in use (0 while disabled), 100 Hz units.
uint32_t FREQOFFSET_get(int radio, int band);

// The settings key of one offset: "R%dB%d".
const char* FREQOFFSET_keyName(int radio, int band, char* buffer, int size);
