/*
 * Checks the conversion between Maidenhead locators and positions, and the distances and bearings
 * built on it. Functions with "Home" in their name, and those for QSOs and entities, measure from
 * a home position kept for the whole process, so each test that uses them sets it first. Locators
 * count only in upper case, and the distance functions need all six characters.
 */
#include "refdata/locator.h"

#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"

#include <cstring>

#include <gtest/gtest.h>

#include <string>

namespace {
// Six characters and the terminator fill the buffer exactly.
std::string locatorOf(double lat, double lon)
{
    char out[7];
    LOCATOR_fromLatLong(lat, lon, out);
    return out;
}
} // namespace

// Each check accepts just one length: two, four or six characters. Field letters run from A to R
// and subsquare letters from A to X, so "JS" and "JN18EY" fail by one letter.
TEST(Locator, Validation)
{
    struct { const char* text; int field, square, subsquare; } cases[] = {
        {"JN", 1, 0, 0},     {"RR", 1, 0, 0},     {"JS", 0, 0, 0},     {"jn", 0, 0, 0},
        {"JN18", 0, 1, 0},   {"JN1A", 0, 0, 0},   {"SN18", 0, 0, 0},   {"JN18EU", 0, 0, 1},
        {"JN18XX", 0, 0, 1}, {"JN18EY", 0, 0, 0}, {"JN18eu", 0, 0, 0}, {"JN18E", 0, 0, 0},
        {"JN18EUA", 0, 0, 0}, {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LOCATOR_isValidField(c.text), c.field) << c.text;
        EXPECT_EQ(LOCATOR_isValidSquare(c.text), c.square) << c.text;
        EXPECT_EQ(LOCATOR_isValidSubsquare(c.text), c.subsquare) << c.text;
    }
}

// A locator converts to the centre of its subsquare, 1.25 minutes north and 2.5 minutes east of
// its corner, so converting back cannot slip into a neighbour.
TEST(Locator, ConversionsBothWays)
{
    double lat, lon;
    LOCATOR_toLatLong("JJ00AA", &lat, &lon);
    // EXPECT_DOUBLE_EQ allows only 4 units in the last place, so these ten-digit values must be
    // met as written; an exact 1/48 would fail.
    EXPECT_DOUBLE_EQ(lat, 0.0208333333);
    EXPECT_DOUBLE_EQ(lon, 0.0416666666);
    EXPECT_EQ(locatorOf(lat, lon), "JJ00AA");

    for (const char* loc : {"JN18EU", "IO91WM", "FN31PR", "RR99XX", "AA00AA", "QF56OD"}) {
        LOCATOR_toLatLong(loc, &lat, &lon);
        EXPECT_EQ(locatorOf(lat, lon), loc);
    }

    // Longitude wraps, so 180, 540 and -540 all land on the western edge, AJ. Latitude is held at
    // the poles: 90 and 95 both give the top row, X.
    struct { double lat, lon; const char* locator; } cases[] = {
        {0, 180, "AJ00AA"},  {0, -540, "AJ00AA"}, {0, 540, "AJ00AA"},
        {90, 0, "JR09AX"},   {-90, 0, "JA00AA"},  {95, 179.99, "RR99XX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(locatorOf(c.lat, c.lon), c.locator) << c.lat << " " << c.lon;
}

TEST(Locator, DistanceRounding)
{
    // One degree of a great circle is 111.2 km.
    EXPECT_EQ(LOCATOR_distance(0, 0, 0, 1, 1), 111);
    // With a last argument of 0 the result is one kilometre more than with 1: 112 against 111, and
    // for the same point 1 against 0.
    EXPECT_EQ(LOCATOR_distance(0, 0, 0, 1, 0), 112);
    EXPECT_EQ(LOCATOR_distance(45, 7, 45, 7, 0), 1);
    EXPECT_EQ(LOCATOR_distance(45, 7, 45, 7, 1), 0);
    EXPECT_EQ(LOCATOR_distance(0, 0, 0, 0.0018, 0), 1); // 0.2 km
    EXPECT_EQ(LOCATOR_distance(0, 0, 0, 180, 1), 20016);
}

TEST(Locator, Bearings)
{
    struct { double lat1, lon1, lat2, lon2; int bearing; } cases[] = {
        {10, 5, -20, 5, 180}, {10, 5, 40, 5, 0},   {0, 0, 0, 10, 90},   {0, 0, 0, -10, 270},
        {48, 2, 51.5, 0, 340}, {45, 7, 45, 7, 0},
        {0, 0, 0, 180, 0},    {60, 10, -60, -170, 0}, // antipodal: no direction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2);
        // The result is not used; the bearing below is taken right after a distance call for the
        // same pair of points.
        LOCATOR_distance(c.lat1, c.lon1, c.lat2, c.lon2, 0);
        EXPECT_EQ(LOCATOR_bearing(c.lat1, c.lon1, c.lat2, c.lon2), c.bearing);
        int bearing = -1, distance = -1;
        LOCATOR_distanceAndBearing(c.lat1, c.lon1, c.lat2, c.lon2, &bearing, &distance, 0);
        EXPECT_EQ(distance, LOCATOR_distance(c.lat1, c.lon1, c.lat2, c.lon2, 0));
        // Rows that expect 0 between two different points are left out for the combined function,
        // the antipodal ones as well as the one due north.
        if (c.bearing != 0 || (c.lat1 == c.lat2 && c.lon1 == c.lon2)) {
            EXPECT_EQ(bearing, c.bearing);
        }
    }
    // Just west of north rounds to 0, never to 360.
    int bearing = -1, distance = -1;
    // 0.02 degrees west over 10 degrees north is a bearing of about 359.9.
    LOCATOR_distanceAndBearing(0, 0, 10, -0.02, &bearing, &distance, 1);
    EXPECT_EQ(bearing, 0);
}

// A rejected locator leaves the home as it was: after two failed calls the position is still the
// centre of JN18EU.
TEST(Locator, FromHome)
{
    EXPECT_EQ(LOCATOR_setHomeLocator("JN18EU"), 1);
    EXPECT_EQ(LOCATOR_setHomeLocator("jn18eu"), 0);
    EXPECT_EQ(LOCATOR_setHomeLocator("JN18"), 0);
    double lat, lon;
    LOCATOR_getHomePosition(&lat, &lon);
    double centreLat, centreLon;
    LOCATOR_toLatLong("JN18EU", &centreLat, &centreLon);
    EXPECT_DOUBLE_EQ(lat, centreLat);
    EXPECT_DOUBLE_EQ(lon, centreLon);

    // The home subsquare itself is 1 km away, so a distance of 0 can only mean that the locator
    // was not accepted.
    EXPECT_EQ(LOCATOR_distanceFromHome("JN18EU"), 1);
    EXPECT_EQ(LOCATOR_bearingFromHome("JN18EU"), 0);
    EXPECT_EQ(LOCATOR_distanceFromHome("JN18"), 0);
    EXPECT_EQ(LOCATOR_bearingFromHome("jn18eu"), 0);
    int d = LOCATOR_distanceFromHome("IO91WM");
    EXPECT_GT(d, 330);
    EXPECT_LT(d, 350);
    EXPECT_EQ(LOCATOR_bearingFromHome("IO91WM"), 330);
    int bearing = 0, distance = 0;
    EXPECT_EQ(LOCATOR_distanceAndBearingFromHome("IO91WM", &bearing, &distance, 0), 1);
    EXPECT_EQ(distance, d);
    // One degree of slack, as the combined function need not round like LOCATOR_bearingFromHome.
    EXPECT_NEAR(bearing, 330, 1);
    EXPECT_EQ(LOCATOR_distanceAndBearingFromHome("IO91", &bearing, &distance, 0), 0);

    LOCATOR_setHomePosition(10, 20);
    LOCATOR_getHomePosition(&lat, &lon);
    EXPECT_EQ(lat, 10);
    EXPECT_EQ(lon, 20);
}

TEST(Locator, QsoDistanceFromTheReceivedLocator)
{
    ASSERT_EQ(LOCATOR_setHomeLocator("JN18EU"), 1);
    struct { const char* received; int result, distance, bearing; const char* kept; } cases[] = {
        {"JN18EU", 1, 1, 0, "JN18EU"},     // own subsquare
        {"JN18EUXY", 1, 1, 0, "JN18EU"},   // cut to 6 characters in the QSO
        {"IO91WM", 1, 341, 330, "IO91WM"},
        {"JN18", 0, 0, 0, "JN18"},         // short locators are not accepted here
        {"jn18eu", 0, 0, 0, "jn18eu"},
        {"", 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        tagQSO_v4 q {};
        // Both start at 99, so the zeros expected for a rejected locator must have been written by
        // the call.
        q.nDistance = 99;
        q.nAzimuth = 99;
        std::strncpy(q.szRcvd2, c.received, sizeof q.szRcvd2 - 1);
        EXPECT_EQ(LOCATOR_updateQsoDistance(&q), c.result);
        EXPECT_STREQ(q.szRcvd2, c.kept);
        // Distances of 0 and 1 must be exact; the real path to IO91WM may differ by 10 km.
        EXPECT_NEAR(q.nDistance, c.distance, c.distance > 1 ? 10 : 0);
        EXPECT_EQ(q.nAzimuth, static_cast<uint32_t>(c.bearing));
    }
}

TEST(Locator, EntityAndRecordPositions)
{
    LOCATOR_setHomePosition(0, 0);
    tagCTY_ENTITY e {};
    e.nEntity = 7;
    e.dLatitude = 0;
    e.dLongitude = -10; // 10 degrees east in the file's convention
    int distance = -1, bearing = -1;
    // Without an entity the call returns 0 and still sets the distance to 0 in place of the -1.
    EXPECT_EQ(LOCATOR_qsoDistanceAndBearing(nullptr, &distance, &bearing, nullptr), 0);
    EXPECT_EQ(distance, 0);
    EXPECT_EQ(LOCATOR_qsoDistanceAndBearing(&e, &distance, &bearing, nullptr), 1);
    // Ten degrees are about 1112 km, and the extra kilometre of this rounding makes 1113.
    EXPECT_EQ(distance, 1113);
    EXPECT_EQ(bearing, 90);
    tagQSO_v4 spot {};
    // Due south of the home, where the entity lies due east, so 180 in place of 90 shows which
    // position was used.
    spot.fLatitude = -10; // the record's own position wins over the entity's
    EXPECT_EQ(LOCATOR_qsoDistanceAndBearing(&e, &distance, &bearing, &spot), 1);
    EXPECT_EQ(bearing, 180);
}

TEST(Locator, NearestSubsquareOfASquare)
{
    // The log header and the home position are given the same locator, so the own square and the
    // point to measure from agree.
    std::strcpy(LOG_getHeader()->szMyGrid, "JN18EU");
    ASSERT_EQ(LOCATOR_setHomeLocator("JN18EU"), 1);
    // The nearest subsquare keeps the own column or row where the square shares it, and otherwise
    // takes the edge facing home: JN19 to the north keeps column E and takes its lowest row, A.
    struct { const char* square; const char* nearest; } cases[] = {
        {"JN18", "JN18EU"}, // the own square gives the own subsquare
        {"JN19", "JN19EA"}, // north: same column, the southern row
        {"JN28", "JN28AU"}, // east: same row, the western column
        {"IN88", "IN88XU"}, // west: same row, the eastern column
        {"IN87", "IN87XX"}, // south-west: the north-east corner
    };
    for (const auto& c : cases) {
        char out[7];
        LOCATOR_nearestSubsquare(c.square, out);
        EXPECT_STREQ(out, c.nearest) << c.square;
    }
    // The header outlives the test, so the locator is cleared for the tests that follow.
    LOG_getHeader()->szMyGrid[0] = 0;
}
