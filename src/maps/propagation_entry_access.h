// The outside propagation program as the entry line and the Options menu call it. The link
// to that program is not part of the build yet: until it is, showing a station does
// nothing, and the options only keep their settings (section HamCap) for it. The maps
// subsystem replaces the link part of this file.
#pragma once

void HAMCAP_showStation(const char* callsign, int band, int wait);
// Whether the program is running and answers: no such program runs on Linux, so 0.
int HAMCAP_isReady();
// The program's index of a band, -1 for a band it does not know (all, without it).
int HAMCAP_bandIndex(int band);

// Each setter writes its HamCap key at once.
void HAMCAP_setInBackground(int flag);
// 0 Parameters, 1 Charts, 2 Map, 3 Settings, 4 Antennas.
int HAMCAP_getTab();
void HAMCAP_setTab(int tab);
// 0 none, 1 all (the latest of WWV and WCY), 2 WWV only, 3 WCY only; 2 also makes WWV the
// preferred report, 3 WCY.
int HAMCAP_getIndexPassing();
void HAMCAP_setIndexPassing(int kind);
// With "all": 0 WWV, 1 WCY preferred when both carry the same date.
void HAMCAP_setIndexPriority(int priority);
