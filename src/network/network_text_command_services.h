// Stand-ins for the network services that text commands call, until log synchronisation
// and the station list's band queries are built: synchronisation cannot be switched, and
// no station is known to work a band and mode. Replace with those modules.
#pragma once

#include <string>
void SYNC_setEnabled(int flag);
// 1 and the station's name when a networked station works the band and mode.
int STATUS_getStationOnBandMode(int band, int mode, std::string& name);
