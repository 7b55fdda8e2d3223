// The outside propagation program as the entry line calls it. The link to that program is
// not part of the build yet: until it is, showing a station does nothing. The maps
// subsystem replaces this file.
#pragma once

void HAMCAP_showStation(const char* callsign, int band, int wait);
