// Running totals beside the log that the score summaries and statistics windows read
// instead of walking the log: the QSO points per band and mode with their hourly
// statistics, the claimed score the last summary computed, and the distances (km) per
// band and mode of locator contests. A QSO whose band or mode lies outside the tables
// (they come from files and the network) is not counted.
#pragma once

struct tagQSO_v4;

void POINTS_init();
void POINTS_free();
// The points the current rules give the QSO; the QSO is not changed.
int POINTS_getQsoPoints(const tagQSO_v4* qso);
// Moves the QSO's stored points to `points`, keeping its band and mode cell and the
// hourly statistics in step.
void POINTS_updateQso(tagQSO_v4* qso, int points);
int POINTS_getBandTotal(int band);
int POINTS_getCell(int band, int mode);
// Points up to / in hourly row `row`; band or mode -1 for all. 0 without statistics.
int POINTS_getStatsA(int row, int band, int mode);
int POINTS_getStatsB(int row, int band, int mode);
void POINTS_setExtra(int score);
int POINTS_getExtra();

void DISTANCE_init();
void DISTANCE_free();
void DISTANCE_addQso(const tagQSO_v4* qso);
void DISTANCE_removeQso(const tagQSO_v4* qso);
int DISTANCE_getBandTotal(int band);
int DISTANCE_getCell(int band, int mode);
int DISTANCE_getStatsKm(int row, int band, int mode);
int DISTANCE_getStatsMiles(int row, int band, int mode);
int DISTANCE_getRowKm(int row, int band, int mode);
int DISTANCE_getRowMiles(int row, int band, int mode);
// Whole miles of a distance in km, rounded.
int DISTANCE_kmToMiles(int km);
