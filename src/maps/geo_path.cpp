/*
 * Turns two positions into a list of points along a great circle. A path is walked in fixed steps:
 * aim at the target, move on, measure again, and stop when less than one step remains. The long
 * path uses the same walk twice, by way of the point opposite the middle of the short path.
 */
#include "maps/geo_path.h"

#include <algorithm>
#include <cmath>

#include "refdata/locator.h"

namespace {

constexpr double kGeoPi = 3.14159265358979323846;
constexpr double kGeoRadPerDeg = kGeoPi / 180.0;
// The sine and cosine below belong to this distance and GEOPATH_destination uses them for exactly
// this value, so the three must change together.
constexpr int kGeoStepKm = 300;
// sin and cos of 300 km of arc, fixed so that every build steps identically.
constexpr double kGeoStepSin = 0.047068823516843064;
constexpr double kGeoStepCos = 0.9988916487050736;
// Two longitudes beyond +-175 on opposite sides multiply to less than this.
constexpr double kGeoOppositeEdges = -30625.0;

// Rounding can push a sine slightly past 1, for which asin would return NaN.
double geoClampUnit(double v) { return std::clamp(v, -1.0, 1.0); }

void geoBearingAndDistance(const tagLOCATOR_COORDINATES& a, const tagLOCATOR_COORDINATES& b, int* bearing,
                           int* km)
{
    LOCATOR_distanceAndBearing(a.latitude, a.longitude, b.latitude, b.longitude, bearing, km, 1);
}

// From longitude 179 at latitude 10 to 181 at latitude 12 this adds (11, 180) and then (11, -180).
// The sign of p's longitude decides which edge comes first.
void geoAppendEdgePair(std::vector<tagLOCATOR_COORDINATES>& out, const tagLOCATOR_COORDINATES& p,
                       const tagLOCATOR_COORDINATES& q)
{
    double lat = (p.latitude + q.latitude) / 2;
    double edge = p.longitude < 0 ? -180.0 : 180.0;
    out.push_back({lat, edge});
    out.push_back({lat, -edge});
}

void geoAppendShortPath(std::vector<tagLOCATOR_COORDINATES>& out, const tagLOCATOR_COORDINATES& a,
                        const tagLOCATOR_COORDINATES& b)
{
    int bearing = 0, km = 0;
    geoBearingAndDistance(a, b, &bearing, &km);
    // Positions that coincide add no points at all, so callers must allow for an empty result.
    if (km < 1)
        return;
    tagLOCATOR_COORDINATES current = a;
    do {
        out.push_back(current);
        tagLOCATOR_COORDINATES next = GEOPATH_destination(current, bearing, kGeoStepKm);
        // The bearing is a whole number of degrees; aiming afresh from the new point keeps its
        // rounding error from building up along the path.
        geoBearingAndDistance(next, b, &bearing, &km);
        if (next.longitude < -180 || next.longitude > 180) {
            geoAppendEdgePair(out, current, next);
            // Coming from 179, a longitude of 181.5 becomes -178.5, so the next step starts within
            // -180..180 again.
            next.longitude += current.longitude < 0 ? 360 : -360;
        }
        current = next;
    } while (km >= kGeoStepKm);
    // No step is taken between current and b, so the range test in the loop cannot notice a
    // crossing here. Longitudes 178 and -179 multiply to -31862, which is below the limit and adds
    // the edge pair.
    if (current.longitude * b.longitude < kGeoOppositeEdges)
        geoAppendEdgePair(out, current, b);
    out.push_back(b);
}

} // namespace

tagLOCATOR_COORDINATES GEOPATH_destination(const tagLOCATOR_COORDINATES& start, int bearing, int km)
{
    double sinD, cosD;
    if (km == kGeoStepKm) {
        sinD = kGeoStepSin;
        cosD = kGeoStepCos;
    } else {
        double delta = km / GEOPATH_EARTH_RADIUS_KM;
        sinD = std::sin(delta);
        cosD = std::cos(delta);
    }
    double phi1 = start.latitude * kGeoRadPerDeg;
    double lambda1 = start.longitude * kGeoRadPerDeg;
    double theta = bearing * kGeoRadPerDeg;
    double phi2 = std::asin(geoClampUnit(std::sin(phi1) * cosD + std::cos(phi1) * sinD * std::cos(theta)));
    // From (0, 0) on bearing 90, 300 km leads to a longitude of about 2.70, which is 300 / 111.2.
    double lambda2 = lambda1 + std::atan2(std::sin(theta) * sinD * std::cos(phi1), cosD - std::sin(phi1) * std::sin(phi2));
    return {phi2 / kGeoRadPerDeg, lambda2 / kGeoRadPerDeg};
}

CGeoPathSP::CGeoPathSP(const tagLOCATOR_COORDINATES& start, const tagLOCATOR_COORDINATES& end)
{
    geoAppendShortPath(m_points, start, end);
}

CGeoPathLP::CGeoPathLP(const tagLOCATOR_COORDINATES& start, const tagLOCATOR_COORDINATES& end,
                       const std::vector<tagLOCATOR_COORDINATES>* shortPath)
{
    int bearing = 0, km = 0;
    geoBearingAndDistance(start, end, &bearing, &km);
    if (km < GEOPATH_LONG_PATH_MIN_KM)
        return;
    std::vector<tagLOCATOR_COORDINATES> temporary;
    // A short path handed in empty cannot be the one between these two far positions.
    if (!shortPath || shortPath->empty()) {
        geoAppendShortPath(temporary, start, end);
        shortPath = &temporary;
    }
    // A middle of (50, 30) gives (-50, 210), brought back to (-50, -150). Passing through this
    // point forces the walk round the far side.
    const tagLOCATOR_COORDINATES& middle = (*shortPath)[shortPath->size() / 2];
    tagLOCATOR_COORDINATES antipode{-middle.latitude, middle.longitude + 180};
    if (antipode.longitude > 180)
        antipode.longitude -= 360;
    geoAppendShortPath(m_points, start, antipode);
    // The first half ends on the antipode and the second begins with it, so one copy is dropped.
    // The test matters because pop_back on an empty vector is undefined.
    if (!m_points.empty())
        m_points.pop_back();
    geoAppendShortPath(m_points, antipode, end);
}
