// QSO counts per entity key within a few groups (the country module uses the continent
// as the group and the entity's prefix as the key), by contest band and mode, with a
// total per group. A key's counts disappear with its last QSO.
#pragma once
#include "foundation/text_hash.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CStatsDxcc {
public:
    using Counts = std::vector<uint32_t>;

    // 7 groups, or 8 when the contest counts Antarctica (country overrides).
    CStatsDxcc();
    virtual ~CStatsDxcc() = default;

    Counts NewCounts();
    // Nothing unless the band and mode are the contest's and the group exists.
    void Add(const char* key, int group, int band, int mode);
    void Remove(const char* key, int group, int band, int mode);
    void AddToCounts(Counts& counts, int band, int mode, int delta) const;
    // As CStatsData::Get on one array (band or mode -1: all); 0 for a missing array.
    int GetCount(const Counts* counts, int band, int mode) const;
    int GetGroupCount(int group, int band, int mode) const;
    int GetTotalCount(int band, int mode) const;
    // The key's counts in the group, null when it has none.
    const Counts* GetKeyCounts(const char* key, int group) const;
    void IncrementGroupCounter(int group);
    int GetGroupCounter(int group) const;
    int GetGroupCount() const { return int(m_groups.size()); }

private:
    using Keys = TextKeyedMap<Counts>;
    // A short key's text (NUL-padded) beside its counts in the map, which stay where they
    // are until the key is erased.
    struct Recent {
        char key[16];
        Counts* counts;
    };
    struct Group {
        int counter = 0;
        std::unique_ptr<Keys> keys; // looked up by the key text as given
        Counts total;
        // The short keys last added, each in the place its text's first characters give: a
        // log load adds one key per QSO, mostly the same few, and a key found here costs
        // no hashing of its text nor a walk of the map.
        std::array<Recent, 64> recent {};
    };
    static Recent& RecentOf(Group& group, std::string_view key);
    int Cell(int band, int mode) const;
    // Cell(band, mode) when the group exists and the band and mode are given; else -1.
    int CountedCell(int group, int band, int mode) const;
    // Adds delta to the four cells of the band and mode (both: Cell(band, mode)).
    static void AddToCells(Counts& counts, int both, int stride, int delta);

    std::vector<Group> m_groups;
    int m_cells = -1;
    int m_stride = -1;
};
