/*
 * Keeps three independent trackers beside the log: received grid squares, received exchange words,
 * and stations worked in five or six slots. Each relies on an index that exists between its init
 * and free calls; outside that time adding does nothing. For squares and words, adding a QSO files
 * its key and then works out the multiplier mark for that key again, while removing rebuilds the
 * key from the record, takes the entry out and re-marks. A record must therefore still hold its
 * filed values when it is removed.
 */
#include "rules/grid_word_foc_trackers.h"

#include "foundation/fixed_field.h"
#include "log/index/band_mode_data.h"
#include "log/index/check_log_data.h"
#include "log/index/mode_functions.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "rules/mult_index_marks.h"
#include "rules/rules_access.h"

#include <cctype>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<CCheckLogData> g_grid;
int g_gridKeyLength = 4;
// Longest square in characters; the key buffers are one larger for the terminating zero.
constexpr int kMaxGridKey = 9;

std::unique_ptr<CCheckLogData> g_words;
constexpr size_t kWordBuffer = 32;

std::unique_ptr<CBandModeData> g_focCalls;
// Kept in step with g_focCalls by focChange, so they are zeroed whenever that index is created or
// dropped.
int g_other5 = 0, g_member5 = 0, g_other6 = 0, g_member6 = 0;

// Cuts the received locator to the current key length: with 4, JO62QM becomes JO62, while a
// shorter JO stays JO. The field need not be terminated, hence strnlen and the added zero. An
// empty field gives an empty key, which callers take as no square.
void gridKey(const tagQSO_v4* q, char* key)
{
    size_t n = strnlen(q->szRcvd2, sizeof q->szRcvd2);
    n = std::min(n, size_t(g_gridKeyLength));
    std::memcpy(key, q->szRcvd2, n);
    key[n] = 0;
}

// The received exchange word: the exchange after the mode's report.
void wordOf(const tagQSO_v4* q, char* word)
{
    char report[kWordBuffer];
    // One byte larger than the field and zeroed, so even a completely filled field is terminated
    // before it is split.
    char exchange[sizeof q->szRcvd + 1] = {};
    std::memcpy(exchange, q->szRcvd, strnlen(q->szRcvd, sizeof q->szRcvd));
    TOOLS_splitReport(exchange, report, word, q->nModeID);
}

// The cast is needed because isdigit is undefined for negative char values.
bool usableWord(const char* word) { return word[0] && !std::isdigit(static_cast<unsigned char>(word[0])); }

} // namespace

int GRIDMULT_init(int perMode, int perBand)
{
    g_grid = std::make_unique<CCheckLogData>();
    g_grid->Init(perMode, perBand, RULES_getContestDays(), 0);
    // Held between 1 and kMaxGridKey so that keys fit their buffers: a rule value of 0 becomes 1,
    // and 12 becomes 9.
    g_gridKeyLength = std::max(1, std::min(RULES_getGridMultiplierLength(), kMaxGridKey));
    return g_gridKeyLength;
}

void GRIDMULT_free() { g_grid.reset(); }

int GRIDMULT_addQso(int qsoIndex, tagQSO_v4* q, int shiftFirst)
{
    if (!g_grid || !q)
        return 0;
    // Comes before the empty-key return, because the index must learn of the insertion even when
    // this QSO has no square.
    if (shiftFirst)
        g_grid->OnQsoInserted(qsoIndex);
    q->dwFlags &= ~QSO_FLAG_NEW_GRID;
    char key[kMaxGridKey + 1];
    gridKey(q, key);
    if (!key[0])
        return 0;
    // Filing comes first, so the marking that follows works on an index that already holds this
    // QSO.
    MULTINDEX_file(g_grid.get(), key, qsoIndex, q);
    return MULTINDEX_remark(g_grid.get(), key, q->nModeID, q->nBandID, qsoIndex, q, QSO_FLAG_NEW_GRID, 1);
}

void GRIDMULT_removeQso(tagQSO_v4* q, int qsoIndex)
{
    if (!g_grid || !q)
        return;
    char key[kMaxGridKey + 1];
    gridKey(q, key);
    // Only a successful removal touches the marks. The record loses its own, then the key is
    // marked again, with -1 and null because no QSO is being added.
    if (key[0] && g_grid->Remove(key, q->nModeID, q->nBandID, q->szStationName, q->wLogId, q->dwUniqueID) >= 0) {
        MULTINDEX_setMark(g_grid.get(), q, QSO_FLAG_NEW_GRID, false, 1);
        MULTINDEX_remark(g_grid.get(), key, q->nModeID, q->nBandID, -1, nullptr, QSO_FLAG_NEW_GRID, 1);
    }
    // Runs even if no entry was removed; a negative index skips it.
    if (qsoIndex >= 0)
        g_grid->OnQsoDeleted(qsoIndex);
}

// Ask before GRIDMULT_addQso, since a filed QSO would find its own square. A QSO without a square
// answers 0, the same as a known one.
int GRIDMULT_isNewSquare(const tagQSO_v4* q)
{
    if (!g_grid || !q)
        return 0;
    char key[kMaxGridKey + 1];
    gridKey(q, key);
    return key[0] && g_grid->Find(key, q->nModeID, q->nBandID) < 0 ? 1 : 0;
}

int GRIDMULT_isNewSquareText(const char* locator, int mode, int band)
{
    if (!g_grid || !locator || !locator[0])
        return 0;
    char key[kMaxGridKey + 1] = {};
    TOOLS_copyField(key, size_t(g_gridKeyLength) + 1, locator);
    return g_grid->Find(key, mode, band) < 0 ? 1 : 0;
}

int GRIDMULT_getBandCount(int band) { return g_grid ? g_grid->GetBandCount(band) : 0; }
int GRIDMULT_getModeCount(int mode) { return g_grid ? g_grid->GetModeCount(mode) : 0; }
int GRIDMULT_beginKeys() { return g_grid ? g_grid->BeginKeys() : 0; }
int GRIDMULT_walk(int mode, int band, char* buf) { return g_grid ? g_grid->GetNextKeyFor(mode, band, buf) : 0; }
int GRIDMULT_isPerMode() { return g_grid ? g_grid->IsPerMode() : 0; }
int GRIDMULT_getStatsHour(int row, int band, int mode) { return g_grid ? g_grid->GetStats(row, band, mode) : 0; }
int GRIDMULT_getStatsCumulative(int row, int band, int mode)
{
    return g_grid ? g_grid->GetStatsUpTo(row, band, mode) : 0;
}

void HQMULT_init(int perMode, int perBand)
{
    g_words = std::make_unique<CCheckLogData>();
    g_words->Init(perMode, perBand, RULES_getContestDays(), 0);
}

void HQMULT_free() { g_words.reset(); }

int HQMULT_addQso(int qsoIndex, tagQSO_v4* q, int shiftFirst)
{
    if (!g_words || !q)
        return 0;
    q->dwFlags &= ~(QSO_FLAG_NEW_WORD | QSO_FLAG_REFUSED_WORD);
    if (shiftFirst)
        g_words->OnQsoInserted(qsoIndex);
    // Duplicates and uncounted QSOs are not filed, unlike in the grid tracker, but the insertion
    // has already been reported above.
    if (q->dwFlags & (QSO_FLAG_DUPE | QSO_FLAG_NOT_COUNTED))
        return 0;
    char word[kWordBuffer];
    wordOf(q, word);
    const bool usable = usableWord(word);
    // The rules are asked even about an unusable word, so an empty or numeric one that they refuse
    // still gets the refused mark.
    if (!RULES_isValidExchangeWord(word, q)) {
        q->dwFlags |= QSO_FLAG_REFUSED_WORD;
        return 0;
    }
    // The remove hook leaves an empty word or one that begins with a digit alone, so such
    // a word is not filed either: its entry could never leave the index.
    if (!usable)
        return 0;
    MULTINDEX_file(g_words.get(), word, qsoIndex, q);
    return MULTINDEX_remark(g_words.get(), word, q->nModeID, q->nBandID, qsoIndex, q, QSO_FLAG_NEW_WORD, 1);
}

void HQMULT_removeQso(tagQSO_v4* q, int qsoIndex)
{
    if (!g_words || !q)
        return;
    char word[kWordBuffer];
    wordOf(q, word);
    // A duplicate was not filed, so there is nothing to take out. The flag must not change between
    // filing and removal, or the entry would stay behind.
    if (!(q->dwFlags & QSO_FLAG_DUPE) && usableWord(word)) {
        if (!RULES_isValidExchangeWord(word, q)) {
            q->dwFlags |= QSO_FLAG_REFUSED_WORD;
        } else if (g_words->Remove(word, q->nModeID, q->nBandID, q->szStationName, q->wLogId, q->dwUniqueID) >= 0) {
            MULTINDEX_setMark(g_words.get(), q, QSO_FLAG_NEW_WORD, false, 1);
            MULTINDEX_remark(g_words.get(), word, q->nModeID, q->nBandID, -1, nullptr, QSO_FLAG_NEW_WORD, 1);
        }
    }
    if (qsoIndex >= 0)
        g_words->OnQsoDeleted(qsoIndex);
}

// Besides looking the word up, this sets the refused mark on the record when the rules reject it;
// HQMULT_isNewMultiplier leaves the flags alone.
int HQMULT_findQso(tagQSO_v4* q)
{
    if (!g_words || !q || (q->dwFlags & QSO_FLAG_DUPE))
        return -1;
    char word[kWordBuffer];
    wordOf(q, word);
    if (!usableWord(word))
        return -1;
    if (!RULES_isValidExchangeWord(word, q)) {
        q->dwFlags |= QSO_FLAG_REFUSED_WORD;
        return -1;
    }
    return g_words->Find(word, q->nModeID, q->nBandID);
}

int HQMULT_isNewMultiplier(tagQSO_v4* q)
{
    if (!g_words || !q)
        return 0;
    char word[kWordBuffer];
    wordOf(q, word);
    if (!usableWord(word) || !RULES_isValidExchangeWord(word, q))
        return 0;
    return g_words->Find(word, q->nModeID, q->nBandID) < 0 ? 1 : 0;
}

int HQMULT_isNewText(const char* word, int mode, int band)
{
    if (!g_words || !word || !usableWord(word))
        return 0;
    return g_words->Find(word, mode, band) < 0 ? 1 : 0;
}

int HQMULT_isSingleText(const char* word, int mode, int band)
{
    if (!g_words || !word || !usableWord(word))
        return 0;
    // True for at most one entry: no entry or one gives 1, two give 0. Find has to run first, as
    // FindNext looks for a further entry after it.
    return g_words->Find(word, mode, band) < 0 || g_words->FindNext(word, mode, band) < 0 ? 1 : 0;
}

int HQMULT_getBandCount(int band) { return g_words ? g_words->GetBandCount(band) : 0; }
int HQMULT_beginKeys() { return g_words ? g_words->BeginKeys() : 0; }
int HQMULT_walk(char* buf, int len) { return g_words ? g_words->GetNextKey(buf, len) : -1; }
int HQMULT_getStatsHour(int row, int band, int mode) { return g_words ? g_words->GetStats(row, band, mode) : 0; }
int HQMULT_getStatsCumulative(int row, int band, int mode)
{
    return g_words ? g_words->GetStatsUpTo(row, band, mode) : 0;
}

void FOC_init()
{
    g_focCalls = std::make_unique<CBandModeData>();
    g_other5 = g_member5 = g_other6 = g_member6 = 0;
}

void FOC_free()
{
    g_focCalls.reset();
    g_other5 = g_member5 = g_other6 = g_member6 = 0;
}

namespace {
// Compares the call's slot count before and after the change and moves the call between the
// counters. Going from 4 to 5 raises the five counter, 5 to 6 lowers it and raises the six
// counter, and 6 to 7 lowers the six counter. Removal runs the same steps backwards.
void focChange(const tagQSO_v4* q, bool add)
{
    if (!g_focCalls || !q)
        return;
    int before = g_focCalls->CountMarked(q->szLoggedCall, -1, -1);
    if (add)
        g_focCalls->Mark(q);
    else
        g_focCalls->Unmark(q);
    int after = g_focCalls->CountMarked(q->szLoggedCall, -1, -1);
    if (before == after)
        return;
    // Picks the counter pair for both steps, so a call must be classed the same way on adding and
    // removing or the counts drift.
    const bool member = FOC_isMemberQso(q) != 0;
    if (before == 5)
        --(member ? g_member5 : g_other5);
    else if (before == 6)
        --(member ? g_member6 : g_other6);
    if (after == 5)
        ++(member ? g_member5 : g_other5);
    else if (after == 6)
        ++(member ? g_member6 : g_other6);
}
} // namespace

void FOC_addQso(const tagQSO_v4* q) { focChange(q, true); }
void FOC_removeQso(const tagQSO_v4* q) { focChange(q, false); }
int FOC_getCountOther5() { return g_other5; }
int FOC_getCountMember5() { return g_member5; }
int FOC_getCountOther6() { return g_other6; }
int FOC_getCountMember6() { return g_member6; }
int FOC_isMemberQso(const tagQSO_v4* q) { return FOC_isMember(q, nullptr); }

int FOC_isMember(const tagQSO_v4* q, const tagCTY_ENTITY* entity)
{
    if (!q)
        return 0;
    // Without an entity, the QSO's own one is looked up and must have a prefix starting with G;
    // with one given, only the ending of the call decides.
    if (!entity) {
        const tagCTY_ENTITY* e = q->nEntity > 0 ? CTY_getEntity(q->nEntity) : nullptr;
        if (!e || e->szPrefix[0] != 'G')
            return 0;
    }
    size_t n = std::strlen(q->szLoggedCall);
    // At least one character more than a letter and FOC: G4FOC passes with five, GFOC fails with
    // four. The length test also keeps the offset from going below zero.
    return n > 4 && std::strcmp(q->szLoggedCall + n - 3, "FOC") == 0 ? 1 : 0;
}
