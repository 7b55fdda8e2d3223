// What the entry line asks of the band maps: taking over a spot into the entry line, and
// the band map's choice of clearing the entry after Ctrl+Enter. The band-map windows are
// not part of the build yet: until they are, there are no spots to take (a grab finds
// none) and the entry is cleared after Ctrl+Enter (LogFieldsClearing 0). The cluster
// subsystem replaces this file.
#pragma once

// 1 when a spot matching the partial callsign was found and taken over.
int BANDMAP_grabSpotByCall(int radio, const char* callsign);
void BANDMAP_grabSpotAtRadio(int radio);
// The spot nearest below (up 0) or above (up 1) the radio frequency.
void BANDMAP_grabNearestSpot(int radio, int up, int includeWorked);
// Bandmap/LogFieldsClearing: 0 always clear, 1 never, 2 only dupes.
int BANDMAP_getLogFieldsClearing();
