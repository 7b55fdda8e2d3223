// The main window's timer hooks for the log file and the LAN: the log's flush, the time
// distribution, log synchronisation, the station status and transmit state, the LAN
// receive pump, and whether the ticks have work every 100 ms. One place, so that every
// program running the frame's timers (the main window, the headless station of the
// synchronisation benchmark) wires them alike.
#pragma once
#include "app/frame_ticks.h"

void FRAME_setLogAndLanHooks(tagFRAME_TICK_HOOKS& hooks);
