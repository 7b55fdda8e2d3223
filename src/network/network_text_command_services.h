// Stand-in for the station list's band query that text commands call, until the station
// list is built: no station is known to work a band and mode.
#pragma once
#include "network/log_sync.h"

#include <string>
// 1 and the station's name when a networked station works the band and mode.
int STATUS_getStationOnBandMode(int band, int mode, std::string& name);
