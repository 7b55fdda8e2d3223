// Sunrise and sunset in UTC for a position and a day, their "hhmmz" texts, and the sun
// state of the present moment (day, night, near sunrise, near sunset) that the windows
// show as an icon. Latitude and longitude in degrees, north and east positive.
#pragma once

constexpr int SUN_SUNRISE = 1;
constexpr int SUN_SUNSET = 0;

// The UTC hour (0 <= h < 24) of sunrise (kind 1) or sunset (any other kind), or -1 when
// the sun does not rise or set that day.
double SUN_computeUtcHour(double latitude, double longitude, int dayOfYear, int kind);
// Today's day of the year in UTC, 1 to 366.
int SUN_dayOfYear();
// "hhmmz", or "--:--" for a negative hour; text holds 6 characters.
char* SUN_formatHour(double hour, char* text);
char* SUN_formatTime(double latitude, double longitude, int kind, char* text);
// -1 no answer, 0 day, 1 night, 2/3 sunrise within 30/15 minutes, 4/5 sunset within 30/15
// minutes; both arguments are minutes after 00:00 UTC.
int SUN_getState(int sunriseMinute, int sunsetMinute);
// The same for a given moment (minutes after 00:00 UTC).
int SUN_getStateAt(int sunriseMinute, int sunsetMinute, int nowMinute);
