/*
 * Computes sunrise and sunset from an approximate solar position and classifies a moment against
 * them. SUN_formatTime chains today's UTC day, the hour computation and the text, with -1 passing
 * through as "no event". SUN_getState feeds the current UTC minute to SUN_getStateAt, which works
 * purely on minutes of the day.
 */
#include "foundation/sun_state.h"

#include "foundation/band_utils.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr double kDegree = M_PI / 180.0;
constexpr double kZenith = 1.585340679050541; // 90 degrees 50 minutes

double sinDeg(double x) { return std::sin(x * kDegree); }
double cosDeg(double x) { return std::cos(x * kDegree); }
double tanDeg(double x) { return std::tan(x * kDegree); }

// Distance on a 1440-minute clock face, so 00:10 and 23:50 are 20 apart, not 1420.
int circularDistance(int now, int time)
{
    const int d = now - time;
    if (d < -720)
        return d + 1440;
    if (d < 0)
        return -d;
    if (d > 720)
        return 1440 - d;
    return d;
}

} // namespace

double SUN_computeUtcHour(double latitude, double longitude, int dayOfYear, int kind)
{
    const bool rising = kind == SUN_SUNRISE;
    const double lngHour = longitude / 15.0;
    const double t = dayOfYear + ((rising ? 6.0 : 18.0) - lngHour) / 24.0;
    const double M = 0.9856 * t - 3.289;
    double L = M + 1.916 * sinDeg(M) + 0.020 * sinDeg(2 * M) + 282.634;
    while (L >= 360.0)
        L -= 360.0;
    double RA = std::atan(0.91764 * tanDeg(L)) / kDegree;
    // atan yields only -90 to 90, so this moves RA into the quadrant of L: for L = 330 it turns
    // -27.9 into 332.1.
    RA = RA + 90.0 * std::floor(L / 90.0) - 90.0 * std::floor(RA / 90.0);
    RA /= 15.0;
    const double sinDec = 0.39782 * sinDeg(L);
    const double cosDec = std::cos(std::asin(sinDec));
    const double cosH = (std::cos(kZenith) - sinDec * sinDeg(latitude)) / (cosDec * cosDeg(latitude));
    if (cosH < -1.0 || cosH > 1.0)
        return -1.0;
    double H = std::acos(cosH) / kDegree;
    if (rising)
        H = 360.0 - H;
    H /= 15.0;
    const double T = H + RA - 0.06571 * t - 6.622;
    double UT = T - lngHour;
    // Wrapping keeps real results at 0 or above, so -1 can mean only that there is no event.
    while (UT < 0.0)
        UT += 24.0;
    while (UT >= 24.0)
        UT -= 24.0;
    return UT;
}

int SUN_dayOfYear()
{
    const time_t now = time_t(TOOLS_getUtcTime());
    struct tm utc {};
    gmtime_r(&now, &utc);
    return utc.tm_yday + 1;
}

char* SUN_formatHour(double hour, char* text)
{
    if (hour < 0) {
        std::memcpy(text, "--:--", 6);
        return text;
    }
    const int hours = int(hour);
    // Truncates to hundredths and then to minutes: 6.5 gives 50 * 60 / 100 = 30, and 99 gives 59,
    // so 60 cannot appear.
    const int minutes = (int(hour * 100) % 100) * 60 / 100;
    char formatted[32];
    std::snprintf(formatted, sizeof formatted, "%02d%02dz", hours, minutes);
    std::memcpy(text, formatted, 5);
    text[5] = '\0';
    return text;
}

char* SUN_formatTime(double latitude, double longitude, int kind, char* text)
{
    return SUN_formatHour(SUN_computeUtcHour(latitude, longitude, SUN_dayOfYear(), kind), text);
}

int SUN_getStateAt(int rise, int set, int now)
{
    if (rise == 0 || set == 0)
        return -1;
    const int toRise = circularDistance(now, rise);
    if (toRise <= 15)
        return 3;
    if (toRise <= 30)
        return 2;
    const int toSet = circularDistance(now, set);
    if (toSet <= 15)
        return 5;
    if (toSet <= 30)
        return 4;
    // Sunset can fall after UTC midnight: with rise 1200 and set 120, minute 60 is day and minute
    // 600 is night.
    if (rise < set)
        return rise <= now && now <= set ? 0 : 1;
    return set <= now && now <= rise ? 1 : 0;
}

int SUN_getState(int rise, int set)
{
    const time_t now = time_t(TOOLS_getUtcTime());
    struct tm utc {};
    gmtime_r(&now, &utc);
    return SUN_getStateAt(rise, set, utc.tm_hour * 60 + utc.tm_min);
}
