// The outside propagation program as the entry line calls it. The link to that program is
// not part of the build yet: until it is, showing a station does nothing. The maps
// subsystem replaces this file.
#pragma once

void HAMCAP_showStation(const char* callsign, int band, int wait);
// Whether the program is running and answers: no such program runs on Linux, so 0.
int HAMCAP_isReady();
// The program's index of a band, -1 for a band it does not know (all, without it).
int HAMCAP_bandIndex(int band);
