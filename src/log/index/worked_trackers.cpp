/*
 * Keeps three worked indexes, for misc-info values, exchange-list values and continents, and
 * beside them a table of the longest-distance QSO by band position. An add derives a key from the
 * QSO, files it and lets the TRACKER helpers settle the new bit and its hourly count; a remove
 * derives the key again, unfiles the QSO and passes the bit on. The indexes live in file-level
 * pointers filled by the init and open calls and emptied by the free calls; lookups in a missing
 * index answer 0 or -1. Entries are log positions, so inserts and deletes must be reported even
 * for QSOs that were not filed.
 */
#include "log/index/worked_trackers.h"

#include "foundation/data_file_notes.h"
#include "foundation/settings_store.h"
#include "log/index/check_log_data.h"
#include "log/index/mode_functions.h"
#include "log/index/tracker_flags.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "platform/message_box.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/iota_tables.h"
#include "refdata/mult_list.h"
#include "rules/contest_kinds.h"
#include "rules/current_rules.h"
#include "rules/rules_access.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Longest list key without its terminator; key buffers hold one character more.
constexpr size_t kListKeyLength = 11;
// Bounds g_longest; a band position at or beyond it holds no slot.
constexpr int kBandSlots = 28;

std::unique_ptr<CCheckLogData> g_misc;
std::unique_ptr<CCheckLogData> g_list;
std::unique_ptr<CMultList> g_listValues;
std::unique_ptr<CCheckLogData> g_continent;
// Log index of the longest-distance QSO by the contest's band position, -1 for none. Static
// zeroing would name QSO 0 as the holder, so the table has to be cleared before use.
int g_longest[kBandSlots];
// No QSO holds a slot before the first log opens.
const bool g_longestCleared = (LONGDIST_reset(), true);

// The number of contest days is read from the rules here, so the contest must be set before a
// tracker is made.
std::unique_ptr<CCheckLogData> makeIndex(int perMode, int perBand)
{
    auto index = std::make_unique<CCheckLogData>();
    index->Init(perMode, perBand, RULES_getContestDays(), 0);
    return index;
}

int count(const std::unique_ptr<CCheckLogData>& index, const char* key, int mode, int band)
{
    return index && key ? TRACKER_count(index.get(), key, mode, band) : 0;
}

// 1 for no QSO or one QSO of the key. FindNext goes on from where Find stopped, so the two calls
// must stay in this order; a missing index or a null key gives 0.
int atMostOnce(const std::unique_ptr<CCheckLogData>& index, const char* key, int mode, int band)
{
    if (!index || !key)
        return 0;
    return index->Find(key, mode, band) < 0 || index->FindNext(key, mode, band) < 0 ? 1 : 0;
}

// Misc-info.

std::string miscText(const tagQSO_v4* q) { return std::string(q->szMiscInfo, strnlen(q->szMiscInfo, sizeof q->szMiscInfo)); }

// The contest's code of the information field (its row in contest_list.h).
qxf::misc miscOfContest() { return RULES_getLogFacts(LOG_getContestId()).misc; }

// Under HQ_CALLS the only valid text is "HQ", which would make all such stations one value, so
// there the logged call is the key. Both fields are read with a bound, as they may fill their
// array without a terminator.
std::string miscKey(const tagQSO_v4* q)
{
    if (miscOfContest() == qxf::misc::HQ_CALLS)
        return std::string(q->szLoggedCall, strnlen(q->szLoggedCall, sizeof q->szLoggedCall));
    return miscText(q);
}

// Takes the information text and not the key: under HQ_CALLS the key is a callsign and would fail
// the test.
bool miscValid(const std::string& text)
{
    switch (miscOfContest()) {
    case qxf::misc::IOTA: return IOTA_isValidReference(text.c_str()) != 0;
    case qxf::misc::HQ_CALLS: return text == "HQ";
    case qxf::misc::DEFAULT: return true;
    }
    return true;
}

// Exchange list.

bool listKeyOf(const tagQSO_v4* q, char* key)
{
    // Dupes and uncounted QSOs have no key for the lookups, the same two flags that keep a QSO
    // from being filed in MULTLIST_addQso.
    return (q->dwFlags & (QSO_FLAG_DUPE | QSO_FLAG_NOT_COUNTED)) == 0 && MULTLIST_getKey(q, key) &&
           MULTLIST_isValid(key);
}

// Continents.

std::string continentOf(const tagQSO_v4* q)
{
    // Entity 0 means none. A QSO without an entity, an unknown entity and a continent without a
    // name all end as an empty string, so callers need one test only.
    const tagCTY_ENTITY* entity = q->nEntity ? CTY_getEntity(q->nEntity) : nullptr;
    if (!entity)
        return {};
    const char* name = CTY_getContinentName(entity->nContinent);
    return name ? name : "";
}

} // namespace

void MISCINFO_init(int perMode, int perBand) { g_misc = makeIndex(perMode, perBand); }
void MISCINFO_free() { g_misc.reset(); }

int MISCINFO_addQso(int index, tagQSO_v4* q, int insert)
{
    if (!g_misc || !q)
        return 0;
    // A new mark was taken out of the statistics when the QSO was removed.
    q->dwFlags &= ~QSO_FLAG_NEW_MISC_INFO;
    // The shift comes before the early returns, since later QSOs move in the log even when this
    // one has no value to file. It also comes before the filing, or the new entry would be moved
    // along with the old ones.
    if (insert)
        g_misc->OnQsoInserted(index);
    const std::string text = miscText(q);
    // Without text nothing can be invalid, so a mark left by an earlier value goes too.
    if (text.empty()) {
        q->dwFlags &= ~(QSO_FLAG_NEW_MISC_INFO | QSO_FLAG_INVALID_MISC_INFO);
        return 0;
    }
    if (q->dwFlags & QSO_FLAG_NOT_COUNTED)
        return 0;
    const std::string key = miscKey(q);
    if (key.empty())
        return 0;
    // The check decides only the invalid bit; the value is filed below either way.
    if (miscValid(text))
        q->dwFlags &= ~QSO_FLAG_INVALID_MISC_INFO;
    else
        q->dwFlags |= QSO_FLAG_INVALID_MISC_INFO;
    TRACKER_file(g_misc.get(), key.c_str(), index, q, false);
    // Filing alone does not move the new bit. If the QSO lands before the former first one of its
    // key, mode and band, the bit has to pass from that one to this.
    return TRACKER_flagAgain(g_misc.get(), key.c_str(), q->nModeID, q->nBandID, index, q, QSO_FLAG_NEW_MISC_INFO,
                             false);
}

void MISCINFO_removeQso(tagQSO_v4* q, int index)
{
    if (!g_misc || !q)
        return;
    // The key comes from the QSO's present fields, so the removal must run before an edit changes
    // its text, call, mode or band; otherwise the old entry is not found.
    const std::string key = miscKey(q);
    if (miscText(q).empty()) {
        q->dwFlags &= ~QSO_FLAG_NEW_MISC_INFO;
    } else if (!key.empty() && TRACKER_unfile(g_misc.get(), key.c_str(), q) >= 0) {
        // The entry is already out, so the next QSO of the key now counts as the first and
        // receives the bit. With -1 and nullptr no extra QSO is passed along.
        TRACKER_flagAgain(g_misc.get(), key.c_str(), q->nModeID, q->nBandID, -1, nullptr, QSO_FLAG_NEW_MISC_INFO,
                          false);
        // Clearing through the helper also takes the removed QSO out of the hourly count, which a
        // plain change of dwFlags would leave standing.
        TRACKER_setNewBit(g_misc.get(), q, QSO_FLAG_NEW_MISC_INFO, false);
    }
    // Runs for unfiled QSOs as well, because the later log positions close up regardless. It stays
    // last so that the re-flagging above still works with the old positions.
    g_misc->OnQsoDeleted(index);
}

int MISCINFO_findQso(const tagQSO_v4* q)
{
    if (!g_misc || !q || (q->dwFlags & QSO_FLAG_DUPE) || !q->szMiscInfo[0])
        return -1;
    return g_misc->Find(miscText(q).c_str(), q->nModeID, q->nBandID);
}

// Asks about a QSO that is not filed yet: once filed, it would find itself and the answer would be
// 0.
int MISCINFO_isNewMultiplier(const tagQSO_v4* q)
{
    if (!g_misc || !q || (q->dwFlags & QSO_FLAG_NOT_COUNTED) || !q->szMiscInfo[0] || !miscValid(miscText(q)))
        return 0;
    const std::string key = miscKey(q);
    return !key.empty() && g_misc->Find(key.c_str(), q->nModeID, q->nBandID) < 0 ? 1 : 0;
}

// 0 can mean worked, but also no tracker or an empty text.
int MISCINFO_isNotWorked(const char* text, int mode, int band)
{
    if (!g_misc || !text || !*text)
        return 0;
    return g_misc->Find(text, mode, band) < 0 ? 1 : 0;
}

int MISCINFO_isWorkedAtMostOnce(const char* text, int mode, int band) { return atMostOnce(g_misc, text, mode, band); }

// Without skipDupes the shared counter does the walk. With it, each entry is looked up in the log
// to read its dupe bit, so a QSO the log does not return is left out of the count.
int MISCINFO_countQsos(const char* text, int mode, int band, int skipDupes)
{
    if (!g_misc || !text)
        return 0;
    if (!skipDupes)
        return count(g_misc, text, mode, band);
    int n = 0;
    for (int i = g_misc->Find(text, mode, band); i >= 0; i = g_misc->FindNext(text, mode, band)) {
        const tagQSO_v4* q = LOG_getQso(i);
        if (q && !(q->dwFlags & QSO_FLAG_DUPE))
            ++n;
    }
    return n;
}

int MISCINFO_getBandCount(int band) { return g_misc ? g_misc->GetBandCount(band) : 0; }
int MISCINFO_getBandModeCount(int band, int mode) { return g_misc ? g_misc->GetBandModeCount(band, mode) : 0; }
// Starts the walk that MISCINFO_getNextWorked continues; the position is kept in the index, so two
// walks cannot be interleaved.
int MISCINFO_beginIteration() { return g_misc ? g_misc->BeginKeys() : 0; }
int MISCINFO_getNextWorked(char* buffer, int length) { return g_misc ? g_misc->GetNextKey(buffer, length) : -1; }
int MISCINFO_isPerMode() { return g_misc ? g_misc->IsPerMode() : 0; }

// Moves the positions without filing a QSO. MISCINFO_addQso with insert set already does this, so
// using both for one QSO would shift the index twice.
void MISCINFO_onQsoInserted(int index)
{
    if (g_misc)
        g_misc->OnQsoInserted(index);
}

void MISCINFO_addStats(int hour, int day, int band, int mode)
{
    if (g_misc)
        g_misc->AddStats(hour, day, band, mode, 1);
}

void MISCINFO_removeStats(int hour, int day, int band, int mode)
{
    if (g_misc)
        g_misc->RemoveStats(hour, day, band, mode, 1);
}

int MISCINFO_getStatsUpTo(int row, int band, int mode) { return g_misc ? g_misc->GetStatsUpTo(row, band, mode) : 0; }
int MISCINFO_getStatsInHour(int row, int band, int mode) { return g_misc ? g_misc->GetStats(row, band, mode) : 0; }

// A fresh index replaces the former one, so QSOs filed earlier must be added again. The index is
// made before the list is read, hence a failed load has to release both.
int MULTLIST_open(int perMode, int perBand, const char* fileName)
{
    g_list = makeIndex(perMode, perBand);
    g_listValues = std::make_unique<CMultList>();
    if (g_listValues->Load(fileName, nullptr, nullptr) < 0) {
        platform::messageBox(DATAFILE_missingListText(fileName ? fileName : "", QxSettings().GetCountryFilesPath()),
                             "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        MULTLIST_free();
        return 0;
    }
    return 1;
}

void MULTLIST_free()
{
    g_list.reset();
    g_listValues.reset();
}

// Skips as many characters as the mode's default report has, then copies up to 11. With a report
// length of 3, "599ABC" gives "ABC" and "59" gives an empty key. The copy brings no terminator, so
// key[n] is set by hand. The result goes through unsigned char so that a character above 127 does
// not turn negative.
int MULTLIST_getKey(const tagQSO_v4* q, char* key)
{
    const size_t length = strnlen(q->szRcvd, sizeof q->szRcvd);
    size_t from = size_t(MODE_getDefaultRstLength(q->nModeID));
    if (from > length)
        from = length;
    const size_t n = std::min(length - from, kListKeyLength);
    std::memcpy(key, q->szRcvd + from, n);
    key[n] = 0;
    return static_cast<unsigned char>(key[0]);
}

void MULTLIST_getName(const char* key, char* out, int len)
{
    // len leaves out the terminator, so even len 0 needs one byte in out.
    if (!out || len < 0)
        return;
    out[0] = 0;
    if (g_listValues && key)
        g_listValues->GetText(key, out, len);
}

int MULTLIST_isValid(const char* text) { return g_listValues && text ? g_listValues->IsValid(text) : 0; }

int MULTLIST_addQso(int index, tagQSO_v4* q, int insert, int append)
{
    if (!g_list || !q)
        return 0;
    // Both marks are decided anew below; a QSO that leaves early must not keep those of its former
    // exchange.
    q->dwFlags &= ~(QSO_FLAG_NEW_LIST_VALUE | QSO_FLAG_NOT_IN_LIST);
    // An appended QSO stands at the end while loading, with no later positions to move.
    if (insert && !append)
        g_list->OnQsoInserted(index);
    if (q->dwFlags & (QSO_FLAG_DUPE | QSO_FLAG_NOT_COUNTED))
        return 0;
    char key[kListKeyLength + 1];
    if (!MULTLIST_getKey(q, key))
        return 0;
    // Unlike an invalid misc-info value, a value outside the list is marked and not filed.
    if (!MULTLIST_isValid(key)) {
        q->dwFlags |= QSO_FLAG_NOT_IN_LIST;
        return 0;
    }
    return TRACKER_fileAndFlag(g_list.get(), key, index, q, QSO_FLAG_NEW_LIST_VALUE, append != 0);
}

// The dupe bit is not asked here: a QSO made a dupe after it was filed must still leave.
void MULTLIST_removeQso(tagQSO_v4* q, int index)
{
    if (!g_list || !q)
        return;
    char key[kListKeyLength + 1];
    // Building the key again needs the exchange and mode the QSO was filed with, since the mode
    // sets how much of the text is skipped as report. A QSO that was never filed makes
    // TRACKER_unfile return -1, and no bit is touched.
    if (MULTLIST_getKey(q, key) && MULTLIST_isValid(key) && TRACKER_unfile(g_list.get(), key, q) >= 0) {
        TRACKER_flagAgain(g_list.get(), key, q->nModeID, q->nBandID, -1, nullptr, QSO_FLAG_NEW_LIST_VALUE, false);
        TRACKER_setNewBit(g_list.get(), q, QSO_FLAG_NEW_LIST_VALUE, false);
    }
    g_list->OnQsoDeleted(index);
}

int MULTLIST_findQso(const tagQSO_v4* q)
{
    char key[kListKeyLength + 1];
    if (!g_list || !q || !listKeyOf(q, key))
        return -1;
    return g_list->Find(key, q->nModeID, q->nBandID);
}

int MULTLIST_isNewMultiplier(const tagQSO_v4* q)
{
    char key[kListKeyLength + 1];
    if (!g_list || !q || !listKeyOf(q, key))
        return 0;
    return g_list->Find(key, q->nModeID, q->nBandID) < 0 ? 1 : 0;
}

// Takes the key text as it stands, without the report, and does not check it against the list.
int MULTLIST_isNotWorked(const char* text, int mode, int band)
{
    return g_list && text && g_list->Find(text, mode, band) < 0 ? 1 : 0;
}

int MULTLIST_isWorkedAtMostOnce(const char* text, int mode, int band) { return atMostOnce(g_list, text, mode, band); }
int MULTLIST_getBandCount(int band) { return g_list ? g_list->GetBandCount(band) : 0; }
int MULTLIST_getBandModeCount(int band, int mode) { return g_list ? g_list->GetBandModeCount(band, mode) : 0; }
int MULTLIST_isDupePerBand() { return g_list ? g_list->IsPerBand() : 0; }
int MULTLIST_isDupePerMode() { return g_list ? g_list->IsPerMode() : 0; }

void MULTLIST_setDupePerBand(int flag)
{
    if (g_list)
        g_list->SetPerBand(flag);
}

void MULTLIST_getListText(const char* key, char* buffer, int length)
{
    if (g_listValues)
        g_listValues->GetText(key, buffer, length);
    else if (length >= 0)
        buffer[0] = buffer[length] = 0;
}

int MULTLIST_beginListIteration() { return g_listValues ? g_listValues->GetStartPosition() : 0; }

// Takes a position from MULTLIST_beginListIteration or from the call before and returns the
// following one. Key and text are cut to fit, at most keySize - 1 and textSize - 1 characters. The
// early 0 leaves both buffers unwritten.
int MULTLIST_getNextListEntry(int position, char* key, int keySize, char* text, int textSize)
{
    if (!g_listValues || keySize <= 0 || textSize <= 0)
        return 0;
    std::string k, t;
    int next = position;
    g_listValues->GetNextEntry(next, k, t);
    std::snprintf(key, size_t(keySize), "%s", k.c_str());
    std::snprintf(text, size_t(textSize), "%s", t.c_str());
    return next;
}

void MULTLIST_addStats(int hour, int day, int band, int mode)
{
    if (g_list)
        g_list->AddStats(hour, day, band, mode, 1);
}

void MULTLIST_removeStats(int hour, int day, int band, int mode)
{
    if (g_list)
        g_list->RemoveStats(hour, day, band, mode, 1);
}

int MULTLIST_getStatsUpTo(int row, int band, int mode) { return g_list ? g_list->GetStatsUpTo(row, band, mode) : 0; }
int MULTLIST_getStatsInHour(int row, int band, int mode) { return g_list ? g_list->GetStats(row, band, mode) : 0; }

void CONTINENT_init(int perMode, int perBand) { g_continent = makeIndex(perMode, perBand); }
void CONTINENT_free() { g_continent.reset(); }

int CONTINENT_addQso(int index, tagQSO_v4* q, int insert, int append)
{
    if (!g_continent || !q)
        return 0;
    q->dwFlags &= ~QSO_FLAG_NEW_CONTINENT;
    // The indexes move for every inserted QSO, with or without an entity.
    if (insert && !append)
        g_continent->OnQsoInserted(index);
    // The no-entity mark is settled before the rules are asked, so it also shows on QSOs that are
    // not filed.
    if (!q->nEntity) {
        q->dwFlags |= QSO_FLAG_NO_ENTITY;
        return 0;
    }
    q->dwFlags &= ~QSO_FLAG_NO_ENTITY;
    if (!RULES_qsoHasCountryIndex(q) || (q->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    const std::string code = continentOf(q);
    if (code.empty())
        return 0;
    return TRACKER_fileAndFlag(g_continent.get(), code.c_str(), index, q, QSO_FLAG_NEW_CONTINENT, append != 0);
}

void CONTINENT_removeQso(tagQSO_v4* q, int index)
{
    if (!g_continent || !q)
        return;
    // Neither the rules nor the flags are asked again: TRACKER_unfile finds out whether the QSO
    // was filed. Its entity must still be the one it was filed with.
    const std::string code = continentOf(q);
    if (!code.empty() && TRACKER_unfile(g_continent.get(), code.c_str(), q) >= 0) {
        TRACKER_flagAgain(g_continent.get(), code.c_str(), q->nModeID, q->nBandID, -1, nullptr,
                          QSO_FLAG_NEW_CONTINENT, false);
        TRACKER_setNewBit(g_continent.get(), q, QSO_FLAG_NEW_CONTINENT, false);
    }
    g_continent->OnQsoDeleted(index);
}

int CONTINENT_isWorked(const tagQSO_v4* q)
{
    if (!g_continent || !q || !q->nEntity || !RULES_qsoHasCountryIndex(q))
        return 0;
    const std::string code = continentOf(q);
    return !code.empty() && g_continent->Find(code.c_str(), q->nModeID, q->nBandID) >= 0 ? 1 : 0;
}

int CONTINENT_getBandCount(int band) { return g_continent ? g_continent->GetBandCount(band) : 0; }

void CONTINENT_addStats(int hour, int day, int band, int mode)
{
    if (g_continent)
        g_continent->AddStats(hour, day, band, mode, 1);
}

void CONTINENT_removeStats(int hour, int day, int band, int mode)
{
    if (g_continent)
        g_continent->RemoveStats(hour, day, band, mode, 1);
}

void LONGDIST_reset()
{
    for (int& slot : g_longest)
        slot = -1;
}

// Inserting at 3 turns a slot of 5 into 6, and a slot of 3 into 4. The shift covers all bands and
// runs even when q is null.
void LONGDIST_addQso(int index, const tagQSO_v4* q, int insert)
{
    if (insert)
        for (int& slot : g_longest)
            if (slot >= index)
                ++slot;
    if (!q)
        return;
    // A QSO outside the contest's bands holds no slot.
    const int position = RULES_findBandPosition(q->nBandID);
    if (position < 0 || position >= kBandSlots)
        return;
    int& slot = g_longest[position];
    const tagQSO_v4* held = slot >= 0 ? LOG_getQso(slot) : nullptr;
    // Strictly greater, so on equal distances the QSO already holding the slot keeps it.
    if (slot < 0 || !held || q->nDistance > held->nDistance)
        slot = index;
}

// Expects the log to still contain the QSO at index, as the search below skips that position
// itself.
void LONGDIST_removeQso(const tagQSO_v4* q, int index)
{
    if (!q || !q->szLoggedCall[0] || index < 0)
        return;
    const int position = RULES_findBandPosition(q->nBandID);
    // Must be read before the slots are shifted, since a slot that moves down could then equal
    // index.
    const bool held = position >= 0 && position < kBandSlots && g_longest[position] == index;
    for (int& slot : g_longest)
        if (slot > index)
            --slot;
    if (!held)
        return;
    // The slot does not remember a runner-up, so the whole log is searched for the band's next
    // longest. On equal distances the earliest QSO wins.
    int best = -1, bestDistance = 0;
    for (int i = 0, n = LOG_getQsoCount(); i < n; ++i) {
        const tagQSO_v4* other = LOG_getQso(i);
        if (i != index && other && other->nBandID == q->nBandID && other->nDistance > bestDistance) {
            best = i;
            bestDistance = other->nDistance;
        }
    }
    // The search used positions from before the deletion: with index 4 removed, a best of 7 is
    // stored as 6, while a best of 2 stays.
    g_longest[position] = best > index ? best - 1 : best;
}

int LONGDIST_getForBand(int band)
{
    const int position = RULES_findBandPosition(band);
    return position >= 0 && position < kBandSlots ? g_longest[position] : -1;
}
