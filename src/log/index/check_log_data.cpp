#include "log/index/check_log_data.h"

#include "foundation/open_addressing.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace {
bool sameIdentity(const tagCHECK_ENTRY& e, uint32_t station, uint16_t logId, uint32_t uniqueId)
{
    return e.dwUniqueID == uniqueId && e.wLogId == logId && e.nStation == station;
}

std::string_view checkStationText(const char* station)
{
    return station ? std::string_view(station, strnlen(station, 10)) : std::string_view();
}

size_t mix(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return size_t(x);
}

uint32_t foldHash(uint64_t h) { return uint32_t(h ^ (h >> 32)); }

uint32_t inPlaceHash(const uint64_t (&words)[2])
{
    return foldHash(mix(words[0] * 0x9e3779b97f4a7c15ULL ^ mix(words[1] + 0xc4ceb9fe1a85ec53ULL)) * 0xc4ceb9fe1a85ec53ULL);
}
} // namespace

// The characters go into the words as the terminator is looked for (a key is seldom
// longer than fits in place), in the order the bytes of KeyText read as words.
static_assert(std::endian::native == std::endian::little);
CCheckLogData::LookupKey::LookupKey(const char* key)
{
    size_t n = 0;
    for (; n < sizeof words && key[n]; ++n)
        words[n / 8] |= uint64_t(uint8_t(key[n])) << (8 * (n % 8));
    if (n > KeyText::kInline) {
        *this = LookupKey(std::string_view(key));
        return;
    }
    text = std::string_view(key, n);
    words[1] |= uint64_t(n) << 56;
    inPlace = true;
    hash = inPlaceHash(words);
}

CCheckLogData::LookupKey::LookupKey(std::string_view key) : text(key), inPlace(key.size() <= KeyText::kInline)
{
    if (!inPlace) {
        hash = foldHash(std::hash<std::string_view> {}(key));
        return;
    }
    char bytes[sizeof words] = {};
    std::memcpy(bytes, key.data(), key.size());
    bytes[KeyText::kInline] = char(key.size());
    std::memcpy(words, bytes, sizeof words);
    hash = inPlaceHash(words);
}

std::string_view CCheckLogData::KeyText::View() const
{
    const uint8_t length = uint8_t(m_bytes[kInline]);
    if (length != kOnHeap)
        return std::string_view(m_bytes, length);
    const char* text;
    uint32_t heapLength;
    std::memcpy(&text, m_bytes, sizeof text);
    std::memcpy(&heapLength, m_bytes + sizeof text, sizeof heapLength);
    return std::string_view(text, heapLength);
}

bool CCheckLogData::KeyText::Is(const LookupKey& key) const
{
    if (!key.inPlace)
        return View() == key.text;
    uint64_t words[2];
    std::memcpy(words, m_bytes, sizeof words);
    return words[0] == key.words[0] && words[1] == key.words[1];
}

void CCheckLogData::KeyText::Assign(std::string_view text)
{
    Clear();
    if (text.size() <= kInline) {
        std::memcpy(m_bytes, text.data(), text.size());
        m_bytes[kInline] = char(text.size());
        return;
    }
    if (text.size() > UINT32_MAX)
        throw std::length_error("key text too long");
    char* copy = new char[text.size()];
    std::memcpy(copy, text.data(), text.size());
    const uint32_t length = uint32_t(text.size());
    std::memcpy(m_bytes, &copy, sizeof copy);
    std::memcpy(m_bytes + sizeof copy, &length, sizeof length);
    m_bytes[kInline] = char(kOnHeap);
}

// Zeros every byte: a key put in place later compares whole words.
void CCheckLogData::KeyText::Clear()
{
    if (uint8_t(m_bytes[kInline]) == kOnHeap) {
        char* text;
        std::memcpy(&text, m_bytes, sizeof text);
        delete[] text;
    }
    std::memset(m_bytes, 0, sizeof m_bytes);
}

static_assert(std::is_trivially_copyable_v<tagCHECK_ENTRY>, "entries move with memmove and realloc");

// By half again each time: the long lists of a zone or country index hold most of a log's
// entries, and doubling would leave a quarter of them as slack on average.
void CCheckLogData::KeyList::Grow()
{
    const size_t capacity = Capacity();
    const size_t grown = capacity < 2 ? 2 : capacity + capacity / 2;
    if (grown > UINT32_MAX / sizeof(tagCHECK_ENTRY))
        throw std::bad_alloc();
    if (!m_onHeap) {
        auto* data = static_cast<tagCHECK_ENTRY*>(std::malloc(grown * sizeof(tagCHECK_ENTRY)));
        if (!data)
            throw std::bad_alloc();
        if (m_count)
            data[0] = m_store.one;
        m_store.heap = HeapEntries {data, nullptr, uint32_t(grown)};
        m_onHeap = 1;
        return;
    }
    auto* data = static_cast<tagCHECK_ENTRY*>(std::realloc(m_store.heap.data, grown * sizeof(tagCHECK_ENTRY)));
    if (!data)
        throw std::bad_alloc();
    m_store.heap.data = data;
    m_store.heap.capacity = uint32_t(grown);
}

void CCheckLogData::KeyList::Insert(size_t position, const tagCHECK_ENTRY& entry)
{
    if (m_count == Capacity())
        Grow();
    tagCHECK_ENTRY* data = begin();
    if (position < m_count) // a load appends
        std::memmove(data + position + 1, data + position, (m_count - position) * sizeof(tagCHECK_ENTRY));
    data[position] = entry;
    ++m_count;
}

void CCheckLogData::KeyList::Erase(size_t position)
{
    tagCHECK_ENTRY* data = begin();
    std::memmove(data + position, data + position + 1, (m_count - position - 1) * sizeof(tagCHECK_ENTRY));
    --m_count;
}

void CCheckLogData::KeyList::MakeCells()
{
    while (!m_onHeap)
        Grow();
    if (!m_store.heap.cells)
        m_store.heap.cells = new std::vector<Cell>();
}

void CCheckLogData::KeyList::Release()
{
    if (m_onHeap) {
        std::free(m_store.heap.data);
        delete m_store.heap.cells;
    }
    m_onHeap = 0;
    m_count = 0;
    m_sorted = 1;
    text.Clear();
}

void CCheckLogData::IdentityFilter::Reset(size_t identities)
{
    // Room for some thousands of identities from the start: a load fills a small filter
    // again and again, and each time the long lists are read to make it anew. Any size
    // above that (bits are picked by range, not by mask), so a filter is never twice the
    // size it needs.
    const size_t words = std::max<size_t>(1024, (2 * kBitsPerIdentity * identities + 63) / 64);
    if (words > (size_t(1) << 26))
        throw std::bad_alloc(); // past 2^32 bits the range pick no longer reaches every bit
    std::vector<uint64_t>(words, 0).swap(m_words);
    m_added = 0;
}

// The identity's two bits: each half of its mixed value scaled to the filter's bits.
void CCheckLogData::IdentityFilter::BitsOf(uint64_t id, uint64_t& first, uint64_t& second) const
{
    const uint64_t bits = m_words.size() * 64, h = mix(id);
    first = ((h & 0xFFFFFFFFu) * bits) >> 32;
    second = ((h >> 32) * bits) >> 32;
}

void CCheckLogData::IdentityFilter::Add(uint64_t id)
{
    uint64_t first, second;
    BitsOf(id, first, second);
    m_words[first / 64] |= uint64_t(1) << (first % 64);
    m_words[second / 64] |= uint64_t(1) << (second % 64);
    ++m_added;
}

bool CCheckLogData::IdentityFilter::MayContain(uint64_t id) const
{
    if (m_words.empty())
        return false;
    uint64_t first, second;
    BitsOf(id, first, second);
    return (m_words[first / 64] >> (first % 64) & 1) && (m_words[second / 64] >> (second % 64) & 1);
}

size_t CCheckLogData::IdentityCounts::Home(uint64_t id, uint32_t station) const
{
    return mix(id ^ uint64_t(station) << 48 ^ uint64_t(station) >> 16) & (m_slots.size() - 1);
}

size_t CCheckLogData::IdentityCounts::SlotOf(uint64_t id, uint32_t station) const
{
    const size_t mask = m_slots.size() - 1;
    size_t i = Home(id, station);
    while (m_slots[i].count != 0 && (m_slots[i].id != id || m_slots[i].station != station))
        i = (i + 1) & mask;
    return i;
}

void CCheckLogData::IdentityCounts::Grow()
{
    std::vector<Slot> old(m_slots.empty() ? 1024 : m_slots.size() * 2, Slot {});
    old.swap(m_slots);
    for (const Slot& slot : old)
        if (slot.count != 0)
            m_slots[SlotOf(slot.id, slot.station)] = slot;
}

void CCheckLogData::IdentityCounts::Add(uint64_t id, uint32_t station, int32_t qso)
{
    if ((m_used + 1) * 4 > m_slots.size() * 3)
        Grow();
    Slot& slot = m_slots[SlotOf(id, station)];
    if (slot.count == 0) {
        slot.id = id;
        slot.station = station;
        ++m_used;
    }
    ++slot.count;
    slot.qso = qso;
}

void CCheckLogData::IdentityCounts::Remove(uint64_t id, uint32_t station)
{
    if (m_slots.empty())
        return;
    const size_t at = SlotOf(id, station);
    if (m_slots[at].count == 0 || --m_slots[at].count != 0)
        return;
    OPENADDR_eraseShifting(
        m_slots, at, [](const Slot& slot) { return slot.count != 0; },
        [this](const Slot& slot) { return Home(slot.id, slot.station); });
    --m_used;
}

const CCheckLogData::IdentityCounts::Slot* CCheckLogData::IdentityCounts::Find(uint64_t id, uint32_t station) const
{
    if (m_slots.empty())
        return nullptr;
    const Slot& slot = m_slots[SlotOf(id, station)];
    return slot.count != 0 ? &slot : nullptr;
}

// Adds an identity of a long list's entry; a full filter is made again, larger, from the
// entries the long lists hold now (which also drops the bits of entries gone). Until the
// filter is first asked there is none to keep.
void CCheckLogData::NoteIdentity(const tagCHECK_ENTRY& e)
{
    if (m_counted) {
        m_identities.Add(identityOf(e), e.nStation, e.nQso);
        return;
    }
    if (!m_filterMade)
        return;
    if (m_filter.Full())
        MakeFilter();
    m_filter.Add(identityOf(e));
}

void CCheckLogData::MakeFilter()
{
    size_t held = 1;
    for (const KeyList& list : m_lists)
        if (list.HasCells())
            held += list.size();
    m_filter.Reset(held);
    for (const KeyList& list : m_lists)
        if (list.HasCells())
            for (const tagCHECK_ENTRY& x : list)
                m_filter.Add(identityOf(x));
    m_filterMade = true;
}

bool CCheckLogData::AboveAllFiled(uint16_t logId, uint32_t uniqueId)
{
    for (HighestId& highest : m_highestIds)
        if (highest.logId == logId) {
            if (uniqueId <= highest.uniqueId)
                return false;
            highest.uniqueId = uniqueId;
            return true;
        }
    if (m_highestIds.size() >= ORDERED_LOG_IDS)
        return false;
    m_highestIds.push_back(HighestId {logId, uniqueId});
    return true;
}

void CCheckLogData::CountIdentities()
{
    if (m_counted)
        return;
    for (const KeyList& list : m_lists)
        if (list.HasCells())
            for (const tagCHECK_ENTRY& x : list)
                m_identities.Add(identityOf(x), x.nStation, x.nQso);
    m_filter = IdentityFilter();
    m_counted = true;
}

size_t CCheckLogData::PositionOf(const KeyList& list, uint32_t station, uint16_t logId, uint32_t uniqueId) const
{
    if (list.HasCells() && !m_counted && !m_filter.MayContain(uint64_t(logId) << 32 | uniqueId))
        return SIZE_MAX;
    if (list.HasCells() && m_counted) {
        const IdentityCounts::Slot* held = m_identities.Find(uint64_t(logId) << 32 | uniqueId, station);
        if (!held)
            return SIZE_MAX;
        // Held once among the long lists: where that entry was filed is the first (and only)
        // entry of the identity in this list, when it is still there.
        if (held->count == 1 && list.Sorted()) {
            const tagCHECK_ENTRY* at = std::lower_bound(list.begin(), list.end(), held->qso,
                                                        [](const tagCHECK_ENTRY& x, int q) { return x.nQso < q; });
            for (; at != list.end() && at->nQso == held->qso; ++at)
                if (sameIdentity(*at, station, logId, uniqueId))
                    return size_t(at - list.begin());
        }
    }
    for (size_t i = 0; i < list.size(); ++i)
        if (sameIdentity(list[i], station, logId, uniqueId))
            return i;
    return SIZE_MAX;
}

CCheckLogData::CCheckLogData() : m_stats(2) {}

uint32_t CCheckLogData::FindList(const LookupKey& key) const
{
    if (m_slots.empty())
        return kNoList;
    const size_t size = m_slots.size();
    for (size_t i = HomeSlot(key.hash);; i = i + 1 == size ? 0 : i + 1) {
        const Slot slot = m_slots[i];
        if (slot.list == 0)
            return kNoList;
        if (slot.hash == key.hash && m_lists[slot.list - 1].text.Is(key))
            return slot.list - 1;
    }
}

uint32_t CCheckLogData::Lookup(const char* key)
{
    const uint32_t number = FindList(LookupKey(key ? key : ""));
    if (number != kNoList)
        Renumber(m_lists[number]);
    return number;
}

void CCheckLogData::PutSlot(std::vector<Slot>& slots, Slot slot) const
{
    const size_t size = slots.size();
    size_t i = size_t((uint64_t(slot.hash) * size) >> 32);
    while (slots[i].list != 0)
        i = i + 1 == size ? 0 : i + 1;
    slots[i] = slot;
}

// Held at most four fifths full (linear probing stays short), grown by half again: the
// slots of a large dupe sheet are then a third of what a power-of-two table can hold.
void CCheckLogData::GrowSlots()
{
    size_t size = m_slots.size();
    while ((m_keyCount + 1) * 5 > size * 4)
        size = size < 8 ? 8 : size + size / 2;
    if (size == m_slots.size())
        return;
    if (size > UINT32_MAX)
        throw std::bad_alloc();
    std::vector<Slot> slots(size, Slot {0, 0});
    for (const Slot& slot : m_slots)
        if (slot.list != 0)
            PutSlot(slots, slot);
    m_slots.swap(slots);
}

uint32_t CCheckLogData::NewList(const LookupKey& key)
{
    if (m_lists.size() - m_freeLists.size() >= kNoList - 1)
        throw std::length_error("too many keys");
    GrowSlots();
    uint32_t number;
    if (!m_freeLists.empty()) {
        number = m_freeLists.back();
        m_freeLists.pop_back();
    } else {
        number = uint32_t(m_lists.size());
        m_lists.emplace_back();
    }
    KeyList& list = m_lists[number];
    list.text.Assign(key.text);
    list.renumbered = RenumberingCount();
    PutSlot(m_slots, Slot {key.hash, number + 1});
    ++m_keyCount;
    return number;
}

void CCheckLogData::DropList(uint32_t number)
{
    KeyList& list = m_lists[number];
    const size_t size = m_slots.size();
    size_t hole = HomeSlot(LookupKey(list.text.View()).hash);
    while (m_slots[hole].list != number + 1)
        hole = hole + 1 == size ? 0 : hole + 1;
    OPENADDR_eraseShifting(
        m_slots, hole, [](const Slot& slot) { return slot.list != 0; },
        [this](const Slot& slot) { return HomeSlot(slot.hash); });
    --m_keyCount;
    list.Release();
    m_freeLists.push_back(number);
}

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
void CCheckLogData::SetPerMode(int flag)
{
    CloseHole();
    m_perMode = flag;
}

void CCheckLogData::SetPerBand(int flag)
{
    CloseHole();
    m_perBand = flag;
}

void CCheckLogData::Init(int perMode, int perBand, int days, int mergeModes)
{
    CloseHole();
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
CCheckLogData::Tallied CCheckLogData::Tally(const KeyList& list, int band, int mode) const
{
    Tallied t;
    if (list.HasCells()) {
        const std::vector<Cell>& cells = list.Cells();
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell& c = cells[i];
            const bool onBand = c.nBand == band, inMode = c.nMode == mode;
            t.sameBand += onBand && (!m_perMode || inMode) ? c.nCount : 0;
            t.sameMode += inMode && (!m_perBand || onBand) ? c.nCount : 0;
            if (onBand && inMode)
                t.cell = i;
            if ((!m_perBand || onBand) && (!m_perMode || inMode) && c.first < t.firstMatch)
                t.firstMatch = c.first;
        }
        return t;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const tagCHECK_ENTRY& x = list[i];
        if (x.nBand == band && (!m_perMode || x.nMode == mode))
            ++t.sameBand;
        if (x.nMode == mode && (!m_perBand || x.nBand == band))
            ++t.sameMode;
        if (t.firstMatch == SIZE_MAX && Matches(x, mode, band))
            t.firstMatch = i;
    }
    return t;
}

void CCheckLogData::CountCell(KeyList& list, size_t cell, int band, int mode, int delta, size_t position)
{
    std::vector<Cell>& cells = list.Cells();
    for (size_t i = 0; cell == SIZE_MAX && i < cells.size(); ++i)
        if (cells[i].nBand == band && cells[i].nMode == mode)
            cell = i;
    if (cell == SIZE_MAX) {
        if (delta > 0)
            cells.push_back(Cell {band, mode, delta, uint32_t(position)});
        return;
    }
    Cell& c = cells[cell];
    c.nCount += delta;
    if (c.nCount <= 0) {
        c = cells.back();
        cells.pop_back();
    } else if (delta > 0 && position < c.first) {
        c.first = uint32_t(position);
    }
}

// An entry that leaves a cell's first position leaves it there: the entry after it moves
// up into it, and a look starting there passes over entries of other cells.
void CCheckLogData::ShiftCells(KeyList& list, size_t position, int delta)
{
    for (Cell& c : list.Cells())
        if (delta > 0 ? c.first >= position : c.first > position)
            c.first = uint32_t(int64_t(c.first) + delta);
}

// Files the entry at `position` of its key's list (log order) and keeps the counters.
// Without the per-band flag a key's band once-count follows its lowest-indexed QSO, and
// its band x mode once-count for a mode key follows the lowest-indexed QSO of that mode
// key, so every once-counter stays what a count from scratch gives. An entry filed at
// the end, as in a log load, costs no walk of a long list.
size_t CCheckLogData::Place(uint32_t number, const tagCHECK_ENTRY& entry, size_t position, bool intoHole)
{
    KeyList& list = m_lists[number];
    // The list as it reads without the hole.
    const size_t size = list.size() - (intoHole ? 1 : 0);
    auto at = [&list, position, intoHole](size_t i) -> const tagCHECK_ENTRY& {
        return list[intoHole && i >= position ? i + 1 : i];
    };
    const int b = entry.nBand, m = entry.nMode, cm = CounterMode(m);
    const Tallied t = Tally(list, b, m);
    const bool newBand = m_perBand && t.sameBand == 0, newMode = t.sameMode == 0;
    if (!m_perBand) {
        if (position == 0) {
            Bump(m_bandOnce, BANDS, b, 1);
            if (size > 0)
                Bump(m_bandOnce, BANDS, at(0).nBand, -1);
        }
    } else if (newBand) {
        Bump(m_bandOnce, BANDS, b, 1);
    }
    if (newMode) {
        Bump(m_modeOnce, MODES, cm, 1);
        BumpBandMode(m_bandModeOnce, b, cm, 1);
    } else if (!m_perBand && position < size) {
        // Filed before the key's first entry of this mode key, the entry takes its place.
        size_t firstSameMode = 0;
        while (at(firstSameMode).nMode != m)
            ++firstSameMode;
        if (firstSameMode >= position) {
            BumpBandMode(m_bandModeOnce, b, cm, 1);
            BumpBandMode(m_bandModeOnce, at(firstSameMode).nBand, cm, -1);
        }
    }
    Bump(m_bandAll, BANDS, b, 1);
    Bump(m_modeAll, MODES, cm, 1);
    BumpBandMode(m_bandModeAll, b, cm, 1);

    if (position == size && size > 0 && at(size - 1).nQso > entry.nQso)
        list.SetUnsorted();
    if (intoHole) {
        list[position] = entry;
        m_hole.list = kNoList;
        AfterTake(number, position);
    } else {
        list.Insert(position, entry);
        if (list.HasCells() && position < size)
            ShiftCells(list, position, 1);
    }
    if (list.HasCells()) {
        CountCell(list, t.cell, b, m, 1, position);
        NoteIdentity(entry);
    } else if (list.size() >= CELL_THRESHOLD) {
        list.MakeCells();
        for (size_t i = 0; i < list.size(); ++i) {
            CountCell(list, SIZE_MAX, list[i].nBand, list[i].nMode, 1, i);
            NoteIdentity(list[i]);
        }
    }
    if (m_foundList == number && position < m_foundPos)
        ++m_foundPos;
    if (m_entryList == number && position < m_entryPos)
        ++m_entryPos;
    // The entry matches its own mode and band.
    return std::min(t.firstMatch, position);
}

// Takes the entry at `position` out of its key's list, keeping the counters as Place
// keeps them; a list left empty takes its key with it.
void CCheckLogData::Take(uint32_t number, size_t position, bool leaveHole)
{
    KeyList& list = m_lists[number];
    const tagCHECK_ENTRY e = list[position];
    const int b = e.nBand, m = e.nMode, cm = CounterMode(m);
    const Tallied t = Tally(list, b, m);
    if (!m_perBand) {
        if (position == 0) {
            Bump(m_bandOnce, BANDS, b, -1);
            if (list.size() > 1)
                Bump(m_bandOnce, BANDS, list[1].nBand, 1);
        }
    } else if (t.sameBand == 1) {
        Bump(m_bandOnce, BANDS, b, -1);
    }
    if (t.sameMode == 1)
        Bump(m_modeOnce, MODES, cm, -1);
    if (m_perBand) {
        if (t.sameMode == 1)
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

    leaveHole = leaveHole && list.HasCells() && list.size() > 1;
    if (!leaveHole)
        list.Erase(position);
    if (list.HasCells()) {
        CountCell(list, t.cell, b, m, -1, position);
        if (!leaveHole)
            ShiftCells(list, position, -1);
        if (m_counted)
            m_identities.Remove(identityOf(e), e.nStation);
    }
    if (leaveHole)
        m_hole = Hole {number, position};
    else
        AfterTake(number, position);
}

void CCheckLogData::AfterTake(uint32_t number, size_t position)
{
    KeyList& list = m_lists[number];
    if (m_foundList == number && position < m_foundPos)
        --m_foundPos;
    if (m_entryList == number && position < m_entryPos)
        --m_entryPos;
    if (list.empty()) {
        if (m_foundList == number) {
            m_foundList = kNoList;
            if (m_cursor == Cursor::Found)
                m_cursor = Cursor::None;
        }
        if (m_entryList == number)
            m_entryList = kNoList;
        // A key walk passes over a free list, and a new key ends the walk before the
        // list can be given to it.
        DropList(number);
    }
}

CCheckLogData::Filed CCheckLogData::Add(const char* key, const tagCHECK_ENTRY& entry, bool inOrder)
{
    const bool unseen = AboveAllFiled(entry.wLogId, entry.dwUniqueID);
    const LookupKey lookup(key);
    uint32_t number = FindList(lookup);
    if (number != kNoList) {
        Renumber(m_lists[number]);
    } else {
        if (m_cursor == Cursor::Keys) // a key walk does not meet keys filed during it
            m_cursor = Cursor::None;
        number = NewList(lookup);
    }
    const KeyList& list = m_lists[number];
    if (m_hole.list != kNoList) {
        if (inOrder && m_hole.list == number && FitsHole(list, entry))
            return Filed {number, Place(number, entry, m_hole.position, true)};
        CloseHole();
    }
    size_t position = list.size();
    if (inOrder) {
        // An entry of the same QSO the owner failed to take out first would be counted
        // twice: it is taken out, then the QSO is filed again.
        if (!unseen) {
            if (list.HasCells() && !m_counted && !m_filterMade)
                MakeFilter();
            const size_t same = PositionOf(list, entry.nStation, entry.wLogId, entry.dwUniqueID);
            if (same != SIZE_MAX) {
                Take(number, same);
                return Add(key, entry, inOrder);
            }
        }
        // Before the first entry with a higher QSO index; in a load that is the end.
        if (!list.Sorted()) {
            position = 0;
            while (position < list.size() && list[position].nQso <= entry.nQso)
                ++position;
        } else if (!list.empty() && list.back().nQso > entry.nQso) {
            position = size_t(std::upper_bound(list.begin(), list.end(), entry.nQso,
                                               [](int q, const tagCHECK_ENTRY& x) { return q < x.nQso; }) -
                              list.begin());
        }
    }
    return Filed {number, Place(number, entry, position)};
}

// An entry that Add would file where the hole is, and that takes out no other entry:
// the list is in QSO order, no long list holds its identity any more, and its QSO index
// falls between the hole's neighbours.
bool CCheckLogData::FitsHole(const KeyList& list, const tagCHECK_ENTRY& entry) const
{
    const size_t p = m_hole.position;
    const tagCHECK_ENTRY& was = list[p];
    if (!list.Sorted() || !m_counted || !sameIdentity(was, entry.nStation, entry.wLogId, entry.dwUniqueID) ||
        m_identities.Find(identityOf(entry), entry.nStation))
        return false;
    return (p == 0 || list[p - 1].nQso <= entry.nQso) && (p + 1 == list.size() || list[p + 1].nQso > entry.nQso);
}

void CCheckLogData::CloseHole()
{
    if (m_hole.list == kNoList)
        return;
    const Hole hole = m_hole;
    m_hole.list = kNoList;
    KeyList& list = m_lists[hole.list];
    list.Erase(hole.position);
    ShiftCells(list, hole.position, -1);
    AfterTake(hole.list, hole.position);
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
    const Filed filed = Add(key ? key : "", MakeEntry(qso, mode, band, station, logId, uniqueId), m_perBand == m_perMode);
    return ScanFrom(filed.list, filed.from, mode, band);
}

int CCheckLogData::Remove(const char* key, int, int, const char* station, uint16_t logId, uint32_t uniqueId)
{
    CloseHole();
    const uint32_t number = Lookup(key);
    if (number == kNoList)
        return -1;
    const int64_t stationNumber = KnownStationNumber(station);
    if (stationNumber < 0)
        return -1;
    CountIdentities();
    const size_t at = PositionOf(m_lists[number], uint32_t(stationNumber), logId, uniqueId);
    if (at == SIZE_MAX)
        return -1;
    const int qso = m_lists[number][at].nQso;
    Take(number, at, true);
    return qso;
}

int CCheckLogData::ScanFrom(uint32_t number, size_t from, int mode, int band)
{
    KeyList& list = m_lists[number];
    Renumber(list);
    const size_t hole = m_hole.list == number ? m_hole.position : SIZE_MAX;
    for (size_t i = from; i < list.size(); ++i) {
        if (i != hole && Matches(list[i], mode, band)) {
            m_cursor = Cursor::Found;
            m_foundList = number;
            m_foundPos = i + 1;
            return list[i].nQso;
        }
    }
    m_cursor = Cursor::None;
    m_foundList = kNoList;
    return -1;
}

int CCheckLogData::Find(const char* key, int mode, int band) { return FindIn(Lookup(key), mode, band); }

int CCheckLogData::FindIn(uint32_t number, int mode, int band)
{
    if (number == kNoList)
        return -1;
    const KeyList& list = m_lists[number];
    return ScanFrom(number, list.HasCells() ? Tally(list, band, mode).firstMatch : 0, mode, band);
}

int CCheckLogData::FindNext(const char* key, int mode, int band)
{
    // A walk goes on over the same key for every QSO it finds: no lookup each step.
    // Continuing another key's walk, or none, is a caller's slip: answer "no more".
    if (m_cursor != Cursor::Found || m_foundList == kNoList ||
        m_lists[m_foundList].text.View() != std::string_view(key ? key : ""))
        return -1;
    return ScanFrom(m_foundList, m_foundPos, mode, band);
}

int CCheckLogData::FindFirst(const char* key)
{
    CloseHole();
    const uint32_t number = Lookup(key);
    return number == kNoList ? -1 : m_lists[number].front().nQso;
}

int CCheckLogData::BeginEntries(const char* key)
{
    CloseHole();
    m_entryList = Lookup(key);
    m_entryPos = 0;
    return m_entryList != kNoList;
}

const tagCHECK_ENTRY* CCheckLogData::GetNextEntry()
{
    CloseHole();
    if (m_entryList == kNoList || m_entryPos >= m_lists[m_entryList].size())
        return nullptr;
    KeyList& list = m_lists[m_entryList];
    Renumber(list);
    return &list[m_entryPos++];
}

int CCheckLogData::BeginKeys()
{
    CloseHole();
    if (m_keyCount == 0) {
        m_cursor = Cursor::None;
        return 0;
    }
    // A walk over every key reads every list: cheaper to bring them all up to date first.
    RenumberAll();
    m_cursor = Cursor::Keys;
    m_keyPos = 0;
    return 1;
}

// Keys come in list-number order (free lists passed over): the same log filed the same
// way walks the same way.
int CCheckLogData::GetNextKey(char* key, int maxLength)
{
    CloseHole();
    while (m_cursor == Cursor::Keys && m_keyPos < m_lists.size() && m_lists[m_keyPos].empty())
        ++m_keyPos;
    if (m_cursor != Cursor::Keys || m_keyPos >= m_lists.size()) {
        m_cursor = Cursor::None;
        return -1;
    }
    KeyList& list = m_lists[m_keyPos++];
    const size_t n = size_t(maxLength < 0 ? 0 : maxLength);
    const std::string_view text = list.text.View();
    const size_t copied = text.size() < n ? text.size() : n;
    std::memcpy(key, text.data(), copied);
    key[copied] = 0;
    key[n] = 0;
    Renumber(list);
    return list.front().nQso;
}

int CCheckLogData::GetNextKeyFor(int mode, int band, char* key)
{
    CloseHole();
    if (m_cursor != Cursor::Keys)
        return 0;
    while (m_keyPos < m_lists.size()) {
        const KeyList& list = m_lists[m_keyPos++];
        for (const tagCHECK_ENTRY& e : list) {
            // Mode -1 lifts the mode test only; the band still has to match (-1: any).
            if ((mode == -1 || !m_perMode || e.nMode == mode) && (band == -1 || !m_perBand || e.nBand == band)) {
                const std::string_view text = list.text.View();
                std::memcpy(key, text.data(), text.size());
                key[text.size()] = 0;
                return 1;
            }
        }
    }
    m_cursor = Cursor::None;
    return 0;
}

void CCheckLogData::ShiftIndexes(int from, int delta)
{
    CloseHole();
    if (delta == 0)
        return;
    if (m_keyCount == 0) {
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
        if (list.Sorted()) {
            // Entries in QSO order: only the tail from the threshold on moves.
            for (size_t k = list.size(); k > 0 && list[k - 1].nQso >= r.from; --k)
                list[k - 1].nQso += r.delta;
        } else {
            for (tagCHECK_ENTRY& e : list)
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
    for (KeyList& list : m_lists) {
        if (list.empty())
            continue; // free: a key given it takes the numbering of then
        if (list.renumbered != m_renumberedAll) {
            Renumber(list); // read since the last full pass: it has taken some already
            continue;
        }
        if (list.Sorted()) {
            for (size_t k = list.size(); k > 0 && list[k - 1].nQso >= steps.front().threshold; --k)
                list[k - 1].nQso += offsetAt(list[k - 1].nQso);
        } else {
            for (tagCHECK_ENTRY& e : list)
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
