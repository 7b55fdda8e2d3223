/*
 * Files log entries under text keys in a sorted map, each key holding its entries in QSO-index
 * order, and keeps a separate hourly count table. Init must size that table before counts are
 * added. Find and FindNext share one stored cursor, as do BeginKeys and NextKey, so only one
 * search and one key walk can run at a time.
 */
#include "log/index/check_log_data_minimal.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kBands = 28;
constexpr int kModes = 8;
} // namespace

void CCheckLogData::Init(int perMode, int perBand, int contestDays, int)
{
    m_perMode = perMode;
    m_perBand = perBand;
    m_days = std::max(contestDays, 1);
    m_keys.clear();
    // Two days give 48 rows of 28 bands by 8 modes, 10752 counters.
    m_stats.assign(static_cast<size_t>(24 * m_days) * kBands * kModes, 0);
}

bool CCheckLogData::Matches(const Entry& e, int mode, int band) const
{
    // A band or mode the index does not keep apart matches whatever was asked, and so does a
    // negative argument.
    return (!m_perBand || band < 0 || e.nBand == band) && (!m_perMode || mode < 0 || e.nMode == mode);
}

void CCheckLogData::Add(const char* key, const Entry& entry) { m_keys[key].push_back(entry); }

void CCheckLogData::Insert(const char* key, const Entry& entry)
{
    auto& v = m_keys[key];
    // An entry with an equal index goes after those already there; the binary search relies on the
    // list being sorted.
    auto at = std::upper_bound(v.begin(), v.end(), entry.nQso, [](int n, const Entry& e) { return n < e.nQso; });
    v.insert(at, entry);
}

int CCheckLogData::Remove(const char* key, int mode, int band, const char* station, uint16_t sync, uint32_t uniqueId)
{
    auto it = m_keys.find(key);
    if (it == m_keys.end())
        return -1;
    auto& v = it->second;
    for (auto e = v.begin(); e != v.end(); ++e) {
        // Band and mode are compared exactly here, even when the index does not keep them apart.
        if (e->nMode == mode && e->nBand == band && e->szStationName == station && e->wSync == sync &&
            e->dwUniqueID == uniqueId) {
            int qso = e->nQso;
            v.erase(e);
            // An emptied key must go, since CountKeys and NextKey expect at least one entry per
            // key.
            if (v.empty())
                m_keys.erase(it);
            return qso;
        }
    }
    return -1;
}

int CCheckLogData::Find(const char* key, int mode, int band)
{
    m_findKey = key;
    m_findPos = 0;
    return FindNext(key, mode, band);
}

int CCheckLogData::FindNext(const char* key, int mode, int band)
{
    auto it = m_keys.find(m_findKey);
    // A key other than the one given to Find ends the search.
    if (m_findKey != key || it == m_keys.end())
        return -1;
    const auto& v = it->second;
    while (m_findPos < v.size()) {
        const Entry& e = v[m_findPos++];
        if (Matches(e, mode, band))
            return e.nQso;
    }
    return -1;
}

int CCheckLogData::CountEntries(const char* key, int mode, int band) const
{
    auto it = m_keys.find(key);
    if (it == m_keys.end())
        return 0;
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                          [&](const Entry& e) { return Matches(e, mode, band); }));
}

void CCheckLogData::ShiftAfterInsert(int n)
{
    // Run this before filing the new QSO at n, or its own entry moves too.
    for (auto& [key, v] : m_keys)
        for (auto& e : v)
            if (e.nQso >= n)
                ++e.nQso;
}

void CCheckLogData::ShiftAfterDelete(int n)
{
    for (auto& [key, v] : m_keys)
        for (auto& e : v)
            if (e.nQso > n)
                --e.nQso;
}

int CCheckLogData::CountKeys(int band, int mode) const
{
    int count = 0;
    for (const auto& [key, v] : m_keys)
        if (std::any_of(v.begin(), v.end(), [&](const Entry& e) {
                // One entry must meet both conditions; a key with the band in one entry and the
                // mode in another is not counted.
                return (band < 0 || e.nBand == band) && (mode < 0 || e.nMode == mode);
            }))
            ++count;
    return count;
}

int CCheckLogData::GetBandCount(int band) const { return CountKeys(m_perBand ? band : -1, -1); }
int CCheckLogData::GetModeCount(int mode) const { return CountKeys(-1, m_perMode ? mode : -1); }
int CCheckLogData::GetBandModeCount(int band, int mode) const
{
    return CountKeys(m_perBand ? band : -1, m_perMode ? mode : -1);
}

int CCheckLogData::BeginKeys()
{
    m_walk = m_keys.begin();
    return m_keys.empty() ? 0 : 1;
}

int CCheckLogData::NextKey(char* out, int len)
{
    if (m_walk == m_keys.end())
        return -1;
    std::strncpy(out, m_walk->first.c_str(), static_cast<size_t>(len));
    // The terminator lands at out[len], so the buffer needs len + 1 characters.
    out[len] = 0;
    int qso = m_walk->second.front().nQso;
    ++m_walk;
    return qso;
}

void CCheckLogData::StatsAdd(int hour, int day, int band, int mode, int count)
{
    int row = hour + 24 * day;
    if (row < 0 || row >= 24 * m_days || band < 0 || band >= kBands || mode < 0 || mode >= kModes)
        return;
    // Hour 5 of day 1 is row 29; with band 3 and mode 2 the slot is (29 * 28 + 3) * 8 + 2 = 6522.
    m_stats[(static_cast<size_t>(row) * kBands + band) * kModes + mode] += count;
}

void CCheckLogData::StatsRemove(int hour, int day, int band, int mode, int count)
{
    StatsAdd(hour, day, band, mode, -count);
}

int CCheckLogData::Stat(int row, int band, int mode) const
{
    if (row < 0 || row >= 24 * m_days)
        return 0;
    int sum = 0;
    for (int b = 0; b < kBands; ++b)
        for (int m = 0; m < kModes; ++m)
            if ((band < 0 || b == band) && (mode < 0 || m == mode))
                sum += m_stats[(static_cast<size_t>(row) * kBands + b) * kModes + m];
    return sum;
}

int CCheckLogData::StatsGet(int row, int band, int mode) const { return Stat(row, band, mode); }

int CCheckLogData::StatsGetCumulative(int row, int band, int mode) const
{
    int sum = 0;
    // A row past the last one gives the total of the whole table.
    for (int r = 0; r <= row && r < 24 * m_days; ++r)
        sum += Stat(r, band, mode);
    return sum;
}
