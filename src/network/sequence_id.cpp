#include "network/sequence_id.h"

#include "foundation/open_addressing.h"
#include "foundation/string_table.h"
#include "log/file/log_accessors.h"
#include "log/store/qso_record.h"
#include "log/store/unique_id.h"
#include "network/log_sync.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace {

struct SyncSequence {
    uint32_t count = 0;
    uint32_t maxNumber = 0;
    int isLocal = 0;
    uint32_t index = 0; // in g_sequenceList
    CSequenceSlots qsos;
};

// Ordered, so that announcements walk the keys in a stable order.
std::map<std::string, SyncSequence, std::less<>> g_sequences;
// The same entries by the order they came in.
std::vector<SyncSequence*> g_sequenceList;
// A log holds long runs of QSOs of one station: its entry is looked up once per run.
SyncSequence* g_lastUsed = nullptr;
std::string g_lastName;
uint16_t g_lastLogId = 0;

// Where each registered record sits, so that a record leaving the log empties its slot.
// A log's records are read into one block side by side: from the first record registered
// after SYNC_expectQsos, a window of that many records a record apart is an array by
// position (read in the order the records lie, without a cache miss per record). Any other
// record goes to open addressing over its address: a slot per record and no allocation
// per record, for the log's tens of thousands of them.
class CRecordSlots {
public:
    struct Slot {
        const tagQSO_v4* qso; // null: free
        uint32_t sequence;    // in g_sequenceList
        uint32_t number;
    };
    void Clear()
    {
        std::vector<Slot>().swap(m_slots), m_used = 0;
        std::vector<Position>().swap(m_window), m_windowBase = nullptr, m_windowWanted = 0;
    }
    // Room for that many records before the table grows; the next record registered
    // opens a window for them when none is open.
    void Reserve(size_t records)
    {
        if (m_windowBase == nullptr)
            m_windowWanted = records;
    }
    void Set(const tagQSO_v4* qso, uint32_t sequence, uint32_t number)
    {
        if (!m_windowBase && m_windowWanted > 0) {
            m_windowBase = qso;
            m_window.assign(m_windowWanted, Position {});
        }
        if (Position* p = InWindow(qso)) {
            *p = {sequence, number};
            return;
        }
        Grow(m_used + 1);
        Slot& slot = m_slots[Probe(qso)];
        if (!slot.qso)
            ++m_used;
        slot = {qso, sequence, number};
    }
    bool Find(const tagQSO_v4* qso, Slot& out) const
    {
        if (const Position* p = InWindow(qso)) {
            out = {qso, p->sequence, p->number};
            return p->number != 0;
        }
        if (m_slots.empty())
            return false;
        out = m_slots[Probe(qso)];
        return out.qso != nullptr;
    }
    void Erase(const tagQSO_v4* qso)
    {
        if (Position* p = InWindow(qso)) {
            *p = Position {};
            return;
        }
        if (m_slots.empty())
            return;
        size_t hole = Probe(qso);
        if (!m_slots[hole].qso)
            return;
        --m_used;
        OPENADDR_eraseShifting(
            m_slots, hole, [](const Slot& slot) { return slot.qso != nullptr; },
            [this](const Slot& slot) { return Home(slot.qso); });
    }

private:
    // A record's place in the window; number 0 (never given): none there.
    struct Position {
        uint32_t sequence = 0;
        uint32_t number = 0;
    };
    Position* InWindow(const tagQSO_v4* qso) { return const_cast<Position*>(std::as_const(*this).InWindow(qso)); }
    const Position* InWindow(const tagQSO_v4* qso) const
    {
        if (!m_windowBase)
            return nullptr;
        // Compared as addresses: the record need not lie in the block at all.
        const uintptr_t at = reinterpret_cast<uintptr_t>(qso), base = reinterpret_cast<uintptr_t>(m_windowBase);
        if (at < base || (at - base) % sizeof(tagQSO_v4) != 0)
            return nullptr;
        const size_t index = (at - base) / sizeof(tagQSO_v4);
        return index < m_window.size() ? &m_window[index] : nullptr;
    }
    size_t Home(const tagQSO_v4* qso) const
    {
        // Records lie a record apart: Fibonacci hashing spreads their addresses.
        const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(qso)) * 0x9E3779B97F4A7C15ull;
        return size_t(h >> 32) & (m_slots.size() - 1);
    }
    size_t Probe(const tagQSO_v4* qso) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = Home(qso);
        while (m_slots[i].qso && m_slots[i].qso != qso)
            i = (i + 1) & mask;
        return i;
    }
    void Grow(size_t records)
    {
        if (records * 5 <= m_slots.size() * 4)
            return;
        size_t size = 64;
        while (records * 5 > size * 4)
            size *= 2;
        std::vector<Slot> old(size, Slot {});
        old.swap(m_slots);
        for (const Slot& s : old)
            if (s.qso)
                m_slots[Probe(s.qso)] = s;
    }
    std::vector<Slot> m_slots;
    size_t m_used = 0;
    const tagQSO_v4* m_windowBase = nullptr;
    size_t m_windowWanted = 0;
    std::vector<Position> m_window;
};
CRecordSlots g_slots;

std::string g_ownStation;
std::string g_ownKey;
uint16_t g_ownLogId = 0;
bool g_errorShown = false;

SyncSequence& sequenceOf(const char* name, uint16_t logId)
{
    if (g_lastUsed && g_lastLogId == logId && g_lastName == name)
        return *g_lastUsed;
    const auto [at, added] = g_sequences.try_emplace(SYNC_makeKey(name, logId));
    if (added) {
        at->second.index = uint32_t(g_sequenceList.size());
        g_sequenceList.push_back(&at->second);
    }
    g_lastUsed = &at->second;
    g_lastName = name;
    g_lastLogId = logId;
    return *g_lastUsed;
}

void reportOwnError()
{
    if (g_errorShown)
        return;
    g_errorShown = true;
    platform::messageBox(APP_string(57774, "An error of synchronization was detected in the LOG.\nThis machine will not be "
                                           "able to serve the external requests of synchronization."),
                         "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
}

} // namespace

const CSequenceSlots::Page* CSequenceSlots::FindPage(uint32_t page) const
{
    for (size_t at : {m_lastPage, m_lastPage + 1})
        if (at < m_pages.size() && m_pages[at].first == page) {
            m_lastPage = at;
            return m_pages[at].second.get();
        }
    const auto it = std::lower_bound(m_pages.begin(), m_pages.end(), page,
                                     [](const Entry& e, uint32_t p) { return e.first < p; });
    if (it == m_pages.end() || it->first != page)
        return nullptr;
    m_lastPage = size_t(it - m_pages.begin());
    return it->second.get();
}

const tagQSO_v4* CSequenceSlots::At(int64_t number) const
{
    if (number < 1 || number >= m_size)
        return nullptr;
    const Page* page = FindPage(uint32_t(number / PAGE_SLOTS));
    return page ? page->slots[number % PAGE_SLOTS] : nullptr;
}

const tagQSO_v4* CSequenceSlots::Stored(int64_t number) const { return LOG_getStoredCopy(At(number)); }

int64_t CSequenceSlots::NextHeld(int64_t from) const
{
    from = std::max<int64_t>(from, 1);
    if (from >= m_size)
        return NONE;
    const uint32_t first = uint32_t(from / PAGE_SLOTS);
    auto it = std::lower_bound(m_pages.begin(), m_pages.end(), first,
                               [](const Entry& e, uint32_t p) { return e.first < p; });
    // Every page holds a QSO: the walk ends in the first page past the start at the latest.
    for (; it != m_pages.end(); ++it) {
        const int64_t base = int64_t(it->first) * PAGE_SLOTS;
        for (int64_t n = std::max(from, base); n < base + PAGE_SLOTS; ++n)
            if (it->second->slots[n - base])
                return n;
    }
    return NONE;
}

int64_t CSequenceSlots::NextEmpty(int64_t from) const
{
    int64_t n = std::max<int64_t>(from, 0);
    while (n > 0 && n < m_size) {
        const int64_t base = n / PAGE_SLOTS * PAGE_SLOTS;
        const Page* page = FindPage(uint32_t(n / PAGE_SLOTS));
        if (!page)
            return n;
        for (; n < base + PAGE_SLOTS; ++n)
            if (!page->slots[n - base])
                return n;
    }
    return n;
}

bool CSequenceSlots::Set(uint32_t number, const tagQSO_v4* qso)
{
    if (At(number))
        return false;
    m_size = std::max<int64_t>(m_size, int64_t(number) + 1);
    if (!qso)
        return true;
    const uint32_t page = number / PAGE_SLOTS;
    auto it = std::lower_bound(m_pages.begin(), m_pages.end(), page,
                               [](const Entry& e, uint32_t p) { return e.first < p; });
    if (it == m_pages.end() || it->first != page)
        it = m_pages.insert(it, Entry(page, std::make_unique<Page>()));
    it->second->slots[number % PAGE_SLOTS] = qso;
    ++it->second->held;
    m_lastPage = size_t(it - m_pages.begin());
    return true;
}

bool CSequenceSlots::Erase(uint32_t number, const tagQSO_v4* qso)
{
    if (!qso || At(number) != qso)
        return false;
    const auto it = m_pages.begin() + std::ptrdiff_t(m_lastPage); // At found it there
    it->second->slots[number % PAGE_SLOTS] = nullptr;
    // An emptied page goes: the table never keeps what no QSO needs.
    if (--it->second->held == 0) {
        m_pages.erase(it);
        m_lastPage = 0;
    }
    return true;
}

size_t CSequenceSlots::MemoryBytes() const
{
    return m_pages.capacity() * sizeof(Entry) + m_pages.size() * sizeof(Page);
}

std::string SYNC_makeKey(const char* stationName, uint16_t logId)
{
    return std::string(stationName ? stationName : "") + "@" + std::to_string(logId);
}

std::string SYNC_stationOfKey(const std::string& key)
{
    const size_t at = key.rfind('@');
    return at == std::string::npos ? key : key.substr(0, at);
}

void SYNC_init(const std::string& ownStationName, uint16_t logId)
{
    SYNC_free();
    g_ownStation = ownStationName;
    g_ownLogId = logId;
    g_ownKey = SYNC_makeKey(ownStationName.c_str(), logId);
    g_errorShown = false;
    SYNC_startLog();
}

void SYNC_free()
{
    g_sequences.clear();
    g_sequenceList.clear();
    g_slots.Clear();
    g_lastUsed = nullptr;
    g_lastName.clear();
    SYNC_stopLog();
}

void SYNC_expectQsos(size_t count) { g_slots.Reserve(count); }

uint32_t SYNC_registerQso(const char* stationName, uint16_t logId, const tagQSO_v4* qso, uint32_t sequence)
{
    // QSOs are kept by number: a number no log can hold would take memory by its value.
    if (sequence > QSO_MAX_UNIQUE_ID)
        return sequence;
    const char* name = stationName ? stationName : "";
    SyncSequence& s = sequenceOf(name, logId);
    ++s.count;
    if (sequence != 0) {
        if (sequence != s.count && logId == g_ownLogId && g_ownStation == name)
            reportOwnError();
        s.isLocal = qso && (qso->byEntryFlags & QSO_ENTRY_LOCAL_UNIQUE_ID) ? 1 : 0;
    } else {
        s.isLocal = 1;
        sequence = s.qsos.Size() == 0 ? 1 : uint32_t(s.qsos.Size());
        if (logId == g_ownLogId && g_ownStation == name)
            SYNC_noteOwnQso(sequence);
    }
    if (!s.qsos.Set(sequence, qso)) {
        --s.count;
        return sequence;
    }
    if (qso)
        g_slots.Set(qso, s.index, sequence);
    if (sequence > s.maxNumber)
        s.maxNumber = sequence;
    return sequence;
}

void SYNC_forgetQso(const tagQSO_v4* qso)
{
    CRecordSlots::Slot slot {};
    if (!g_slots.Find(qso, slot))
        return;
    SyncSequence& s = *g_sequenceList[slot.sequence];
    if (s.qsos.Erase(slot.number, qso) && s.count)
        --s.count;
    g_slots.Erase(qso);
}

uint32_t SYNC_getLastSequence(const char* stationName, uint16_t logId)
{
    const auto it = g_sequences.find(SYNC_makeKey(stationName, logId));
    return it == g_sequences.end() ? 0 : it->second.maxNumber;
}

const tagQSO_v4* SYNC_findQso(const char* name, int64_t number, int logId)
{
    const std::string key = logId < 0 ? std::string(name ? name : "") : SYNC_makeKey(name, uint16_t(logId));
    const auto it = g_sequences.find(key);
    return it == g_sequences.end() ? nullptr : it->second.qsos.At(number);
}

int SYNC_findStationKey(const char* key)
{
    const auto it = g_sequences.find(key ? key : "");
    return it == g_sequences.end() ? 0 : it->second.isLocal;
}

const CSequenceSlots* SYNC_getSequence(const char* key)
{
    const auto it = g_sequences.find(key ? key : "");
    return it == g_sequences.end() ? nullptr : &it->second.qsos;
}

const std::string& SYNC_getOwnKey() { return g_ownKey; }
const std::string& SYNC_getOwnStation() { return g_ownStation; }

std::vector<tagSYNC_KEY_INFO> SYNC_listKeys()
{
    std::vector<tagSYNC_KEY_INFO> out;
    out.reserve(g_sequences.size());
    for (const auto& [key, s] : g_sequences)
        out.push_back({key, s.count, s.maxNumber, s.isLocal});
    return out;
}

int SYNC_isErrorShown() { return g_errorShown ? 1 : 0; }

size_t SYNC_getMemoryBytes()
{
    size_t bytes = 0;
    for (const auto& [key, s] : g_sequences)
        bytes += s.qsos.MemoryBytes();
    return bytes;
}
