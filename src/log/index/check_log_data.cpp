#include "log/index/check_log_data.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

namespace {
bool sameIdentity(const tagCHECK_ENTRY& e, uint32_t station, uint16_t logId, uint32_t uniqueId)
{
    return e.dwUniqueID == uniqueId && e.wLogId == logId && e.nStation == station;
}

std::string_view checkStationText(const char* station)
{
    return station ? std::string_view(station, strnlen(station, 10)) : std::string_view();
}

uint64_t identityOf(const tagCHECK_ENTRY& e) { return uint64_t(e.wLogId) << 32 | e.dwUniqueID; }

size_t mix(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return size_t(x);
}
} // namespace

void CCheckLogData::IdentityFilter::Reset(size_t identities)
{
    // Room for some thousands of identities from the start: a load fills a small filter
    // again and again, and each time the long lists are read to make it anew.
    size_t words = 1024;
    while (words * 64 < 2 * kBitsPerIdentity * identities)
        words *= 2;
    m_words.assign(words, 0);
    m_added = 0;
}

void CCheckLogData::IdentityFilter::Add(uint64_t id)
{
    const size_t mask = m_words.size() * 64 - 1;
    const size_t h = mix(id);
    for (size_t bit : {h & mask, (h >> 32) & mask})
        m_words[bit / 64] |= uint64_t(1) << (bit % 64);
    ++m_added;
}

bool CCheckLogData::IdentityFilter::MayContain(uint64_t id) const
{
    if (m_words.empty())
        return false;
    const size_t mask = m_words.size() * 64 - 1;
    const size_t h = mix(id);
    for (size_t bit : {h & mask, (h >> 32) & mask})
        if (!(m_words[bit / 64] >> (bit % 64) & 1))
            return false;
    return true;
}

// Adds an identity of a long list's entry; a full filter is made again, larger, from the
// entries the long lists hold now (which also drops the bits of entries gone).
void CCheckLogData::NoteIdentity(uint64_t id)
{
    if (m_identities.Full()) {
        size_t held = 1;
        for (const auto& [text, list] : m_map)
            if (list.HasCells())
                held += list.entries.size();
        m_identities.Reset(held);
        for (const auto& [text, list] : m_map)
            if (list.HasCells())
                for (const tagCHECK_ENTRY& x : list.entries)
                    m_identities.Add(identityOf(x));
    }
    m_identities.Add(id);
}

CCheckLogData::CCheckLogData() : m_map(HASH_BUCKETS), m_stats(2) {}

uint32_t CCheckLogData::StationNumber(const char* station)
{
    const std::string_view text = checkStationText(station);
    if (m_lastStation < m_stationNames.size() && m_stationNames[m_lastStation] == text)
        return m_lastStation;
    auto it = m_stationNumbers.find(text);
    if (it == m_stationNumbers.end()) {
        it = m_stationNumbers.emplace(std::string(text), uint32_t(m_stationNames.size())).first;
        m_stationNames.emplace_back(text);
    }
    m_lastStation = it->second;
    return m_lastStation;
}

int64_t CCheckLogData::KnownStationNumber(const char* station) const
{
    const std::string_view text = checkStationText(station);
    if (m_lastStation < m_stationNames.size() && m_stationNames[m_lastStation] == text)
        return m_lastStation;
    const auto it = m_stationNumbers.find(text);
    return it == m_stationNumbers.end() ? -1 : int64_t(it->second);
}

tagCHECK_ENTRY CCheckLogData::MakeEntry(int qso, int mode, int band, const char* station, uint16_t logId,
                                        uint32_t uniqueId)
{
    tagCHECK_ENTRY e {};
    e.nQso = qso;
    e.nMode = mode;
    e.nBand = band;
    e.nStation = StationNumber(station);
    e.wLogId = logId;
    e.dwUniqueID = uniqueId;
    return e;
}

CCheckLogData::~CCheckLogData() = default;

int CCheckLogData::IsCheckable(const char*, int, int) { return 1; }

void CCheckLogData::SetStatsDays(int days) { m_stats.SetDays(days); }

void CCheckLogData::AddStats(int hour, int day, int band, int mode, int count)
{
    m_stats.Add(hour, day, band, mode, count);
}

void CCheckLogData::RemoveStats(int hour, int day, int band, int mode, int count)
{
    m_stats.Remove(hour, day, band, mode, count);
}

int CCheckLogData::GetStats(int row, int band, int mode) { return m_stats.Get(row, band, mode); }

int CCheckLogData::GetStatsUpTo(int row, int band, int mode) { return m_stats.GetCumulative(row, band, mode); }

int CCheckLogData::IsPerMode() { return m_perMode; }
int CCheckLogData::IsPerBand() { return m_perBand; }
void CCheckLogData::SetPerMode(int flag) { m_perMode = flag; }
void CCheckLogData::SetPerBand(int flag) { m_perBand = flag; }

void CCheckLogData::Init(int perMode, int perBand, int days, int mergeModes)
{
    m_perMode = perMode;
    m_perBand = perBand;
    m_mergeModes = mergeModes;
    if (days != 2)
        SetStatsDays(days);
}

// Band and mode values come from files and the network: a value outside the tables is
// not counted in that cell rather than written past it.
void CCheckLogData::Bump(int* counters, int size, int index, int delta)
{
    if (index >= 0 && index < size)
        counters[index] += delta;
}

void CCheckLogData::BumpBandMode(int* counters, int band, int mode, int delta)
{
    if (band >= 0 && band < BANDS && mode >= 0 && mode < MODES)
        counters[band * MODES + mode] += delta;
}

int CCheckLogData::Read(const int* counters, int size, int index) const
{
    return index >= 0 && index < size ? counters[index] : 0;
}

int CCheckLogData::ReadBandMode(const int* counters, int band, int mode) const
{
    mode = CounterMode(mode);
    return band >= 0 && band < BANDS && mode >= 0 && mode < MODES ? counters[band * MODES + mode] : 0;
}

int CCheckLogData::GetBandCount(int band) { return Read(m_bandOnce, BANDS, band); }
int CCheckLogData::GetBandCountAll(int band) { return Read(m_bandAll, BANDS, band); }
int CCheckLogData::GetModeCount(int mode) { return Read(m_modeOnce, MODES, CounterMode(mode)); }
int CCheckLogData::GetModeCountAll(int mode) { return Read(m_modeAll, MODES, CounterMode(mode)); }
int CCheckLogData::GetBandModeCount(int band, int mode) { return ReadBandMode(m_bandModeOnce, band, mode); }
int CCheckLogData::GetBandModeCountAll(int band, int mode) { return ReadBandMode(m_bandModeAll, band, mode); }

bool CCheckLogData::Matches(const tagCHECK_ENTRY& e, int mode, int band) const
{
    return (!m_perBand || e.nBand == band) && (!m_perMode || e.nMode == mode);
}

// Counts the entries that share the band (and mode key with per-mode) and those that share
// the mode key (and band with per-band) with (band, mode).
void CCheckLogData::Tally(const KeyList& list, int band, int mode, int& sameBand, int& sameMode) const
{
    sameBand = sameMode = 0;
    if (list.HasCells()) {
        for (const Cell& c : *list.cells) {
            if (c.nBand == band && (!m_perMode || c.nMode == mode))
                sameBand += c.nCount;
            if (c.nMode == mode && (!m_perBand || c.nBand == band))
                sameMode += c.nCount;
        }
        return;
    }
    for (const tagCHECK_ENTRY& x : list.entries) {
        if (x.nBand == band && (!m_perMode || x.nMode == mode))
            ++sameBand;
        if (x.nMode == mode && (!m_perBand || x.nBand == band))
            ++sameMode;
    }
}

void CCheckLogData::CountCell(KeyList& list, int band, int mode, int delta)
{
    std::vector<Cell>& cells = *list.cells;
    for (size_t i = 0; i < cells.size(); ++i) {
        Cell& c = cells[i];
        if (c.nBand == band && c.nMode == mode) {
            c.nCount += delta;
            if (c.nCount <= 0) {
                c = cells.back();
                cells.pop_back();
            }
            return;
        }
    }
    if (delta > 0)
        cells.push_back(Cell {band, mode, delta});
}

// Files the entry at `position` of its key's list (log order) and keeps the counters.
// Without the per-band flag a key's band once-count follows its lowest-indexed QSO, and
// its band x mode once-count for a mode key follows the lowest-indexed QSO of that mode
// key, so every once-counter stays what a count from scratch gives. An entry filed at
// the end, as in a log load, costs no walk of a long list.
void CCheckLogData::Place(KeyList& keyList, const tagCHECK_ENTRY& entry, size_t position)
{
    EntryList& list = keyList.entries;
    const int b = entry.nBand, m = entry.nMode, cm = CounterMode(m);
    int sameBand = 0, sameMode = 0;
    Tally(keyList, b, m, sameBand, sameMode);
    const bool newBand = m_perBand && sameBand == 0, newMode = sameMode == 0;
    if (!m_perBand) {
        if (position == 0) {
            Bump(m_bandOnce, BANDS, b, 1);
            if (!list.empty())
                Bump(m_bandOnce, BANDS, list.front().nBand, -1);
        }
    } else if (newBand) {
        Bump(m_bandOnce, BANDS, b, 1);
    }
    if (newMode) {
        Bump(m_modeOnce, MODES, cm, 1);
        BumpBandMode(m_bandModeOnce, b, cm, 1);
    } else if (!m_perBand && position < list.size()) {
        // Filed before the key's first entry of this mode key, the entry takes its place.
        size_t firstSameMode = 0;
        while (list[firstSameMode].nMode != m)
            ++firstSameMode;
        if (firstSameMode >= position) {
            BumpBandMode(m_bandModeOnce, b, cm, 1);
            BumpBandMode(m_bandModeOnce, list[firstSameMode].nBand, cm, -1);
        }
    }
    Bump(m_bandAll, BANDS, b, 1);
    Bump(m_modeAll, MODES, cm, 1);
    BumpBandMode(m_bandModeAll, b, cm, 1);

    if (position == list.size() && !list.empty() && list.back().nQso > entry.nQso)
        keyList.sorted = false;
    list.insert(list.begin() + std::ptrdiff_t(position), entry);
    if (keyList.HasCells()) {
        CountCell(keyList, b, m, 1);
        NoteIdentity(identityOf(entry));
    } else if (list.size() >= CELL_THRESHOLD) {
        keyList.cells = std::make_unique<std::vector<Cell>>();
        for (const tagCHECK_ENTRY& x : list) {
            CountCell(keyList, x.nBand, x.nMode, 1);
            NoteIdentity(identityOf(x));
        }
    }
    if (m_foundList == &keyList && position < m_foundPos)
        ++m_foundPos;
    if (m_entryList == &keyList && position < m_entryPos)
        ++m_entryPos;
}

// Takes the entry at `position` out of its key's list, keeping the counters as Place
// keeps them; a list left empty takes its key with it.
void CCheckLogData::Take(Map::iterator it, size_t position)
{
    KeyList& keyList = it->second;
    EntryList& list = keyList.entries;
    const tagCHECK_ENTRY e = list[position];
    const int b = e.nBand, m = e.nMode, cm = CounterMode(m);
    int sameBand = 0, sameMode = 0;
    Tally(keyList, b, m, sameBand, sameMode);
    if (!m_perBand) {
        if (position == 0) {
            Bump(m_bandOnce, BANDS, b, -1);
            if (list.size() > 1)
                Bump(m_bandOnce, BANDS, list[1].nBand, 1);
        }
    } else if (sameBand == 1) {
        Bump(m_bandOnce, BANDS, b, -1);
    }
    if (sameMode == 1)
        Bump(m_modeOnce, MODES, cm, -1);
    if (m_perBand) {
        if (sameMode == 1)
            BumpBandMode(m_bandModeOnce, b, cm, -1);
    } else {
        bool firstOfMode = true;
        for (size_t i = 0; i < position && firstOfMode; ++i)
            firstOfMode = list[i].nMode != m;
        if (firstOfMode) {
            BumpBandMode(m_bandModeOnce, b, cm, -1);
            for (size_t i = position + 1; i < list.size(); ++i)
                if (list[i].nMode == m) {
                    BumpBandMode(m_bandModeOnce, list[i].nBand, cm, 1);
                    break;
                }
        }
    }
    Bump(m_bandAll, BANDS, b, -1);
    Bump(m_modeAll, MODES, cm, -1);
    BumpBandMode(m_bandModeAll, b, cm, -1);

    list.erase(list.begin() + std::ptrdiff_t(position));
    if (keyList.HasCells())
        CountCell(keyList, b, m, -1);
    if (m_foundList == &keyList && position < m_foundPos)
        --m_foundPos;
    if (m_entryList == &keyList && position < m_entryPos)
        --m_entryPos;
    if (list.empty()) {
        if (m_foundList == &keyList) {
            m_foundList = nullptr;
            m_foundKey = nullptr;
            if (m_cursor == Cursor::Found)
                m_cursor = Cursor::None;
        }
        if (m_entryList == &keyList)
            m_entryList = nullptr;
        if (m_cursor == Cursor::Keys && m_keyPos == it)
            m_keyPos = m_map.erase(it);
        else
            m_map.erase(it);
    }
}

CCheckLogData::Map::iterator CCheckLogData::Add(const char* key, const tagCHECK_ENTRY& entry, bool inOrder)
{
    auto it = Lookup(key);
    if (it == m_map.end()) {
        if (m_cursor == Cursor::Keys) // a new key may rehash the map under the iteration
            m_cursor = Cursor::None;
        it = m_map.emplace(key, KeyList {}).first;
        it->second.renumbered = RenumberingCount();
    }
    KeyList& keyList = it->second;
    const EntryList& list = keyList.entries;
    size_t position = list.size();
    if (inOrder) {
        // An entry of the same QSO the owner failed to take out first would be counted
        // twice: it is taken out, then the QSO is filed again.
        if (!keyList.HasCells() || m_identities.MayContain(identityOf(entry)))
            for (size_t i = 0; i < list.size(); ++i)
                if (sameIdentity(list[i], entry.nStation, entry.wLogId, entry.dwUniqueID)) {
                    Take(it, i);
                    return Add(key, entry, inOrder);
                }
        // Before the first entry with a higher QSO index; in a load that is the end.
        if (!keyList.sorted) {
            position = 0;
            while (position < list.size() && list[position].nQso <= entry.nQso)
                ++position;
        } else if (!list.empty() && list.back().nQso > entry.nQso) {
            position = size_t(std::upper_bound(list.begin(), list.end(), entry.nQso,
                                               [](int q, const tagCHECK_ENTRY& x) { return q < x.nQso; }) -
                              list.begin());
        }
    }
    Place(keyList, entry, position);
    return it;
}

int CCheckLogData::Insert(const char* key, int qso, int mode, int band, const char* station, uint16_t logId,
                          uint32_t uniqueId, int shiftFirst)
{
    if (shiftFirst)
        OnQsoInserted(qso);
    Add(key ? key : "", MakeEntry(qso, mode, band, station, logId, uniqueId), true);
    return 0;
}

int CCheckLogData::Append(const char* key, int qso, int mode, int band, const char* station, uint16_t logId,
                          uint32_t uniqueId)
{
    Add(key ? key : "", MakeEntry(qso, mode, band, station, logId, uniqueId), m_perBand == m_perMode);
    return 0;
}

int CCheckLogData::AppendAndFind(const char* key, int qso, int mode, int band, const char* station, uint16_t logId,
                                 uint32_t uniqueId)
{
    return FindIn(Add(key ? key : "", MakeEntry(qso, mode, band, station, logId, uniqueId), m_perBand == m_perMode),
                  mode, band);
}

int CCheckLogData::Remove(const char* key, int, int, const char* station, uint16_t logId, uint32_t uniqueId)
{
    auto it = Lookup(key);
    if (it == m_map.end() || (it->second.HasCells() && !m_identities.MayContain(uint64_t(logId) << 32 | uniqueId)))
        return -1;
    const int64_t number = KnownStationNumber(station);
    if (number < 0)
        return -1;
    EntryList& list = it->second.entries;
    for (size_t i = 0; i < list.size(); ++i) {
        if (sameIdentity(list[i], uint32_t(number), logId, uniqueId)) {
            const int qso = list[i].nQso;
            Take(it, i);
            return qso;
        }
    }
    return -1;
}

int CCheckLogData::ScanFrom(KeyList& keyList, size_t from, int mode, int band)
{
    Renumber(keyList);
    const EntryList& list = keyList.entries;
    for (size_t i = from; i < list.size(); ++i) {
        if (Matches(list[i], mode, band)) {
            m_cursor = Cursor::Found;
            m_foundList = &keyList;
            m_foundPos = i + 1;
            return list[i].nQso;
        }
    }
    m_cursor = Cursor::None;
    m_foundList = nullptr;
    m_foundKey = nullptr;
    return -1;
}

int CCheckLogData::Find(const char* key, int mode, int band) { return FindIn(Lookup(key), mode, band); }

int CCheckLogData::FindIn(Map::iterator it, int mode, int band)
{
    if (it == m_map.end())
        return -1;
    const int qso = ScanFrom(it->second, 0, mode, band);
    if (qso >= 0)
        m_foundKey = &it->first;
    return qso;
}

int CCheckLogData::FindNext(const char* key, int mode, int band)
{
    // A walk goes on over the same key for every QSO it finds: no lookup each step.
    if (m_cursor == Cursor::Found && m_foundList && m_foundKey && *m_foundKey == std::string_view(key ? key : ""))
        return ScanFrom(*m_foundList, m_foundPos, mode, band);
    auto it = Lookup(key);
    if (it == m_map.end())
        return -1;
    // Continuing another key's walk, or none, is a caller's slip: answer "no more".
    if (m_cursor != Cursor::Found || m_foundList != &it->second)
        return -1;
    return ScanFrom(it->second, m_foundPos, mode, band);
}

int CCheckLogData::FindFirst(const char* key)
{
    auto it = Lookup(key);
    return it == m_map.end() ? -1 : it->second.entries.front().nQso;
}

int CCheckLogData::BeginEntries(const char* key)
{
    auto it = Lookup(key);
    if (it == m_map.end()) {
        m_entryList = nullptr;
        return 0;
    }
    m_entryList = &it->second;
    m_entryPos = 0;
    return 1;
}

const tagCHECK_ENTRY* CCheckLogData::GetNextEntry()
{
    if (!m_entryList || m_entryPos >= m_entryList->entries.size())
        return nullptr;
    Renumber(*m_entryList);
    return &m_entryList->entries[m_entryPos++];
}

int CCheckLogData::BeginKeys()
{
    if (m_map.empty()) {
        m_cursor = Cursor::None;
        return 0;
    }
    // A walk over every key reads every list: cheaper to bring them all up to date first.
    RenumberAll();
    m_cursor = Cursor::Keys;
    m_keyPos = m_map.begin();
    return 1;
}

int CCheckLogData::GetNextKey(char* key, int maxLength)
{
    if (m_cursor != Cursor::Keys || m_keyPos == m_map.end()) {
        m_cursor = Cursor::None;
        return -1;
    }
    const size_t n = size_t(maxLength < 0 ? 0 : maxLength);
    const std::string& text = m_keyPos->first;
    const size_t copied = text.size() < n ? text.size() : n;
    std::memcpy(key, text.data(), copied);
    key[copied] = 0;
    key[n] = 0;
    Renumber(m_keyPos->second);
    const int qso = m_keyPos->second.entries.front().nQso;
    ++m_keyPos;
    return qso;
}

int CCheckLogData::GetNextKeyFor(int mode, int band, char* key)
{
    if (m_cursor != Cursor::Keys)
        return 0;
    while (m_keyPos != m_map.end()) {
        const auto& [text, list] = *m_keyPos;
        ++m_keyPos;
        for (const tagCHECK_ENTRY& e : list.entries) {
            // Mode -1 lifts the mode test only; the band still has to match (-1: any).
            if ((mode == -1 || !m_perMode || e.nMode == mode) && (band == -1 || !m_perBand || e.nBand == band)) {
                std::memcpy(key, text.c_str(), text.size() + 1);
                return 1;
            }
        }
    }
    m_cursor = Cursor::None;
    return 0;
}

void CCheckLogData::ShiftIndexes(int from, int delta)
{
    if (delta == 0)
        return;
    if (m_map.empty()) {
        // No list to bring up to date: the count alone keeps new lists in step.
        m_renumberedAll += uint32_t(m_renumberings.size()) + 1;
        m_renumberings.clear();
        return;
    }
    m_renumberings.push_back(Renumbering {from, delta});
    if (m_renumberings.size() >= PENDING_RENUMBERINGS)
        RenumberAll();
}

void CCheckLogData::Renumber(KeyList& list)
{
    const uint32_t now = RenumberingCount();
    if (list.renumbered == now)
        return;
    for (size_t i = list.renumbered - m_renumberedAll; i < m_renumberings.size(); ++i) {
        const Renumbering r = m_renumberings[i];
        if (list.sorted) {
            // Entries in QSO order: only the tail from the threshold on moves.
            for (size_t k = list.entries.size(); k > 0 && list.entries[k - 1].nQso >= r.from; --k)
                list.entries[k - 1].nQso += r.delta;
        } else {
            for (tagCHECK_ENTRY& e : list.entries)
                if (e.nQso >= r.from)
                    e.nQso += r.delta;
        }
    }
    list.renumbered = now;
}

void CCheckLogData::RenumberAll()
{
    if (m_renumberings.empty())
        return;
    // The pending renumberings as one map from the numbering before the first of them: an
    // index x moves by the offset of the last threshold at or below x (none: it stays).
    struct Step {
        int32_t threshold;
        int32_t offset;
    };
    std::vector<Step> steps;
    auto offsetAt = [&steps](int32_t x) {
        const auto after = std::upper_bound(steps.begin(), steps.end(), x,
                                            [](int32_t v, const Step& s) { return v < s.threshold; });
        return after == steps.begin() ? 0 : std::prev(after)->offset;
    };
    for (const Renumbering& r : m_renumberings) {
        // The lowest index whose image so far is at least the threshold: images never fall
        // as indexes rise, so everything from there on moves.
        int32_t lowest = r.from;
        if (!steps.empty() && r.from >= steps.front().threshold) {
            lowest = INT32_MAX;
            for (size_t i = 0; i < steps.size(); ++i) {
                const int32_t candidate = std::max(steps[i].threshold, r.from - steps[i].offset);
                if (i + 1 == steps.size() || candidate < steps[i + 1].threshold) {
                    lowest = candidate;
                    break;
                }
            }
        }
        auto at = std::lower_bound(steps.begin(), steps.end(), lowest,
                                   [](const Step& s, int32_t v) { return s.threshold < v; });
        if (at == steps.end() || at->threshold != lowest)
            at = steps.insert(at, Step {lowest, at == steps.begin() ? 0 : std::prev(at)->offset});
        for (; at != steps.end(); ++at)
            at->offset += r.delta;
    }
    const uint32_t now = RenumberingCount();
    for (auto& [text, list] : m_map) {
        if (list.renumbered != m_renumberedAll) {
            Renumber(list); // read since the last full pass: it has taken some already
            continue;
        }
        if (list.sorted) {
            for (size_t k = list.entries.size(); k > 0 && list.entries[k - 1].nQso >= steps.front().threshold; --k)
                list.entries[k - 1].nQso += offsetAt(list.entries[k - 1].nQso);
        } else {
            for (tagCHECK_ENTRY& e : list.entries)
                e.nQso += offsetAt(e.nQso);
        }
        list.renumbered = now;
    }
    m_renumberedAll = now;
    m_renumberings.clear();
}

void CCheckLogData::OnQsoInserted(int qso) { ShiftIndexes(qso, 1); }

void CCheckLogData::OnQsoDeleted(int qso)
{
    if (qso >= 0)
        ShiftIndexes(qso + 1, -1);
}
