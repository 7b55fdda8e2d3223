/*
 * Fixed answers that touch no hardware: status and message calls return 0, while the
 * transmit-radio queries return -1 so that radio 0 is not reported.
 */
#include "audio/voice_device_access.h"

int MICROHAM_isMicroKeyerOpen() { return 0; }
int MICROHAM_getTxRadio() { return -1; }
int MICROHAM_dvkPlay(int) { return 0; }
int MICROHAM_dvkRecord(int) { return 0; }
int MICROHAM_dvkAbort() { return 0; }
int MICROHAM_dvkStopRecording() { return 0; }
int MICROHAM_microKeyerPlay(int) { return 0; }
int MICROHAM_microKeyerRecord(int) { return 0; }
int MICROHAM_microKeyerAbort() { return 0; }
int MICROHAM_microKeyerStopRecording() { return 0; }
int OTRSP_getTxRadio() { return -1; }
