// Stand-ins for the questions the reference data asks of the log's zone and misc-info
// trackers until the worked trackers land: no tracker exists, so no index is kept per
// mode and no zone has been worked.
#pragma once

int ZONE_isZonePerMode();
int MISCINFO_isPerMode();
// 1: the zone text was not worked on that band and mode.
int ZONE_isNotWorked(const char* zone, int mode, int band);
