// The sun for the world map: its altitude at any point, the day/night boundary (the grey
// line) as one latitude per whole degree of longitude, and the point where the sun stands
// overhead, for the current UTC minute. Module state; the map's render thread computes it
// under the map's grey-line lock and the map window reads the sun position under it.
#pragma once
#include <cstdint>

#include "maps/geo_path.h"

// Latitude of the sun position when none could be found.
inline constexpr double GREYLINE_NO_SUN = 91.0;

// Julian date, Gregorian calendar, valid for the years 1900 to 2099.
double GREYLINE_julianDate(int day, int month, int year, double hours);
// Brings an angle into 0..360 (360 itself stays).
double GREYLINE_normalizeAngle(double degrees);
// The sun's altitude in degrees (-90..90) at a point, for the current time.
void GREYLINE_getSunAltitude(double longitude, double latitude, double* result);
// The same for a given time (seconds since 1970 UTC; seconds within the minute ignored).
double GREYLINE_sunAltitudeAt(int64_t utcSeconds, double longitude, double latitude);
// Fills the terminator table and the sun position for the current time.
void GREYLINE_compute();
// The same for a given time.
void GREYLINE_computeAt(int64_t utcSeconds);
// The table's latitude for a whole longitude -180..180.
double GREYLINE_getLatitude(double longitude);
const tagLOCATOR_COORDINATES* GREYLINE_getSunPosition();
