// What the voice keyer asks of the SO2R boxes that are not built yet: the microHAM MK2R and
// microKEYER message memories and transmit radio, and the OTRSP transmit radio. Each
// answers as a station without that device: nothing is open, nothing is sent (0), so the
// keyer goes on to the next device. The modules that build them replace the matching
// functions here and delete them from this file.
#pragma once
// The microHAM and OTRSP transmit-radio switches.
#include "radio/radio_station_services.h"

int MICROHAM_isMicroKeyerOpen();
int MICROHAM_getTxRadio();
int MICROHAM_dvkPlay(int message);
int MICROHAM_dvkRecord(int message);
int MICROHAM_dvkAbort();
int MICROHAM_dvkStopRecording();
int MICROHAM_microKeyerPlay(int message);
int MICROHAM_microKeyerRecord(int message);
int MICROHAM_microKeyerAbort();
int MICROHAM_microKeyerStopRecording();
int OTRSP_getTxRadio();
