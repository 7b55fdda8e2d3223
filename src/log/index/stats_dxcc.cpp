/*
 * Counts QSOs per text key inside numbered groups, each key and each group total holding the same
 * band-and-mode grid of cells. Add looks first in the group's small table of recent keys and falls
 * back to the key map, which is created with the group's first key. Remove works from the map and
 * must empty a recent place before erasing the counts it points to. The group counter is a
 * separate number that adding and removing QSOs leave alone.
 */
#include "log/index/stats_dxcc.h"

#include "rules/current_rules.h"
#include "rules/rules_access.h"

#include <cstring>

CStatsDxcc::CStatsDxcc()
{
    m_groups.resize(RULES_usesCountryOverrides() ? 8 : 7);
    for (Group& g : m_groups)
        g.total = NewCounts();
}

CStatsDxcc::Counts CStatsDxcc::NewCounts()
{
    // The sizes are taken from the rules once, on the constructor's first call, and then kept, so
    // arrays made later match the group totals.
    if (m_stride < 0) {
        m_stride = RULES_getModeCount() + 1;
        m_cells = m_stride * (RULES_getBandCount() + 1);
    }
    return Counts(size_t(m_cells), 0);
}

int CStatsDxcc::Cell(int band, int mode) const
{
    const tagRULES_POSITIONS& p = RULES_getPositions();
    int cell = 0;
    if (band != -1) {
        const int position = p.BandPosition(band);
        // Refuses a position at or past the band count: with 3 bands and stride 3 there are 12
        // cells, and position 3 would start at cell 12.
        if (position < 0 || (position + 1) * m_stride >= m_cells)
            return -1;
        cell = (position + 1) * m_stride;
    }
    if (mode != -1) {
        const int position = p.ModePosition(mode);
        if (position < 0 || position + 1 >= m_stride)
            return -1;
        cell += position + 1;
    }
    return cell;
}

int CStatsDxcc::CountedCell(int group, int band, int mode) const
{
    return group >= 0 && group < int(m_groups.size()) && band != -1 && mode != -1 ? Cell(band, mode) : -1;
}

void CStatsDxcc::AddToCells(Counts& counts, int both, int stride, int delta)
{
    // Band and mode cells follow from the one look-up: both = band cell + mode cell.
    const size_t modeCell = size_t(both % stride), bandCell = size_t(both) - modeCell;
    // With stride 3, a both of 7 splits into mode cell 1 and band cell 6. A delta of -1 wraps as
    // unsigned and so takes one away.
    counts[0] += uint32_t(delta);
    counts[modeCell] += uint32_t(delta);
    counts[bandCell] += uint32_t(delta);
    counts[size_t(both)] += uint32_t(delta);
}

void CStatsDxcc::AddToCounts(Counts& counts, int band, int mode, int delta) const
{
    const int both = Cell(band, mode);
    if (both < 0 || band == -1 || mode == -1 || counts.size() != size_t(m_cells))
        return;
    AddToCells(counts, both, m_stride, delta);
}

CStatsDxcc::Recent& CStatsDxcc::RecentOf(Group& group, std::string_view key)
{
    uint64_t start = 0; // built in a register: a copy into memory read back whole stalls
    for (size_t i = 0; i < key.size() && i < sizeof start; ++i)
        start = start << 8 | uint8_t(key[i]);
    // The top 6 bits of the product give a place from 0 to 63. Different keys can share one, so
    // the caller has to compare the text before using its counts.
    return group.recent[size_t((start * 0x9E3779B97F4A7C15ULL) >> 58)]; // 64 places
}

void CStatsDxcc::Add(const char* key, int group, int band, int mode)
{
    const int both = key ? CountedCell(group, band, mode) : -1;
    if (both < 0)
        return;
    Group& g = m_groups[size_t(group)];
    const std::string_view text(key);
    const bool isShort = text.size() < sizeof Recent::key;
    Recent& recent = RecentOf(g, text);
    // A short key has at most 15 characters, leaving room for its terminator. An unused place has
    // an empty key and null counts, so an empty key text matches it and still goes on to the map.
    Counts* counts = isShort && std::strncmp(recent.key, key, sizeof recent.key) == 0 ? recent.counts : nullptr;
    if (!counts) {
        if (!g.keys)
            g.keys = std::make_unique<Keys>();
        auto it = g.keys->find(text);
        if (it == g.keys->end())
            it = g.keys->emplace(text, NewCounts()).first;
        counts = &it->second;
        if (isShort) {
            // Clearing all 16 bytes first wipes the tail of a longer key that held this place
            // before.
            std::memset(recent.key, 0, sizeof recent.key);
            std::memcpy(recent.key, text.data(), text.size());
            recent.counts = counts;
        }
    }
    AddToCells(*counts, both, m_stride, 1);
    AddToCells(g.total, both, m_stride, 1);
}

void CStatsDxcc::Remove(const char* key, int group, int band, int mode)
{
    if (!key || CountedCell(group, band, mode) < 0)
        return;
    Group& g = m_groups[size_t(group)];
    if (!g.keys)
        return;
    auto it = g.keys->find(key);
    if (it == g.keys->end())
        return;
    // Cell 0 is the key's total over all bands and modes, so 1 means its last QSO is leaving.
    if (int(it->second[0]) > 1) {
        AddToCounts(it->second, band, mode, -1);
    } else {
        // Another key may have taken the place since, so it is emptied only when it points at this
        // entry. Left filled, it would let a later Add of the same key write into freed counts.
        if (Recent& recent = RecentOf(g, it->first); recent.counts == &it->second)
            recent = Recent {};
        g.keys->erase(it);
    }
    // Reached only when the key was found, so an unknown key leaves the group total untouched.
    AddToCounts(g.total, band, mode, -1);
}

int CStatsDxcc::GetCount(const Counts* counts, int band, int mode) const
{
    if (!counts || counts->size() != size_t(m_cells))
        return 0;
    const int cell = Cell(band, mode);
    return cell < 0 ? 0 : int((*counts)[size_t(cell)]);
}

int CStatsDxcc::GetGroupCount(int group, int band, int mode) const
{
    if (group < 0 || group >= int(m_groups.size()))
        return 0;
    return GetCount(&m_groups[size_t(group)].total, band, mode);
}

int CStatsDxcc::GetTotalCount(int band, int mode) const
{
    int sum = 0;
    for (int g = 0; g < int(m_groups.size()); ++g)
        sum += GetGroupCount(g, band, mode);
    return sum;
}

const CStatsDxcc::Counts* CStatsDxcc::GetKeyCounts(const char* key, int group) const
{
    // The map stays null until the group's first key is added, so it is tested before the lookup.
    if (!key || group < 0 || group >= int(m_groups.size()) || !m_groups[size_t(group)].keys)
        return nullptr;
    auto& keys = *m_groups[size_t(group)].keys;
    auto it = keys.find(key);
    return it == keys.end() ? nullptr : &it->second;
}

void CStatsDxcc::IncrementGroupCounter(int group)
{
    if (group >= 0 && group < int(m_groups.size()))
        ++m_groups[size_t(group)].counter;
}

int CStatsDxcc::GetGroupCounter(int group) const
{
    return group >= 0 && group < int(m_groups.size()) ? m_groups[size_t(group)].counter : 0;
}
