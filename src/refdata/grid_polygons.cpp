/*
 * Loads polygon outlines from a binary file and decides with them whether a locator lies inside a
 * given entity. The parser fills one shared state object that owns the outlines and indexes them
 * by key; GRIDS_free empties it together with the two answer caches, so cached answers do not
 * outlive their outlines. A check goes from entity number to prefix, from prefix to outline and
 * from grid to point, then counts the polygon edges beside that point. While no data is loaded, a
 * locator contest still has malformed grids reported and other grids accepted.
 */
#include "refdata/grid_polygons.h"

#include "foundation/settings_store.h"
#include "log/store/qso_record.h"
#include "refdata/binary_reader.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/data_file_path.h"
#include "refdata/data_file_servers.h"
#include "refdata/download/download_http_file.h"
#include "refdata/locator.h"
#include "rules/rules_access.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr const char* kGridsFileName = "GRIDS.DTA";
constexpr int kGridsVersion = 100;
// A field is 480 units wide, a square 48 and a subsquare 2, so the centres at the three levels lie
// at whole offsets: 240, 24 and 1.
constexpr int kGridFieldUnits = 480;
constexpr int kGridSquareUnits = 48;
// A field moved 360 degrees east.
constexpr int kGridWrapShift = 18 * kGridFieldUnits;

struct GridsState {
    bool loaded = false;
    std::string release;
    // In file order, so that listings come out the same on every run.
    std::vector<std::unique_ptr<tagGRID_ENTITY>> entities;
    // Points into entities, where the unique_ptr keeps each address fixed while the vector grows.
    // The two must be cleared together.
    std::unordered_map<std::string, const tagGRID_ENTITY*> byKey;
    std::unordered_set<std::string> accepted, rejected;
};

GridsState& grids()
{
    static GridsState g;
    return g;
}

bool readGridBox(CBinaryReader& in, tagGRID_BOX& box)
{
    return in.I16(box.xmin) && in.I16(box.ymin) && in.I16(box.xmax) && in.I16(box.ymax);
}

// One polygon; false when the file ends inside it. A polygon without edges (or with a
// negative count) is read and dropped.
bool readGridPolygon(CBinaryReader& in, std::vector<tagGRID_POLYGON>& out)
{
    tagGRID_POLYGON polygon;
    int16_t count = 0;
    if (!readGridBox(in, polygon.box) || !in.I16(count))
        return false;
    if (count <= 0)
        return true;
    // An edge takes 6 bytes in the file. Testing the count before the resize keeps a damaged count
    // from allocating edges that the file does not hold.
    if (size_t(count) * 6 > in.Left())
        return false;
    polygon.edges.resize(size_t(count));
    for (tagGRID_EDGE& e : polygon.edges)
        if (!in.I16(e.x) || !in.I16(e.y1) || !in.I16(e.y2))
            return false;
    out.push_back(std::move(polygon));
    return true;
}

// The whole file into g; false for a foreign, damaged or truncated file.
bool parseGrids(const std::string& bytes, GridsState& g)
{
    CBinaryReader in(bytes);
    char magic[8];
    int16_t version = 0;
    char release[16];
    // The header is 8 magic bytes, a 16-bit version that must be 100 and 16 bytes of release text.
    // That text may fill its field without a NUL, hence the strnlen below.
    if (!in.Bytes(magic, 8) || std::memcmp(magic, "GRID\0\0\0\0", 8) != 0 || !in.I16(version) || version != kGridsVersion ||
        !in.Bytes(release, 16))
        return false;
    g.release.assign(release, strnlen(release, sizeof release));
    for (;;) {
        char key[8];
        if (!in.Bytes(key, 8))
            return false; // no end record: the file was cut
        // An empty key is the end record and the only successful way out of the loop.
        if (key[0] == '\0')
            return true;
        // A key has at most 7 characters, because its 8 bytes must include a NUL.
        const size_t keyLength = strnlen(key, sizeof key);
        if (keyLength == sizeof key)
            return false;
        auto entity = std::make_unique<tagGRID_ENTITY>();
        entity->key.assign(key, keyLength);
        int32_t wrap = 0;
        int16_t counts[3] = {};
        if (!in.I32(wrap))
            return false;
        entity->wrap = wrap == 1;
        for (tagGRID_BOX& box : entity->box)
            if (!readGridBox(in, box))
                return false;
        for (int16_t& count : counts)
            if (!in.I16(count) || count < 0)
                return false;
        for (int level = 0; level < 3; ++level) {
            // Each polygon needs at least its 10-byte head: a count the rest of the file
            // cannot hold is damage, not a reason to reserve memory.
            if (size_t(counts[level]) * 10 > in.Left())
                return false;
            entity->polygons[level].reserve(size_t(counts[level]));
            for (int i = 0; i < counts[level]; ++i)
                if (!readGridPolygon(in, entity->polygons[level]))
                    return false;
        }
        // With a repeated key the index points to the later record, while both records stay in
        // entities and so appear in listings.
        g.byKey[entity->key] = entity.get();
        g.entities.push_back(std::move(entity));
    }
}

bool insideGridBox(const tagGRID_BOX& box, int x, int y)
{
    return x >= box.xmin && x <= box.xmax && y >= box.ymin && y <= box.ymax;
}

bool isGridWellFormed(const char* grid, size_t length)
{
    return (length == 2 && LOCATOR_isValidField(grid)) || (length == 4 && LOCATOR_isValidSquare(grid)) ||
           (length == 6 && LOCATOR_isValidSubsquare(grid));
}

// Whatever cannot be judged counts as accepted: no outline, no entity, no data. The syntax is
// tested before the maritime-mobile and loaded tests, so a malformed grid is reported in those
// cases too. gridText needs no NUL within gridSize.
int checkGrid(const char* call, const char* gridText, size_t gridSize, int entityNumber)
{
    // Asked for every QSO a log loads: outside a locator contest nothing more is looked at.
    if (!RULES_isLocatorContest() || !call[0])
        return GRIDS_ACCEPTED;
    const std::string grid(gridText, strnlen(gridText, gridSize));
    if (grid.empty())
        return GRIDS_ACCEPTED;
    if (grid.size() % 2 != 0 || grid.size() > 6 || !isGridWellFormed(grid.c_str(), grid.size()))
        return GRIDS_MALFORMED;
    GridsState& g = grids();
    if (RULES_isMaritimeMobile(call) || !g.loaded)
        return GRIDS_ACCEPTED;
    const tagCTY_ENTITY* entity = CTY_getEntity(entityNumber);
    if (!entity)
        return GRIDS_ACCEPTED;
    const tagGRID_ENTITY* outline = GRIDS_findEntity(entity->szPrefix);
    if (!outline)
        return GRIDS_ACCEPTED;
    // A key looks like 14_JO62. The longest takes 11 characters for the number, an underscore, 6
    // for the grid and a NUL, 19 bytes in all.
    char key[32];
    std::snprintf(key, sizeof key, "%d_%s", entityNumber, grid.c_str());
    if (g.accepted.count(key))
        return GRIDS_ACCEPTED;
    if (g.rejected.count(key))
        return GRIDS_OUTSIDE;
    // An outline without polygons at the grid's level also counts as outside, and that answer is
    // cached like the others.
    if (!GRIDS_entityContains(outline, grid.c_str(), nullptr)) {
        g.rejected.insert(key);
        return GRIDS_OUTSIDE;
    }
    g.accepted.insert(key);
    return GRIDS_ACCEPTED;
}

} // namespace

void GRIDS_load()
{
    // Emptying first means that a file that cannot be read leaves nothing of the previous one
    // behind.
    GRIDS_free();
    std::string bytes;
    if (!REFDATA_readWholeFile(REFDATA_findFile(QxSettings().GetExtraPath(), kGridsFileName), bytes))
        return;
    GridsState& g = grids();
    if (!parseGrids(bytes, g)) {
        // The parser may have stored entities before it met the damage; they are dropped here.
        GRIDS_free();
        return;
    }
    g.loaded = true;
}

// Pointers handed out by GRIDS_findEntity dangle after this call.
void GRIDS_free()
{
    GridsState& g = grids();
    g.loaded = false;
    g.release.clear();
    g.byKey.clear();
    g.entities.clear();
    g.accepted.clear();
    g.rejected.clear();
}

int GRIDS_isLoaded() { return grids().loaded ? 1 : 0; }

std::string GRIDS_getInfoText() { return grids().loaded ? grids().release : std::string(); }

// Does no checking of its own, so the grid must be well formed already. JO62 gives x = 9 * 480 + 6
// * 48 + 24 = 4632 and y = 14 * 480 + 2 * 48 + 24 = 6840.
void GRIDS_gridToPoint(const char* grid, int wrap, int* x, int* y)
{
    const size_t length = std::strlen(grid);
    int px = (grid[0] - 'A') * kGridFieldUnits;
    if (wrap && grid[0] >= 'A' && grid[0] <= 'I')
        px = (grid[0] - '/') * kGridFieldUnits;
    int py = (grid[1] - 'A') * kGridFieldUnits;
    if (length < 4) {
        *x = px + kGridFieldUnits / 2;
        *y = py + kGridFieldUnits / 2;
        return;
    }
    px += (grid[2] - '0') * kGridSquareUnits;
    py += (grid[3] - '0') * kGridSquareUnits;
    if (length < 6) {
        *x = px + kGridSquareUnits / 2;
        *y = py + kGridSquareUnits / 2;
        return;
    }
    *x = px + (grid[4] - 'A') * 2 + 1;
    *y = py + (grid[5] - 'A') * 2 + 1;
}

int GRIDS_entityContains(const tagGRID_ENTITY* entity, const char* grid, const tagGRID_POINT* point)
{
    if (!entity || !grid)
        return 0;
    // Lengths 2, 4 and 6 give levels 0, 1 and 2; an empty grid gives -1 and is refused below.
    const int level = int(std::strlen(grid) / 2) - 1;
    if (level < 0 || level > 2 || entity->polygons[level].empty())
        return 0;
    tagGRID_POINT p{};
    if (point)
        p = *point;
    else
        GRIDS_gridToPoint(grid, entity->wrap, &p.x, &p.y);
    // The box of the whole level, then that of each polygon, spares the edge loop for points that
    // are far away.
    if (!insideGridBox(entity->box[level], p.x, p.y))
        return 0;
    for (const tagGRID_POLYGON& polygon : entity->polygons[level]) {
        if (!insideGridBox(polygon.box, p.x, p.y))
            continue;
        // Counts the vertical edges at or east of the point whose y range holds it; an odd count
        // means inside. With edges at x 100 and 200, a point at x 150 meets one and is inside,
        // while a point at x 50 meets both and is outside.
        int crossings = 0;
        for (const tagGRID_EDGE& e : polygon.edges)
            if (e.x >= p.x && e.y1 <= p.y && p.y <= e.y2)
                ++crossings;
        if (crossings % 2 == 1)
            return 1;
    }
    return 0;
}

const tagGRID_ENTITY* GRIDS_findEntity(const char* prefix)
{
    const GridsState& g = grids();
    const auto it = g.byKey.find(prefix ? prefix : "");
    return it == g.byKey.end() ? nullptr : it->second;
}

void GRIDS_checkQsoGrid(tagQSO_v4* qso)
{
    if (!qso)
        return;
    // The field is passed with its size, so text that fills it completely is not read past its
    // end.
    qso->byGridCheck = uint8_t(checkGrid(qso->szLoggedCall, qso->szRcvd2, sizeof qso->szRcvd2, qso->nEntity));
}

int GRIDS_checkCallGrid(const char* callsign, const char* grid)
{
    if (!callsign || !grid || RULES_isMaritimeMobile(callsign))
        return 0;
    tagCTY_ENTITY entity{};
    if (!CTY_lookupCallsign(callsign, &entity) || entity.nEntity <= 0)
        return 0;
    // Only the entity number is handed on; checkGrid fetches the entity again through it.
    return checkGrid(callsign, grid, std::strlen(grid), entity.nEntity);
}

void GRIDS_findEntitiesOfGrid(const char* grid, std::string& out)
{
    const GridsState& g = grids();
    if (!grid || !g.loaded || !isGridWellFormed(grid, std::strlen(grid)))
        return;
    // Both positions are worked out once for the whole loop. Outlines with wrap set continue past
    // column R, so they are tested with the moved point, 18 * 480 = 8640 units further east for
    // fields A to I.
    tagGRID_POINT plain{}, moved{};
    GRIDS_gridToPoint(grid, 0, &plain.x, &plain.y);
    moved = plain;
    if (grid[0] >= 'A' && grid[0] <= 'I')
        moved.x += kGridWrapShift;
    for (const auto& entity : g.entities) {
        if (!GRIDS_entityContains(entity.get(), grid, entity->wrap ? &moved : &plain))
            continue;
        // The list is appended to what out already holds, so the separator depends on out and not
        // on the loop position.
        if (!out.empty())
            out += ", ";
        out += entity->key;
    }
}

int GRIDS_download()
{
    const std::string server = DATAFILES_makerServer();
    if (server.empty())
        return 0;
    const std::string url = server + "/files/extras/" + kGridsFileName;
    const std::string path = REFDATA_findFile(QxSettings().GetExtraPath(), kGridsFileName);
    CDownloadHttpFile downloader;
    // No server, no update needed and a failed download all give 0, and the loaded outlines and
    // caches then stay as they are.
    if (!downloader.IsUpdateNeeded(url.c_str(), path.c_str(), 0))
        return 0;
    if (!downloader.Download(url.c_str(), path.c_str(), 0, 0, 0))
        return 0;
    GRIDS_free();
    GRIDS_load();
    return 1;
}

void GRIDS_getCacheCounts(int* accepted, int* rejected)
{
    if (accepted)
        *accepted = int(grids().accepted.size());
    if (rejected)
        *rejected = int(grids().rejected.size());
}
