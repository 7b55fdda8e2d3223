// The worked-before index behind the dupe sheets, the worked trackers and the multiplier
// indexes: a key text (a call, a zone, a continent, a multiplier) maps to the QSOs that
// carry it, held as QSO indexes in log order (never pointers), with running counters per
// band, per mode and per band and mode. All-counters count every entry; once-counters
// count a key once per band and/or mode as the per-band and per-mode flags say. Each
// instance also carries an hourly statistics store its owner feeds.
#pragma once
#include "foundation/text_hash.h"
#include "log/index/stats_data.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct tagCHECK_ENTRY {
    int32_t nQso;
    int32_t nMode;      // mode index, or a locator-square number for locator-keyed sheets
    int32_t nBand;
    // The QSO's station name (at most 10 characters) as its number in the owning index: a
    // station has a handful of names, and a log load files one entry per QSO and key.
    uint32_t nStation;
    uint32_t dwUniqueID;
    uint16_t wLogId;
};
static_assert(sizeof(tagCHECK_ENTRY) == 24);

class CCheckLogData {
public:
    static constexpr int BANDS = 28;
    static constexpr int MODES = 8;
    static constexpr int HASH_BUCKETS = 1699;

    CCheckLogData();
    virtual ~CCheckLogData();
    CCheckLogData(const CCheckLogData&) = delete;
    CCheckLogData& operator=(const CCheckLogData&) = delete;

    virtual int IsCheckable(const char* key, int band, int mode);
    virtual void SetStatsDays(int days);
    virtual void AddStats(int hour, int day, int band, int mode, int count);
    virtual void RemoveStats(int hour, int day, int band, int mode, int count);
    virtual int GetStats(int row, int band, int mode);
    virtual int GetStatsUpTo(int row, int band, int mode);
    virtual int GetBandModeCount(int band, int mode);
    virtual int IsPerMode();
    virtual int IsPerBand();
    virtual void SetPerMode(int flag);
    virtual void SetPerBand(int flag);
    // Log loading: QSOs arrive in index order.
    virtual int Append(const char* key, int qso, int mode, int band, const char* station, uint16_t logId,
                       uint32_t uniqueId);
    // Append, then Find(key, mode, band) from the same look-up of the key: the QSO index of
    // the key's first entry on the QSO's mode and band, the cursor left as Find leaves it.
    int AppendAndFind(const char* key, int qso, int mode, int band, const char* station, uint16_t logId,
                      uint32_t uniqueId);
    virtual int GetBandModeCountAll(int band, int mode);
    // Next key with an entry on (mode, band) as the flags match them (mode -1: any key);
    // copies the whole key and gives 1, or 0 when the keys run out.
    virtual int GetNextKeyFor(int mode, int band, char* key);
    // Next key, at most maxLength characters and a terminating zero; the QSO index of its
    // first entry, or -1 at the end.
    virtual int GetNextKey(char* key, int maxLength);
    virtual int Find(const char* key, int mode, int band);
    virtual int FindFirst(const char* key);
    virtual const tagCHECK_ENTRY* GetNextEntry();
    virtual int BeginEntries(const char* key);
    virtual int BeginKeys();
    virtual int GetModeCount(int mode);
    virtual int GetBandCount(int band);
    virtual int GetModeCountAll(int mode);
    virtual int GetBandCountAll(int band);
    virtual int FindNext(const char* key, int mode, int band);
    virtual void Init(int perMode, int perBand, int days, int mergeModes);
    virtual void OnQsoDeleted(int qso);
    // Takes out the entry of that identity; its QSO index, or -1 when there is none.
    virtual int Remove(const char* key, int mode, int band, const char* station, uint16_t logId,
                       uint32_t uniqueId);
    virtual void OnQsoInserted(int qso);
    virtual int Insert(const char* key, int qso, int mode, int band, const char* station, uint16_t logId,
                       uint32_t uniqueId, int shiftFirst);

    void ShiftIndexes(int from, int delta);
    // The station name an entry's nStation stands for.
    const std::string& StationName(uint32_t number) const { return m_stationNames[number]; }
    // Number of keys (for tests and the windows that show a total).
    int GetKeyCount() const { return int(m_keyCount); }

private:
    static constexpr uint32_t kNoList = UINT32_MAX;
    // Entries of one (band, mode key) pair in a key's list: lets a long list answer "is
    // this the key's first entry on the band / in the mode" without walking it.
    struct Cell {
        int32_t nBand;
        int32_t nMode;
        int32_t nCount;
        // At or before the position of the cell's first entry: a look for the key's first
        // entry on a band starts there, not at the list's start.
        uint32_t first;
    };
    // A key text as a look-up asks for it: a key of up to 15 characters also as the 16
    // bytes KeyText keeps it in, so that comparing it costs two words; its hash.
    struct LookupKey {
        explicit LookupKey(const char* key);
        explicit LookupKey(std::string_view text);
        std::string_view text;
        uint64_t words[2] {};
        bool inPlace;
        uint32_t hash;
    };
    // A key's text: up to 15 characters (a call, a zone, a multiplier) in place, a longer
    // one on the heap.
    class KeyText {
    public:
        static constexpr size_t kInline = 15;
        KeyText() = default;
        KeyText(const KeyText&) = delete;
        KeyText& operator=(const KeyText&) = delete;
        ~KeyText() { Clear(); }
        std::string_view View() const;
        bool Is(const LookupKey& key) const;
        void Assign(std::string_view text);
        void Clear();

    private:
        static constexpr uint8_t kOnHeap = 0xFF;
        // The last byte is the length. In place: the characters, zeros after them. On the
        // heap (length kOnHeap): the pointer, then the 32-bit length.
        char m_bytes[kInline + 1] {};
    };
    // One key's entries in log order, and what the index keeps for it. Most keys of a dupe
    // sheet hold one entry: it sits in the record; two or more go to one heap array.
    class KeyList {
    public:
        KeyList() : m_count(0), m_onHeap(0), m_sorted(1) {}
        KeyList(const KeyList&) = delete;
        KeyList& operator=(const KeyList&) = delete;
        ~KeyList() { Release(); }

        size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }
        tagCHECK_ENTRY* begin() { return m_onHeap ? m_store.heap.data : &m_store.one; }
        tagCHECK_ENTRY* end() { return begin() + m_count; }
        const tagCHECK_ENTRY* begin() const { return m_onHeap ? m_store.heap.data : &m_store.one; }
        const tagCHECK_ENTRY* end() const { return begin() + m_count; }
        tagCHECK_ENTRY& operator[](size_t i) { return begin()[i]; }
        const tagCHECK_ENTRY& operator[](size_t i) const { return begin()[i]; }
        const tagCHECK_ENTRY& front() const { return *begin(); }
        const tagCHECK_ENTRY& back() const { return begin()[m_count - 1]; }
        void Insert(size_t position, const tagCHECK_ENTRY& entry);
        void Erase(size_t position);
        // Entries ascending by QSO index (false only after an out-of-order append).
        bool Sorted() const { return m_sorted; }
        void SetUnsorted() { m_sorted = 0; }
        // Kept once the list is long (see CELL_THRESHOLD), its identities then in the
        // filter; held with the heap array because most keys (a dupe sheet's calls) never
        // need them, and a long list is always on the heap.
        bool HasCells() const { return m_onHeap && m_store.heap.cells; }
        std::vector<Cell>& Cells() { return *m_store.heap.cells; }
        const std::vector<Cell>& Cells() const { return *m_store.heap.cells; }
        void MakeCells();
        // Frees what the list holds: the record is then free for another key.
        void Release();

    private:
        struct HeapEntries {
            tagCHECK_ENTRY* data;
            std::vector<Cell>* cells; // owned; null until the list is long
            uint32_t capacity;
        };
        size_t Capacity() const { return m_onHeap ? m_store.heap.capacity : 1; }
        void Grow();

        union {
            tagCHECK_ENTRY one;
            HeapEntries heap;
        } m_store;
        uint32_t m_count : 30;
        uint32_t m_onHeap : 1;
        uint32_t m_sorted : 1;

    public:
        KeyText text;
        // How many of the index's renumberings its entries' QSO indexes have taken.
        uint32_t renumbered = 0;
    };
    // The key look-up: open addressing with linear probing over (hash, list number + 1;
    // 0 = empty) pairs, no deleted markers (a removal shifts its run back).
    struct Slot {
        uint32_t hash;
        uint32_t list;
    };
    // A QSO filed or taken out in the middle of the log renumbers the QSOs after it. A
    // list takes the renumberings when it is next read, so that one QSO received into a
    // long log does not walk every key of every index.
    struct Renumbering {
        int32_t from;  // first QSO index that moves, in the numbering before this one
        int32_t delta;
    };
    // The renumberings not every list has taken; m_renumberedAll is how many came before
    // the first of them. Past PENDING_RENUMBERINGS they are applied to every list.
    static constexpr size_t PENDING_RENUMBERINGS = 1024;
    // Until the first removal (while a log loads): which identities (log id and unique id;
    // the station is left out, so a hit only means "look") the entries of long lists
    // (those with cells) may carry: a new entry whose identity the filter has not seen
    // needs no walk of its list for a replacement. Two bits an identity, no per-entry
    // allocation, because a log load files one entry per QSO. Bits are not cleared when
    // entries leave: a stale bit costs a walk and is never wrong. The owner makes it
    // again, larger, from the long lists when it fills.
    class IdentityFilter {
    public:
        void Add(uint64_t id);
        bool MayContain(uint64_t id) const;
        bool Full() const { return m_added * kBitsPerIdentity >= m_words.size() * 64; }
        // Empties it, sized for that many identities.
        void Reset(size_t identities);

    private:
        // Bits per identity held when the filter counts as full (twice that when made).
        static constexpr size_t kBitsPerIdentity = 16;
        void BitsOf(uint64_t id, uint64_t& first, uint64_t& second) const;
        std::vector<uint64_t> m_words;
        size_t m_added = 0;
    };
    // From the first removal on, in place of the filter: how many entries of the long
    // lists carry each identity (station number, log id, unique id), and the QSO index the
    // last of them was filed with. A new entry whose identity no long list holds needs no
    // walk of its list, and an identity held once is looked for at its QSO index by a
    // binary search: a time shift takes every QSO out of a long list and files it again,
    // and walking the list each time made that quadratic. The index is a hint only (it
    // goes stale when QSOs are renumbered): an entry not found there is looked for by
    // walking the list. Counting costs a log load more than the filter does.
    class IdentityCounts {
    public:
        struct Slot {
            uint64_t id;
            uint32_t station;
            int32_t qso;
            uint32_t count; // 0: a free slot
        };
        void Add(uint64_t id, uint32_t station, int32_t qso);
        void Remove(uint64_t id, uint32_t station);
        const Slot* Find(uint64_t id, uint32_t station) const;

    private:
        size_t Home(uint64_t id, uint32_t station) const;
        size_t SlotOf(uint64_t id, uint32_t station) const; // the slot, or the free one ending its run
        void Grow();
        std::vector<Slot> m_slots; // a power of two in size, at most three quarters used
        size_t m_used = 0;
    };
    static_assert(sizeof(KeyList) == 48);
    enum class Cursor { None, Keys, Found };
    // Lists shorter than this are walked; longer ones keep cells.
    static constexpr size_t CELL_THRESHOLD = 12;

    bool Matches(const tagCHECK_ENTRY& e, int mode, int band) const;
    // The number of a station name (its first 10 characters), given one when new; Known
    // gives -1 for a name no entry ever had.
    uint32_t StationNumber(const char* station);
    int64_t KnownStationNumber(const char* station) const;
    tagCHECK_ENTRY MakeEntry(int qso, int mode, int band, const char* station, uint16_t logId, uint32_t uniqueId);
    int CounterMode(int mode) const { return m_mergeModes ? 0 : mode; }
    void Bump(int* counters, int size, int index, int delta);
    void BumpBandMode(int* counters, int band, int mode, int delta);
    int Read(const int* counters, int size, int index) const;
    int ReadBandMode(const int* counters, int band, int mode) const;
    // What a list holds for (band, mode).
    struct Tallied {
        int sameBand = 0;
        int sameMode = 0;
        size_t cell = SIZE_MAX;       // with cells, the index of the cell of (band, mode)
        size_t firstMatch = SIZE_MAX; // no entry Find would give for (mode, band) lies before
    };
    Tallied Tally(const KeyList& list, int band, int mode) const;
    // Counts the entry at `position` in or out of its cell (`cell` its index from Tally, or
    // SIZE_MAX to look for it).
    static void CountCell(KeyList& list, size_t cell, int band, int mode, int delta, size_t position);
    // The cells' first positions after an entry came in at `position` (delta 1) or left
    // it (delta -1).
    static void ShiftCells(KeyList& list, size_t position, int delta);
    void NoteIdentity(const tagCHECK_ENTRY& e);
    // The filter made from the identities the long lists hold now.
    void MakeFilter();
    // Whether no entry can carry the identity: its unique id is above every one filed
    // before under its log id. Notes it as filed.
    bool AboveAllFiled(uint16_t logId, uint32_t uniqueId);
    // The identity counts made from the long lists, when they are not made yet.
    void CountIdentities();
    static uint64_t identityOf(const tagCHECK_ENTRY& e) { return uint64_t(e.wLogId) << 32 | e.dwUniqueID; }
    // The position of the list's first entry of that identity, or SIZE_MAX.
    size_t PositionOf(const KeyList& list, uint32_t station, uint16_t logId, uint32_t uniqueId) const;
    // intoHole: the entry fills the hole at `position` (see m_hole). Gives where a look for
    // the list's first entry on the entry's mode and band may start.
    size_t Place(uint32_t number, const tagCHECK_ENTRY& entry, size_t position, bool intoHole = false);
    // leaveHole: the entry stays in the array as the hole (a long list keeping others).
    void Take(uint32_t number, size_t position, bool leaveHole = false);
    // The cursors and the key after an entry left the list at `position`.
    void AfterTake(uint32_t number, size_t position);
    // Whether the entry, of the hole's identity, sorts to the hole's place.
    bool FitsHole(const KeyList& list, const tagCHECK_ENTRY& entry) const;
    // Takes the hole out of its list.
    void CloseHole();
    // The key's list and where Find for the entry's mode and band may start in it.
    struct Filed {
        uint32_t list;
        size_t from;
    };
    Filed Add(const char* key, const tagCHECK_ENTRY& entry, bool inOrder);
    int FindIn(uint32_t number, int mode, int band);
    int ScanFrom(uint32_t number, size_t from, int mode, int band);
    // The list number of the key, brought to the current numbering, or kNoList.
    uint32_t Lookup(const char* key);
    uint32_t FindList(const LookupKey& key) const;
    // A list for a key not in the index yet.
    uint32_t NewList(const LookupKey& key);
    // Frees the list of a key whose last entry left.
    void DropList(uint32_t number);
    size_t HomeSlot(uint32_t hash) const { return size_t((uint64_t(hash) * m_slots.size()) >> 32); }
    void PutSlot(std::vector<Slot>& slots, Slot slot) const;
    void GrowSlots();
    uint32_t RenumberingCount() const { return m_renumberedAll + uint32_t(m_renumberings.size()); }
    // Brings the list's QSO indexes to the current numbering.
    void Renumber(KeyList& list);
    void RenumberAll();

    int m_mergeModes = 0;
    int m_bandOnce[BANDS] {};
    int m_modeOnce[MODES] {};
    int m_bandAll[BANDS] {};
    int m_modeAll[MODES] {};
    int m_bandModeAll[BANDS * MODES] {};
    int m_bandModeOnce[BANDS * MODES] {};
    Cursor m_cursor = Cursor::None;
    uint32_t m_foundList = kNoList;
    size_t m_foundPos = 0;
    uint32_t m_keyPos = 0; // the next list a key walk looks at
    uint32_t m_entryList = kNoList;
    size_t m_entryPos = 0;
    int m_perMode = 1;
    int m_perBand = 1;
    // The key lists by number; a deque, so that a new list moves none of the others. A
    // list left empty stays in place, free, its number in m_freeLists for the next new key.
    std::deque<KeyList> m_lists;
    std::vector<uint32_t> m_freeLists;
    std::vector<Slot> m_slots;
    size_t m_keyCount = 0;
    std::vector<Renumbering> m_renumberings;
    uint32_t m_renumberedAll = 0;
    IdentityFilter m_filter;
    // A load files a log's QSOs in the order of their unique ids (each computer numbers
    // its own, under its log id), so the entry it files is seldom one the lists hold: the
    // highest unique id filed per log id tells, and the filter is made only when an
    // identity comes that is not above it (and so may be held).
    struct HighestId {
        uint16_t logId;
        uint32_t uniqueId;
    };
    static constexpr size_t ORDERED_LOG_IDS = 16; // more log ids than that: the filter tells
    std::vector<HighestId> m_highestIds;
    bool m_filterMade = false;
    IdentityCounts m_identities;
    bool m_counted = false; // m_identities in use (and m_filter freed)
    // A QSO refiled in a long list (a time shift refiles every QSO, each to the place it
    // had) would move the list's tail twice. Remove leaves the entry in the array, counted
    // out, until the next change: an entry of the same identity that sorts to the same
    // place fills it, anything else takes it out first. Find and FindNext pass over it;
    // while it is open the cursors count it, as they did before it was taken.
    struct Hole {
        uint32_t list = kNoList;
        size_t position = 0;
    };
    Hole m_hole;
    std::vector<std::string> m_stationNames;
    TextKeyedMap<uint32_t> m_stationNumbers;
    uint32_t m_lastStation = 0; // the number last asked for, valid while m_stationNames holds it
    CStatsData m_stats;
};

// The dupe sheet's index: the same index under its own name.
class CCheckDupe : public CCheckLogData {
public:
    ~CCheckDupe() override = default;
};
