// QSO counts per entity key within a few groups (the country module uses the continent
// as the group and the entity's prefix as the key), by contest band and mode, with a
// total per group. A key's counts disappear with its last QSO.
#pragma once
#include "foundation/text_hash.h"

#include <cstdint>
#include <memory>
#include <string>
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
    struct Group {
        int counter = 0;
        std::unique_ptr<TextKeyedMap<Counts>> keys; // looked up by the key text as given
        Counts total;
    };
    int Cell(int band, int mode) const;
    bool Counted(int group, int band, int mode) const;

    std::vector<Group> m_groups;
    int m_cells = -1;
    int m_stride = -1;
};
