// Sequence ids of logged QSOs for log synchronisation: each station numbers its QSOs
// 1, 2, 3 ... within a log id. The log registers every QSO it loads or stores here; a
// QSO without a number gets the next one of its station. Per key "station@logId" the
// registry keeps the QSOs by number, which the synchronisation (network/log_sync.h)
// announces, requests and answers from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct tagQSO_v4;

// The QSOs of one key by sequence number. Numbers come from the network and may be anything
// up to QSO_MAX_UNIQUE_ID, so the table is kept in pages of consecutive numbers, and only
// the pages that hold a QSO exist: what it takes grows with the QSOs held, never with their
// numbers (a page's worth at most per QSO). Slot 0 is never used.
class CSequenceSlots {
public:
    static constexpr uint32_t PAGE_SLOTS = 64;

    // One more than the highest number ever held: the length of the table the
    // announcements describe (a slot emptied at the end keeps it).
    int64_t Size() const { return m_size; }
    // Null when the number holds no QSO (below 1, beyond Size, or emptied).
    const tagQSO_v4* At(int64_t number) const;
    // The QSO at that number as this station holds it stored (a row the operator is
    // typing over gives its stored copy): what the LAN is told and sent.
    const tagQSO_v4* Stored(int64_t number) const;
    // The first number from `from` on that holds a QSO; NONE when none does.
    static constexpr int64_t NONE = INT64_MAX;
    int64_t NextHeld(int64_t from) const;
    // The first number from `from` (at least 0) on that holds none.
    int64_t NextEmpty(int64_t from) const;
    // Stores the QSO; false (and nothing changes) when the slot already holds one.
    bool Set(uint32_t number, const tagQSO_v4* qso);
    // Empties the slot when it holds this QSO; true when it did.
    bool Erase(uint32_t number, const tagQSO_v4* qso);
    size_t MemoryBytes() const;

private:
    struct Page {
        const tagQSO_v4* slots[PAGE_SLOTS] = {};
        uint32_t held = 0;
    };
    using Entry = std::pair<uint32_t, std::unique_ptr<Page>>; // page number, page
    const Page* FindPage(uint32_t page) const;
    // Sorted by page number: QSOs mostly come in rising order, so a new page goes at the end.
    std::vector<Entry> m_pages;
    int64_t m_size = 0;
    // The page of the last lookup: walks over the numbers look each page up once.
    mutable size_t m_lastPage = 0;
};

// Starts numbering for a log: forgets every station's numbers, makes the own key and
// reads whether synchronisation is on.
void SYNC_init(const std::string& ownStationName, uint16_t logId);
void SYNC_free();
// The log is about to register that many QSOs (read from its file): room for them at once.
void SYNC_expectQsos(size_t count);

// Records the QSO under its station and sequence number and returns that number; with
// number 0 it gives the station's next number (one above the highest registered). A
// number already held keeps its first QSO. A gap or a duplicate in this station's own
// numbering is reported once per log opening and stops the own announcements. A number
// above QSO_MAX_UNIQUE_ID is not registered.
uint32_t SYNC_registerQso(const char* stationName, uint16_t logId, const tagQSO_v4* qso, uint32_t sequence);
// The log takes a record out (deleted, or not written): its slot empties.
void SYNC_forgetQso(const tagQSO_v4* qso);

// The highest number registered for a station and log id; 0 when none.
uint32_t SYNC_getLastSequence(const char* stationName, uint16_t logId);

// The key "%s@%d" of a station and log id, and the station part of a key (before its last "@").
std::string SYNC_stationOfKey(const std::string& key);
std::string SYNC_makeKey(const char* stationName, uint16_t logId);
// logId < 0: name is the key itself. Null when unknown, or the number is out of the array.
const tagQSO_v4* SYNC_findQso(const char* name, int64_t number, int logId);
// The key's locally-numbered mark; 0 when the key is unknown.
int SYNC_findStationKey(const char* key);
// The key's QSOs by number; null when the key is unknown.
const CSequenceSlots* SYNC_getSequence(const char* key);
const std::string& SYNC_getOwnKey();
const std::string& SYNC_getOwnStation();

struct tagSYNC_KEY_INFO {
    std::string key;
    uint32_t count = 0;
    uint32_t maxNumber = 0;
    int isLocal = 0;
};
// Every key, in key order.
std::vector<tagSYNC_KEY_INFO> SYNC_listKeys();

// The own numbering was found broken in this log opening.
int SYNC_isErrorShown();

// The bytes the registry's numbers take (its keys' tables of QSOs by number), for the
// measures of what a held QSO costs.
size_t SYNC_getMemoryBytes();
