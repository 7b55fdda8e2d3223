/*
 * Lends a pointer into the open log's state, good only until that string changes.
 */
#include "log/index/rover_location_access.h"

#include "log/log_state.h"

const char* LOG_getRoverLocation() { return logState().location.c_str(); }
