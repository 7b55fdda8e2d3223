/*
 * Keeps two pieces of shared state: an index of counted QSOs by multiplier key, and a list of the
 * possible multipliers. CALLAREA_init must run first; without an index, adding does nothing and
 * the lookups answer 0 or -1. Adding, removing and looking up a QSO all derive the key again from
 * the logged call, so a QSO has to be removed before its call, band or mode changes. The MULTINDEX
 * helpers do the filing and marking, and this code decides which other QSO needs rescoring.
 */
#include "rules/call_area_tracker.h"

#include "foundation/fixed_field.h"
#include "log/index/check_log_data.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "rules/mult_index_marks.h"
#include "rules/rules_access.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<CCheckLogData> g_index;
std::vector<tagCTY_ENTITY> g_mults;
// Longest key in characters; every key buffer has one more for the closing zero.
constexpr size_t kKeyLength = 9;

bool counts(const tagQSO_v4* q)
{
    // The second country test applies only where the contest uses the call areas of all countries.
    return RULES_isQsoValid(q) && RULES_isCountryMultiplier(q) &&
           (!RULES_usesCallAreasOfAllCountries() || RULES_isCountryMultiplierAlt(q));
}

bool keyOf(const tagQSO_v4* q, char* key, tagCTY_ENTITY* e)
{
    // The key is emptied first, so an unknown call leaves a valid empty string along with the
    // false result.
    key[0] = 0;
    if (!CTY_lookupCallsign(q->szLoggedCall, e))
        return false;
    const char* text = RULES_isCallAreaCountry(e->szPrefix) ? e->szCallArea : e->szPrefix;
    size_t n = strnlen(text, kKeyLength);
    std::memcpy(key, text, n);
    key[n] = 0;
    return true;
}

int weightOf(const tagQSO_v4* q) { return RULES_getBandMultiplierWeight(q->nBandID, q->nModeID); }

void buildMultipliers()
{
    g_mults.clear();
    for (int n = 1; n <= CTY_getEntityCount(); ++n) {
        const tagCTY_ENTITY* e = CTY_getEntity(n);
        if (!e)
            continue;
        if (RULES_isCallAreaCountry(e->szPrefix)) {
            std::string stem = e->szPrefix;
            // A closing digit gives way to the area digit: prefix "UA9" gives stem "UA" and tries
            // "UA0" to "UA9". The size test keeps a one-character prefix whole.
            if (stem.size() > 1 && std::isdigit(static_cast<unsigned char>(stem.back())))
                stem.pop_back();
            for (char d = '0'; d <= '9'; ++d) {
                std::string area = stem + d;
                tagCTY_ENTITY found {};
                // An area is listed only if it resolves back to the same country, since a stem can
                // be shared by several countries.
                if (CTY_lookupCallsign(area.c_str(), &found) && std::strcmp(found.szPrefix, e->szPrefix) == 0) {
                    tagCTY_ENTITY copy = *e;
                    // The area replaces the prefix in the copy, because later searches use
                    // szPrefix of a list entry as the key.
                    TOOLS_copyField(copy.szPrefix, area.c_str());
                    g_mults.push_back(copy);
                }
            }
        } else if (!RULES_usesCallAreasOfAllCountries()) {
            g_mults.push_back(*e);
        }
    }
}

void copyEntityFields(tagQSO_v4* q, const tagCTY_ENTITY* e)
{
    q->nEntity = e ? e->nEntity : 0;
    q->byContinent = uint8_t(e ? e->nContinent : 0);
    q->nEntityRef = e ? e->nAdif : 0;
    q->fLatitude = e ? float(e->dLatitude) : 0.0f;
    q->fLongitude = e ? float(e->dLongitude) : 0.0f;
    q->fTimeOffset = e ? float(e->dUtcOffset) : 0.0f;
}

} // namespace

int CALLAREA_init(int perMode, int perBand)
{
    g_index = std::make_unique<CCheckLogData>();
    g_index->Init(perMode, perBand, RULES_getContestDays(), 0);
    buildMultipliers();
    return 1;
}

void CALLAREA_free()
{
    g_index.reset();
    g_mults.clear();
}

int CALLAREA_addQso(int qsoIndex, tagQSO_v4* q, int shiftFirst)
{
    if (!g_index || !q)
        return 0;
    // Shifting comes before the early return below, so a dupe or uncounted QSO still moves the
    // filed log positions.
    if (shiftFirst)
        g_index->OnQsoInserted(qsoIndex);
    // Cleared before the tests, so a QSO that has become a dupe does not keep an old mark.
    q->dwFlags &= ~QSO_FLAG_NEW_CALL_AREA;
    char key[kKeyLength + 1];
    tagCTY_ENTITY e {};
    if ((q->dwFlags & QSO_FLAG_DUPE) || !keyOf(q, key, &e) || !counts(q))
        return 0;
    std::memset(q->szPrefix, 0, sizeof q->szPrefix);
    std::memcpy(q->szPrefix, key, std::strlen(key));
    // Remembers who held the key before filing. If QSO 7 held it and QSO 3 is now added, the
    // second search gives 3, and QSO 7 must be rescored because it is no longer first.
    const int before = g_index->Find(key, q->nModeID, q->nBandID);
    MULTINDEX_file(g_index.get(), key, qsoIndex, q);
    const int result = MULTINDEX_remark(g_index.get(), key, q->nModeID, q->nBandID, qsoIndex, q,
                                        QSO_FLAG_NEW_CALL_AREA, weightOf(q));
    if (before >= 0 && before != g_index->Find(key, q->nModeID, q->nBandID))
        MULTINDEX_rescore(before, q);
    return result;
}

void CALLAREA_removeQso(tagQSO_v4* q, int qsoIndex)
{
    if (!g_index || !q)
        return;
    // The key is worked out again rather than read from szPrefix, which the prefix
    // tracker also writes when a contest keeps both.
    char key[kKeyLength + 1];
    tagCTY_ENTITY e {};
    // These are the tests CALLAREA_addQso files by, so a QSO that was never filed is not searched
    // for.
    if (!(q->dwFlags & QSO_FLAG_DUPE) && keyOf(q, key, &e) && key[0] && counts(q) &&
        g_index->Remove(key, q->nModeID, q->nBandID, q->szStationName, q->wLogId, q->dwUniqueID) >= 0) {
        // Read before the next call clears the mark; it tells whether another QSO may now inherit
        // the multiplier and need a new score.
        const bool heldMark = (q->dwFlags & QSO_FLAG_NEW_CALL_AREA) != 0;
        MULTINDEX_setMark(g_index.get(), q, QSO_FLAG_NEW_CALL_AREA, false, weightOf(q));
        MULTINDEX_remark(g_index.get(), key, q->nModeID, q->nBandID, -1, nullptr, QSO_FLAG_NEW_CALL_AREA,
                         weightOf(q));
        if (heldMark)
            MULTINDEX_rescore(g_index->Find(key, q->nModeID, q->nBandID), q);
    }
    // Done last, so the searches above still use the numbering from before the deletion, and done
    // for unfiled QSOs too. A negative index skips it.
    if (qsoIndex >= 0)
        g_index->OnQsoDeleted(qsoIndex);
}

int CALLAREA_isNewMultiplier(tagQSO_v4* q)
{
    if (!q)
        return 0;
    char key[kKeyLength + 1];
    tagCTY_ENTITY e {};
    if (!keyOf(q, key, &e)) {
        copyEntityFields(q, nullptr);
        return 0;
    }
    // The entity fields are filled in even when the QSO does not count, so this query changes the
    // QSO it is given.
    copyEntityFields(q, &e);
    if (!counts(q) || !g_index)
        return 0;
    return g_index->Find(key, q->nModeID, q->nBandID) < 0 ? 1 : 0;
}

int CALLAREA_findQso(tagQSO_v4* q)
{
    if (!q)
        return -1;
    char key[kKeyLength + 1];
    tagCTY_ENTITY e {};
    if (!keyOf(q, key, &e)) {
        q->nEntity = 0;
        q->nEntityRef = 0;
        return -1;
    }
    // Only the two entity numbers are written here, and the search runs without asking whether the
    // QSO counts.
    q->nEntity = e.nEntity;
    q->nEntityRef = e.nAdif;
    return g_index ? g_index->Find(key, q->nModeID, q->nBandID) : -1;
}

int CALLAREA_getCount() { return int(g_mults.size()); }

const tagCTY_ENTITY* CALLAREA_getMultiplier(int n)
{
    return n >= 1 && n <= int(g_mults.size()) ? &g_mults[size_t(n) - 1] : nullptr;
}

int CALLAREA_getBandCount(int band) { return g_index ? g_index->GetBandCount(band) : 0; }

int CALLAREA_countQsos(const tagCTY_ENTITY* entry, int mode, int band, int skipDupes)
{
    if (!g_index || !entry)
        return 0;
    int count = 0;
    // FindNext continues from the position the index itself remembers, so the loop body must not
    // start another search on g_index.
    for (int n = g_index->Find(entry->szPrefix, mode, band); n >= 0; n = g_index->FindNext(entry->szPrefix, mode, band)) {
        if (skipDupes) {
            const tagQSO_v4* q = LOG_getQso(n);
            if (!q || (q->dwFlags & QSO_FLAG_DUPE))
                continue;
        }
        ++count;
    }
    return count;
}

int CALLAREA_isNotWorked(const tagCTY_ENTITY* entry, int mode, int band)
{
    // A missing index or entry also gives 0, so 0 alone does not prove that the multiplier was
    // worked.
    return g_index && entry ? (g_index->Find(entry->szPrefix, mode, band) < 0 ? 1 : 0) : 0;
}

int CALLAREA_isWorkedAtMostOnce(const tagCTY_ENTITY* entry, int mode, int band)
{
    if (!entry || !RULES_countryIsMultiplierAlt(entry))
        return 0;
    // An entry with no QSO at all also answers 1.
    return CALLAREA_countQsos(entry, mode, band, 0) <= 1 ? 1 : 0;
}

int CALLAREA_isPerBand() { return g_index ? g_index->IsPerBand() : 0; }
void CALLAREA_setPerBand(int flag)
{
    if (g_index)
        g_index->SetPerBand(flag);
}
int CALLAREA_getStatsHour(int row, int band, int mode) { return g_index ? g_index->GetStats(row, band, mode) : 0; }
int CALLAREA_getStatsCumulative(int row, int band, int mode)
{
    return g_index ? g_index->GetStatsUpTo(row, band, mode) : 0;
}
