/*
 * Writes small outline files in the map's binary format, loads them through the real loader and
 * checks the polygons that the outline walk hands back. Features are described in degrees, encoded
 * to bytes, loaded, then collected with their brushes in drawing order, and mostly compared with
 * what MAP_worldProject gives for the same positions. The loaded records are shared state outside
 * the fixture, so they are freed after each test, and a record pointer must not be used after a
 * free or another load. The last test walks the shipped outline and asks which brush covers known
 * places.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "maps/map_data.h"
#include "test_support.h"

namespace {

// A large code opens a feature and its thousands give the kind, so 6000 is kind 6 and 500 is kind
// 0. A small code, such as 5, marks a further vertex and is its detail level.
struct Rec {
    int code;
    double lat, lon; // degrees, written as whole minutes
};

// A record is six bytes: code, latitude and longitude as signed 16-bit numbers, low byte first.
// Latitude -45.5 becomes -2730 minutes, F556 in hex, stored as 56 F5.
std::string encode(const std::vector<Rec>& recs)
{
    std::string bytes;
    auto put = [&bytes](int v) {
        bytes.push_back(static_cast<char>(v & 0xff));
        bytes.push_back(static_cast<char>((v >> 8) & 0xff));
    };
    for (const Rec& r : recs) {
        put(r.code);
        // Rounding, not a plain cast, keeps a product that falls just under a whole minute from
        // losing that minute.
        put(static_cast<int>(std::lround(r.lat * 60)));
        put(static_cast<int>(std::lround(r.lon * 60)));
    }
    return bytes;
}

// A closed ring as a header and vertices of one detail level; the last repeats the first.
std::vector<Rec> ring(int code, std::vector<std::pair<double, double>> latLon, int detail = 5)
{
    // The first position goes into the header record, which is thus a vertex too. Four positions
    // make five records: the header, three vertices and the closing one. The list must not be
    // empty.
    std::vector<Rec> out{{code, latLon[0].first, latLon[0].second}};
    for (size_t i = 1; i < latLon.size(); ++i)
        out.push_back({detail, latLon[i].first, latLon[i].second});
    // The closing vertex has level 5 whatever detail is asked for, so the thresholds used here, 2
    // and 3, do not drop it.
    out.push_back({5, latLon[0].first, latLon[0].second});
    return out;
}

// The order is kept, and the walk hands polygons on in file order, so tests can pick a feature by
// its index.
std::vector<Rec> join(std::initializer_list<std::vector<Rec>> parts)
{
    std::vector<Rec> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct Drawn {
    int brush;
    std::vector<MapPixel> points;
};

class MapData : public ::testing::Test {
protected:
    // Without this the records of one test would still be loaded when the next begins.
    ~MapData() override { MAP_freeMapData(); }

    // Loads the records through a real file and walks them.
    std::vector<Drawn> walk(const std::vector<Rec>& recs, const MapOutlineWalk& w)
    {
        qxtest::writeFile(dir.file("MAP.DTA"), encode(recs));
        // The checks here are EXPECT, since a gtest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_EQ(MAP_loadMapDataFrom(dir.file("MAP.DTA")), 1);
        const tagMAP_RECORD* records = nullptr;
        int count = MAP_getMapData(&records);
        EXPECT_EQ(count, static_cast<int>(recs.size()));
        std::vector<Drawn> drawn;
        // The points arrive by reference, so the callback stores a copy that outlives the call.
        MAP_walkOutline(records, count, w,
                        [&drawn](int brush, const std::vector<MapPixel>& pts) { drawn.push_back({brush, pts}); });
        return drawn;
    }

    qxtest::TempDir dir;
};

// The grid-square map's walk at "HIGH" over the same plate carree, for the tests.
MapOutlineWalk gridWalk(int threshold)
{
    // Starting from the world walk at zoom 1 keeps its projection, so expected pixels can still be
    // taken from MAP_worldProject with zoom 1.
    MapOutlineWalk w = MAP_worldWalk(1);
    w.detailThreshold = threshold;
    w.enabledKinds[7] = true;
    w.gridWrap = true;
    return w;
}

TEST_F(MapData, RecordsAreLittleEndianAndATrailingPartIsIgnored)
{
    // Five spare bytes are one short of a record, so the count stays 2. The length is passed
    // explicitly to make the size of the tail plain.
    std::string bytes = encode({{1000, -45.5, -170.25}, {3, 12, 34}}) + std::string("\x01\x02\x03\x04\x05", 5);
    qxtest::writeFile(dir.file("MAP.DTA"), bytes);
    ASSERT_EQ(MAP_loadMapDataFrom(dir.file("MAP.DTA")), 1);
    const tagMAP_RECORD* r = nullptr;
    ASSERT_EQ(MAP_getMapData(&r), 2);
    EXPECT_EQ(r[0].code, 1000);
    // Negative values must come back negative: the 16 bits are read as signed, or this would be
    // 62806.
    EXPECT_EQ(r[0].latitude, -2730);
    EXPECT_EQ(r[0].longitude, -10215);
    EXPECT_EQ(r[1].code, 3);
    EXPECT_EQ(r[1].latitude, 720);
    EXPECT_EQ(r[1].longitude, 2040);
    MAP_freeMapData();
    // After a free the count is 0 and the caller's pointer is set to null as well, so the stale
    // address is not kept.
    EXPECT_EQ(MAP_getMapData(&r), 0);
    EXPECT_EQ(r, nullptr);
}

TEST_F(MapData, FailuresTellTheUserOnceAndLeaveNothingLoaded)
{
    // A good file is loaded first, so the failed load below must also drop records that were
    // already there.
    qxtest::writeFile(dir.file("good.dta"), encode({{1000, 0, 0}}));
    ASSERT_EQ(MAP_loadMapDataFrom(dir.file("good.dta")), 1);
    struct Case {
        std::string path, cause;
    };
    const Case cases[] = {
        {dir.file("missing.dta"), "File not found"},
        {dir.path(), "Unexpected error"}, // a folder opens but does not read
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case makes the count of one mean this case's message alone.
        qxtest::MessageBoxRecorder boxes;
        EXPECT_EQ(MAP_loadMapDataFrom(c.path), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "\"" + c.path + "\": " + c.cause + "\nThe map won't be available.");
        const tagMAP_RECORD* r = nullptr;
        EXPECT_EQ(MAP_getMapData(&r), 0);
        // The maps still walk, drawing nothing.
        int calls = 0;
        MAP_walkOutline(r, MAP_getMapData(&r), MAP_worldWalk(1), [&calls](int, const auto&) { ++calls; });
        EXPECT_EQ(calls, 0);
    }
}

// The world is 320 by 160 pixels times the zoom, with fractions cut off, not rounded: latitude
// 45.5 gives 44.5 * 160 / 180 = 39.56, so y is 39. Longitude 180 gives 320, one past the last
// column.
TEST_F(MapData, WorldProjection)
{
    const struct {
        double lon, lat;
        int zoom, x, y;
    } cases[] = {{0, 0, 1, 160, 80}, {-180, 90, 1, 0, 0}, {180, -90, 1, 320, 160}, {0, 0, 2, 320, 160},
                 {-179.99, 89.99, 2, 0, 0}, {10.5, 45.5, 1, 169, 39}};
    for (const auto& c : cases) {
        MapPixel p = MAP_worldProject(c.lon, c.lat, c.zoom);
        EXPECT_EQ(p.x, c.x) << c.lon << "," << c.lat;
        EXPECT_EQ(p.y, c.y) << c.lon << "," << c.lat;
    }
}

TEST_F(MapData, DetailThresholdKindsAndBrushes)
{
    auto recs = join({
        ring(1000, {{10, 10}, {10, 20}, {0, 20}, {0, 10}}),
        {{1000, 40, 40}, {5, 40, 50}, {2, 35, 55}, {5, 30, 50}, {5, 40, 40}}, // one vertex at detail 2
        ring(500, {{-10, -10}, {-10, -20}, {-20, -20}}),                       // kind 0: skipped
        ring(8000, {{-10, -10}, {-10, -20}, {-20, -20}}),                      // kind 8: skipped
        ring(3000, {{-10, -10}, {-10, -20}, {-20, -20}}),                      // disabled
        ring(6000, {{5, 12}, {5, 15}, {2, 15}}),                              // lake
        ring(2000, {{60, 60}, {60, 70}, {50, 70}}),
        ring(4000, {{60, 60}, {60, 70}, {50, 70}}), // enabled but never filled
        ring(5000, {{-30, 100}, {-30, 110}, {-40, 110}}),
        ring(7000, {{-30, 100}, {-30, 110}, {-40, 110}}), // the grid map's only
    });
    auto world = walk(recs, MAP_worldWalk(1));
    // Kinds 1, 2 and 5 are filled as land and kind 6 as lake. Kinds 0, 3, 4, 7 and 8 add no
    // polygon, which leaves five of the ten features.
    ASSERT_EQ(world.size(), 5u);
    const int brushes[] = {MAP_BRUSH_LAND, MAP_BRUSH_LAND, MAP_BRUSH_LAKE, MAP_BRUSH_LAND, MAP_BRUSH_LAND};
    for (size_t i = 0; i < world.size(); ++i)
        EXPECT_EQ(world[i].brush, brushes[i]) << i;
    // The ring's repeated first vertex is not handed on.
    ASSERT_EQ(world[0].points.size(), 4u);
    EXPECT_EQ(world[0].points[0].x, MAP_worldProject(10, 10, 1).x);
    EXPECT_EQ(world[0].points[0].y, MAP_worldProject(10, 10, 1).y);
    EXPECT_EQ(world[1].points.size(), 3u); // the detail-2 vertex is left out at threshold 3
    // The features of kinds 0, 3 and 8 lie between 10 and 20 south, rows 88 to 97. No drawn
    // feature reaches those rows; the equator itself is row 80, just outside the range.
    for (const Drawn& d : world)
        for (const MapPixel& p : d.points)
            EXPECT_FALSE(p.y > 80 && p.y <= 100) << "a skipped feature was drawn";

    // A vertex is kept when its level is at least the threshold, so at 2 the second feature has
    // all four points instead of three. None of these features touches a side, so the wrap adds no
    // copies.
    auto grid = walk(recs, gridWalk(2));
    ASSERT_EQ(grid.size(), 5u); // kind 7 is enabled there but never filled
    EXPECT_EQ(grid[1].points.size(), 4u);
}

TEST_F(MapData, WorldRedrawsAFeatureCarriedPastTheEdge)
{
    // An island astride the antimeridian: its west half is carried past +180 and drawn
    // again 360 degrees to the left.
    auto drawn = walk(ring(1000, {{10, 175}, {10, -175}, {0, -175}, {0, 175}}), MAP_worldWalk(1));
    // The step from 175 to -175 is taken as going on east to 185, which is x 324 on a picture 320
    // wide. The copy runs from -185 to -175, so its right part shows at the left edge.
    ASSERT_EQ(drawn.size(), 2u);
    ASSERT_EQ(drawn[0].points.size(), 4u);
    ASSERT_EQ(drawn[1].points.size(), 4u);
    EXPECT_EQ(drawn[0].points[1].x, MAP_worldProject(185, 10, 1).x);
    EXPECT_GT(drawn[0].points[1].x, 320);
    EXPECT_EQ(drawn[1].points[0].x, MAP_worldProject(-185, 10, 1).x);
    EXPECT_EQ(drawn[1].points[1].x, MAP_worldProject(-175, 10, 1).x);
    EXPECT_EQ(drawn[1].points[0].y, drawn[0].points[0].y);
}

TEST_F(MapData, GridWalksAFeatureAtTheSidesTwiceMore)
{
    auto drawn = walk(join({ring(1000, {{10, -180}, {10, -170}, {0, -170}}), ring(1000, {{10, 0}, {10, 10}, {0, 10}})}),
                      gridWalk(2));
    // The first touches x = 0: itself, then 360 left and 360 right. The second only once.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].points[0].x, 0);
    // Longitude -540 is -180 less a full turn, x -320; the next copy starts at x 320. The copies
    // thus lie one picture width to either side.
    EXPECT_EQ(drawn[1].points[0].x, MAP_worldProject(-540, 10, 1).x);
    EXPECT_EQ(drawn[2].points[0].x, MAP_worldProject(180, 10, 1).x);
    EXPECT_EQ(drawn[3].points[0].x, MAP_worldProject(0, 10, 1).x);
}

TEST_F(MapData, PolarRingIsClosedAlongTheBottomAsLand)
{
    // A ring round the south pole, open along the south, under a lake's header kind.
    std::vector<Rec> recs{{6000, -70, -150}, {5, -68, -60}, {5, -72, 30}, {5, -66, 120},
                          {5, -70, -170}, {5, -71, -160}, {5, -70, -150}};
    // The ring goes round the pole, so its ends do not meet on the flat map. The step from 120 to
    // -170 is where it crosses the edge, and there the walk adds points to close it below.
    auto drawn = walk(recs, MAP_worldWalk(1));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].brush, MAP_BRUSH_LAND);
    const auto& p = drawn[0].points;
    // Seven records give six points, as the last repeats the first; the other four are the closing
    // points.
    ASSERT_EQ(p.size(), 6u + 4u);
    // The crossing falls at x 8, y 142. The closing points therefore run from (328, 142) down to
    // (328, 160), across to (-312, 160) and up to (-312, 142), beyond both sides of the picture.
    MapPixel crossing = MAP_worldProject(-170, -70, 1);
    // The four closing points stand before the crossing point.
    EXPECT_EQ(p[4].x, crossing.x + 320);
    EXPECT_EQ(p[4].y, crossing.y);
    EXPECT_EQ(p[5].x, crossing.x + 320);
    EXPECT_EQ(p[5].y, 160);
    EXPECT_EQ(p[6].x, crossing.x - 320);
    EXPECT_EQ(p[6].y, 160);
    EXPECT_EQ(p[7].x, crossing.x - 320);
    EXPECT_EQ(p[7].y, crossing.y);
    EXPECT_EQ(p[8].x, crossing.x);
}

} // namespace

namespace {

// Odd-even rule, as the polygons are filled.
bool inside(const std::vector<MapPixel>& poly, double x, double y)
{
    bool in = false;
    // Starting j at the last point includes the edge that closes the polygon. With no points the
    // loop body does not run, so the wrapped index is not used.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        // An edge counts only if its ends lie on different sides of y. This leaves out level
        // edges, which would divide by zero, and counts a corner shared by two edges correctly.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

TEST_F(MapData, TheShippedOutlineParsesWholeAndPutsLandWhereItIs)
{
    ASSERT_EQ(MAP_loadMapDataFrom(QX_MAP_DTA), 1);
    const tagMAP_RECORD* r = nullptr;
    int count = MAP_getMapData(&r);
    ASSERT_GT(count, 10000);
    EXPECT_GE(r[0].code, 1000); // it begins with a header
    int headers = 0;
    for (int i = 0; i < count; ++i) {
        // The shipped file holds only kinds 1 and 6 as headers; all other codes are detail levels
        // up to 5. An ASSERT stops at the first bad record instead of reporting thousands.
        ASSERT_TRUE(r[i].code <= 5 || r[i].code == 1000 || r[i].code == 6000) << i;
        ASSERT_LE(std::abs(r[i].latitude), 90 * 60) << i;
        ASSERT_LE(std::abs(r[i].longitude), 180 * 60) << i;
        headers += r[i].code >= 6;
    }
    EXPECT_GT(headers, 100);

    const int zoom = 2;
    std::vector<Drawn> drawn;
    MAP_walkOutline(r, count, MAP_worldWalk(zoom),
                    [&drawn](int brush, const std::vector<MapPixel>& pts) { drawn.push_back({brush, pts}); });
    // What the painted map shows at a position: the last polygon painted over it.
    auto brushAt = [&drawn](double lat, double lon) {
        MapPixel p = MAP_worldProject(lon, lat, zoom);
        int brush = 0; // sea
        for (const Drawn& d : drawn)
            if (inside(d.points, p.x + 0.5, p.y + 0.5))
                brush = d.brush;
        // The test point is the pixel's centre, half a pixel off the whole-numbered corners, so it
        // does not fall on a corner's row. The last match wins: the Caspian is lake only because
        // its polygon comes after the land around it.
        return brush;
    };
    const struct {
        const char* where;
        double lat, lon;
        int brush;
    } places[] = {
        {"central Europe", 50.0, 10.0, MAP_BRUSH_LAND},
        {"Siberia", 60.0, 100.0, MAP_BRUSH_LAND},
        {"Brazil", -10.0, -50.0, MAP_BRUSH_LAND},
        {"Kansas", 38.5, -98.0, MAP_BRUSH_LAND},
        {"Antarctica", -85.0, 45.0, MAP_BRUSH_LAND},
        {"Caspian Sea", 42.0, 50.5, MAP_BRUSH_LAKE},
        {"mid-Atlantic", 30.0, -40.0, 0},
        {"Pacific", 0.0, -150.0, 0},
        {"Indian Ocean", -30.0, 80.0, 0},
    };
    for (const auto& p : places)
        EXPECT_EQ(brushAt(p.lat, p.lon), p.brush) << p.where;
}

} // namespace
