// Minimal stand-in for the contest recorder the log starts and stops, until the voice
// keyer and recorder are built: nothing records, so there is nothing to start or stop.
#pragma once

void LIBMP3_init(const char* folder, const char* logName, const char* callsign, int year, const char* dxpeditionText, const char* modeCategoryText, const char* stationName);
int LIBMP3_isRecording();
void LIBMP3_shutdown();
