// The grid-square outlines of the entities (GRIDS.DTA in the extras folder): per entity of
// the country file, polygons on the Maidenhead grid at three levels (fields, squares,
// subsquares). A locator contest checks with them that a received grid lies inside the
// sender's entity; the answers are cached per entity and grid while the log is open.
// Grid units: 1/480 of a field each way, x from longitude -180 (24 a degree), y from
// latitude -90 (48 a degree). UI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct tagQSO_v4;

struct tagGRID_BOX {
    int16_t xmin, ymin, xmax, ymax;
};

// A vertical edge at x from y1 to y2.
struct tagGRID_EDGE {
    int16_t x, y1, y2;
};

struct tagGRID_POLYGON {
    tagGRID_BOX box;
    std::vector<tagGRID_EDGE> edges;
};

struct tagGRID_ENTITY {
    std::string key; // the entity's primary prefix
    int wrap = 0;    // the outline crosses the 180 degree meridian
    tagGRID_BOX box[3] = {};
    std::vector<tagGRID_POLYGON> polygons[3];
};

struct tagGRID_POINT {
    int x, y;
};

// The check's results (the byte at +204 of a QSO).
enum { GRIDS_ACCEPTED = 0, GRIDS_OUTSIDE = 1, GRIDS_MALFORMED = 2 };

// Reads GRIDS.DTA; a missing, foreign or damaged file leaves the module unloaded.
void GRIDS_load();
void GRIDS_free();
int GRIDS_isLoaded();
// The file's release text; empty when not loaded.
std::string GRIDS_getInfoText();

// Sets the QSO's grid-check result from its entity and received locator.
void GRIDS_checkQsoGrid(tagQSO_v4* qso);
// The check of a callsign (resolved through the country file) with a grid; 0 for a
// maritime-mobile or unknown callsign.
int GRIDS_checkCallGrid(const char* callsign, const char* grid);
// Appends the key of every entity whose outline holds the grid, joined by ", ".
void GRIDS_findEntitiesOfGrid(const char* grid, std::string& out);
// Downloads GRIDS.DTA from the data-file server when it changed and loads it again; 1 on
// success.
int GRIDS_download();

// The point of a 2, 4 or 6-character grid (the centre of its field, square or subsquare);
// with wrap set fields A to I lie 360 degrees further east.
void GRIDS_gridToPoint(const char* grid, int wrap, int* x, int* y);
// 1 when the entity's outline at the grid's level holds the point (computed from the grid
// when null).
int GRIDS_entityContains(const tagGRID_ENTITY* entity, const char* grid, const tagGRID_POINT* point);
// The entity of a primary prefix; null when the file has no outline for it.
const tagGRID_ENTITY* GRIDS_findEntity(const char* prefix);
// How many grids the two caches hold (accepted, rejected).
void GRIDS_getCacheCounts(int* accepted, int* rejected);
