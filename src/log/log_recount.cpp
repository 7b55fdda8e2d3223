#include "log/log_recount.h"

#include "foundation/band_utils.h"
#include "foundation/text_utils.h"
#include "log/index/dupe_sheet.h"
#include "log/index/operating_time.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/log_contest_setup.h"
#include "log/file/log_file.h"
#include "log/store/edit_stamp.h"
#include "log/store/log_state.h"
#include "log/store/qso_message_fields.h"
#include "station/entry_state.h"
#include "log/file/log_versions.h"
#include "log/log_events.h"
#include "log/entry_window_link.h"
#include "station/lan_outbox.h"
#include "platform/post_queue.h"
#include "qtc/qtc_store.h"
#include "radio/radio_state.h"
#include "radio/radio_manager.h"
#include "refdata/country_resolver.h"
#include "refdata/exchange_db.h"
#include "refdata/locator.h"
#include "refdata/scp/scp_files.h"
#include "rules/call_area_tracker.h"
#include "rules/contest_ids.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/points_tally.h"
#include "rules/prefix_tracker.h"
#include "rules/qsy_state.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <string>

namespace {
// The counted QSOs a CCountedEventsHeld keeps back, and how many holds are alive.
struct HeldCounted {
    int depth = 0;
    std::vector<const tagQSO_v4*> qsos;
};
HeldCounted& heldCounted()
{
    static HeldCounted held;
    return held;
}
void publishCounted(const tagQSO_v4* q)
{
    if (heldCounted().depth > 0)
        heldCounted().qsos.push_back(q);
    else
        LOG_qsoCountedEvents().publish(q);
}
} // namespace

namespace {

// Refresh codes of the windows a change concerns.
enum : uintptr_t {
    kGridMapWindow = 1,
    kCheckCountryWindow = 9,
    kMultipliersWindow = 11,
    kRadio1Window = 13,
    kRadio2Window = 14,
    kCheckCallWindow = 21,
    kExtraInfoWindow = 26,
    kRefreshOftenChanging = 0xFFFE,
};

void refresh(uintptr_t code) { platform::postMessage(platform::WM_APP, code, 0); }

// Rows of the log view.
int visibleLines() { return LOG_roadHooks().visibleLines(); }

// The cursor follows its QSO one index down; its row goes down with it until the bottom
// row of the log view.
void stepCursorDown(LogState& log)
{
    ++log.cursorIndex;
    if (log.cursorRow < visibleLines() - 1)
        ++log.cursorRow;
}

bool has(uint32_t trackers, uint32_t bit) { return (trackers & bit) != 0; }

std::string text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

bool sameStation(const tagQSO_v4& a, const tagQSO_v4& b)
{
    return a.wLogId == b.wLogId && std::strncmp(a.szStationName, b.szStationName, sizeof a.szStationName) == 0;
}

// The contest's trackers beyond the country index and the dupe sheet.
void addToTrackers(tagQSO_v4* q, int index, int inserted, int loading)
{
    const uint32_t t = LOG_getContestTrackers();
    const int shift = inserted && !loading ? 1 : 0;
    if (has(t, LOG_TRACK_DISTANCE)) {
        GRIDMULT_addQso(index, q, shift);
        LONGDIST_addQso(index, q, shift);
    }
    if (has(t, LOG_TRACK_MISC_INFO) && !has(t, LOG_TRACK_ZONE))
        MISCINFO_addQso(index, q, shift);
    if (has(t, LOG_TRACK_CONTINENT))
        CONTINENT_addQso(index, q, inserted, loading);
    if (has(t, LOG_TRACK_FOC))
        FOC_addQso(q);
    if (has(t, LOG_TRACK_CALL_AREA))
        CALLAREA_addQso(index, q, shift);
    if (has(t, LOG_TRACK_ZONE))
        ZONE_addQso(index, q, inserted, loading);
    if (has(t, LOG_TRACK_ZONE2))
        ZONE2_addQso(index, q, inserted, loading);
    if (has(t, LOG_TRACK_MISC_INFO) && has(t, LOG_TRACK_ZONE))
        MISCINFO_addQso(index, q, shift);
    if (has(t, LOG_TRACK_WORD))
        HQMULT_addQso(index, q, shift);
    if (has(t, LOG_TRACK_PREFIX))
        PREFIX_addQso(index, q, shift);
    if (has(t, LOG_TRACK_LIST))
        MULTLIST_addQso(index, q, inserted, loading);
    if (has(t, LOG_TRACK_DISTANCE))
        DISTANCE_addQso(q);
}

void removeFromTrackers(tagQSO_v4* q, int index)
{
    const uint32_t t = LOG_getContestTrackers();
    if (has(t, LOG_TRACK_DISTANCE)) {
        LOCATOR_updateQsoDistance(q);
        GRIDMULT_removeQso(q, index);
        LONGDIST_removeQso(q, index);
    }
    if (has(t, LOG_TRACK_MISC_INFO) && !has(t, LOG_TRACK_ZONE))
        MISCINFO_removeQso(q, index);
    if (has(t, LOG_TRACK_CONTINENT))
        CONTINENT_removeQso(q, index);
    if (has(t, LOG_TRACK_FOC))
        FOC_removeQso(q);
    if (has(t, LOG_TRACK_CALL_AREA))
        CALLAREA_removeQso(q, index);
    if (has(t, LOG_TRACK_ZONE))
        ZONE_removeQso(q, index);
    if (has(t, LOG_TRACK_ZONE2))
        ZONE2_removeQso(q, index);
    if (has(t, LOG_TRACK_MISC_INFO) && has(t, LOG_TRACK_ZONE))
        MISCINFO_removeQso(q, index);
    if (has(t, LOG_TRACK_WORD))
        HQMULT_removeQso(q, index);
    if (has(t, LOG_TRACK_PREFIX))
        PREFIX_removeQso(q, index);
    if (has(t, LOG_TRACK_LIST))
        MULTLIST_removeQso(q, index);
    if (has(t, LOG_TRACK_DISTANCE))
        DISTANCE_removeQso(q);
}

// The QSOs whose dupe mark may move when a QSO of these calls comes or goes: the dupe
// sheet re-marks them, and the trackers, which leave dupes out, must follow.
struct DupeWatch {
    std::vector<std::pair<int, bool>> qsos; // index, dupe before
};

// index: the QSO being added, changed or removed, left out; inserted: it was just put into
// the QSO array at index and the sheets do not know yet that the later QSOs moved up.
DupeWatch watchDupes(const char* callA, const char* callB, int index, bool inserted = false)
{
    // The calls are read as the dupe sheet read them when it filed the QSOs.
    std::vector<int> found;
    DUPE_listQsosWithKey(callA, found);
    if (callB)
        DUPE_listQsosWithKey(callB, found);
    for (int& n : found)
        if (inserted && n >= index)
            ++n;
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    DupeWatch w;
    for (int i : found) {
        if (i == index)
            continue;
        const tagQSO_v4* q = LOG_getQso(i);
        if (!q || q->szLoggedCall[0] == '\0' || i >= LOG_getQsoCount())
            continue;
        w.qsos.emplace_back(i, (q->dwFlags & QSO_FLAG_DUPE) != 0);
    }
    return w;
}

// Files again in the trackers every watched QSO whose dupe mark changed.
void followDupes(const DupeWatch& w, int removedIndex = -1)
{
    for (auto [index, wasDupe] : w.qsos) {
        if (removedIndex >= 0 && index > removedIndex)
            --index;
        tagQSO_v4* q = LOG_getQso(index);
        if (!q || ((q->dwFlags & QSO_FLAG_DUPE) != 0) == wasDupe)
            continue;
        removeFromTrackers(q, -1);
        addToTrackers(q, index, 0, 0);
    }
}

// The changed hook; deferTotals leaves the operating-time totals to the caller.
void onChanged(tagQSO_v4* q, const tagQSO_v4* before, int index, bool deferTotals)
{
    if (q->dwFrequency == 0)
        LOG_fillQsoFrequency(q);
    if (q->szStationName[0] == '\0')
        LOG_setQsoStationName(q);
    refresh(kMultipliersWindow);
    if (index == 0)
        LOG_setStartTime(q->lgmtTime);

    // The trackers take the old content out by the QSO's identity; the copy they are given
    // may be marked as they go.
    tagQSO_v4 old = *before;
    const DupeWatch watch = watchDupes(old.szLoggedCall, q->szLoggedCall, index);
    CTY_onQsoRemoved(&old, -1);
    CTY_onQsoAdded(index, q, 0, 0);

    const uint32_t t = LOG_getContestTrackers();
    if (has(t, LOG_TRACK_DISTANCE))
        LOCATOR_updateQsoDistance(q);
    const bool miscFirst = has(t, LOG_TRACK_MISC_INFO) && !has(t, LOG_TRACK_ZONE);
    if (miscFirst) {
        removeFromTrackers(&old, -1);
        addToTrackers(q, index, 0, 0);
    }
    DUPE_removeQso(&old, -1);
    DUPE_addQso(index, q, 0, 0);
    // The check-partial store lists the log's calls; a change that keeps the call (a time
    // shift, a corrected exchange) leaves it alone rather than blanking and appending it.
    if (std::strncmp(old.szLoggedCall, q->szLoggedCall, sizeof q->szLoggedCall) != 0) {
        SCP_removeLogCall(old.szLoggedCall);
        SCP_addLogCall(q->szLoggedCall);
    }
    if (!miscFirst) {
        removeFromTrackers(&old, -1);
        addToTrackers(q, index, 0, 0);
    }
    followDupes(watch);

    if (old.lgmtTime != q->lgmtTime) {
        if (old.lgmtTime != 0)
            OPTIME_removeTime(old.lgmtTime, 0);
        OPTIME_addTime(q->lgmtTime, deferTotals ? 1 : 0);
    }
    DTB_forgetQso(&old);
    DTB_learnFromQso(q);
    publishCounted(q);
    LOG_qsoChangedEvents().publish(q, before);
}

void sendUpdate(const tagQSO_v4& before, const tagQSO_v4& after) { LOG_qsoStoredEvents().publish(&before, after); }

void bandQsosChanged(int mode, int band) { LOG_bandQsosChangedEvents().publish(mode, band); }

int nextSerialFor(const tagQSO_v4& at, int index, int band);

void recomputeEntrySerials()
{
    const int count = LOG_getQsoCount();
    if (tagQSO_v4* entry = LOG_getQso(count))
        entry->nSerialSent = nextSerialFor(*entry, count, -1);
    if (tagQSO_v4* other = logState().secondaryEntry.get())
        other->nSerialSent = nextSerialFor(*other, count, -1);
}

void fixFrequencies(tagQSO_v4& q)
{
    if (TOOLS_getBandFromFrequency(q.dwFrequency) != q.nBandID)
        q.dwFrequency = RULES_getDefaultFrequency(q.nBandID, q.nModeID);
    if (q.dwRxFrequency != 0 && TOOLS_getBandFromFrequency(q.dwRxFrequency) != q.nBandID)
        q.dwRxFrequency = 0;
}

bool alreadyInLog(const tagQSO_v4& q)
{
    if (q.dwUniqueID == 0)
        return false;
    for (int i = LOG_getQsoCount() - 1; i >= 0; --i) {
        const tagQSO_v4& other = *LOG_getQso(i);
        if (QSO_isSameQso(other, q))
            return true;
    }
    return false;
}

// Where a received QSO of unknown age goes: after the last QSO that is not later, and
// before every QSO of its own station with a higher sequence number.
int insertionPoint(const tagQSO_v4& q)
{
    int i = LOG_getQsoCount() - 1;
    for (; i >= 0; --i) {
        const tagQSO_v4& other = *LOG_getQso(i);
        if ((sameStation(other, q) && other.dwUniqueID < q.dwUniqueID) || other.lgmtTime <= q.lgmtTime)
            break;
    }
    int at = i + 1;
    for (int j = i; j >= 0; --j) {
        const tagQSO_v4& other = *LOG_getQso(j);
        if (!sameStation(other, q))
            continue;
        if (other.dwUniqueID > q.dwUniqueID)
            at = j;
        else
            break;
    }
    return at;
}

} // namespace

void LOG_onQsoAdded(tagQSO_v4* q, int index, int inserted, int loading, int bandMap, int deferTotals)
{
    if (!q)
        return;
    if (index == 0)
        LOG_setStartTime(q->lgmtTime);
    DupeWatch watch;
    if (!loading)
        watch = watchDupes(q->szLoggedCall, nullptr, index, inserted != 0);
    CTY_onQsoAdded(index, q, inserted, loading);
    // The dupe sheet decides before the trackers, which leave dupes out: a QSO is filed the
    // same way whether it is added now or read again from the file. Its points need the
    // distance first.
    if (has(LOG_getContestTrackers(), LOG_TRACK_DISTANCE))
        LOCATOR_updateQsoDistance(q);
    DUPE_addQso(index, q, inserted, loading);
    SCP_addLogCall(q->szLoggedCall);
    addToTrackers(q, index, inserted, loading);
    followDupes(watch);
    OPTIME_addTime(q->lgmtTime, deferTotals);
    DTB_learnFromQso(q);
    publishCounted(q);
    (void)bandMap; // the spot store joins the build with the DX cluster
}

void LOG_onQsoChanged(tagQSO_v4* q, const tagQSO_v4* before, int index)
{
    if (q && before)
        onChanged(q, before, index, false);
}

void LOG_onQsoRemoved(tagQSO_v4* q, int index)
{
    if (!q)
        return;
    CTY_onQsoRemoved(q, index);
    removeFromTrackers(q, index);
    DUPE_removeQso(q, index);
    SCP_removeLogCall(q->szLoggedCall);
    OPTIME_removeTime(q->lgmtTime, 1);
    DTB_forgetQso(q);
}

namespace {

// A QSO the file did not take leaves the log again, as if it had never come.
int takeBackRecord(tagQSO_v4* record, int at, int pendingBefore)
{
    LogState& log = logState();
    const DupeWatch watch = watchDupes(record->szLoggedCall, nullptr, at);
    LOG_onQsoRemoved(record, at);
    LOG_qsoRemovedEvents().publish(record);
    log.qsos.erase(log.qsos.begin() + at);
    log.pool.Release(record);
    followDupes(watch, at);
    log.lowestChanged = pendingBefore;
    OPTIME_compute();
    recomputeEntrySerials();
    return -1;
}

// Received QSOs inserted inside a batch share one rewrite of the file's tail.
struct ReceivedBatch {
    int depth = 0;
    int pendingBefore = -1;
    std::vector<tagQSO_v4*> records;
};
ReceivedBatch& receivedBatch()
{
    static ReceivedBatch batch;
    return batch;
}

} // namespace

void LOG_beginReceivedBatch() { ++receivedBatch().depth; }

void LOG_endReceivedBatch()
{
    ReceivedBatch& batch = receivedBatch();
    if (batch.depth == 0 || --batch.depth > 0 || batch.records.empty())
        return;
    std::vector<tagQSO_v4*> records;
    records.swap(batch.records);
    LogState& log = logState();
    LOG_flushQso();
    if (log.lowestChanged == -1)
        return;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const auto found = std::find(log.qsos.begin(), log.qsos.end(), *it);
        if (found != log.qsos.end())
            takeBackRecord(*it, int(found - log.qsos.begin()), batch.pendingBefore);
    }
    RULES_rebuildQsyState();
    refresh(kRefreshOftenChanging);
}

CCountedEventsHeld::CCountedEventsHeld() { ++heldCounted().depth; }

CCountedEventsHeld::~CCountedEventsHeld()
{
    if (!m_released && --heldCounted().depth == 0)
        heldCounted().qsos.clear();
}

void CCountedEventsHeld::Release()
{
    if (m_released)
        return;
    m_released = true;
    if (--heldCounted().depth > 0)
        return;
    const std::vector<const tagQSO_v4*> qsos = std::move(heldCounted().qsos);
    heldCounted().qsos.clear();
    for (const tagQSO_v4* q : qsos)
        LOG_qsoCountedEvents().publish(q);
}

int LOG_addQso(tagQSO_v4* qso, int append, int local)
{
    LogState& log = logState();
    if (!qso || log.qsos.empty() || alreadyInLog(*qso))
        return 0;
    const int count = LOG_getQsoCount();
    const int pendingBefore = log.lowestChanged;
    tagQSO_v4* record = log.pool.Allocate();
    *record = *qso;
    auto takeBack = [&](int at) { return takeBackRecord(record, at, pendingBefore); };
    if (append) {
        log.qsos.insert(log.qsos.begin() + count, record);
        const tagQSO_v4 given = *qso;
        if (local) {
            record->dwEditStamp = 0; // stored here: a new QSO, whatever it was copied from
            qso->dwEditStamp = 0;
            record->dwUniqueID = LOG_roadHooks().registerSequence(record->szStationName, record->wLogId, record, record->dwUniqueID);
            record->byEntryFlags |= QSO_ENTRY_LOCAL_UNIQUE_ID;
            qso->byEntryFlags |= QSO_ENTRY_LOCAL_UNIQUE_ID;
            qso->dwUniqueID = record->dwUniqueID;
        } else {
            LOG_roadHooks().registerSequence(record->szStationName, record->wLogId, record, record->dwUniqueID);
        }
        fixFrequencies(*record);
        if (local) {
            qso->dwFrequency = record->dwFrequency;
            qso->dwRxFrequency = record->dwRxFrequency;
        }
        CCountedEventsHeld counted;
        LOG_onQsoAdded(record, count, 0, 0, 1, 0);
        if (!LOG_saveQso(count, record, 0)) {
            // The caller keeps its record as it was, sequence number and all, to store it again.
            const uint32_t unique = qso->dwUniqueID;
            *qso = given;
            qso->dwUniqueID = unique;
            return takeBack(count);
        }
        counted.Release();
        recomputeEntrySerials();
        if (log.cursorIndex == count)
            stepCursorDown(log);
        if (std::strncmp(record->szLoggedCall, LOG_getMyCallsign(), sizeof record->szLoggedCall) != 0)
            RULES_registerQsyChange(record->lgmtTime, record->byStationFlags, record->nBandID, record->nModeID);
    } else {
        const int at = insertionPoint(*record);
        log.qsos.insert(log.qsos.begin() + at, record);
        LOG_roadHooks().registerSequence(record->szStationName, record->wLogId, record, record->dwUniqueID);
        LOG_onQsoAdded(record, at, 1, 0, 0, 0);
        // Everything from here on moved: the tail is rewritten in one write before the
        // QSO counts as taken; inside a batch, one write at its end takes them all.
        LOG_saveQso(at, record, 1);
        ReceivedBatch& batch = receivedBatch();
        if (batch.depth > 0) {
            if (batch.records.empty())
                batch.pendingBefore = pendingBefore;
            batch.records.push_back(record);
        } else {
            LOG_flushQso();
            if (log.lowestChanged != -1)
                return takeBack(at);
        }
        recomputeEntrySerials();
        // A QSO that arrives above the cursor moves it down as one stored at the end does,
        // so the view of a station that joins late fills with what it receives.
        if (log.cursorIndex >= at)
            stepCursorDown(log);
        RULES_rebuildQsyState();
    }
    refresh(kRefreshOftenChanging);
    bandQsosChanged(record->nModeID, record->nBandID);
    return 1;
}

void LOG_deleteQso(int index)
{
    LogState& log = logState();
    const int count = LOG_getQsoCount();
    if (index < 0 || index >= count)
        return;
    tagQSO_v4* q = log.qsos[size_t(index)];
    const int band = q->nBandID, mode = q->nModeID;
    const DupeWatch watch = watchDupes(q->szLoggedCall, nullptr, index);
    LOG_onQsoRemoved(q, index);
    LOG_qsoRemovedEvents().publish(q);
    OPTIME_compute();
    log.qsos.erase(log.qsos.begin() + index);
    log.pool.Release(q);
    followDupes(watch, index);
    if (log.cursorIndex > index)
        --log.cursorIndex; // the cursor stays on its QSO, or on the entry
    const tagQSO_v4* next = index < LOG_getQsoCount() ? LOG_getQso(index) : nullptr;
    if (next && next->szLoggedCall[0])
        *LOG_getSavedEntry() = *next;
    else
        std::memset(LOG_getSavedEntry(), 0, sizeof(tagQSO_v4));
    recomputeEntrySerials();
    // The records after it moved down and the file ends one record earlier: one write.
    LOG_saveQso(index, nullptr, 1);
    LOG_flushQso();
    for (uintptr_t window : {kCheckCountryWindow, kCheckCallWindow, kGridMapWindow, kExtraInfoWindow})
        refresh(window);
    bandQsosChanged(mode, band);
}

namespace {

// The log's index of the QSO with that station, unique id and log id; -1 when none.
int findByIdentity(const tagQSO_v4& q)
{
    for (int i = LOG_getQsoCount() - 1; i >= 0; --i)
        if (QSO_isSameQso(*LOG_getQso(i), q))
            return i;
    return -1;
}

// How far copies from the LAN moved each QSO's count on in its current minute, by station,
// log id and unique id (the identity findByIdentity reads). Only held QSOs are moved on, so
// there are never more entries than QSOs; a past minute starts afresh at the QSO's next copy, and
// all of them go when another log opens.
struct LanRaise {
    std::chrono::steady_clock::time_point since;
    uint32_t steps = 0;
};

std::map<std::string, LanRaise>& lanRaises()
{
    static std::map<std::string, LanRaise> raises;
    return raises;
}

// Whether a copy from the LAN may move the held QSO's count on by `steps` corrections
// at `now` (QSO_EDIT_LAN_RAISE_PER_MINUTE); counted when it may.
bool mayRaiseFromLan(const tagQSO_v4& held, uint32_t steps, std::chrono::steady_clock::time_point now)
{
    if (steps == 0)
        return true;
    const std::string key = std::string(held.szStationName, strnlen(held.szStationName, sizeof held.szStationName)) +
                            '@' + std::to_string(held.wLogId) + '#' + std::to_string(held.dwUniqueID);
    // Only this QSO's minute is looked at: a copy costs one lookup, not a walk of them all.
    const auto [it, fresh] = lanRaises().try_emplace(key, LanRaise {now, 0});
    if (now - it->second.since >= std::chrono::minutes(1))
        it->second = LanRaise {now, 0};
    if (it->second.steps + steps > QSO_EDIT_LAN_RAISE_PER_MINUTE)
        return false;
    it->second.steps += steps;
    return true;
}

// The row the operator is on: the entry line edits it in place, and the copy stored (on
// disk, in the indexes, in what this station announces) is the one kept for leaving the
// row and for Ctrl+Z. Null for any other row.
tagQSO_v4* storedCopyOfOperatorsRow(int index)
{
    const tagQSO_v4* row = LOG_getQso(index);
    return LOG_getStoredCopy(row) != row ? LOG_getSavedEntry() : nullptr;
}

bool fieldDiffers(const tagQSO_v4& a, const tagQSO_v4& b, size_t offset, size_t size, bool isText)
{
    const char* x = reinterpret_cast<const char*>(&a) + offset;
    const char* y = reinterpret_cast<const char*>(&b) + offset;
    return isText ? std::strncmp(x, y, size) != 0 : std::memcmp(x, y, size) != 0;
}

// The operator's row over a newer stored copy: each field he changed since the row was
// stored keeps what he typed, every other field shows the new copy, and his place in the
// line (field, carets, what was filled in for him) stays.
tagQSO_v4 typedOver(const tagQSO_v4& fresh, const tagQSO_v4& before, const tagQSO_v4& typed)
{
    tagQSO_v4 out = fresh;
    const auto keep = [&](size_t offset, size_t size, bool isText) {
        if (fieldDiffers(typed, before, offset, size, isText))
            std::memcpy(reinterpret_cast<char*>(&out) + offset, reinterpret_cast<const char*>(&typed) + offset, size);
    };
    for (const QsoMessageField& f : QSO_MESSAGE_FIELDS)
        if (!(f.roles & QSO_FIELD_IDENTITY))
            keep(f.offset, f.size, f.kind == QsoFieldKind::Text);
    // Fields the operator can type that no QSO message carries.
    keep(offsetof(tagQSO_v4, szTime), sizeof out.szTime, true);
    keep(offsetof(tagQSO_v4, szMyGrid), sizeof out.szMyGrid, true);
    keep(offsetof(tagQSO_v4, dwFlags), sizeof out.dwFlags, false);
    out.byCurrentField = typed.byCurrentField;
    std::memcpy(out.abyCaret, typed.abyCaret, sizeof out.abyCaret);
    out.dwGuessed = typed.dwGuessed;
    return out;
}

void replaceFromNetwork(int index, const tagQSO_v4& q)
{
    // On the operator's row the copy replaces the stored copy; what he typed stays over it,
    // and his correction, once stored, counts on from the new copy.
    tagQSO_v4* stored = storedCopyOfOperatorsRow(index);
    const tagQSO_v4 typed = *LOG_getQso(index);
    const tagQSO_v4 before = stored ? *stored : typed;
    if (stored)
        *LOG_getQso(index) = before;
    // Numbered here stays numbered here: the mark does not travel.
    LOG_changeQso(index, [&q](tagQSO_v4& r) {
        const uint8_t numberedHere = r.byEntryFlags & QSO_ENTRY_LOCAL_UNIQUE_ID;
        r = q;
        r.byEntryFlags = uint8_t(r.byEntryFlags | numberedHere);
    }, 1);
    if (stored) {
        tagQSO_v4* row = LOG_getQso(index);
        *stored = *row;
        *row = typedOver(*row, before, typed);
        LOG_repaintEntryWindow();
    }
    RULES_rebuildQsyState();
    refresh(kRefreshOftenChanging);
}

} // namespace

void LOG_forgetLanRaises() { lanRaises().clear(); }

void LOG_applyRemoteUpdate(const tagQSO_v4* old, const tagQSO_v4* updated, std::chrono::steady_clock::time_point now)
{
    if (!old || !updated)
        return;
    // A stamped correction names its QSO by station, number and log id and wins over any
    // older copy, whether or not this station saw the corrections before it.
    if (updated->dwEditStamp != 0) {
        LOG_applyNewerCopy(*updated, now);
        return;
    }
    for (int i = LOG_getQsoCount() - 1; i >= 0; --i) {
        const tagQSO_v4& q = *LOG_getStoredCopy(LOG_getQso(i));
        if (q.dwUniqueID != updated->dwUniqueID ||
            std::strncmp(q.szStationName, updated->szStationName, sizeof q.szStationName) != 0)
            continue;
        if (q.lgmtTime != old->lgmtTime || q.nBandID != old->nBandID || q.nModeID != old->nModeID ||
            std::strncmp(q.szLoggedCall, old->szLoggedCall, sizeof q.szLoggedCall) != 0)
            continue;
        // From a station that does not stamp its corrections: every station that hears it
        // moves the stamp on alike, so the correction still wins over the copies before it.
        tagQSO_v4 stamped = *updated;
        stamped.dwEditStamp = QSO_nextEditStamp(q.dwEditStamp, stamped);
        if (!mayRaiseFromLan(q, 1, now))
            return;
        replaceFromNetwork(i, stamped);
        return;
    }
}

int LOG_applyNewerCopy(const tagQSO_v4& q, std::chrono::steady_clock::time_point now)
{
    const int index = findByIdentity(q);
    if (index < 0)
        return 0;
    const tagQSO_v4& held = *LOG_getStoredCopy(LOG_getQso(index));
    tagQSO_v4 copy = q;
    if (!QSO_takeCopy(held, copy))
        return 0;
    const int32_t steps = QSO_editCountDistance(QSO_editCount(copy.dwEditStamp), QSO_editCount(held.dwEditStamp));
    if (!mayRaiseFromLan(held, uint32_t(std::max(steps, 0)), now))
        return 0;
    replaceFromNetwork(index, copy);
    return 1;
}

int LOG_changeQso(int index, const std::function<void(tagQSO_v4&)>& change, int local)
{
    if (index < 0 || index >= LOG_getQsoCount())
        return 0;
    tagQSO_v4* q = LOG_getQso(index);
    const tagQSO_v4 before = *q;
    change(*q);
    if (!local)
        QSO_stampEdit(*q);
    onChanged(q, &before, index, false);
    LOG_saveQso(index, q, 0);
    if (!local)
        sendUpdate(before, *q);
    bandQsosChanged(q->nModeID, before.nBandID);
    if (q->nBandID != before.nBandID)
        bandQsosChanged(q->nModeID, q->nBandID);
    return 1;
}

int LOG_changeQsos(const std::vector<int>& indexes, const std::function<void(tagQSO_v4&)>& change, int local)
{
    int changed = 0;
    uint32_t bands = 0; // the spots of each band touched are reclassified once
    const int count = LOG_getQsoCount();
    for (int index : indexes) {
        if (index < 0 || index >= count)
            continue;
        tagQSO_v4* q = LOG_getQso(index);
        const tagQSO_v4 before = *q;
        change(*q);
        if (!local)
            QSO_stampEdit(*q);
        onChanged(q, &before, index, true);
        LOG_saveQso(index, q, 1);
        if (!local)
            sendUpdate(before, *q);
        for (int band : {before.nBandID, q->nBandID})
            if (band >= 0 && band < 32)
                bands |= 1u << band;
        ++changed;
    }
    for (int band = 0; band < 32; ++band)
        if (bands & (1u << band))
            bandQsosChanged(0, band);
    if (changed > 0) {
        OPTIME_compute();
        RULES_rebuildQsyState();
        LOG_flushQso();
        refresh(kRefreshOftenChanging);
    }
    return changed;
}

int LOG_applyOperatorCorrection(const tagOPERATOR_CORRECTION& c)
{
    const int count = LOG_getQsoCount();
    const int last = c.last < 0 ? count - 1 : std::min(c.last, count - 1);
    std::vector<int> selected;
    for (int i = std::max(c.first, 0); i <= last; ++i) {
        const tagQSO_v4& q = *LOG_getQso(i);
        if (!c.anyOperator && text(q.szOperator, sizeof q.szOperator) != c.oldOperator)
            continue;
        if (c.bandMask && (q.nBandID < 0 || q.nBandID > 31 || !(c.bandMask & (1u << q.nBandID))))
            continue;
        if (c.modeMask && (q.nModeID < 0 || q.nModeID > 31 || !(c.modeMask & (1u << q.nModeID))))
            continue;
        selected.push_back(i);
    }
    const std::string op = c.newOperator.substr(0, sizeof(tagQSO_v4::szOperator) - 1);
    return LOG_changeQsos(selected, [&op](tagQSO_v4& q) {
        std::memset(q.szOperator, 0, sizeof q.szOperator);
        std::memcpy(q.szOperator, op.data(), op.size());
    }, c.local ? 1 : 0);
}

namespace {

bool ofShiftedStation(const tagTIME_SHIFT& s, const char* station, size_t size)
{
    return s.stations.empty() || std::find(s.stations.begin(), s.stations.end(), text(station, size)) != s.stations.end();
}

// The QTC lines of the shifted stations exchanged from..to move with the QSOs: each is
// stored again in its row (and sent unless local), then the store is read back.
void shiftQtcLines(const tagTIME_SHIFT& s, int64_t from, int64_t to)
{
    int changed = 0;
    for (int i = 0; i < QTC_getLineCount(); ++i) {
        tagQTC_LINE line = *QTC_getRecord(i);
        if (line.lgmtTime < from || line.lgmtTime > to ||
            !ofShiftedStation(s, line.szStationName, sizeof line.szStationName))
            continue;
        line.lgmtTime += s.seconds;
        // The block's first record names the correspondent in files of every age.
        const int row = i % QTC_LINES_PER_BLOCK;
        const tagQTC_LINE& head = *QTC_getRecord(i - row);
        const std::string correspondent = text(head.szStationCall, sizeof head.szStationCall);
        QTC_storeLine(correspondent.c_str(), row, line);
        if (!s.local)
            NETWORK_sendQtc(correspondent.c_str(), row, line);
        ++changed;
    }
    if (changed > 0)
        QTC_reload();
}

} // namespace

int LOG_applyTimeShift(const tagTIME_SHIFT& s)
{
    if (s.seconds == 0)
        return 0;
    LOG_saveDatedCopy(0);
    const int count = LOG_getQsoCount();
    const int last = s.last < 0 ? count - 1 : std::min(s.last, count - 1);
    // The QTC window is taken from the QSOs' times before they move.
    constexpr int64_t kWholeLogMargin = 2 * 86400;
    const int first = std::max(s.first, 0);
    const bool withQtc = s.qtc && QTC_getLineCount() > 0 && first <= last;
    int64_t qtcFrom = withQtc ? LOG_getQso(first)->lgmtTime : 0, qtcTo = withQtc ? LOG_getQso(last)->lgmtTime : 0;
    if (s.first <= 0 && s.last < 0) {
        qtcFrom -= kWholeLogMargin;
        qtcTo += kWholeLogMargin;
    }
    std::vector<int> selected;
    for (int i = std::max(s.first, 0); i <= last; ++i) {
        const tagQSO_v4& q = *LOG_getQso(i);
        if (q.lgmtTime <= 0)
            continue;
        if (!ofShiftedStation(s, q.szStationName, sizeof q.szStationName))
            continue;
        selected.push_back(i);
    }
    std::vector<tagQSO_v4> before;
    before.reserve(selected.size());
    for (int i : selected)
        before.push_back(*LOG_getQso(i));
    const int pending = logState().lowestChanged;
    // The other stations hear of the shift once it is on the disk.
    const int changed = LOG_changeQsos(selected, [&s](tagQSO_v4& q) {
        q.lgmtTime += s.seconds;
        const time_t t = time_t(q.lgmtTime);
        std::tm utc {};
        gmtime_r(&t, &utc);
        std::snprintf(q.szTime, sizeof q.szTime, "%02d:%02d", utc.tm_hour, utc.tm_min);
        if (!s.local)
            QSO_stampEdit(q);
    }, 1);
    if (changed > 0 && LOG_getLowestChangedIndex() != -1) {
        // The disk refused it (the user was told): the log in memory goes back to what the
        // file holds, rather than showing times the file does not have.
        for (size_t k = 0; k < selected.size(); ++k) {
            tagQSO_v4* q = LOG_getQso(selected[k]);
            const tagQSO_v4 shifted = *q;
            *q = before[k];
            onChanged(q, &shifted, selected[k], true);
        }
        logState().lowestChanged = pending;
        OPTIME_compute();
        RULES_rebuildQsyState();
        refresh(kRefreshOftenChanging);
        return 0;
    }
    if (!s.local)
        for (size_t k = 0; k < selected.size(); ++k)
            sendUpdate(before[k], *LOG_getQso(selected[k]));
    if (withQtc)
        shiftQtcLines(s, qtcFrom, qtcTo);
    return changed;
}

void LOG_setQsoQtcNumber(int index, int number)
{
    if (index < 0 || index >= LOG_getQsoCount())
        return;
    tagQSO_v4* q = LOG_getQso(index);
    const tagQSO_v4 before = *q;
    q->wQtcNumber = uint16_t(number);
    QSO_stampEdit(*q);
    LOG_saveQso(index, q, 0);
    sendUpdate(before, *q);
}

int LOG_getNextSerial(int index, int band)
{
    const tagQSO_v4* at = LOG_getQso(index);
    return at ? nextSerialFor(*at, index, band) : 1;
}

namespace {
int nextSerialFor(const tagQSO_v4& qso, int index, int band)
{
    const tagQSO_v4* at = &qso;
    if (band < 0)
        band = at->nBandID;
    int mode = LOG_getHeader()->nSerialMode;
    int seriesBit = 1;
    if (mode == 3) {
        const int category = LOG_getCategoryId();
        if (category == QX_CATEGORY_MULTI_SINGLE)
            seriesBit = 2;
        else if (category != QX_CATEGORY_MULTI_TWO)
            mode = 1;
    }
    switch (mode) {
    case 0:
        for (int i = index - 1; i >= 0; --i)
            if (LOG_getQso(i)->nBandID == band)
                return LOG_getQso(i)->nSerialSent + 1;
        return 1;
    case 1:
        return index > 0 ? LOG_getQso(index - 1)->nSerialSent + 1 : 1;
    case 2:
        for (int i = index - 1; i >= 0; --i)
            if ((LOG_getQso(i)->byStationFlags & 1) == (at->byStationFlags & 1))
                return LOG_getQso(i)->nSerialSent + 1;
        return 1;
    case 3: {
        const int series = at->byStationFlags & seriesBit;
        // Odd numbers without the bit, even numbers with it.
        const int first = series ? 2 : 1;
        for (int i = index - 1; i >= 0; --i) {
            if ((LOG_getQso(i)->byStationFlags & seriesBit) != series)
                continue;
            const int last = LOG_getQso(i)->nSerialSent;
            int next = last + 1;
            if ((next % 2 == 0) != (series != 0))
                ++next;
            return std::max(next, first);
        }
        return first;
    }
    default:
        return 1;
    }
}
} // namespace

void LOG_fillQsoFrequency(tagQSO_v4* q)
{
    if (!q)
        return;
    if (q->dwFrequency == 0) {
        const bool split = RADIO_isSplit(-1) != 0;
        uint32_t f = split ? RADIO_getTxFrequency(-1) : RADIO_getRxFrequency(-1);
        if (f == 0 || !RADIO_hasCat(-1) || TOOLS_getBandFromFrequency(f) != q->nBandID)
            f = RULES_getDefaultCwFrequency(q->nBandID);
        q->dwFrequency = f;
        if (RADIO_hasCat(-1) && split) {
            const uint32_t rx = RADIO_getRxFrequency(-1);
            q->dwRxFrequency = RULES_isContestBand(TOOLS_getBandFromFrequency(rx)) ? rx : 0;
        }
    }
    if (TOOLS_getBandFromFrequency(q->dwFrequency) != q->nBandID)
        q->dwFrequency = RULES_getDefaultCwFrequency(q->nBandID);
    if (q->dwRxFrequency != 0 && TOOLS_getBandFromFrequency(q->dwRxFrequency) != q->nBandID)
        q->dwRxFrequency = 0;
}

void LOG_setQsoStationName(tagQSO_v4* q)
{
    if (!q)
        return;
    const tagLOG_HEADER& header = *LOG_getHeader();
    std::memset(q->szStationName, 0, sizeof q->szStationName);
    std::memcpy(q->szStationName, header.szStationName, strnlen(header.szStationName, sizeof q->szStationName - 1));
}

void LOG_selectEntryRadio(int radio)
{
    LogState& log = logState();
    if (radio == log.activeRadio || !log.secondaryEntry || log.qsos.empty())
        return;
    tagQSO_v4* entry = log.qsos.back();
    std::swap(*entry, *log.secondaryEntry);
    log.activeRadio = radio;
    log.currentBand = entry->nBandID;
    log.currentMode = entry->nModeID;
    refresh(kRefreshOftenChanging);
}

void LOG_refreshRadioWindows()
{
    RADIOSTATE_update();
    refresh(kRadio1Window);
    refresh(kRadio2Window);
}
