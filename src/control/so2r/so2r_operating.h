// SO2R_: what acts on how the operator works the station: a radio's entry line going from
// Run to S&P and back, the modes kept at each log change, the S&P frequency watch, and the
// SO2R actions of message bytes. The settings themselves are station/so2r_settings.h.
#pragma once
#include "station/so2r_settings.h"

#include <cstdint>

struct tagQSO_v4;

// Radio r's entry line goes from Run to S&P or back; returns the new mode.
int SO2R_toggleOperatingMode(int radio);
void SO2R_swapOperatingModes();
void SO2R_saveOperatingModes();

// Frequency watch (S&P). The answer of check: bit 0 wipe the entry, bit 1 put it into the
// band map; 0 while nothing is remembered or the move is below the threshold.
void SO2R_noteRunFrequency(int radio, const char* callsign);
int SO2R_checkRunFrequencyMoved(int radio, int64_t frequency);

// A control byte of a message: its SO2R action (1 for an action, 0 for another byte);
// with post set the action goes to the main window as QXM_SO2R_ACTION.
int SO2R_actionOfByte(unsigned char byte);
// Beyond the message actions 1..12: a device asks the main window to swap the radios (its
// reader thread may not touch the radio manager).
constexpr int SO2R_ACTION_SWAP_RADIOS = 256;
int SO2R_postMessageAction(unsigned char byte, int post);
