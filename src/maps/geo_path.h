// Great-circle paths from the own station to a distant point, as the world map draws
// them: the short path along the great circle and the long path round the other side.
// Points are 300 km apart on a sphere on which one degree of arc is 111.2 km, the figure
// the locator distances use, so a path and the distance shown beside it agree.
// A path is complete when its constructor returns and never changes afterwards.
#pragma once
#include <vector>

// One position in degrees, north and east positive.
struct tagLOCATOR_COORDINATES {
    double latitude;
    double longitude;
};

// Where a path crosses longitude +-180 it holds two extra points at the same latitude:
// first on the edge of the side it comes from, then on the opposite edge. A drawing
// routine lifts the pen between two such consecutive edge points.
class CGeoPath {
public:
    virtual ~CGeoPath() = default;
    const std::vector<tagLOCATOR_COORDINATES>& Points() const { return m_points; }

protected:
    CGeoPath() = default;
    std::vector<tagLOCATOR_COORDINATES> m_points;
};

class CGeoPathSP : public CGeoPath {
public:
    CGeoPathSP(const tagLOCATOR_COORDINATES& start, const tagLOCATOR_COORDINATES& end);
};

class CGeoPathLP : public CGeoPath {
public:
    // shortPath: the points of an already built short path between the same two
    // positions, or null to have a temporary one built.
    CGeoPathLP(const tagLOCATOR_COORDINATES& start, const tagLOCATOR_COORDINATES& end,
               const std::vector<tagLOCATOR_COORDINATES>* shortPath);
};

// Radius of the sphere in km: 111.2 km per degree.
inline constexpr double GEOPATH_EARTH_RADIUS_KM = 111.2 * 180.0 / 3.14159265358979323846;
// Below this rounded distance in km there is no long path.
inline constexpr int GEOPATH_LONG_PATH_MIN_KM = 3000;

// The point reached from start along a whole-degree bearing after a whole number of km.
// The longitude is not brought back into -180..180.
tagLOCATOR_COORDINATES GEOPATH_destination(const tagLOCATOR_COORDINATES& start, int bearing, int km);
