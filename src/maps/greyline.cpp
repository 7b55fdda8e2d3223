/*
 * Works out where the sun stands at a given UTC time and derives the day/night boundary from it.
 * The terms that depend on time alone are computed once by greySunTime, then greyAltitude is
 * evaluated for many points with them. GREYLINE_computeAt searches the boundary latitude for 361
 * longitudes and then finds the sun's position with the help of that table. The table and position
 * are shared module state without a lock of their own, and the getters return whatever the latest
 * computation left there.
 */
#include "maps/greyline.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "foundation/band_utils.h"

namespace {

constexpr double kGreyPi = 3.14159265358979323846;
constexpr double kGreyRad = kGreyPi / 180.0;
constexpr double kGreySinObliquity = 0.39778834727;
constexpr double kGreyCosObliquity = 0.91747720995;

// Entry i belongs to longitude i - 180, so 0 is -180, 180 is Greenwich and 360 is +180.
double g_greyTable[361];
tagLOCATOR_COORDINATES g_greySun{GREYLINE_NO_SUN, 0};

// The time-dependent terms of the altitude, worked out once per time.
struct GreySunTime {
    double d;
    double T;
    double sinDecl;
    double cosDecl;
    double rightAscension; // degrees
};

GreySunTime greySunTime(int64_t utcSeconds)
{
    time_t t = static_cast<time_t>(utcSeconds);
    struct tm parts{};
    gmtime_r(&t, &parts);
    double hours = parts.tm_hour + parts.tm_min / 60.0;
    // struct tm counts months from 0 and years from 1900, hence the two corrections.
    double jd = GREYLINE_julianDate(parts.tm_mday, parts.tm_mon + 1, parts.tm_year + 1900, hours);
    GreySunTime s{};
    s.d = jd - 2451545.0;
    s.T = s.d / 36525.0;
    double T = s.T;
    // M is the sun's mean anomaly and C the equation of centre; added to the mean longitude L0, C
    // gives the true longitude along the ecliptic.
    double M = 357.5291 + 35999.0503 * T - 0.0001559 * T * T - 0.00000048 * T * T * T;
    double Mr = M * kGreyRad;
    double C = (1.9146 - 0.004817 * T - 0.000014 * T * T) * std::sin(Mr) +
               (0.019993 - 0.000101 * T) * std::sin(2 * Mr) + 0.00029 * std::sin(3 * Mr);
    double L0 = 280.46645 + 36000.76983 * T + 0.0003032 * T * T;
    double lambda = GREYLINE_normalizeAngle(L0 + C) * kGreyRad;
    s.sinDecl = kGreySinObliquity * std::sin(lambda);
    s.cosDecl = std::sqrt(1 - s.sinDecl * s.sinDecl);
    double decl = std::atan(s.sinDecl / s.cosDecl);
    // The half-angle form gives the right ascension in the correct quadrant, which a plain
    // arctangent of the ratio would not.
    s.rightAscension =
        2 * std::atan(kGreyCosObliquity * std::sin(lambda) / (std::cos(lambda) + std::cos(decl))) / kGreyRad;
    return s;
}

double greyAltitude(const GreySunTime& s, double longitude, double latitude)
{
    double theta = 280.46061837 + 360.98564736629 * s.d + 0.000387933 * s.T * s.T - s.T * s.T * s.T / 3.871e7 +
                   longitude;
    // The angle may amount to many full turns; it is used in a cosine alone, so it need not be
    // reduced.
    double H = (theta - s.rightAscension) * kGreyRad;
    double phi = latitude * kGreyRad;
    // Rounding can carry the sine a hair past 1 at the sub-solar point.
    double arg = std::clamp(s.sinDecl * std::sin(phi) + s.cosDecl * std::cos(phi) * std::cos(H), -1.0, 1.0);
    // A negative altitude takes a detour: -10 becomes 350, then 170, then -10 again.
    double h = GREYLINE_normalizeAngle(std::asin(arg) / kGreyRad);
    while (h > 90)
        h -= 180;
    return h;
}

} // namespace

double GREYLINE_julianDate(int day, int month, int year, double hours)
{
    int m = month, y = year;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end. For 1 January 2000, 12 h: 730134 + 428 - 15 + 1720996.5 + 1 + 0.5 = 2451545.0.
    if (month <= 2) {
        m = month + 12;
        y = year - 1;
    }
    return std::trunc(365.25 * y) + std::trunc(30.6001 * (m + 1)) - 15 + 1720996.5 + day + hours / 24.0;
}

double GREYLINE_normalizeAngle(double degrees)
{
    while (degrees < 0)
        degrees += 360;
    while (degrees > 360)
        degrees -= 360;
    return degrees;
}

double GREYLINE_sunAltitudeAt(int64_t utcSeconds, double longitude, double latitude)
{
    return greyAltitude(greySunTime(utcSeconds), longitude, latitude);
}

void GREYLINE_getSunAltitude(double longitude, double latitude, double* result)
{
    *result = GREYLINE_sunAltitudeAt(TOOLS_getUtcTime(), longitude, latitude);
}

void GREYLINE_computeAt(int64_t utcSeconds)
{
    GreySunTime s = greySunTime(utcSeconds);
    // The lit pole tells on which side of the boundary daylight lies, and thus which half each
    // bisection step keeps.
    bool northLit = greyAltitude(s, 0, 90) > greyAltitude(s, 0, -90);
    for (int i = 0; i <= 360; ++i) {
        double longitude = i - 180;
        double low = -90, high = 90, mid = 0;
        // Eleven halvings shrink 180 degrees to about 0.09, which ends the search.
        while (std::fabs(low - high) > 0.1) {
            mid = (low + high) / 2;
            double h = greyAltitude(s, longitude, mid);
            if ((northLit && h > 0) || (!northLit && h <= 0))
                high = mid;
            else
                low = mid;
        }
        g_greyTable[i] = mid;
    }
    // The boundary crosses the equator where neighbouring latitudes change sign. The sun's
    // meridian, or the one opposite, lies midway between the two crossings.
    int changes[2] = {0, 0};
    int found = 0;
    for (int i = 1; i <= 360 && found < 2; ++i)
        if (g_greyTable[i] * g_greyTable[i - 1] < 0)
            changes[found++] = i;
    if (found < 2) {
        g_greySun = {GREYLINE_NO_SUN, 0};
        return;
    }
    // Crossings at entries 100 and 280 give longitude 10. If the sun is below the horizon there on
    // the equator, it is the midnight meridian and -170 is taken instead.
    double longitude = (changes[0] + changes[1]) / 2.0 - 180;
    if (greyAltitude(s, longitude, 0) < 0) {
        longitude += 180;
        if (longitude > 180)
            longitude -= 360;
    }
    // The sun's declination stays within about 23.4 degrees, so half-degree steps from -30 to 30
    // cover it.
    double bestLat = -30, best = greyAltitude(s, longitude, -30);
    for (int k = 1; k <= 120; ++k) {
        double lat = -30 + k * 0.5;
        double h = greyAltitude(s, longitude, lat);
        if (h > best) {
            best = h;
            bestLat = lat;
        }
    }
    g_greySun = {bestLat, longitude};
}

void GREYLINE_compute() { GREYLINE_computeAt(TOOLS_getUtcTime()); }

double GREYLINE_getLatitude(double longitude)
{
    // The cast drops the fraction towards zero, and the clamp makes longitudes beyond the ends use
    // the outermost entries.
    int i = static_cast<int>(longitude) + 180;
    return g_greyTable[std::clamp(i, 0, 360)];
}

const tagLOCATOR_COORDINATES* GREYLINE_getSunPosition() { return &g_greySun; }
