// The world outline both maps draw: "MAP.DTA" of the cfg folder, read whole when the main
// window is created, and the walk that turns its records into filled land and lake
// polygons. The walk is the same for both maps; they differ in the projection, the detail
// threshold, the kinds they draw and how a feature crossing the map's edge is repeated.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One 6-byte little-endian record of MAP.DTA. Codes 0..5 are vertices with their detail
// level; 6 and above are feature headers of kind code / 1000, holding the first vertex.
struct tagMAP_RECORD {
    int16_t code;
    int16_t latitude;  // minutes of arc, north positive
    int16_t longitude; // minutes of arc, east positive
};
static_assert(sizeof(tagMAP_RECORD) == 6);

// Reads cfg/MAP.DTA; 1 on success, 0 (after telling the user) on failure.
int MAP_loadMapData();
int MAP_loadMapDataFrom(const std::string& path);
// The records through the out parameter; the count (0 when nothing is loaded).
int MAP_getMapData(const tagMAP_RECORD** records);
void MAP_freeMapData();

struct MapPixel {
    int x;
    int y;
};

// What a feature is filled with.
enum : int { MAP_BRUSH_LAND = 1, MAP_BRUSH_LAKE = 6 };

struct MapOutlineWalk {
    int detailThreshold = 3;
    bool enabledKinds[8] = {};
    // World: a feature carried past +180 is drawn again 360 degrees to the left.
    // Grid: a feature touching or passing a side is drawn again 360 degrees left and right.
    bool gridWrap = false;
    int width = 320;  // pixels
    int height = 160; // pixels
    std::function<MapPixel(double longitude, double latitude)> project;
};

// Walks the records and calls draw once per polygon to fill (brush MAP_BRUSH_LAND or
// MAP_BRUSH_LAKE).
void MAP_walkOutline(const tagMAP_RECORD* records, int count, const MapOutlineWalk& walk,
                     const std::function<void(int brush, const std::vector<MapPixel>& polygon)>& draw);

// The world map's walk: threshold 3, kinds 1, 2, 4, 5 and 6, plate carree at 320 x 160 x zoom.
MapOutlineWalk MAP_worldWalk(int zoom);
MapPixel MAP_worldProject(double longitude, double latitude, int zoom);
