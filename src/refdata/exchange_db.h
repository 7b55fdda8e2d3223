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
#include <list>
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

    const std::list<tagDBENTRY>& Entries() const { return m_entries; }
    size_t OtherRecordCount() const { return m_otherRecords.size(); }

private:
    using EntryIt = std::list<tagDBENTRY>::iterator;
    std::list<tagDBENTRY> m_entries;
    // Records the rule set or the cleaning refused, kept only to be written back: each as
    // the 26 bytes it is written with.
    std::vector<std::array<char, DTB_RECORD_SIZE>> m_otherRecords;
    // Callsign to its newest entry, the key viewing that entry's own callsign (one node a
    // call, no copy of the text); the older entries of a call the file holds more than
    // once, oldest first, apart.
    std::unordered_map<std::string_view, EntryIt> m_newest;
    std::unordered_map<std::string, std::vector<EntryIt>> m_older;
    void SetNewest(std::unordered_map<std::string_view, EntryIt>::iterator at, EntryIt entry);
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
void DTB_learnFromQso(const tagQSO_v4* qso);
void DTB_forgetQso(const tagQSO_v4* qso);
int DTB_getTotalCount();
int DTB_getRelevantCount();
int DTB_backupCopy();
int DTB_save();
void DTB_searchPartial(const char* callsign, const char* exchange, int visibleLines);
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
