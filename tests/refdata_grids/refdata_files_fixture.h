// Writers of the binary reference files the tests need (GRIDS.DTA, FCC.IDX and FCC.DTA),
// field by field, little-endian, as the data files come; and the locator-contest log the
// grid checks run on, opened as the program opens a log.
#pragma once
#include "../rules_vhf/vhf_log_fixture.h"

#include "app/qx_app.h"
#include "refdata/fcc_database.h"
#include "refdata/grid_polygons.h"
#include "rules/contest_ids.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace reftest {

inline void le16(std::string& b, int v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}
inline void le32(std::string& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}

struct Poly {
    int xmin, ymin, xmax, ymax;
    std::vector<std::array<int, 3>> edges; // x, y1, y2
};

// A rectangle as the file holds one: its two vertical sides.
inline Poly rect(int x0, int y0, int x1, int y1) { return {x0, y0, x1, y1, {{x0, y0, y1}, {x1, y0, y1}}}; }

struct Entity {
    std::string key;
    int wrap = 0;
    std::vector<Poly> levels[3];
};

inline std::string polygonBytes(const Poly& p, int edgeCount)
{
    std::string b;
    le16(b, p.xmin), le16(b, p.ymin), le16(b, p.xmax), le16(b, p.ymax);
    le16(b, edgeCount);
    for (const auto& e : p.edges)
        le16(b, e[0]), le16(b, e[1]), le16(b, e[2]);
    return b;
}

inline std::string entityBytes(const Entity& e)
{
    std::string b = e.key;
    b.resize(8, '\0');
    le32(b, uint32_t(e.wrap));
    for (const auto& level : e.levels) {
        int box[4] = {32767, 32767, -32768, -32768};
        for (const Poly& p : level) {
            box[0] = std::min(box[0], p.xmin), box[1] = std::min(box[1], p.ymin);
            box[2] = std::max(box[2], p.xmax), box[3] = std::max(box[3], p.ymax);
        }
        if (level.empty())
            box[0] = box[1] = box[2] = box[3] = 0;
        for (int v : box)
            le16(b, v);
    }
    for (const auto& level : e.levels)
        le16(b, int(level.size()));
    for (const auto& level : e.levels)
        for (const Poly& p : level)
            b += polygonBytes(p, int(p.edges.size()));
    return b;
}

inline std::string gridsHeader(const std::string& release = "2026.12.01.01", int version = 100)
{
    std::string b("GRID\0\0\0\0", 8);
    le16(b, version);
    std::string r = release;
    r.resize(16, '\0');
    return b + r;
}

inline std::string gridsFile(const std::vector<Entity>& entities, const std::string& release = "2026.12.01.01")
{
    std::string b = gridsHeader(release);
    for (const Entity& e : entities)
        b += entityBytes(e);
    return b + std::string(8, '\0');
}

// France: the fields IN and JN; the squares JN05 to JN29; the subsquares of JN18.
// Germany: the field JO; two blocks of squares (JO40 to JO59, JO60 to JO69); JO62's
// subsquares. Asiatic Russia across the date line: the fields RP and AP (wrap flag).
inline std::vector<Entity> sampleEntities()
{
    Entity f;
    f.key = "F";
    f.levels[0] = {rect(3840, 6240, 4800, 6720)};
    f.levels[1] = {rect(4320, 6480, 4464, 6720)};
    f.levels[2] = {rect(4368, 6624, 4416, 6672)};
    Entity dl;
    dl.key = "DL";
    dl.levels[0] = {rect(4320, 6720, 4800, 7200)};
    dl.levels[1] = {rect(4512, 6720, 4608, 7200), rect(4608, 6720, 4656, 7200)};
    dl.levels[2] = {rect(4608, 6816, 4656, 6864)};
    Entity ua9;
    ua9.key = "UA9";
    ua9.wrap = 1;
    ua9.levels[0] = {rect(8160, 7200, 9120, 7680)};
    return {f, dl, ua9};
}

inline void writeGrids(const std::string& bytes) { qxtest::writeFile(QxApp().GetExtraPath() + "GRIDS.DTA", bytes); }

// An FCC database: the calls with their rows, sorted by key, in blocks of blockSize; the
// index names each block by its first entry (row bits included, as the files carry them).
struct FccFiles {
    std::string index, data;
};

inline FccFiles fccFiles(std::vector<std::pair<std::string, int>> calls, int blockSize)
{
    std::vector<uint32_t> entries;
    for (const auto& [call, row] : calls)
        entries.push_back(FCC_makeKey(call.c_str()) | uint32_t(row));
    std::sort(entries.begin(), entries.end());
    FccFiles f;
    const size_t blocks = (entries.size() + size_t(blockSize) - 1) / size_t(blockSize);
    le32(f.index, uint32_t(blocks));
    le32(f.index, uint32_t(blockSize));
    for (size_t i = 0; i < blocks; ++i)
        le32(f.index, entries[i * size_t(blockSize)]);
    for (uint32_t e : entries)
        le32(f.data, e);
    return f;
}

inline void writeFcc(const FccFiles& f, const std::string& folder)
{
    qxtest::writeFile(folder + "FCC.IDX", f.index);
    qxtest::writeFile(folder + "FCC.DTA", f.data);
}

} // namespace reftest
