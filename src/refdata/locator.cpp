/*
 * Converts locators to degrees and back, and works out distances and bearings on a sphere, mostly
 * from a stored home position. Latitudes count north and longitudes east as positive. The state is
 * shared by the whole module: the home position, the centre of the home square, and two angles
 * that LOCATOR_distance leaves behind for LOCATOR_bearing. LOCATOR_bearing must therefore follow a
 * LOCATOR_distance call for the same two points. LOCATOR_updateQsoDistance brings the parts
 * together and writes the result into a QSO.
 */
#include "refdata/locator.h"

#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;
constexpr double kDegPerRad = 57.29577951308232;
// Length of one degree of arc on the sphere, which makes its circumference 360 * 111.2 = 40,032
// km.
constexpr double kKmPerDegree = 111.2;
// Offset of the second latitude that tells on which side of the east-west line a target is.
constexpr double kNorthStep = 0.00015;

double g_homeLat = 0, g_homeLon = 0;
// Centre of the home square, set only by LOCATOR_setHomeLocator and used when distances run from
// square to square.
double g_squareLat = 0, g_squareLon = 0;
// Angles in radians from the last LOCATOR_distance call: to the target, and to a point slightly
// north of it.
double g_d1 = 0, g_d2 = 0;

bool inRange(char c, char lo, char hi) { return c >= lo && c <= hi; }

// Rounding errors can push a cosine a hair past 1 for identical or antipodal points.
double clampUnit(double v) { return std::clamp(v, -1.0, 1.0); }

// Spherical law of cosines; arguments and result are in radians.
double centralAngle(double lat1, double lon1, double lat2, double lon2)
{
    return std::acos(clampUnit(std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(lon2 - lon1)));
}

int kmFromAngle(double angle, int rounding)
{
    double km = angle * kDegPerRad * kKmPerDegree;
    // With rounding set, 12.3 km gives 12. Without it a started kilometre counts as a whole one:
    // 12.3 gives 13, and a distance of 0 gives 1.
    return rounding ? static_cast<int>(std::floor(km + 0.5)) : static_cast<int>(std::floor(km)) + 1;
}

int roundBearing(double degrees)
{
    int b = static_cast<int>(std::floor(degrees + 0.5));
    // A bearing of 359.6 rounds to 360 and is returned as 0.
    return b >= 360 ? b - 360 : b;
}

} // namespace

int LOCATOR_isValidField(const char* t)
{
    return t && std::strlen(t) == 2 && inRange(t[0], 'A', 'R') && inRange(t[1], 'A', 'R');
}

int LOCATOR_isValidSquare(const char* t)
{
    return t && std::strlen(t) == 4 && inRange(t[0], 'A', 'R') && inRange(t[1], 'A', 'R') && inRange(t[2], '0', '9') &&
           inRange(t[3], '0', '9');
}

int LOCATOR_isValidSubsquare(const char* t)
{
    return t && std::strlen(t) == 6 && inRange(t[0], 'A', 'R') && inRange(t[1], 'A', 'R') && inRange(t[2], '0', '9') &&
           inRange(t[3], '0', '9') && inRange(t[4], 'A', 'X') && inRange(t[5], 'A', 'X');
}

// Gives the centre of the subsquare and needs all six characters. JO62QM gives about 13.375 east
// and 52.521 north.
void LOCATOR_toLatLong(const char* c, double* latitude, double* longitude)
{
    *longitude = 20 * (c[0] - 'A') + 2 * (c[2] - '0') - 180 + (c[4] - 'A') * 0.0833333333 + 0.0416666666;
    *latitude = 10 * (c[1] - 'A') + (c[3] - '0') - 90 + (c[5] - 'A') * 0.0416666666 + 0.0208333333;
}

// Reads only the first four characters, so it takes a square or a subsquare locator: JO62 gives
// 13.0 and 52.5.
void LOCATOR_squareCentre(const char* c, double* latitude, double* longitude)
{
    // A square spans 2 degrees of longitude and 1 of latitude; no subsquare sits at its centre.
    *longitude = 20 * (c[0] - 'A') + 2 * (c[2] - '0') - 180 + 1.0;
    *latitude = 10 * (c[1] - 'A') + (c[3] - '0') - 90 + 0.5;
}

// Fills out with six characters and a NUL, 7 bytes in all. For 13.375 east, x is 193.375: field 9
// (J), square 6 with 1.375 degrees left, and 82 minutes / 5 = 16 (Q).
void LOCATOR_fromLatLong(double latitude, double longitude, char* out)
{
    while (longitude < -180)
        longitude += 360;
    while (longitude >= 180)
        longitude -= 360;
    // Each character stays on the grid: latitude 90 lies in the last field, not past it.
    double x = longitude + 180;
    int f = std::clamp(static_cast<int>(x / 20), 0, 17);
    x -= 20 * f;
    int s = std::clamp(static_cast<int>(x * 0.5), 0, 9);
    x -= 2 * s;
    int u = std::clamp(static_cast<int>(x * 60) / 5, 0, 23);
    out[0] = static_cast<char>('A' + f);
    out[2] = static_cast<char>('0' + s);
    out[4] = static_cast<char>('A' + u);

    double y = latitude + 90;
    f = std::clamp(static_cast<int>(y / 10), 0, 17);
    y -= 10 * f;
    s = std::clamp(static_cast<int>(y), 0, 9);
    y -= s;
    // A subsquare is 2.5 minutes high, so the rest is counted in half minutes, 120 to a degree,
    // and divided by 5.
    u = std::clamp(static_cast<int>(y * 120) / 5, 0, 23);
    out[1] = static_cast<char>('A' + f);
    out[3] = static_cast<char>('0' + s);
    out[5] = static_cast<char>('A' + u);
    out[6] = 0;
}

int LOCATOR_distance(double lat1, double lon1, double lat2, double lon2, int rounding)
{
    lat1 *= kRadPerDeg;
    lon1 *= kRadPerDeg;
    lat2 *= kRadPerDeg;
    lon2 *= kRadPerDeg;
    g_d1 = centralAngle(lat1, lon1, lat2, lon2);
    // The step is added in radians and amounts to a little under one kilometre. LOCATOR_bearing
    // compares the two angles to tell north from south.
    g_d2 = centralAngle(lat1, lon1, lat2 + kNorthStep, lon2);
    return kmFromAngle(g_d1, rounding);
}

int LOCATOR_bearing(double lat1, double lon1, double lat2, double lon2)
{
    if (lat1 == lat2 && lon1 == lon2)
        return 0;
    // Uses the angles of the preceding LOCATOR_distance call; those of another pair of points
    // would give a wrong direction.
    double s1 = std::sin(g_d1), s2 = std::sin(g_d2);
    // No direction between identical or antipodal points.
    if (std::fabs(s1) < 1e-12 || std::fabs(s2) < 1e-12)
        return 0;
    lat1 *= kRadPerDeg;
    lat2 *= kRadPerDeg;
    double dlon = (lon2 - lon1) * kRadPerDeg;
    double a = std::asin(clampUnit(std::cos(lat2) * std::sin(dlon) / s1)) * kDegPerRad;
    double b = std::asin(clampUnit(std::cos(lat2 + kNorthStep) * std::sin(dlon) / s2)) * kDegPerRad;
    // The arcsine only covers -90 to 90 degrees and cannot tell north from south. If the point a
    // step further north has the larger angle, the target lies in the southern half and the angle
    // is mirrored: 30 becomes 150, and -30 becomes -150, later 210.
    if (std::fabs(a) < std::fabs(b))
        a = a > 0 ? 180 - a : -(a + 180);
    // On the same meridian both angles are 0 and the comparison above says nothing, so the
    // latitudes decide; due south ends up as 180.
    if (a == 0 && lat1 > lat2)
        a = -180;
    if (a < 0)
        a += 360;
    return roundBearing(a);
}

void LOCATOR_distanceAndBearing(double lat1, double lon1, double lat2, double lon2, int* bearing, int* distance,
                                int rounding)
{
    lat1 *= kRadPerDeg;
    lon1 *= kRadPerDeg;
    lat2 *= kRadPerDeg;
    lon2 *= kRadPerDeg;
    *distance = kmFromAngle(centralAngle(lat1, lon1, lat2, lon2), rounding);
    double dlon = lon2 - lon1;
    // atan2 keeps the quadrant, so this needs neither the second point nor the stored angles and
    // does not touch them.
    double b = std::atan2(std::sin(dlon) * std::cos(lat2),
                          std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dlon)) *
               kDegPerRad;
    if (b < 0)
        b += 360;
    *bearing = roundBearing(b);
}

int LOCATOR_setHomePosition(double latitude, double longitude)
{
    g_homeLat = latitude;
    g_homeLon = longitude;
    return 1;
}

int LOCATOR_setHomeLocator(const char* locator)
{
    // An invalid locator leaves the previous home position in place.
    if (!LOCATOR_isValidSubsquare(locator))
        return 0;
    LOCATOR_toLatLong(locator, &g_homeLat, &g_homeLon);
    LOCATOR_squareCentre(locator, &g_squareLat, &g_squareLon);
    return 1;
}

void LOCATOR_getHomePosition(double* latitude, double* longitude)
{
    *latitude = g_homeLat;
    *longitude = g_homeLon;
}

// A valid locator gives at least 1, since started kilometres count as whole, so 0 can only mean an
// invalid one.
int LOCATOR_distanceFromHome(const char* locator)
{
    if (!LOCATOR_isValidSubsquare(locator))
        return 0;
    double lat, lon;
    LOCATOR_toLatLong(locator, &lat, &lon);
    return LOCATOR_distance(g_homeLat, g_homeLon, lat, lon, 0);
}

int LOCATOR_bearingFromHome(const char* locator)
{
    if (!LOCATOR_isValidSubsquare(locator))
        return 0;
    double lat, lon;
    LOCATOR_toLatLong(locator, &lat, &lon);
    LOCATOR_distance(g_homeLat, g_homeLon, lat, lon, 0); // the bearing needs its angles
    return LOCATOR_bearing(g_homeLat, g_homeLon, lat, lon);
}

int LOCATOR_distanceAndBearingFromHome(const char* locator, int* bearing, int* distance, int rounding)
{
    if (!LOCATOR_isValidSubsquare(locator))
        return 0;
    double lat, lon;
    LOCATOR_toLatLong(locator, &lat, &lon);
    LOCATOR_distanceAndBearing(g_homeLat, g_homeLon, lat, lon, bearing, distance, rounding);
    return 1;
}

int LOCATOR_qsoDistanceAndBearing(const tagCTY_ENTITY* entity, int* distance, int* bearing, const tagQSO_v4* record)
{
    *distance = 0;
    *bearing = 0;
    const tagCTY_ENTITY* own = RULES_getOwnStationInfo();
    // A contact within the own entity gets neither distance nor bearing.
    if (!entity || entity == own || (own && own->nEntity == entity->nEntity))
        return 0;
    // The entity and the record store longitude with west positive, so the sign is turned for the
    // functions here.
    double lat = entity->dLatitude, lon = -entity->dLongitude;
    // A record's own position replaces the entity's as soon as one of the three values is set. The
    // time offset thus also marks a position of exactly 0, 0 as given.
    if (record && (record->fLatitude != 0 || record->fLongitude != 0 || record->fTimeOffset != 0)) {
        lat = record->fLatitude;
        lon = -record->fLongitude;
    }
    *distance = LOCATOR_distance(g_homeLat, g_homeLon, lat, lon, 0);
    *bearing = LOCATOR_bearing(g_homeLat, g_homeLon, lat, lon);
    return 1;
}

void LOCATOR_nearestSubsquare(const char* square, char* out)
{
    const tagLOG_HEADER* header = LOG_getHeader();
    char own[7] = {};
    if (header)
        std::memcpy(own, header->szMyGrid, std::min(sizeof own - 1, std::strlen(header->szMyGrid)));
    // In the home square the nearest subsquare is the own one.
    if (std::strlen(own) == 6 && std::strncmp(square, own, 4) == 0) {
        std::memcpy(out, own, 7);
        return;
    }
    // LL lies next to the middle of the square, which makes the bearing to it stand for the whole
    // square.
    char corner[7] = {square[0], square[1], square[2], square[3], 'L', 'L', 0};
    LOCATOR_distanceFromHome(corner);
    int quadrant = (LOCATOR_bearingFromHome(corner) % 360) / 90;
    // The corner facing home, by quadrant of the bearing. A target to the north-east has its
    // south-west corner AA nearest; south-east gives AX, south-west XX and north-west XA.
    static const char* const kCorners[] = {"AA", "AX", "XX", "XA"};
    const char* c = kCorners[quadrant];
    std::memcpy(out, square, 4);
    // If home lies in the same column of squares, the nearest point is due north or south, so the
    // own longitude letter is kept. The next line does the same for latitude within a row.
    out[4] = square[0] == own[0] && square[2] == own[2] && own[4] ? own[4] : c[0];
    out[5] = square[1] == own[1] && square[3] == own[3] && own[5] ? own[5] : c[1];
    out[6] = 0;
}

int LOCATOR_updateQsoDistance(tagQSO_v4* q)
{
    // Cuts the received text to six characters in the record itself, so the field must hold at
    // least 7 bytes. The copy below can then be changed freely.
    q->szRcvd2[6] = 0;
    char loc[7];
    std::memcpy(loc, q->szRcvd2, 7);
    const bool squareDistance = RULES_usesSquareDistance() != 0;
    // Square distances ignore the subsquare. The locator then has four characters at most and is
    // usable only if the rules accept short locators.
    if (squareDistance)
        loc[4] = 0;
    size_t len = std::strlen(loc);
    bool usable = LOCATOR_isValidSubsquare(loc) ||
                  (len == 4 && LOCATOR_isValidSquare(loc) && RULES_acceptsShortLocator());
    if (!usable) {
        // Clears the results of an earlier locator that was usable.
        q->nDistance = 0;
        q->nAzimuth = 0;
        return 0;
    }
    double lat, lon;
    if (squareDistance) {
        LOCATOR_squareCentre(loc, &lat, &lon);
    } else {
        if (len == 4 && RULES_usesSquareCentre()) {
            char nearest[7];
            LOCATOR_nearestSubsquare(loc, nearest);
            std::memcpy(loc, nearest, 7);
        } else if (len == 4) {
            // Without the nearest-subsquare rule a short locator is measured to the middle of its
            // square, so JO62 becomes JO62LL.
            loc[4] = 'L';
            loc[5] = 'L';
            loc[6] = 0;
        }
        LOCATOR_toLatLong(loc, &lat, &lon);
    }
    // The reference must match the target: square centre with square centre, subsquare with home
    // position.
    double refLat = squareDistance ? g_squareLat : g_homeLat;
    double refLon = squareDistance ? g_squareLon : g_homeLon;
    // Equal locators pass through the same formula and give identical values, so the exact
    // comparison works. Such a contact counts as 1 km.
    if (lat == refLat && lon == refLon) {
        q->nDistance = 1;
        q->nAzimuth = 0;
    } else {
        // The order matters: the bearing on the next line needs the angles that this call stores.
        q->nDistance = LOCATOR_distance(refLat, refLon, lat, lon, 0);
        q->nAzimuth = LOCATOR_bearing(refLat, refLon, lat, lon);
    }
    return 1;
}
