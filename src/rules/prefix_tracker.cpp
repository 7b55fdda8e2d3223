/*
 * Files counted QSOs under their call area or WPX prefix and marks those that bring a new one. A
 * key is always worked out from the call, then looked up in one shared index together with mode
 * and band. PREFIX_init must come first; without the index the functions answer with neutral
 * values. Adding and removing also keep the log positions held in the index in step with the log,
 * and renew the marks of the key concerned.
 */
#include "rules/prefix_tracker.h"

#include "log/index/check_log_data.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "rules/mult_index_marks.h"
#include "rules/rules_access.h"

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<CCheckLogData> g_index;
// Longer texts are cut to this length; key buffers need one more byte for the null.
constexpr size_t kKeyLength = 9;

// Resolves the QSO's call; fills the key (the call area or the WPX prefix).
bool keyOf(const tagQSO_v4* q, char* key, tagCTY_ENTITY* e)
{
    key[0] = 0;
    if (!CTY_lookupCallsign(q->szLoggedCall, e))
        return false;
    // The rule set picks the kind of key, so it must not change while the index holds entries, or
    // they would no longer be found.
    const char* text = RULES_usesCallAreaMultipliers() ? e->szCallArea : e->szWpxPrefix;
    size_t n = strnlen(text, kKeyLength);
    std::memcpy(key, text, n);
    key[n] = 0;
    return true;
}

} // namespace

int PREFIX_init(int perMode, int perBand)
{
    g_index = std::make_unique<CCheckLogData>();
    g_index->Init(perMode, perBand, RULES_getContestDays(), 0);
    return 1;
}

void PREFIX_free() { g_index.reset(); }

int PREFIX_addQso(int qsoIndex, tagQSO_v4* q, int shiftFirst)
{
    if (!g_index || !q)
        return 0;
    // Positions are shifted before the new QSO is filed, and for duplicates too, since they also
    // take a place in the log.
    if (shiftFirst)
        g_index->OnQsoInserted(qsoIndex);
    q->dwFlags &= ~QSO_FLAG_NEW_PREFIX; // a stored mark is not counted anywhere yet
    if (q->dwFlags & (QSO_FLAG_DUPE | QSO_FLAG_NOT_COUNTED))
        return 0;
    char key[kKeyLength + 1];
    tagCTY_ENTITY e {};
    if (!keyOf(q, key, &e) || !RULES_countsForPrefixMultiplier(q))
        return 0;
    // The field is cleared in full first, so a shorter key leaves nothing of an older one behind.
    std::memset(q->szPrefix, 0, sizeof q->szPrefix);
    std::memcpy(q->szPrefix, key, std::strlen(key));
    MULTINDEX_file(g_index.get(), key, qsoIndex, q);
    return MULTINDEX_remark(g_index.get(), key, q->nModeID, q->nBandID, qsoIndex, q, QSO_FLAG_NEW_PREFIX, 1);
}

void PREFIX_removeQso(tagQSO_v4* q, int qsoIndex)
{
    if (!g_index || !q)
        return;
    // The key is worked out again rather than read from szPrefix, which the call-area
    // tracker also writes when a contest keeps both.
    char key[kKeyLength + 1];
    tagCTY_ENTITY e {};
    // Mirrors the conditions for adding. The marks are touched only if Remove really found an
    // entry.
    if (!(q->dwFlags & QSO_FLAG_DUPE) && keyOf(q, key, &e) && key[0] && RULES_countsForPrefixMultiplier(q) &&
        g_index->Remove(key, q->nModeID, q->nBandID, q->szStationName, q->wLogId, q->dwUniqueID) >= 0) {
        MULTINDEX_setMark(g_index.get(), q, QSO_FLAG_NEW_PREFIX, false, 1);
        // With this QSO gone, another one with the same key may have become the first and need the
        // mark.
        MULTINDEX_remark(g_index.get(), key, q->nModeID, q->nBandID, -1, nullptr, QSO_FLAG_NEW_PREFIX, 1);
    }
    // Runs even if nothing was filed, because later QSOs move up anyway; a negative index leaves
    // the positions alone.
    if (qsoIndex >= 0)
        g_index->OnQsoDeleted(qsoIndex);
}

// Also writes to the QSO: it stores the entity, or 0 for an unresolved call, and sets the
// not-counted flag if the rules refuse the QSO.
int PREFIX_isNewPrefix(tagQSO_v4* q)
{
    char key[kKeyLength + 1];
    tagCTY_ENTITY e {};
    if (!q || !keyOf(q, key, &e)) {
        if (q)
            q->nEntity = 0;
        return 0;
    }
    q->nEntity = e.nEntity;
    if (!RULES_isQsoValid(q)) {
        q->dwFlags |= QSO_FLAG_NOT_COUNTED;
        return 0;
    }
    if (!RULES_countsForPrefixMultiplier(q) || !g_index)
        return 0;
    return g_index->Find(key, q->nModeID, q->nBandID) < 0 ? 1 : 0;
}

int PREFIX_findQso(tagQSO_v4* q)
{
    char key[kKeyLength + 1];
    tagCTY_ENTITY e {};
    if (!q || !keyOf(q, key, &e)) {
        if (q)
            q->nEntity = 0;
        return -1;
    }
    q->nEntity = e.nEntity;
    return g_index ? g_index->Find(key, q->nModeID, q->nBandID) : -1;
}

// Without an index or key the answer is 0, not new.
int PREFIX_isNewPrefixText(const char* key, int mode, int band)
{
    return g_index && key ? (g_index->Find(key, mode, band) < 0 ? 1 : 0) : 0;
}

int PREFIX_countPrefix(const char* key, int mode, int band)
{
    if (!g_index || !key)
        return 0;
    int count = 0;
    // Find starts the search and FindNext carries it on, so both need the same key, mode and band.
    for (int n = g_index->Find(key, mode, band); n >= 0; n = g_index->FindNext(key, mode, band))
        ++count;
    return count;
}

// True for a count of 0 as well as 1.
int PREFIX_isSinglePrefixQso(const char* key, int mode, int band) { return PREFIX_countPrefix(key, mode, band) <= 1; }
int PREFIX_getBandCount(int band) { return g_index ? g_index->GetBandCount(band) : 0; }
int PREFIX_getModeCount(int mode) { return g_index ? g_index->GetModeCount(mode) : 0; }
// Must be called before PREFIX_walk, which then gives one key per call.
int PREFIX_beginKeys() { return g_index ? g_index->BeginKeys() : 0; }
int PREFIX_walk(char* buf, int len) { return g_index ? g_index->GetNextKey(buf, len) : -1; }
int PREFIX_isPerMode() { return g_index ? g_index->IsPerMode() : 0; }
int PREFIX_isPerBand() { return g_index ? g_index->IsPerBand() : 0; }
void PREFIX_setPerMode(int flag)
{
    if (g_index)
        g_index->SetPerMode(flag);
}
void PREFIX_setPerBand(int flag)
{
    if (g_index)
        g_index->SetPerBand(flag);
}
int PREFIX_getStatsHour(int row, int band, int mode) { return g_index ? g_index->GetStats(row, band, mode) : 0; }
// Sums up to the row, where PREFIX_getStatsHour gives the row alone.
int PREFIX_getStatsCumulative(int row, int band, int mode)
{
    return g_index ? g_index->GetStatsUpTo(row, band, mode) : 0;
}
