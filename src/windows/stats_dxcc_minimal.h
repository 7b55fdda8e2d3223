// Stand-in for the statistics windows' per-entity counts until they land: QSOs counted
// per continent group, band and mode. Only what the country resolver feeds and reads.
#pragma once
#include <cstddef>
#include <vector>

class CStatsDxcc {
public:
    explicit CStatsDxcc(int groups = 8);
    void Add(const char* key, int group, int band, int mode);
    void Remove(const char* key, int group, int band, int mode);
    // Band or mode -1: all of them.
    int GetGroupCount(int group, int band, int mode) const;
    int GetTotalCount(int band, int mode) const;

private:
    int m_groups;
    std::vector<int> m_counts; // [group][band][mode]
};
