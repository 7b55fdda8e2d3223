/*
 * Counts QSOs in one flat array indexed by group, band and mode. Adding and removing share the
 * same index formula and ignore out-of-range values, while the queries sum the cells that match.
 * The key argument plays no part in the counting.
 */
#include "windows/stats_dxcc_minimal.h"

namespace {
constexpr int kBands = 28;
constexpr int kModes = 8;
} // namespace

CStatsDxcc::CStatsDxcc(int groups) : m_groups(groups), m_counts(static_cast<size_t>(groups) * kBands * kModes, 0) {}

void CStatsDxcc::Add(const char*, int group, int band, int mode)
{
    // Group 1, band 2, mode 3 lands in cell (1 * 28 + 2) * 8 + 3 = 243. The bounds test keeps a
    // bad value out of another group's cells.
    if (group >= 0 && group < m_groups && band >= 0 && band < kBands && mode >= 0 && mode < kModes)
        ++m_counts[(static_cast<size_t>(group) * kBands + band) * kModes + mode];
}

void CStatsDxcc::Remove(const char*, int group, int band, int mode)
{
    if (group >= 0 && group < m_groups && band >= 0 && band < kBands && mode >= 0 && mode < kModes) {
        int& c = m_counts[(static_cast<size_t>(group) * kBands + band) * kModes + mode];
        // A removal without a matching addition leaves the count at 0.
        if (c > 0)
            --c;
    }
}

int CStatsDxcc::GetGroupCount(int group, int band, int mode) const
{
    if (group < 0 || group >= m_groups)
        return 0;
    int sum = 0;
    for (int b = 0; b < kBands; ++b)
        for (int m = 0; m < kModes; ++m)
            if ((band < 0 || b == band) && (mode < 0 || m == mode))
                sum += m_counts[(static_cast<size_t>(group) * kBands + b) * kModes + m];
    return sum;
}

int CStatsDxcc::GetTotalCount(int band, int mode) const
{
    int sum = 0;
    for (int g = 0; g < m_groups; ++g)
        sum += GetGroupCount(g, band, mode);
    return sum;
}
