// The exchange database: per callsign, the exchange a station gave before, from the
// contest's .DTB file (26-byte records) and from the QSOs of the open log, so that the
// entry line can propose it as soon as a callsign is typed. It also answers the partial
// look-ups of the check-partial window in locator contests and the worked-multiplier
// search, and writes what the log taught back into the file.
#pragma once
#include "foundation/sortable_arrays.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct tagQSO_v4;

constexpr int DTB_RECORD_SIZE = 26;
constexpr int DTB_CALL_LENGTH = 13;
constexpr int DTB_EXCHANGE_LENGTH = 6;

struct tagDBENTRY {
    char szCallsign[DTB_CALL_LENGTH + 1];
    char szFileExchange[DTB_EXCHANGE_LENGTH + 1];
    char szLearntExchange[DTB_EXCHANGE_LENGTH + 1];
    int32_t nLearntCount;
};

// One exchange to learn: the call and the exchange as far as an entry holds them.
struct tagDB_LEARNT {
    char szCallsign[DTB_CALL_LENGTH + 1];
    char szExchange[DTB_EXCHANGE_LENGTH + 1];
};

// The database's entries in the order they came, each at an address of its own for as
// long as it stays: blocks of entries rather than an allocation each, for the tens of
// thousands of calls a log teaches. A removed entry leaves a hole the walks pass over.
class CDbEntries {
public:
    class const_iterator {
    public:
        const_iterator(const CDbEntries* entries, uint32_t at) : m_entries(entries), m_at(at) { Skip(); }
        const tagDBENTRY& operator*() const { return m_entries->At(m_at); }
        const tagDBENTRY* operator->() const { return &m_entries->At(m_at); }
        const_iterator& operator++()
        {
            ++m_at;
            Skip();
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

    private:
        void Skip()
        {
            while (m_at < m_entries->m_used && m_entries->At(m_at).szCallsign[0] == 0)
                ++m_at;
        }
        const CDbEntries* m_entries;
        uint32_t m_at;
    };
    static constexpr uint32_t kNone = UINT32_MAX;

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_used}; }
    size_t size() const { return m_live; }
    tagDBENTRY& At(uint32_t at) { return m_blocks[at / kBlock][at % kBlock]; }
    const tagDBENTRY& At(uint32_t at) const { return m_blocks[at / kBlock][at % kBlock]; }
    // The position of an entry of this store, kNone for any other address.
    uint32_t IndexOf(const tagDBENTRY* entry) const;
    uint32_t Append(const tagDBENTRY& entry);
    void Remove(uint32_t at);

private:
    static constexpr uint32_t kBlock = 1024;
    std::vector<std::unique_ptr<tagDBENTRY[]>> m_blocks;
    uint32_t m_used = 0; // positions handed out, holes included
    size_t m_live = 0;
};

class CExchangeData {
public:
    CExchangeData();
    virtual ~CExchangeData();
    CExchangeData(const CExchangeData&) = delete;
    CExchangeData& operator=(const CExchangeData&) = delete;

    // Reads the databases folder's <name>.DTB once; a second call does nothing. A missing
    // file leaves a loaded, empty database without a path.
    void Load(const char* name);
    tagDBENTRY* AddEntry(const char* callsign, const char* fileExchange);
    tagDBENTRY* FindEntry(const char* callsign) const;
    void RemoveEntry(tagDBENTRY* entry);
    // Kind 0 the learnt exchange, else the file's; 1 learnt only; 2 file only. 1 with the
    // text in out (7 bytes at least), 0 when there is none.
    int Lookup(const char* callsign, char* out, int kind) const;
    void Learn(const char* callsign, const char* text);
    // Learns each in turn, as Learn would: the index slots and entries of the calls further
    // on are fetched from memory while the nearer ones are learnt.
    void LearnAll(const tagDB_LEARNT* items, size_t count);
    void Forget(const char* callsign);
    // Appends matching callsigns to out ('?' in a pattern matches any one character); 1
    // when the callsign pattern (and the exchange pattern, when given) matched exactly.
    int SearchPartial(const char* callPattern, const char* exchangePattern, std::vector<std::string>& out,
                      int learntOnly, int limit) const;
    void SearchWorkedMultipliers(const char* text, int substring);
    // Writes the file (atomically): records written, 0 when none, -1 on failure.
    int Save(const std::string& path, int locatorContest) const;

    int nFileRecordCount = 0;
    int nEntryCount = 0;
    int bPerMode = 0;
    std::string strPath;
    int bLoaded = 0;
    CSortedStringArray aWorked[28][8];
    std::vector<std::string> aZoneList;

    const CDbEntries& Entries() const { return m_entries; }
    size_t OtherRecordCount() const { return m_otherRecords.size(); }

private:
    CDbEntries m_entries;
    // Records the rule set or the cleaning refused, kept only to be written back: each as
    // the 26 bytes it is written with.
    std::vector<std::array<char, DTB_RECORD_SIZE>> m_otherRecords;
    // Callsign to the position of its newest entry: open addressing over positions with
    // the call's hash beside each, the call itself read from the entry only when the
    // hashes agree. The older entries of a call the file holds more than once, oldest
    // first, apart.
    struct IndexSlot {
        uint32_t entry = CDbEntries::kNone; // kNone: a free slot
        uint32_t hash = 0;
    };
    std::vector<IndexSlot> m_newest;
    size_t m_newestUsed = 0;
    std::unordered_map<std::string, std::vector<uint32_t>> m_older;
    static uint32_t Hash(std::string_view call);
    size_t Slot(std::string_view call, uint32_t hash) const; // the call's slot, or the free one it would take
    void LearnHashed(const char* call, uint32_t hash, const char* text); // call cut to its field
    void GrowIndex();
    void EraseSlot(size_t slot);
};

// 1 when the pattern occurs in the text, '?' matching any one character.
int DTB_wildcardContains(const char* text, const char* pattern);
// The name of the dated copy: the path less ".DTB", "_YYYYMMDDhhmmss" of the UTC time, ".DTB".
std::string DTB_makeBackupName(const std::string& path, int64_t utcTime);

// The database of the open log. Every function answers "not found" (0, empty) while none
// is loaded.
int DTB_load(const char* name);
void DTB_free();
CExchangeData* DTB_get();
std::string DTB_getPath();
int DTB_lookup(const char* callsign, char* out, int kind);
// Learnt in batches (a log load teaches one exchange per QSO): every function here that
// reads the database, and DTB_get, learns what is waiting first.
void DTB_learnFromQso(const tagQSO_v4* qso);
void DTB_forgetQso(const tagQSO_v4* qso);
int DTB_getTotalCount();
int DTB_getRelevantCount();
int DTB_backupCopy();
int DTB_save();
void DTB_searchPartial(const char* callsign, const char* exchange, int visibleLines);
// Whether a new QSO is being typed (the exchange is searched only then). The entry line
// hands it down when a log opens; until then it is the cursor standing after the log.
void DTB_setEnteringNewQsoHook(int (*entering)());
int DTB_getUniqueListCount();
int DTB_getUniqueListItem(int index, std::string& out);
void DTB_searchWorkedMultipliers(const char* text, int substring);
void DTB_setPartialMatches(int flag);
int DTB_hasPartialMatches();
// The per-band lists of the worked-multiplier search the check-partial window shows: the
// calls (modeColumn 0 unless the database keeps lists per mode), and the header's column
// texts (the entities of the zone searched for).
int DTB_isPerMode();
int DTB_getBandEntryCount(int band, int modeColumn);
int DTB_getBandEntry(int band, int modeColumn, int index, std::string& out);
int DTB_getHeaderCount();
int DTB_getHeaderText(int index, std::string& out);
