/*
 * Tracks worked zones with one class, CZone, of which two instances may exist side by side,
 * differing in their rule callbacks and flag bits. A QSO passes the qualifying callback, has a raw
 * key cut from the field the contest names, and after validation and normalising is filed in the
 * index, where the TRACKER helpers place the new bit. Where points depend on that bit, adding and
 * removing also score again the QSOs it moved between. Init must follow construction, because the
 * methods use the index unchecked; the free functions below create both together and guard against
 * a missing tracker.
 */
#include "log/index/zone_tracker.h"

#include "log/index/check_log_data.h"
#include "log/index/mode_functions.h"
#include "log/index/tracker_flags.h"
#include "log/store/qso_record.h"
#include "rules/current_rules.h"
#include "rules/mult_index_marks.h"
#include "rules/points_tally.h"
#include "rules/rules_access.h"

#include <cstring>

namespace {
// Eight characters and the terminator.
constexpr int kKeyBuffer = 9;
// Answers of the kind callback that name the field holding the zone; other answers yield no key.
constexpr int kKindCallsign = 2;
constexpr int kKindReceived = 3;
constexpr int kKindMiscInfo = 15;

void hook9(char* text) { RULES_callHook9(text); }

// Where points hang on the first-of-zone mark (RSGB 160 m's districts), the QSOs the mark
// moves between score again.
bool pointsFollowMark() { return RULES_pointsFollowZoneMark() != 0; }

std::unique_ptr<CZone> g_zone;
std::unique_ptr<CZone> g_zone2;

// One leading "0" of a zone text asked about is not part of the key.
const char* skipOneZero(const char* text) { return text && text[0] == '0' ? text + 1 : text ? text : ""; }
} // namespace

CZone::CZone(KindCallback kind, QsoCallback qualifies, TextCallback valid, NormaliserCallback normalise,
             uint32_t newBit, uint32_t invalidBit)
    : m_kind(kind), m_qualifies(qualifies), m_valid(valid), m_normalise(normalise), m_newBit(newBit),
      m_invalidBit(invalidBit)
{
}

CZone::~CZone() = default;

void CZone::Init(int perMode, int perBand)
{
    m_index = std::make_unique<CCheckLogData>();
    m_index->Init(perMode, perBand, RULES_getContestDays(), 0);
}

// Cuts the raw zone text out of the QSO. The copies bring no terminator and an unhandled kind
// writes only the last byte, so key must be nine zeroed bytes on entry. The kind is asked on each
// call: if it changed between filing and removal, the key would differ and the entry would not be
// found.
int CZone::GetZoneKey(const tagQSO_v4* q, char* key) const
{
    switch (m_kind()) {
    case kKindCallsign: {
        const size_t length = strnlen(q->szLoggedCall, sizeof q->szLoggedCall);
        // Keeps the end of a long call: ten characters start at 2, so "DL1ABC/QRP" gives
        // "1ABC/QRP".
        const size_t from = length > kKeyBuffer - 1 ? length - (kKeyBuffer - 1) : 0;
        std::memcpy(key, q->szLoggedCall + from, length - from);
        break;
    }
    case kKindReceived: {
        const size_t length = strnlen(q->szRcvd, sizeof q->szRcvd);
        // The default report length of the mode is skipped, held to the text's length so that a
        // short exchange gives no key instead of reading past it.
        size_t p = size_t(MODE_getDefaultRstLength(q->nModeID));
        if (p > length)
            p = length;
        // Leading zeros go, but the last character stays even when it is a zero: after a
        // three-character report, "599005" gives "5" and "599000" gives "0".
        while (p + 1 < length && q->szRcvd[p] == '0')
            ++p;
        size_t count = std::min<size_t>(kKeyBuffer, sizeof q->szRcvd - p);
        count = std::min(count, length - p);
        std::memcpy(key, q->szRcvd + p, count);
        break;
    }
    case kKindMiscInfo: {
        const size_t length = strnlen(q->szMiscInfo, sizeof q->szMiscInfo);
        size_t skipped = 0;
        // Here a text of zeros alone leaves nothing, hence no key.
        while (skipped < length && q->szMiscInfo[skipped] == '0')
            ++skipped;
        // Skipped zeros use up part of the nine characters: "0012345678" skips 2 and copies 7,
        // giving "1234567".
        const size_t count = std::min(length - skipped, kKeyBuffer - std::min<size_t>(skipped, kKeyBuffer));
        std::memcpy(key, q->szMiscInfo + skipped, count);
        break;
    }
    default:
        break;
    }
    // Ends the text after eight characters, also when nine were copied.
    key[kKeyBuffer - 1] = 0;
    return static_cast<unsigned char>(key[0]);
}

// Returns 1 with a usable key. On 0, the invalid flag tells a rejected text from one that was
// simply absent, so that a QSO without a zone is not marked invalid.
int CZone::MakeKey(const tagQSO_v4* q, char* key, bool* invalid) const
{
    if (invalid)
        *invalid = false;
    if (!GetZoneKey(q, key))
        return 0;
    if (!m_valid(key)) {
        if (invalid)
            *invalid = true;
        return 0;
    }
    // Validation sees the raw text and the index only the normalised one, so different spellings
    // the normaliser unites share one entry. It works in place and must stay within the nine
    // bytes.
    m_normalise(key);
    return key[0] ? 1 : 0;
}

int CZone::AddQso(int index, tagQSO_v4* q, int insert, int append)
{
    // A new mark of the QSO was taken out of the statistics when it was removed.
    q->dwFlags &= ~(m_newBit | m_invalidBit);
    // Comes before the filters, since later QSOs move even when this one is not filed, and before
    // the filing, so that the new entry is not shifted itself.
    if (insert && !append)
        m_index->OnQsoInserted(index);
    if ((q->dwFlags & (QSO_FLAG_DUPE | QSO_FLAG_NOT_COUNTED)) || !m_qualifies(q))
        return 0;
    char key[kKeyBuffer] = {};
    bool invalid = false;
    if (!MakeKey(q, key, &invalid)) {
        if (invalid)
            q->dwFlags |= m_invalidBit;
        return 0;
    }
    const bool rescore = pointsFollowMark();
    // Read after the shift, so it can be compared with the result after filing. With entries at 5
    // and 9 and an insert at 3, this finds 6 and the later look-up 3; QSO 6 lost the mark and
    // scores again.
    const int firstBefore = rescore ? m_index->Find(key, q->nModeID, q->nBandID) : -1;
    const int result = TRACKER_fileAndFlag(m_index.get(), key, index, q, m_newBit, append != 0);
    // The QSO and the one that lost the mark score again where points hang on it; the dupe
    // sheet scored the QSO before the tracker marked it.
    if (rescore) {
        POINTS_updateQso(q, POINTS_getQsoPoints(q));
        if (firstBefore >= 0 && firstBefore != m_index->Find(key, q->nModeID, q->nBandID))
            MULTINDEX_rescore(firstBefore, q);
    }
    return result;
}

// The dupe bit is not asked here: a QSO made a dupe after it was filed must still leave.
void CZone::RemoveQso(tagQSO_v4* q, int index)
{
    char key[kKeyBuffer] = {};
    // Relies on the fields and the rules giving the same key as when the QSO was filed.
    if (m_qualifies(q) && MakeKey(q, key, nullptr)) {
        const bool rescore = pointsFollowMark();
        const int firstBefore = rescore ? m_index->Find(key, q->nModeID, q->nBandID) : -1;
        // The QSO leaves the index first, so that the re-flagging gives the mark to the next one;
        // then its own mark and hourly count go.
        if (TRACKER_unfile(m_index.get(), key, q) >= 0) {
            TRACKER_flagAgain(m_index.get(), key, q->nModeID, q->nBandID, -1, nullptr, m_newBit, false);
            TRACKER_setNewBit(m_index.get(), q, m_newBit, false);
            // The QSO that took the mark over scores again.
            const int firstAfter = rescore ? m_index->Find(key, q->nModeID, q->nBandID) : -1;
            if (firstAfter >= 0 && firstAfter != firstBefore)
                MULTINDEX_rescore(firstAfter, q);
        }
    }
    // Last, so that the positions compared and rescored above are still those from before the
    // deletion.
    m_index->OnQsoDeleted(index);
}

int CZone::FindQso(const tagQSO_v4* q)
{
    char key[kKeyBuffer] = {};
    if (!m_qualifies(q) || !MakeKey(q, key, nullptr))
        return -1;
    return m_index->Find(key, q->nModeID, q->nBandID);
}

// Looks in another mode than the QSO's own, but the key is still cut by the QSO's mode, which sets
// the report length. Dupes are turned away here, unlike in FindQso.
int CZone::FindQsoInMode(const tagQSO_v4* q, int mode)
{
    char key[kKeyBuffer] = {};
    if ((q->dwFlags & QSO_FLAG_DUPE) || !m_qualifies(q) || !MakeKey(q, key, nullptr))
        return -1;
    return m_index->Find(key, mode, q->nBandID);
}

int CZone::IsNewZone(const tagQSO_v4* q)
{
    if (q->dwFlags & (QSO_FLAG_DUPE | QSO_FLAG_NOT_COUNTED))
        return 0;
    // The qualifying test is left out while no call has been entered, so a zone typed first can
    // already be judged.
    if (q->szLoggedCall[0] && !m_qualifies(q))
        return 0;
    char key[kKeyBuffer] = {};
    if (!MakeKey(q, key, nullptr))
        return 0;
    return m_index->Find(key, q->nModeID, q->nBandID) < 0 ? 1 : 0;
}

// The text is neither validated nor normalised, only relieved of one zero, so it should already
// have the form of a filed key.
int CZone::IsNotWorked(const char* text, int mode, int band)
{
    return m_index->Find(skipOneZero(text), mode, band) < 0 ? 1 : 0;
}

int CZone::IsWorkedAtMostOnce(const char* text, int mode, int band)
{
    const char* key = skipOneZero(text);
    // FindNext continues the search Find began, so it has to come second and with the same key.
    return m_index->Find(key, mode, band) < 0 || m_index->FindNext(key, mode, band) < 0 ? 1 : 0;
}

int CZone::CountQsos(const char* text, int mode, int band)
{
    return TRACKER_count(m_index.get(), skipOneZero(text), mode, band);
}

// Front ends: a tracker that the contest does not use answers 0, -1 or nothing.

void ZONE_init(int perMode, int perBand)
{
    // The callbacks fix the first tracker's field and rules; the lambda turns the look-up's result
    // into 0 or 1. An earlier tracker is replaced along with its entries, so the QSOs must be
    // added again.
    g_zone = std::make_unique<CZone>(RULES_getEntryFieldKindA, RULES_findHomeCountryOfQso,
                                     [](char* t) { return RULES_findExchangeMultiplier(t) ? 1 : 0; },
                                     RULES_normaliseMultiplierText, QSO_FLAG_NEW_ZONE,
                                     QSO_FLAG_INVALID_ZONE);
    g_zone->Init(perMode, perBand);
}

void ZONE_free() { g_zone.reset(); }
int ZONE_addQso(int index, tagQSO_v4* q, int insert, int append)
{
    return g_zone && q ? g_zone->AddQso(index, q, insert, append) : 0;
}
void ZONE_removeQso(tagQSO_v4* q, int index)
{
    if (g_zone && q)
        g_zone->RemoveQso(q, index);
}
int ZONE_getZoneKey(const tagQSO_v4* q, char* key) { return g_zone && q ? g_zone->GetZoneKey(q, key) : 0; }
int ZONE_findQso(const tagQSO_v4* q) { return g_zone && q ? g_zone->FindQso(q) : -1; }
int ZONE_findQsoInMode(const tagQSO_v4* q, int mode) { return g_zone && q ? g_zone->FindQsoInMode(q, mode) : -1; }
int ZONE_isNewZone(const tagQSO_v4* q) { return g_zone && q ? g_zone->IsNewZone(q) : 0; }
// 0 can mean worked or that no tracker exists.
int ZONE_isNotWorked(const char* text, int mode, int band) { return g_zone ? g_zone->IsNotWorked(text, mode, band) : 0; }
int ZONE_isWorkedAtMostOnce(const char* text, int mode, int band)
{
    return g_zone ? g_zone->IsWorkedAtMostOnce(text, mode, band) : 0;
}
int ZONE_countQsos(const char* text, int mode, int band) { return g_zone ? g_zone->CountQsos(text, mode, band) : 0; }
int ZONE_getBandCount(int band) { return g_zone ? g_zone->GetIndex()->GetBandCount(band) : 0; }
int ZONE_getBandModeCount(int band, int mode) { return g_zone ? g_zone->GetIndex()->GetBandModeCount(band, mode) : 0; }
int ZONE_getModeCount(int mode) { return g_zone ? g_zone->GetIndex()->GetModeCount(mode) : 0; }
int ZONE_beginIteration() { return g_zone ? g_zone->GetIndex()->BeginKeys() : 0; }
// Continues the walk started by ZONE_beginIteration; without a tracker it returns 0 and leaves
// zone unwritten.
int ZONE_getNextWorked(int mode, int band, char* zone)
{
    return g_zone ? g_zone->GetIndex()->GetNextKeyFor(mode, band, zone) : 0;
}
int ZONE_isZonePerBand() { return g_zone ? g_zone->GetIndex()->IsPerBand() : 0; }
int ZONE_isZonePerMode() { return g_zone ? g_zone->GetIndex()->IsPerMode() : 0; }
void ZONE_setZonePerBand(int flag)
{
    if (g_zone)
        g_zone->GetIndex()->SetPerBand(flag);
}
void ZONE_setZonePerMode(int flag)
{
    if (g_zone)
        g_zone->GetIndex()->SetPerMode(flag);
}
int ZONE_getStatsUpTo(int row, int band, int mode) { return g_zone ? g_zone->GetIndex()->GetStatsUpTo(row, band, mode) : 0; }
int ZONE_getStatsInHour(int row, int band, int mode) { return g_zone ? g_zone->GetIndex()->GetStats(row, band, mode) : 0; }

void ZONE2_init(int perMode, int perBand)
{
    // Separate flag bits let a QSO be new in one tracker and not in the other, as AddQso clears
    // only the bits of its own instance.
    g_zone2 = std::make_unique<CZone>(RULES_getEntryFieldKindB, RULES_findSecondMapCountryByPrefix,
                                      [](char* t) { return RULES_findFourthMap(t); }, hook9, QSO_FLAG_NEW_ZONE2, QSO_FLAG_INVALID_ZONE2);
    g_zone2->Init(perMode, perBand);
}

void ZONE2_free() { g_zone2.reset(); }
int ZONE2_addQso(int index, tagQSO_v4* q, int insert, int append)
{
    return g_zone2 && q ? g_zone2->AddQso(index, q, insert, append) : 0;
}
void ZONE2_removeQso(tagQSO_v4* q, int index)
{
    if (g_zone2 && q)
        g_zone2->RemoveQso(q, index);
}
int ZONE2_getZoneKey(const tagQSO_v4* q, char* key) { return g_zone2 && q ? g_zone2->GetZoneKey(q, key) : 0; }
int ZONE2_findQso(const tagQSO_v4* q) { return g_zone2 && q ? g_zone2->FindQso(q) : -1; }
int ZONE2_isNewZone(const tagQSO_v4* q) { return g_zone2 && q ? g_zone2->IsNewZone(q) : 0; }
int ZONE2_isNotWorked(const char* text, int mode, int band)
{
    return g_zone2 ? g_zone2->IsNotWorked(text, mode, band) : 0;
}
int ZONE2_isWorkedAtMostOnce(const char* text, int mode, int band)
{
    return g_zone2 ? g_zone2->IsWorkedAtMostOnce(text, mode, band) : 0;
}
int ZONE2_countQsos(const char* text, int mode, int band) { return g_zone2 ? g_zone2->CountQsos(text, mode, band) : 0; }
int ZONE2_getBandCount(int band) { return g_zone2 ? g_zone2->GetIndex()->GetBandCount(band) : 0; }
int ZONE2_getBandModeCount(int band, int mode)
{
    return g_zone2 ? g_zone2->GetIndex()->GetBandModeCount(band, mode) : 0;
}
int ZONE2_isZonePerMode() { return g_zone2 ? g_zone2->GetIndex()->IsPerMode() : 0; }
int ZONE2_getStatsUpTo(int row, int band, int mode)
{
    return g_zone2 ? g_zone2->GetIndex()->GetStatsUpTo(row, band, mode) : 0;
}
int ZONE2_getStatsInHour(int row, int band, int mode)
{
    return g_zone2 ? g_zone2->GetIndex()->GetStats(row, band, mode) : 0;
}
