// Stand-ins for the log's rover-location and zone trackers until they land: no location
// list is loaded, so no callsign splits, and no zone tracker exists, so no QSO has a key.
#pragma once

struct tagQSO_v4;

// 1 with the base call and the location when the part after "/" is a known location;
// 0, writing nothing, otherwise (always, while no location list is loaded).
int ROVER_splitCallsign(const char* call, char* baseOut, char* locationOut);
// Key text of the QSO in the first / second zone tracker; 0 when it has none.
int ZONE_getZoneKey(const tagQSO_v4* qso, char* out);
int ZONE2_getZoneKey(const tagQSO_v4* qso, char* out);
