/*
 * Keeps one current exchange per callsign in memory, filled from a contest file and from logged
 * QSOs, and answers look-ups, pattern searches and worked-multiplier searches from it. The free
 * functions at the end work on one module-wide database object that a load replaces and a free
 * drops. QSOs are not learnt at once but queued in a fixed array, and functions that depend on
 * learnt data empty that queue first, so their answers include it. Entries live in blocks that
 * never move, while a hash index beside them leads from a call to its newest entry. Saving writes
 * the refused records first, then the entries in their order.
 */
#include "refdata/exchange_db.h"
#include "platform/hook_default.h"

#include "foundation/band_utils.h"
#include "foundation/file_utils.h"
#include "foundation/open_addressing.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/index/mode_functions.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_file.h"
#include "log/store/progress_callback.h"
#include "log/store/qso_record.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "refdata/country_resolver.h"
#include "refdata/data_file_path.h"
#include "refdata/grid_polygons.h"
#include "rules/output_facts.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Records handled between two steps of the progress bar, in loading and saving alike; the bar's
// upper bound is the record count divided by this.
constexpr int kProgressStep = 200;
constexpr int kCallOffset = 0;
// The call takes bytes 0 to 12 and byte 13 stays zero, so a call of the full 13 characters still
// ends with a NUL in the record.
constexpr int kExchangeOffset = 14;
constexpr char kUniqueText[] = "[UNIQUE]";
constexpr char kMoreText[] = "[...]";

// Null until a load and after a free, so each function below that uses it tests it first.
std::unique_ptr<CExchangeData> g_db;
// The log's exchanges waiting to be learnt, in their order.
constexpr size_t kLearnBatch = 64;
// Holds copies of the texts, not pointers, so the QSO records may change or go before the batch is
// learnt.
tagDB_LEARNT g_waiting[kLearnBatch];
size_t g_waitingCount = 0;

// Teaches the queued exchanges in the order they were logged; the order matters because a later
// exchange for a call replaces the earlier one.
void learnWaiting()
{
    if (g_db && g_waitingCount)
        g_db->LearnAll(g_waiting, g_waitingCount);
    // Emptied even without a database, so nothing queued can reach a database loaded later.
    g_waitingCount = 0;
}
// Result of the last typed search, kept outside the database: element 0 is the exact call or the
// unique mark, the matches follow in sorted order.
std::vector<std::string> g_partialList;
// Set to 1 by a worked-multiplier search and back to 0 by a typed search, unless
// DTB_setPartialMatches sets it directly.
int g_showsPartialMatches = 0;
// Without the station's state, a new QSO is being entered when the cursor is past the last.
int cursorOnTheEntryLine() { return int(LOG_getCursorIndex() == LOG_getQsoCount()); }
// Points at the cursor test from the start, so it can be called before a hook is installed.
int (*g_enteringNewQso)() = &cursorOnTheEntryLine;

bool enteringNewQso() { return g_enteringNewQso() != 0; }

// Lower case is not accepted here, as cleanField has upper-cased the text before it is tested. An
// inner blank or hyphen makes the whole field unusable.
bool isRecordCharacter(unsigned char c)
{
    return c == '/' || c == ':' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// The range test comes first so that bytes above ASCII are refused whatever the C locale says
// about them.
bool isLetterOrDigit(unsigned char c) { return c < 0x80 && std::isalnum(c); }

// One field of a file record, cleaned: cut at its string end, stripped of what is not a
// letter or digit at either end, upper-cased.
std::string cleanField(const char* bytes, size_t size)
{
    // The size bounds the scan, since a field that fills its whole width has no NUL of its own.
    size_t n = 0;
    while (n < size && bytes[n])
        ++n;
    // Only the ends are stripped: "-dl1abc/p " becomes "DL1ABC/P", its inner slash kept. A field
    // without any letter or digit becomes empty.
    size_t begin = 0;
    while (begin < n && !isLetterOrDigit(static_cast<unsigned char>(bytes[begin])))
        ++begin;
    while (n > begin && !isLetterOrDigit(static_cast<unsigned char>(bytes[n - 1])))
        --n;
    std::string text(bytes + begin, n - begin);
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool isRecordText(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return isRecordCharacter(static_cast<unsigned char>(c)); });
}

// Starts from 26 zero bytes, so that unused places in both fields and the tail after the exchange
// are written as zeros rather than leftovers.
std::array<char, DTB_RECORD_SIZE> makeRecord(const char* callsign, const char* exchange)
{
    std::array<char, DTB_RECORD_SIZE> record {};
    std::memcpy(record.data() + kCallOffset, callsign, strnlen(callsign, DTB_CALL_LENGTH));
    std::memcpy(record.data() + kExchangeOffset, exchange, strnlen(exchange, DTB_EXCHANGE_LENGTH));
    return record;
}

// Needs length + 1 bytes at dst, as the NUL comes after up to length characters. A null source
// gives an empty string, and a source without a NUL is read no further than length.
void copyBounded(char* dst, const char* src, size_t length)
{
    const size_t n = src ? strnlen(src, length) : 0;
    std::memcpy(dst, src ? src : "", n);
    dst[n] = 0;
}

bool matchesAt(const char* text, const char* pattern)
{
    // The end of the text is tested before '?', so a '?' needs a real character: "A?" does not
    // match at the last letter of "DA".
    for (; *pattern; ++text, ++pattern)
        if (!*text || (*pattern != '?' && *pattern != *text))
            return false;
    return true;
}

// A pattern with '?' is never exact, even when it matches the full text.
bool isExactPattern(const char* text, const char* pattern)
{
    return std::strlen(text) == std::strlen(pattern) && !std::strchr(pattern, '?') && std::strcmp(text, pattern) == 0;
}

// Gates both learning and forgetting by the same test, so that the learnt counts go up and down
// for the same contests.
bool contestKeepsExchanges()
{
    const char* name = RULES_getExchangeDbName();
    return (name && *name) || RULES_isAgeExchange();
}

// The result is 2 or 3 whatever is stored: 5 becomes 3, and text that is no number reads as 0 and
// becomes 2.
int readCheckPartialInt(unsigned key, int fallback)
{
    std::string text;
    QxSettings().GetSettingString(SECTION_CheckPartial, key, std::to_string(fallback).c_str(), text);
    const int value = std::atoi(text.c_str());
    return std::clamp(value, 2, 3);
}

int readCheckPartialBool(unsigned key)
{
    int value = 0;
    QxSettings().GetSettingBool(SECTION_CheckPartial, key, 0, value);
    return value;
}

// The limits are the dimensions of aWorked; test with this before indexing it by a band and mode
// from a QSO or a caller.
bool validBandMode(int band, int mode) { return band >= 0 && band < 28 && mode >= 0 && mode < 8; }

} // namespace

int DTB_wildcardContains(const char* text, const char* pattern)
{
    if (!text || !pattern)
        return 0;
    // An empty pattern is contained in any text, the empty one included; the loop below would miss
    // that last case.
    if (!*pattern)
        return 1;
    // Tries the pattern at each start position: "L?A" is found in "DL1ABC" from its second
    // character.
    for (const char* p = text; *p; ++p)
        if (matchesAt(p, pattern))
            return 1;
    return 0;
}

std::string DTB_makeBackupName(const std::string& path, int64_t utcTime)
{
    std::time_t t = std::time_t(utcTime);
    std::tm utc {};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "_%04d%02d%02d%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    // Cuts the last four characters without looking at them. "X.DTB" at time 0 becomes
    // "X_19700101000000.DTB".
    const std::string stem = path.size() >= 4 ? path.substr(0, path.size() - 4) : path;
    return stem + stamp + ".DTB";
}

uint32_t CDbEntries::IndexOf(const tagDBENTRY* entry) const
{
    // Looks for the block whose address range holds the pointer, so the cost grows with the number
    // of blocks, not of entries.
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const tagDBENTRY* first = m_blocks[b].get();
        if (entry >= first && entry < first + kBlock) {
            const uint32_t at = uint32_t(b * kBlock + size_t(entry - first));
            // The last block may have places not handed out yet; an address there is not an entry.
            return at < m_used ? at : kNone;
        }
    }
    return kNone;
}

uint32_t CDbEntries::Append(const tagDBENTRY& entry)
{
    // A new block is needed at each multiple of 1024: position 1024 is the first of the second
    // block. Existing blocks stay where they are, so pointers to entries survive growth.
    if (m_used % kBlock == 0 && m_used / kBlock == m_blocks.size())
        m_blocks.push_back(std::make_unique_for_overwrite<tagDBENTRY[]>(kBlock));
    // The new block's memory is uninitialised, so the whole entry is assigned before m_used makes
    // it visible to the walks.
    At(m_used) = entry;
    ++m_live;
    return m_used++;
}

void CDbEntries::Remove(uint32_t at)
{
    // The emptied callsign is what marks a hole for the iterator. The position is not handed out
    // again, so m_used stays and only the live count drops.
    At(at) = tagDBENTRY {};
    --m_live;
}

CExchangeData::CExchangeData()
{
    // Set once for the object's life; the searches clear these lists but do not set this again.
    for (auto& band : aWorked)
        for (auto& list : band)
            list.SetUnique(1);
}

CExchangeData::~CExchangeData() = default;

uint32_t CExchangeData::Hash(std::string_view call)
{
    // Folds the upper half into the 32 bits kept, so that the index mask, which takes low bits, is
    // influenced by both halves.
    const uint64_t h = std::hash<std::string_view> {}(call);
    return uint32_t(h ^ (h >> 32));
}

size_t CExchangeData::Slot(std::string_view call, uint32_t hash) const
{
    // Needs a non-empty index whose size is a power of two, for the mask, and at least one free
    // slot, or the search for an absent call would not end. Callers check for an empty index or
    // grow it first.
    const size_t mask = m_newest.size() - 1;
    size_t i = hash & mask;
    for (;; i = (i + 1) & mask) {
        const IndexSlot& slot = m_newest[i];
        if (slot.entry == CDbEntries::kNone)
            return i;
        // A stored call ends with its NUL within its field: compared in place, not
        // measured first, as a log load asks once per QSO.
        const char* stored = m_entries.At(slot.entry).szCallsign;
        if (slot.hash == hash && call.size() <= size_t(DTB_CALL_LENGTH) &&
            std::memcmp(stored, call.data(), call.size()) == 0 && stored[call.size()] == '\0')
            return i;
    }
}

void CExchangeData::GrowIndex()
{
    // Starts at 2048 slots and doubles, which keeps the size a power of two.
    std::vector<IndexSlot> old(std::max<size_t>(2048, m_newest.size() * 2));
    old.swap(m_newest);
    const size_t mask = m_newest.size() - 1;
    for (const IndexSlot& slot : old) {
        if (slot.entry == CDbEntries::kNone)
            continue;
        // The stored hash is enough to place a slot again: each occupied slot stands for a
        // different call, so no callsigns need comparing.
        size_t i = slot.hash & mask;
        while (m_newest[i].entry != CDbEntries::kNone)
            i = (i + 1) & mask;
        m_newest[i] = slot;
    }
}

void CExchangeData::EraseSlot(size_t hole)
{
    // Slot stops at the first free slot, so merely freeing this one would hide calls that had been
    // pushed past it. The shifting helper is given each slot's occupancy and home position to
    // close the gap.
    const size_t mask = m_newest.size() - 1;
    OPENADDR_eraseShifting(
        m_newest, hole, [](const IndexSlot& slot) { return slot.entry != CDbEntries::kNone; },
        [mask](const IndexSlot& slot) { return slot.hash & mask; });
    --m_newestUsed;
}

void CExchangeData::Load(const char* name)
{
    if (bLoaded)
        return;
    // Set before the file is looked for, so a contest without a file still gets a database that
    // can learn from the log.
    bLoaded = 1;
    bPerMode = 0;
    // Only one multiplier kind decides, zones before misc info before prefixes. It is settled
    // before the name is tested, since the worked-multiplier search needs it without a file too.
    if (RULES_isMixedMode()) {
        const int kinds = RULES_getMultiplierKinds();
        if (kinds & RULES_MULT_KIND_ZONES)
            bPerMode = ZONE_isZonePerMode();
        else if (kinds & RULES_MULT_KIND_MISC_INFO)
            bPerMode = MISCINFO_isPerMode();
        else if (kinds & RULES_MULT_KIND_PREFIXES)
            bPerMode = PREFIX_isPerMode();
    }
    if (!name || !*name)
        return;
    const std::string fileName = std::string(name) + ".DTB";
    strPath = REFDATA_findFile(QxSettings().GetDatabasePath(), fileName);
    FILE* file = std::fopen(strPath.c_str(), "rb");
    if (!file) {
        strPath.clear();
        return;
    }
    // The record count comes from the file's size; reading stops at the first short read.
    std::vector<char> bytes;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0) {
            bytes.resize(size_t(size));
            std::rewind(file);
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        }
    }
    std::fclose(file);
    // A partial record at the end is left out: 60 bytes give 2 records, with 8 bytes over.
    nFileRecordCount = int(bytes.size() / DTB_RECORD_SIZE);

    char title[256];
    std::snprintf(title, sizeof title, "Loading exchanges database (%s)", fileName.c_str());
    CProgressScope progress(title, "In progress...", nFileRecordCount / kProgressStep);
    const int locator = RULES_isLocatorContest();
    try {
        for (int i = 0; i < nFileRecordCount; ++i) {
            const char* record = bytes.data() + size_t(i) * DTB_RECORD_SIZE;
            const std::string call = cleanField(record + kCallOffset, DTB_CALL_LENGTH);
            const std::string exchange = cleanField(record + kExchangeOffset, DTB_EXCHANGE_LENGTH);
            if (call.size() < 3 || exchange.empty() || !isRecordText(call) || !isRecordText(exchange)) {
                // Not a record this program can use; it goes back into the file as it came.
                std::array<char, DTB_RECORD_SIZE> raw;
                std::memcpy(raw.data(), record, DTB_RECORD_SIZE);
                m_otherRecords.push_back(raw);
            } else if (RULES_checkExchangeValue(call.c_str(), exchange.c_str(), nullptr)) {
                // The result of this call is not used, so it does not decide whether the record is
                // kept.
                if (locator)
                    GRIDS_checkCallGrid(call.c_str(), exchange.c_str());
                AddEntry(call.c_str(), exchange.c_str());
                // Counts records accepted from the file only; calls learnt later do not raise it.
                ++nEntryCount;
            } else {
                // The rules of this contest refused the value, so look-ups will not find it, but
                // Save writes it back in its cleaned form.
                m_otherRecords.push_back(makeRecord(call.c_str(), exchange.c_str()));
            }
            if ((i + 1) % kProgressStep == 0)
                progress.Step();
        }
    } catch (const std::bad_alloc&) {
        platform::messageBox("Not enough memory", "loading database", platform::MB_OK | platform::MB_ICONERROR);
    }
}

// Adds an entry even when the call is known already; the new one becomes the call's newest. The
// pointer returned stays good until that entry is removed.
tagDBENTRY* CExchangeData::AddEntry(const char* callsign, const char* fileExchange)
{
    tagDBENTRY entry {};
    copyBounded(entry.szCallsign, callsign, DTB_CALL_LENGTH);
    copyBounded(entry.szFileExchange, fileExchange, DTB_EXCHANGE_LENGTH);
    // Keeps the index at most three quarters full, and must come before Slot. With 2048 slots, the
    // 1537th call makes it grow, as 4 * 1537 is 6148 and 3 * 2048 is 6144.
    if (4 * (m_newestUsed + 1) > 3 * m_newest.size())
        GrowIndex();
    const uint32_t at = m_entries.Append(entry);
    tagDBENTRY& added = m_entries.At(at);
    const uint32_t hash = Hash(added.szCallsign);
    IndexSlot& slot = m_newest[Slot(added.szCallsign, hash)];
    // A repeated call sends its former newest entry to m_older: with the same call at positions 5
    // and 9, the slot holds 9 and the list holds 5.
    if (slot.entry == CDbEntries::kNone)
        ++m_newestUsed;
    else
        m_older[added.szCallsign].push_back(slot.entry);
    slot = {at, hash};
    return &added;
}

tagDBENTRY* CExchangeData::FindEntry(const char* callsign) const
{
    if (!callsign || m_newest.empty())
        return nullptr;
    const std::string_view call(callsign);
    if (call.size() < 2)
        return nullptr;
    const uint32_t at = m_newest[Slot(call, Hash(call))].entry;
    // A const look-up hands out an entry the caller may change, but not its callsign: the index
    // would still file it under the old one.
    return at == CDbEntries::kNone ? nullptr : const_cast<tagDBENTRY*>(&m_entries.At(at));
}

void CExchangeData::RemoveEntry(tagDBENTRY* entry)
{
    // A pointer that is not into this store gives kNone here and is never dereferenced.
    const uint32_t position = entry ? m_entries.IndexOf(entry) : CDbEntries::kNone;
    if (position == CDbEntries::kNone || !entry->szCallsign[0] || m_newest.empty())
        return;
    const size_t slot = Slot(entry->szCallsign, Hash(entry->szCallsign));
    if (m_newest[slot].entry == CDbEntries::kNone)
        return;
    auto older = m_older.find(entry->szCallsign);
    if (m_newest[slot].entry == position) {
        if (older != m_older.end()) {
            // The youngest of the older entries takes over. The slot's hash and the used count
            // stay, as it is still the same call.
            m_newest[slot].entry = older->second.back();
            older->second.pop_back();
            if (older->second.empty())
                m_older.erase(older);
        } else {
            EraseSlot(slot);
        }
        // Done last because it blanks the callsign, which the searches above still read through
        // the entry pointer.
        m_entries.Remove(position);
        return;
    }
    if (older == m_older.end())
        return;
    // The entry is not the newest, so it can only be in the older list; the index slot stays as it
    // is.
    auto& list = older->second;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == position) {
            m_entries.Remove(position);
            list.erase(list.begin() + long(i));
            break;
        }
    }
    // An empty list must not stay behind, because the branch above calls back() on a list it
    // finds.
    if (list.empty())
        m_older.erase(older);
}

int CExchangeData::Lookup(const char* callsign, char* out, int kind) const
{
    const tagDBENTRY* entry = FindEntry(callsign);
    if (!entry || !out)
        return 0;
    // A kind other than 0, 1 or 2 keeps this empty text and so answers 0. On 0 the method leaves
    // out untouched.
    const char* text = "";
    if (kind == 0)
        text = entry->szLearntExchange[0] ? entry->szLearntExchange : entry->szFileExchange;
    else if (kind == 1)
        text = entry->szLearntExchange;
    else if (kind == 2)
        text = entry->szFileExchange;
    if (!*text)
        return 0;
    copyBounded(out, text, DTB_EXCHANGE_LENGTH);
    return 1;
}

void CExchangeData::Learn(const char* callsign, const char* text)
{
    if (!bLoaded || !callsign || std::strlen(callsign) < 2 || !text || !*text)
        return;
    // Cut before hashing, so that the hash and the comparison use the same 13 characters an entry
    // stores.
    char call[DTB_CALL_LENGTH + 1];
    copyBounded(call, callsign, DTB_CALL_LENGTH);
    LearnHashed(call, Hash(call), text);
}

void CExchangeData::LearnAll(const tagDB_LEARNT* items, size_t count)
{
    if (!bLoaded)
        return;
    // A call's slot is a miss in a big index, its entry another: fetched this many calls
    // ahead, they arrive while the calls before them are learnt.
    constexpr size_t kSlotsAhead = 8;
    constexpr size_t kEntriesAhead = 4;
    constexpr size_t kChunk = 64;
    uint32_t hashes[kChunk];
    for (size_t begin = 0; begin < count; begin += kChunk) {
        const tagDB_LEARNT* chunk = items + begin;
        const size_t n = std::min(kChunk, count - begin);
        // Room for every call of the chunk being new: the index does not move under the
        // fetches.
        while (4 * (m_newestUsed + n + 1) > 3 * m_newest.size())
            GrowIndex();
        const size_t mask = m_newest.size() - 1;
        // Asks for the first eight slots only; the loop below asks for the rest, each eight calls
        // before its turn.
        for (size_t i = 0; i < n; ++i) {
            hashes[i] = Hash(chunk[i].szCallsign);
            if (i < kSlotsAhead)
                __builtin_prefetch(&m_newest[hashes[i] & mask]);
        }
        for (size_t i = 0; i < n; ++i) {
            if (i + kSlotsAhead < n)
                __builtin_prefetch(&m_newest[hashes[i + kSlotsAhead] & mask]);
            if (i + kEntriesAhead < n) {
                // Looks at the home slot alone. A call that was pushed further along is simply not
                // fetched early, and the result is the same.
                const IndexSlot& ahead = m_newest[hashes[i + kEntriesAhead] & mask];
                if (ahead.entry != CDbEntries::kNone && ahead.hash == hashes[i + kEntriesAhead])
                    __builtin_prefetch(&m_entries.At(ahead.entry));
            }
            // The same minimum as in Learn: two characters of call and a non-empty exchange.
            if (chunk[i].szCallsign[0] && chunk[i].szCallsign[1] && chunk[i].szExchange[0])
                LearnHashed(chunk[i].szCallsign, hashes[i], chunk[i].szExchange);
        }
    }
}

void CExchangeData::LearnHashed(const char* call, uint32_t hash, const char* text)
{
    // The call's slot is sought once, for the look-up and the entry a new call takes.
    if (4 * (m_newestUsed + 1) > 3 * m_newest.size())
        GrowIndex();
    IndexSlot& slot = m_newest[Slot(call, hash)];
    // A call not seen before gets an entry without a file exchange, which lets Forget remove it
    // again once nothing learnt is left.
    if (slot.entry == CDbEntries::kNone) {
        tagDBENTRY added {};
        copyBounded(added.szCallsign, call, DTB_CALL_LENGTH);
        slot = {m_entries.Append(added), hash};
        ++m_newestUsed;
    }
    tagDBENTRY* entry = &m_entries.At(slot.entry);
    // A longer exchange is cut to what the entry holds.
    copyBounded(entry->szLearntExchange, text, DTB_EXCHANGE_LENGTH);
    // Counts the QSOs that taught this call, while the text is always that of the latest.
    ++entry->nLearntCount;
}

void CExchangeData::Forget(const char* callsign)
{
    if (!bLoaded || !callsign)
        return;
    char call[DTB_CALL_LENGTH + 1];
    // FindEntry does not cut its argument and finds no call longer than an entry's field, so a
    // long call is cut here as it was when learnt.
    copyBounded(call, callsign, DTB_CALL_LENGTH);
    tagDBENTRY* entry = FindEntry(call);
    if (!entry)
        return;
    // The learnt text stays until as many QSOs are forgotten as were learnt. An entry known only
    // from the file goes from 0 to -1 and is put back to 0.
    if (--entry->nLearntCount <= 0) {
        entry->nLearntCount = 0;
        entry->szLearntExchange[0] = 0;
    }
    // Only an entry without any exchange left is removed; one from the file goes back to its file
    // exchange.
    if (!entry->szFileExchange[0] && !entry->szLearntExchange[0])
        RemoveEntry(entry);
}

int CExchangeData::SearchPartial(const char* callPattern, const char* exchangePattern, std::vector<std::string>& out,
                                 int learntOnly, int limit) const
{
    // A null or empty pattern does not restrict the search; with both missing there is nothing to
    // look for.
    const bool byCall = callPattern && *callPattern;
    const bool byExchange = exchangePattern && *exchangePattern;
    if (!byCall && !byExchange)
        return 0;
    const size_t callLength = byCall ? std::strlen(callPattern) : 0;
    const size_t exchangeLength = byExchange ? std::strlen(exchangePattern) : 0;
    bool exact = false;
    bool full = false;
    int kept = 0;
    for (const tagDBENTRY& entry : m_entries) {
        if (learntOnly && !entry.szLearntExchange[0])
            continue;
        // The exchange is matched against the same text that Lookup offers for kind 0.
        const char* value = entry.szLearntExchange[0] ? entry.szLearntExchange : entry.szFileExchange;
        bool matches = true;
        bool exactHere = true;
        if (byCall) {
            matches = std::strlen(entry.szCallsign) >= callLength && DTB_wildcardContains(entry.szCallsign, callPattern);
            exactHere = matches && isExactPattern(entry.szCallsign, callPattern);
        }
        if (matches && byExchange) {
            matches = std::strlen(value) >= exchangeLength && DTB_wildcardContains(value, exchangePattern);
            // Exactness is judged only with a call pattern. When both patterns are given, both
            // must match exactly.
            if (byCall)
                exactHere = exactHere && matches && isExactPattern(value, exchangePattern);
        }
        if (!matches)
            continue;
        // The exact call is reported by the return value and not put in out, nor does it count
        // towards the limit.
        if (byCall && exactHere) {
            exact = true;
            if (full)
                break;
            continue;
        }
        if (full)
            continue;
        // The mark replaces the last call kept: with a limit of 2 and matches A, B and C, out ends
        // as A and "[...]". A limit of 0 means no limit.
        if (limit > 0 && kept >= limit) {
            if (!out.empty())
                out.back() = kMoreText;
            full = true;
            // Once full, the walk goes on only to learn whether the call pattern has an exact
            // match further on.
            if (!byCall || exact)
                break;
            continue;
        }
        out.emplace_back(entry.szCallsign);
        ++kept;
    }
    return exact ? 1 : 0;
}

void CExchangeData::SearchWorkedMultipliers(const char* text, int substring)
{
    // The previous result goes first, so a null text works as a clear.
    for (auto& band : aWorked)
        for (auto& list : band)
            list.clear();
    aZoneList.clear();
    if (!text)
        return;
    if (const int zoneKind = RULES_getZoneKind())
        CTY_listEntitiesInZone(text, zoneKind, aZoneList);
    if (!*text)
        return;
    const size_t textLength = std::strlen(text);
    const int count = LOG_getQsoCount();
    for (int i = 0; i < count; ++i) {
        const tagQSO_v4* qso = LOG_getQso(i);
        // Duplicates and QSOs that do not count are passed over, as are those on bands outside the
        // contest.
        if (!qso || !RULES_isContestBand(qso->nBandID) || (qso->dwFlags & (QSO_FLAG_DUPE | QSO_FLAG_NOT_COUNTED)))
            continue;
        char multiplier[64] = {};
        RULES_getMultiplierText(qso, multiplier);
        multiplier[sizeof multiplier - 1] = 0;
        const bool match = std::strcmp(multiplier, text) == 0 || (substring && std::strstr(multiplier, text));
        if (!match)
            continue;
        // Without lists per mode everything goes to column 0, whatever mode the QSO was made in.
        const int mode = bPerMode ? qso->nModeID : 0;
        if (!validBandMode(qso->nBandID, mode))
            continue;
        std::string item = qso->szLoggedCall;
        // The multiplier is added when it is longer than the text searched for: "JO6" finding
        // "JO62" lists the call followed by " (JO62)".
        if (substring && std::strlen(multiplier) != textLength)
            item += " (" + std::string(multiplier) + ")";
        aWorked[qso->nBandID][mode].InsertSorted(item);
    }
}

int CExchangeData::Save(const std::string& path, int locatorContest) const
{
    // Failures in opening, writing and committing all end here, with the same message and -1.
    auto failed = [&path] {
        char text[1200];
        std::snprintf(text, sizeof text, "Error opening file %s.\n\nOperation canceled!", path.c_str());
        platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return -1;
    };
    CAtomicFile file;
    if (!file.Open(path))
        return failed();
    const size_t total = m_otherRecords.size() + m_entries.size();
    // With nothing to write, an empty file is still committed and the answer is 0.
    if (total == 0)
        return file.Commit() ? 0 : failed();

    CProgressScope progress("Updating database ", "In progress...", int(total / kProgressStep));
    int written = 0;
    size_t done = 0;
    // Counts entries that are passed over too, so the bar reaches its end; written counts only
    // what went into the file.
    auto step = [&] {
        if (++done % kProgressStep == 0)
            progress.Step();
    };
    auto write = [&](const std::array<char, DTB_RECORD_SIZE>& record) {
        if (!file.Write(record.data(), record.size()))
            return false;
        ++written;
        return true;
    };
    for (const auto& record : m_otherRecords) {
        if (!write(record))
            return failed();
        step();
    }
    // The walk follows positions, so of several entries for one call the newest is written last
    // and becomes the newest again at the next load.
    for (const tagDBENTRY& entry : m_entries) {
        step();
        const char* text = nullptr;
        if (entry.szLearntExchange[0]) {
            if (std::strchr(entry.szLearntExchange, '?'))
                continue;
            text = entry.szLearntExchange;
            // A four-character square learnt over the file's six-character locator of the
            // same square keeps the longer locator.
            if (locatorContest && std::strlen(entry.szFileExchange) == 6 && std::strlen(entry.szLearntExchange) == 4 &&
                std::strncmp(entry.szFileExchange, entry.szLearntExchange, 4) == 0)
                text = entry.szFileExchange;
            // Learnt text has not been through the rules yet. The file's own exchange, in the
            // branch below, was tested by Load before it was added.
            if (!RULES_checkExchangeValue(entry.szCallsign, text, nullptr))
                continue;
        } else {
            if (!entry.szFileExchange[0] || std::strchr(entry.szFileExchange, '?'))
                continue;
            text = entry.szFileExchange;
        }
        if (!write(makeRecord(entry.szCallsign, text)))
            return failed();
    }
    if (!file.Commit())
        return failed();
    return written;
}

int DTB_load(const char* name)
{
    // Reset before the new object exists, so that no exchange of the former log is learnt into it.
    g_waitingCount = 0; // taught to the database replaced
    g_db = std::make_unique<CExchangeData>();
    g_db->Load(name);
    // A missing file gives 0, yet the new database is in place and can learn and be searched.
    return g_db->strPath.empty() ? 0 : 1;
}

void DTB_free()
{
    g_waitingCount = 0;
    g_db.reset();
    g_partialList.clear();
    g_showsPartialMatches = 0;
}

// The pointer is good until the next load or free. QSOs queued after this call are not in it until
// a function here learns them.
CExchangeData* DTB_get()
{
    learnWaiting();
    return g_db.get();
}

std::string DTB_getPath() { return g_db ? g_db->strPath : std::string(); }

int DTB_lookup(const char* callsign, char* out, int kind)
{
    // Clears out so that a failed look-up leaves an empty string. A negative kind leaves the
    // caller's text alone and is answered with 0.
    if (out && kind >= 0)
        out[0] = 0;
    learnWaiting();
    return g_db ? g_db->Lookup(callsign, out, kind) : 0;
}

void DTB_learnFromQso(const tagQSO_v4* qso)
{
    if (!g_db || !qso || !contestKeepsExchanges())
        return;
    const tagLOG_HEADER* header = LOG_getHeader();
    if (!header)
        return;
    const char* text = nullptr;
    using Field = RulesLearntField;
    Field field = RULES_getLearntField();
    // This setting is resolved first into one of two real fields by the log's mode category, so
    // the switch never has to read it.
    if (field == Field::MiscInfoInRtty) {
        constexpr int kRttyModeCategory = 3;
        field = header->nModeCategoryId == kRttyModeCategory ? Field::MiscInfo : Field::AfterReport;
    }
    switch (field) {
    case Field::Exchange2:
        text = qso->szRcvd2;
        break;
    case Field::MiscInfo:
        text = qso->szMiscInfo;
        break;
    case Field::WholeExchange:
        text = qso->szRcvd;
        break;
    case Field::AfterReport: {
        // Skips the report: with a default length of 3, "59914" yields "14". A received text no
        // longer than the report yields an empty one, which LearnAll then passes over.
        const size_t offset = size_t(std::max(0, MODE_getDefaultRstLength(qso->nModeID)));
        text = offset < strnlen(qso->szRcvd, sizeof qso->szRcvd) ? qso->szRcvd + offset : "";
        break;
    }
    case Field::None:
    case Field::MiscInfoInRtty:
        return;
    }
    // The record fields are read bounded: a record from a file may lack its NUL. What an
    // entry holds of either is all that is kept.
    tagDB_LEARNT& learnt = g_waiting[g_waitingCount];
    copyBounded(learnt.szCallsign, qso->szLoggedCall, DTB_CALL_LENGTH);
    copyBounded(learnt.szExchange, text, DTB_EXCHANGE_LENGTH);
    // The batch is learnt as soon as it is full, so the count is below 64 whenever a new place is
    // taken.
    if (++g_waitingCount == kLearnBatch)
        learnWaiting();
}

void DTB_forgetQso(const tagQSO_v4* qso)
{
    if (!g_db || !qso || !qso->szLoggedCall[0] || !contestKeepsExchanges())
        return;
    char call[DTB_CALL_LENGTH + 1];
    copyBounded(call, qso->szLoggedCall, DTB_CALL_LENGTH);
    // The QSO to forget may still be queued. Forgetting first would find nothing, and the batch
    // would then teach it after all.
    learnWaiting();
    g_db->Forget(call);
}

int DTB_getTotalCount() { return g_db ? g_db->nFileRecordCount : 0; }
int DTB_getRelevantCount() { return g_db ? g_db->nEntryCount : 0; }

int DTB_backupCopy()
{
    if (!g_db || g_db->strPath.empty())
        return 0;
    // Copies the file on disk, so what was learnt since the last save is not in the copy.
    const std::string backup = DTB_makeBackupName(g_db->strPath, TOOLS_getUtcTime());
    return TOOLS_copyFileToBackup(g_db->strPath, backup.c_str(), false) ? 1 : 0;
}

int DTB_save()
{
    const char* name = RULES_getExchangeDbName();
    if (!g_db || !name || !*name)
        return -1;
    learnWaiting();
    // When no file was found at loading, the path is made up now and kept, so this save creates
    // the file and later calls use it.
    if (g_db->strPath.empty())
        g_db->strPath = QxSettings().GetDatabasePath() + name + ".DTB";
    return g_db->Save(g_db->strPath, RULES_isLocatorContest());
}

void DTB_setEnteringNewQsoHook(int (*entering)()) { HOOK_install(g_enteringNewQso, entering, &cursorOnTheEntryLine); }

void DTB_searchPartial(const char* callsign, const char* exchange, int visibleLines)
{
    // A typed search shows the match list again in place of the worked-multiplier lists.
    g_showsPartialMatches = 0;
    g_partialList.clear();
    if (!g_db)
        return;
    learnWaiting();
    const char* call = callsign ? callsign : "";
    const char* exch = exchange ? exchange : "";
    const int logOnly = readCheckPartialBool(KEY_CheckPartial_LogOnlyChecked);
    const int minimum = readCheckPartialInt(logOnly ? KEY_CheckPartial_MinCharsInLogOnly : KEY_CheckPartial_MinChars, 3);
    const size_t callLength = std::strlen(call);
    const size_t exchangeLength = std::strlen(exch);
    if (!callLength && !exchangeLength)
        return;
    // Too short in both fields: the list stays empty, without even the unique mark. With a minimum
    // of 3, "DL" alone ends here.
    if (callLength < size_t(minimum) && exchangeLength < 2)
        return;
    // Holds place 0 while the matches are appended behind it; the final text is known only after
    // the search.
    g_partialList.emplace_back("-");
    // Each field is searched only if it is long enough by itself, so a short call beside a longer
    // exchange does not narrow the search.
    const char* callPattern = callLength >= size_t(minimum) ? call : nullptr;
    const char* exchangePattern = exchangeLength >= 2 && enteringNewQso() ? exch : nullptr;
    const int limit = readCheckPartialBool(KEY_CheckPartial_LimitSearches) ? visibleLines : 0;
    const int exact = g_db->SearchPartial(callPattern, exchangePattern, g_partialList, logOnly, limit);
    // '[' sorts after capital letters and digits, so the "[...]" mark stays at the end of such
    // calls.
    std::sort(g_partialList.begin() + 1, g_partialList.end());
    // A call with several entries is found once for each of them, and sorting brings the copies
    // together.
    g_partialList.erase(std::unique(g_partialList.begin() + 1, g_partialList.end()), g_partialList.end());
    // A search by exchange alone never counts as exact, so it shows the unique mark here.
    g_partialList[0] = exact ? call : kUniqueText;
}

int DTB_getUniqueListCount() { return int(g_partialList.size()); }

int DTB_getUniqueListItem(int index, std::string& out)
{
    // An index outside the list gives 0 and leaves out unchanged.
    if (index < 0 || size_t(index) >= g_partialList.size())
        return 0;
    out = g_partialList[size_t(index)];
    return 1;
}

void DTB_searchWorkedMultipliers(const char* text, int substring)
{
    // Set even when no database is loaded; the list functions then report nothing to show.
    g_showsPartialMatches = 1;
    if (g_db)
        g_db->SearchWorkedMultipliers(text, substring);
}

void DTB_setPartialMatches(int flag) { g_showsPartialMatches = flag; }
int DTB_hasPartialMatches() { return g_showsPartialMatches; }

int DTB_isPerMode() { return g_db ? g_db->bPerMode : 0; }

int DTB_getBandEntryCount(int band, int modeColumn)
{
    if (!g_db || !validBandMode(band, modeColumn))
        return 0;
    return int(g_db->aWorked[band][modeColumn].size());
}

int DTB_getBandEntry(int band, int modeColumn, int index, std::string& out)
{
    // The band and mode are tested before aWorked is indexed with them, so the order of these
    // conditions matters.
    if (!g_db || !validBandMode(band, modeColumn) || index < 0 ||
        size_t(index) >= g_db->aWorked[band][modeColumn].size())
        return 0;
    out = g_db->aWorked[band][modeColumn][size_t(index)];
    return 1;
}

// Zone entities are filled by the worked-multiplier search, so this is 0 until one has run and
// when the contest has no zone kind.
int DTB_getHeaderCount() { return g_db ? int(g_db->aZoneList.size()) : 0; }

int DTB_getHeaderText(int index, std::string& out)
{
    if (!g_db || index < 0 || size_t(index) >= g_db->aZoneList.size())
        return 0;
    out = g_db->aZoneList[size_t(index)];
    return 1;
}
