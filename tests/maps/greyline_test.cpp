#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "maps/greyline.h"

namespace {

int64_t utc(int year, int month, int day, int hour, int minute)
{
    struct tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return static_cast<int64_t>(timegm(&t));
}

TEST(Greyline, JulianDateAndAngles)
{
    EXPECT_DOUBLE_EQ(GREYLINE_julianDate(1, 1, 2000, 12.0), 2451545.0);
    EXPECT_DOUBLE_EQ(GREYLINE_julianDate(1, 3, 2000, 0.0), 2451604.5);  // after a leap day
    EXPECT_DOUBLE_EQ(GREYLINE_julianDate(31, 12, 2099, 18.0), 2488069.25);
    const double angles[][2] = {{-30, 330}, {360, 360}, {725, 5}, {-720, 0}, {0, 0}, {359.5, 359.5}};
    for (const auto& a : angles)
        EXPECT_DOUBLE_EQ(GREYLINE_normalizeAngle(a[0]), a[1]) << a[0];
}

TEST(Greyline, AltitudeFollowsTheSun)
{
    // June solstice noon at Greenwich: the sun stands near 23.4 N over about 0 E.
    int64_t t = utc(2024, 6, 20, 12, 0);
    EXPECT_NEAR(GREYLINE_sunAltitudeAt(t, 0, 23.4), 90, 1.0);
    EXPECT_NEAR(GREYLINE_sunAltitudeAt(t, 0, 90), 23.4, 0.2);
    EXPECT_NEAR(GREYLINE_sunAltitudeAt(t, 0, -90), -23.4, 0.2);
    EXPECT_NEAR(GREYLINE_sunAltitudeAt(t, 180, 0), -66.6, 1.0);
    // Seconds within the minute make no difference.
    EXPECT_EQ(GREYLINE_sunAltitudeAt(t, 10, 10), GREYLINE_sunAltitudeAt(t + 59, 10, 10));
    for (double lat = -90; lat <= 90; lat += 7.5)
        for (double lon = -180; lon <= 180; lon += 15) {
            double h = GREYLINE_sunAltitudeAt(t, lon, lat);
            EXPECT_FALSE(std::isnan(h));
            EXPECT_GE(h, -90);
            EXPECT_LE(h, 90);
        }
}

TEST(Greyline, SunPositionNearEquinoxesAndSolstices)
{
    struct Case {
        int year, month, day, hour, minute;
        double lat, lon; // where the sun stands overhead
    };
    // Declination and the equation of time from the almanac; the table's latitude steps
    // are 0.5 degrees and its longitudes whole degrees.
    const Case cases[] = {
        {2024, 3, 20, 12, 0, 0.0, 1.8},    // March equinox, EoT -7.5 min
        {2024, 6, 20, 12, 0, 23.4, 0.4},   // June solstice, EoT -1.6 min
        {2024, 9, 22, 18, 0, 0.0, -91.8},  // September equinox, EoT +7.3 min
        {2024, 12, 21, 6, 0, -23.4, 89.6}, // December solstice, EoT +1.6 min
    };
    for (const Case& c : cases) {
        GREYLINE_computeAt(utc(c.year, c.month, c.day, c.hour, c.minute));
        const tagLOCATOR_COORDINATES* sun = GREYLINE_getSunPosition();
        EXPECT_NEAR(sun->latitude, c.lat, 0.8) << c.month;
        EXPECT_NEAR(sun->longitude, c.lon, 2.0) << c.month;
    }
}

TEST(Greyline, TableKeepsTheLitPoleOnItsSide)
{
    for (int month : {6, 12}) {
        int64_t t = utc(2024, month, 21, 9, 30);
        GREYLINE_computeAt(t);
        bool northLit = month == 6;
        for (int lon = -180; lon <= 180; ++lon) {
            double lat = GREYLINE_getLatitude(lon);
            ASSERT_GE(lat, -90);
            ASSERT_LE(lat, 90);
            if (std::fabs(lat) > 89)
                continue;
            double poleward = GREYLINE_sunAltitudeAt(t, lon, lat + (northLit ? 0.2 : -0.2));
            double equatorward = GREYLINE_sunAltitudeAt(t, lon, lat + (northLit ? -0.2 : 0.2));
            EXPECT_GT(poleward, 0) << month << " " << lon;
            EXPECT_LE(equatorward, 0) << month << " " << lon;
        }
    }
}

TEST(Greyline, EndsOfTheTable)
{
    GREYLINE_computeAt(utc(2024, 6, 21, 0, 0));
    // Longitudes -180 and 180 are the same meridian: the first and last entries agree.
    EXPECT_EQ(GREYLINE_getLatitude(-180), GREYLINE_getLatitude(180));
    EXPECT_NE(GREYLINE_getLatitude(-180), GREYLINE_getLatitude(0));
    // Whole longitudes: a fraction is cut off.
    EXPECT_EQ(GREYLINE_getLatitude(10.7), GREYLINE_getLatitude(10));
}

TEST(Greyline, FewerThanTwoSignChangesGiveNoSun)
{
    // Near an equinox the terminator runs through both poles and the bisection gives
    // +-90 almost everywhere; scan a few days for a minute whose table never changes sign
    // twice, and check the sun position then reads 91.
    int64_t start = utc(2024, 3, 18, 0, 0);
    int missing = 0;
    for (int64_t t = start; t < start + 5 * 86400; t += 1800) {
        GREYLINE_computeAt(t);
        int changes = 0;
        for (int i = 1; i <= 360; ++i)
            if (GREYLINE_getLatitude(i - 180) * GREYLINE_getLatitude(i - 181) < 0)
                ++changes;
        const tagLOCATOR_COORDINATES* sun = GREYLINE_getSunPosition();
        if (changes < 2) {
            ++missing;
            EXPECT_EQ(sun->latitude, GREYLINE_NO_SUN);
            EXPECT_EQ(sun->longitude, 0);
        } else {
            EXPECT_LE(std::fabs(sun->latitude), 30);
        }
    }
    RecordProperty("minutes_without_sun", missing);
}

} // namespace
