// What the entry line tells the CW keyer: the callsign being typed, for the keyer's
// callsign macros. The keyer is not part of the build yet: until it is the callsign is
// kept here and nothing is sent. The keying subsystem replaces this file.
#pragma once
#include <string>

void MORSE_setEntryCallsign(int radio, const char* callsign, int caret);
const std::string& MORSE_getEntryCallsign();
