/*
 * Loads the world map's outline records from a binary file and turns them into polygons in pixels.
 * The loader keeps one array for the whole module, and MAP_getMapData lends it out.
 * MAP_walkOutline works on any record array: it splits the records into features, projects their
 * vertices, closes a ring round the pole and passes the polygons to a callback with a brush.
 * Features that reach over a map edge are drawn again, shifted by 360 degrees. MAP_worldWalk
 * supplies the settings and projection for the flat world map.
 */
#include "maps/map_data.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/settings_store.h"
#include "platform/message_box.h"

namespace {

// Owns the loaded records. Loading again or freeing destroys them, so a pointer obtained from
// MAP_getMapData must not be kept across either call.
std::unique_ptr<tagMAP_RECORD[]> g_mapRecords;
int g_mapCount = 0;

// Returns 0 so that the loader can hand the failure straight on, after dropping the records and
// telling the user.
int mapFail(const std::string& path, int error)
{
    g_mapRecords.reset();
    g_mapCount = 0;
    const char* cause = error == ENOENT ? "File not found" : error == EIO ? "I/O hardware error" : "Unexpected error";
    std::string text = "\"" + path + "\": " + cause + "\nThe map won't be available.";
    platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
    return 0;
}

// Joins the bytes low first, whatever the machine's own byte order. C4 FF gives -60, which as a
// coordinate in minutes is -1 degree.
int16_t mapLe16(const unsigned char* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// A feature's records: its header and the vertices up to the next header.
struct MapFeature {
    int header;
    int end; // one past its last record
};

struct MapFeaturePoints {
    std::vector<MapPixel> points;
    bool shifted = false;
    bool polar = false;
    bool outside = false;
};

MapFeaturePoints mapCollect(const tagMAP_RECORD* records, const MapFeature& f, const MapOutlineWalk& walk,
                            double offset)
{
    MapFeaturePoints out;
    // The offset goes into both the reference and the vertices, so the jump test below gives the
    // same answer for a shifted repeat.
    double reference = records[f.header].longitude / 60.0 + offset;
    for (int i = f.header; i < f.end; ++i) {
        const tagMAP_RECORD& r = records[i];
        // The header is itself the first vertex and is kept at any detail level. With a threshold
        // of 3, vertices coded 1 or 2 are left out.
        if (i != f.header && r.code < walk.detailThreshold)
            continue;
        double latitude = r.latitude / 60.0;
        double longitude = r.longitude / 60.0 + offset;
        // With the header at 170, a vertex at -175 lies 345 degrees away and is moved to 185,
        // which keeps the outline in one piece. South of -50 the jump is instead taken as a sign
        // of a ring round the pole.
        if (longitude - reference > 180 || reference - longitude > 180) {
            if (latitude > -50) {
                longitude += 360;
                out.shifted = true;
            } else {
                out.polar = true;
            }
        }
        MapPixel p = walk.project(longitude, latitude);
        if (p.x <= 0 || p.x >= walk.width)
            out.outside = true;
        out.points.push_back(p);
    }
    return out;
}

// A ring round the pole is open along the map's bottom: close it there so that the land
// lies between the coast and the bottom edge.
void mapClosePolar(std::vector<MapPixel>& points, const MapOutlineWalk& walk)
{
    if (points.size() < 2)
        return;
    size_t crossing = 0;
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i].x < points[0].x) {
            crossing = i;
            break;
        }
    // The search starts at 1, so 0 can stand for "no crossing found"; the ring is then left as it
    // is.
    if (crossing == 0)
        return;
    MapPixel c = points[crossing];
    // With a width of 320 and a crossing at x 10, the outline goes on to x 330, down to the bottom
    // edge, across to -310 and back up to the crossing's height.
    MapPixel closing[4] = {{c.x + walk.width, c.y},
                           {c.x + walk.width, walk.height},
                           {c.x - walk.width, walk.height},
                           {c.x - walk.width, c.y}};
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(crossing), closing, closing + 4);
}

void mapDrawFeature(int kind, MapFeaturePoints& f, const MapOutlineWalk& walk,
                    const std::function<void(int, const std::vector<MapPixel>&)>& draw)
{
    // The ring's last vertex repeats its first.
    if (!f.points.empty())
        f.points.pop_back();
    // The closing must follow the removal of the repeated vertex, since it compares against the
    // first point. A polar ring is filled as land whatever its kind.
    if (f.polar) {
        mapClosePolar(f.points, walk);
        kind = 1;
    }
    if (f.points.size() < 2)
        return;
    if (kind == 1 || kind == 2 || kind == 5)
        draw(MAP_BRUSH_LAND, f.points);
    else if (kind == 6)
        draw(MAP_BRUSH_LAKE, f.points);
}

} // namespace

int MAP_loadMapDataFrom(const std::string& path)
{
    // Freed first, so a failed load does not leave an older map in place.
    MAP_freeMapData();
    errno = 0;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return mapFail(path, errno);
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart and has
    // to be asked before fclose. EIO stands in when errno was not set.
    int error = std::ferror(file) ? (errno ? errno : EIO) : 0;
    std::fclose(file);
    if (error)
        return mapFail(path, error);
    // An incomplete record at the end is ignored: 20 bytes give 3 records.
    size_t count = bytes.size() / 6;
    if (count > 0x7fffffff)
        return mapFail(path, EFBIG);
    g_mapRecords = std::make_unique<tagMAP_RECORD[]>(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = bytes.data() + i * 6;
        g_mapRecords[i] = {mapLe16(p), mapLe16(p + 2), mapLe16(p + 4)};
    }
    g_mapCount = static_cast<int>(count);
    return 1;
}

int MAP_loadMapData() { return MAP_loadMapDataFrom(QxSettings().GetCfgPath() + "MAP.DTA"); }

int MAP_getMapData(const tagMAP_RECORD** records)
{
    *records = g_mapRecords.get();
    return g_mapRecords ? g_mapCount : 0;
}

void MAP_freeMapData()
{
    g_mapRecords.reset();
    g_mapCount = 0;
}

void MAP_walkOutline(const tagMAP_RECORD* records, int count, const MapOutlineWalk& walk,
                     const std::function<void(int brush, const std::vector<MapPixel>& polygon)>& draw)
{
    if (!records || count <= 0 || !walk.project)
        return;
    // Split into features first; a feature of a disabled or invalid kind is dropped whole.
    std::vector<MapFeature> features;
    // Starts as true so that vertices before the first header belong to no feature and
    // features.back() is not called on an empty list.
    bool skipping = true;
    for (int i = 0; i < count; ++i) {
        int code = records[i].code;
        if (code < 6)
            continue;
        // A new header ends the feature before it, even if the new one is dropped. The last
        // feature keeps count as its end.
        if (!skipping)
            features.back().end = i;
        // The thousands give the kind, so 2005 is kind 2. Codes from 6 to 999 give 0 and are
        // dropped; the range test also guards the array index.
        int kind = code / 1000;
        skipping = kind < 1 || kind > 7 || !walk.enabledKinds[kind];
        if (!skipping)
            features.push_back({i, count});
    }
    for (const MapFeature& f : features) {
        int kind = records[f.header].code / 1000;
        MapFeaturePoints pts = mapCollect(records, f, walk, 0);
        bool outside = pts.outside, shifted = pts.shifted;
        mapDrawFeature(kind, pts, walk, draw);
        // A shifted feature runs past the right edge; the repeat at -360 brings its other part in
        // on the left.
        if (!walk.gridWrap && shifted) {
            MapFeaturePoints again = mapCollect(records, f, walk, -360);
            mapDrawFeature(kind, again, walk, draw);
        } else if (walk.gridWrap && outside) {
            // On a wrapping map the feature may be visible from either side, so both neighbouring
            // copies are drawn.
            for (double offset : {-360.0, 360.0}) {
                MapFeaturePoints again = mapCollect(records, f, walk, offset);
                mapDrawFeature(kind, again, walk, draw);
            }
        }
    }
}

MapPixel MAP_worldProject(double longitude, double latitude, int zoom)
{
    // At zoom 2 the map is 640 by 320 pixels, and longitude 0, latitude 0 falls on (320, 160).
    // Latitude 90 is row 0, with y growing southwards.
    double x = (longitude + 180) * 320 / 360 * zoom;
    double y = (latitude - 90) * (-160) / 180 * zoom;
    return {static_cast<int>(x), static_cast<int>(y)};
}

MapOutlineWalk MAP_worldWalk(int zoom)
{
    MapOutlineWalk walk;
    walk.detailThreshold = 3;
    for (int kind : {1, 2, 4, 5, 6})
        walk.enabledKinds[kind] = true;
    walk.width = 320 * zoom;
    walk.height = 160 * zoom;
    // Captures zoom by value, so the projection stays valid after this function has returned.
    walk.project = [zoom](double longitude, double latitude) { return MAP_worldProject(longitude, latitude, zoom); };
    return walk;
}
