#include "log/index/dupe_sheet.h"

#include "foundation/band_utils.h"
#include "foundation/fixed_field.h"
#include "foundation/text_utils.h"
#include "log/index/check_log_data.h"
#include "log/index/qso_hour.h"
#include "log/file/log_accessors.h"
#include "log/index/worked_trackers.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "rules/current_rules.h"
#include "rules/points_tally.h"
#include "rules/dupe_mode.h"
#include "rules/rules_access.h"
#include "log/index/stats_data.h"
#include "platform/cpu_cores.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kSpotCallLength = 13;

std::string g_location;
CCheckLogData* g_current = nullptr;
std::unique_ptr<CCheckDupe> g_main;
std::unordered_map<std::string, std::unique_ptr<CCheckLogData>> g_locatorSheets;
bool g_perLocator = false;
bool g_locatorModeKey = false;
bool g_rover = false;
std::unique_ptr<CStatsData> g_moduleStats;

// The rover store: the main sheet under the empty location (not owned), one owned sheet
// per non-empty location.
std::map<std::string, CCheckDupe*> g_roverSheets;
std::map<std::string, std::unique_ptr<CCheckDupe>> g_roverOwned;
bool g_roverInitialised = false;

std::string fieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

void makeKey(const char* callsign, char* key)
{
    // Only an ending after a slash is cut: a call without one is its own key (the usual
    // case, and one per QSO of a log load).
    const size_t length = strnlen(callsign, kKeySize - 1);
    if (!std::memchr(callsign, '/', length)) {
        std::memcpy(key, callsign, length);
        key[length] = 0;
        return;
    }
    char call[kKeySize];
    TOOLS_copyField(call, callsign);
    TOOLS_removeCallsignSuffix(key, call);
}

int modeKeyOf(const tagQSO_v4* q, bool locatorModeKey = g_locatorModeKey)
{
    if (!locatorModeKey)
        return RULES_getDupeMode(q->nModeID);
    // Only the square is read: while a read's QSO is filed ahead, the count may write the
    // end of its locator.
    constexpr size_t kSquare = 4;
    char locator[kSquare + 1] = {};
    std::memcpy(locator, q->szRcvd2, kSquare);
    return DUPE_getLocatorKey(locator);
}

// The sheet a QSO belongs to, switching the current rover location first.
CCheckLogData* sheetOf(const tagQSO_v4* q)
{
    if (g_rover) {
        const std::string location = fieldText(q->szLocation, sizeof q->szLocation);
        if (location != g_location) {
            g_current = ROVER_getSheet(location.c_str());
            g_location = location;
        }
    }
    if (g_perLocator)
        return DUPE_getLocatorSheet(fieldText(q->szMyGrid, sizeof q->szMyGrid).c_str());
    return g_current;
}

// Every sheet that names QSOs by index: all of them move when the log's indexes move,
// whichever sheet the inserted or deleted QSO belongs to.
template <class F> void forEachSheet(F f)
{
    if (g_main)
        f(g_main.get());
    for (auto& [location, sheet] : g_roverOwned)
        f(sheet.get());
    for (auto& [locator, sheet] : g_locatorSheets)
        f(sheet.get());
}

// Sets or clears the dupe bit, keeping the sheet's dupe statistics equal to the number
// of QSOs that carry it.
void setDupe(tagQSO_v4* q, bool on)
{
    if (((q->dwFlags & QSO_FLAG_DUPE) != 0) == on)
        return;
    if (on) {
        q->dwFlags |= QSO_FLAG_DUPE;
        DUPE_addDupeStats(INDEX_getQsoHour(q), INDEX_getQsoDay(q), q->nBandID, q->nModeID);
    } else {
        q->dwFlags &= ~QSO_FLAG_DUPE;
        DUPE_removeDupeStats(INDEX_getQsoHour(q), INDEX_getQsoDay(q), q->nBandID, q->nModeID);
    }
}

// Flags every QSO of the key that matches (mode key, band) again, in log order: the first
// is valid with its points, the later ones are dupes without points. The QSO at `index`
// may not stand in the log yet, so it is passed along. 1 when the first lies before index.
int flagAgain(CCheckLogData* sheet, const char* key, int modeKey, int band, int index, tagQSO_v4* qso)
{
    int result = 0;
    bool first = true;
    if (!sheet->IsCheckable(key, band, modeKey))
        return 0;
    for (int n = sheet->Find(key, modeKey, band); n >= 0; n = sheet->FindNext(key, modeKey, band)) {
        tagQSO_v4* q = n == index && qso ? qso : LOG_getQso(n);
        if (!q)
            continue;
        if (first) {
            result = index >= 0 && n < index ? 1 : 0;
            setDupe(q, false);
            POINTS_updateQso(q, POINTS_getQsoPoints(q));
            first = false;
        } else {
            setDupe(q, true);
            POINTS_updateQso(q, 0);
        }
    }
    return result;
}

int sumOverLocations(int (CCheckLogData::*read)(int), int value)
{
    int sum = 0;
    for (auto& [location, sheet] : g_roverOwned)
        sum += (sheet.get()->*read)(value);
    return sum;
}

int sumOverLocations2(int (CCheckLogData::*read)(int, int), int a, int b)
{
    int sum = 0;
    for (auto& [location, sheet] : g_roverOwned)
        sum += (sheet.get()->*read)(a, b);
    return sum;
}

int sumOverLocators(int (CCheckLogData::*read)(int, int), int a, int b)
{
    int sum = 0;
    for (auto& [locator, sheet] : g_locatorSheets)
        sum += (sheet.get()->*read)(a, b);
    return sum;
}

int readDupeStats(int (CCheckLogData::*read)(int, int, int), int row, int band, int mode)
{
    if (g_rover) {
        int sum = 0;
        for (auto& [location, sheet] : g_roverOwned)
            sum += (sheet.get()->*read)(row, band, mode);
        return sum;
    }
    return g_current ? (g_current->*read)(row, band, mode) : 0;
}

// The filing thread tells how far it got a chunk at a time.
constexpr uint32_t kFileAheadChunk = 256;

// A log read's QSOs filed into the main sheet in log order on a thread of their own while
// the reading thread counts them into everything else: the count of a QSO then takes
// whether it repeats an earlier one, waiting only when it catches up with the filing. The
// thread also keeps the module's and the sheet's hourly statistics, which nobody else
// touches while it runs. Every other use of the sheet stops the thread first and sees the
// QSOs filed so far, which may be more than the count has reached; the answers found stay
// good (the QSOs before them were filed in order) and the count files the rest itself.
class AheadFiling {
public:
    // The list of the records is copied: the progress window of the read runs the event
    // loop, where a QSO from the network may be inserted into the log's list.
    AheadFiling(CCheckLogData* sheet, CStatsData* moduleStats, bool locatorModeKey, tagQSO_v4* const* qsos,
                size_t count)
        : m_sheet(sheet), m_moduleStats(moduleStats), m_locatorModeKey(locatorModeKey), m_qsos(qsos, qsos + count),
          m_dupe(std::make_unique_for_overwrite<uint8_t[]>(count)),
          // The day as INDEX_getQsoDay counts it from the start time the read's first QSO sets.
          m_start(qsos[0]->lgmtTime)
    {
    }
    AheadFiling(const AheadFiling&) = delete;
    AheadFiling& operator=(const AheadFiling&) = delete;
    ~AheadFiling() { Stop(); }

    bool Start()
    {
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    // Stops the filing where it is and waits for the thread: the sheet then holds the QSOs
    // filed so far, and their answers stay.
    void Stop()
    {
        if (!m_thread.joinable())
            return;
        m_stop.store(true, std::memory_order_relaxed);
        m_thread.join();
    }

    // 1 when the QSO at index repeats an earlier one, 0 when not, -1 when the thread did
    // not file it (it stopped before it, or the log's list moved since).
    int Take(int index, const tagQSO_v4* q)
    {
        if (index < 0 || size_t(index) >= m_qsos.size() || m_qsos[size_t(index)] != q)
            return -1;
        uint32_t filed = m_filed.load(std::memory_order_acquire);
        while (filed <= uint32_t(index) && m_thread.joinable()) {
            m_filed.wait(filed, std::memory_order_acquire);
            filed = m_filed.load(std::memory_order_acquire);
        }
        return filed > uint32_t(index) ? m_dupe[size_t(index)] : -1;
    }

private:
    void Run()
    {
        const uint32_t count = uint32_t(m_qsos.size());
        for (uint32_t from = 0; from < count && !m_stop.load(std::memory_order_relaxed); from += kFileAheadChunk) {
            const uint32_t to = std::min(count, from + kFileAheadChunk);
            for (uint32_t i = from; i < to; ++i)
                File(i);
            m_filed.store(to, std::memory_order_release);
            m_filed.notify_one();
        }
    }

    // DUPE_addQso's filing of an appended QSO, without the marks and points: the counting
    // thread gives those.
    void File(uint32_t i)
    {
        const tagQSO_v4* q = m_qsos[i];
        m_dupe[i] = 0;
        if (!q->szLoggedCall[0])
            return;
        const int hour = INDEX_getQsoHour(q), day = TOOLS_daysBetween(m_start, q->lgmtTime);
        m_moduleStats->Add(hour, day, q->nBandID, q->nModeID, 1);
        char key[kKeySize];
        makeKey(q->szLoggedCall, key);
        const int first = m_sheet->AppendAndFind(key, int(i), modeKeyOf(q, m_locatorModeKey), q->nBandID,
                                                 q->szStationName, q->wLogId, q->dwUniqueID);
        if (first >= 0 && first < int(i)) {
            m_dupe[i] = 1;
            m_sheet->AddStats(hour, day, q->nBandID, q->nModeID, 1);
        }
    }

    CCheckLogData* const m_sheet;
    CStatsData* const m_moduleStats;
    const bool m_locatorModeKey;
    const std::vector<const tagQSO_v4*> m_qsos;
    const std::unique_ptr<uint8_t[]> m_dupe;
    const int64_t m_start;
    std::atomic<uint32_t> m_filed {0};
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};

std::unique_ptr<AheadFiling> g_ahead;

// Before any use of the sheets other than the count of a log read.
void stopFilingAhead()
{
    if (g_ahead)
        g_ahead->Stop();
}

} // namespace

int DUPE_getLocatorKey(const char* text)
{
    int c[4] = {};
    for (int i = 0; i < 4 && text && text[i]; ++i)
        c[i] = static_cast<unsigned char>(text[i]);
    return c[0] + 26 * c[1] + 676 * c[2] + 6760 * c[3] - 358683;
}

CCheckDupe* DUPE_createSheet(int perMode, int perBand)
{
    auto* sheet = new CCheckDupe;
    sheet->Init(perMode || g_locatorModeKey ? 1 : 0, perBand, RULES_getContestDays(), g_locatorModeKey ? 1 : 0);
    return sheet;
}

CCheckLogData* DUPE_getLocatorSheet(const char* ownLocator)
{
    auto& slot = g_locatorSheets[ownLocator ? ownLocator : ""];
    if (!slot) {
        slot = std::make_unique<CCheckLogData>();
        slot->Init(1, 1, RULES_getContestDays(), 1);
    }
    return slot.get();
}

void DUPE_init(int perMode, int perBand)
{
    DUPE_free();
    g_perLocator = LOG_getCategoryId() == QX_CATEGORY_ROVER_STATION && RULES_isLocatorContest();
    g_locatorModeKey = g_perLocator || RULES_allowsRovers();
    g_rover = RULES_getQsoPartyOption() != 0;
    g_main.reset(DUPE_createSheet(perMode, perBand));
    g_current = g_main.get();
    if (g_rover)
        ROVER_registerMainSheet(g_main.get());
    g_location.clear();
    g_locatorSheets.clear();
    g_locatorSheets.reserve(CCheckLogData::HASH_BUCKETS);
    g_moduleStats = std::make_unique<CStatsData>(RULES_getContestDays());
}

void DUPE_free()
{
    g_ahead.reset();
    if (g_rover && !g_location.empty()) {
        g_location.clear();
        g_current = g_main.get();
    }
    if (g_roverSheets.count("") && g_roverSheets[""] == g_main.get())
        g_roverSheets.erase("");
    g_main.reset();
    g_current = nullptr;
    g_location.clear();
    g_locatorSheets.clear();
    g_moduleStats.reset();
}

void DUPE_fileAhead(tagQSO_v4* const* qsos, size_t count)
{
    g_ahead.reset();
    // Only the main sheet: which rover or locator sheet a QSO goes to follows the order of
    // the count. One core runs the filing inline.
    if (!qsos || count < platform::kRecordsWorthAThread || !g_main || g_current != g_main.get() || g_rover ||
        g_perLocator || !g_moduleStats || platform::usableCores() < 2)
        return;
    RULES_getPositions(); // the statistics' band and mode places, made before the thread reads them
    g_ahead = std::make_unique<AheadFiling>(g_main.get(), g_moduleStats.get(), g_locatorModeKey, qsos, count);
    if (!g_ahead->Start())
        g_ahead.reset();
}

int DUPE_addQso(int index, tagQSO_v4* q, int insert, int append)
{
    if (!q || !q->szLoggedCall[0] || !g_current)
        return 0;
    const int filedAhead = append && g_ahead ? g_ahead->Take(index, q) : -1;
    if (filedAhead >= 0) {
        // The thread filed it and counted it in the statistics.
        q->nPoints = 0;
        q->dwFlags &= ~QSO_FLAG_DUPE;
        if (filedAhead) {
            q->dwFlags |= QSO_FLAG_DUPE;
            return 1;
        }
        POINTS_updateQso(q, POINTS_getQsoPoints(q));
        return 0;
    }
    stopFilingAhead();
    const int hour = INDEX_getQsoHour(q), day = INDEX_getQsoDay(q);
    g_moduleStats->Add(hour, day, q->nBandID, q->nModeID, 1);
    char key[kKeySize];
    makeKey(q->szLoggedCall, key);
    q->nPoints = 0;
    // A stored dupe mark is not counted in any statistics yet.
    q->dwFlags &= ~QSO_FLAG_DUPE;
    if (insert && !append)
        forEachSheet([index](CCheckLogData* sheet) { sheet->OnQsoInserted(index); });

    CCheckLogData* sheet = sheetOf(q);
    const int modeKey = modeKeyOf(q);
    int result = 0;
    if (append) {
        // The dupe-before test from the same look-up of the key.
        const int first = sheet->AppendAndFind(key, index, modeKey, q->nBandID, q->szStationName, q->wLogId,
                                               q->dwUniqueID);
        if (first >= 0 && first < index) {
            setDupe(q, true);
            result = 1;
        } else {
            POINTS_updateQso(q, POINTS_getQsoPoints(q));
        }
    } else {
        sheet->Insert(key, index, modeKey, q->nBandID, q->szStationName, q->wLogId, q->dwUniqueID, 0);
        POINTS_updateQso(q, POINTS_getQsoPoints(q));
        result = flagAgain(sheet, key, modeKey, q->nBandID, index, q);
    }
    return result;
}

void DUPE_removeQso(tagQSO_v4* q, int index)
{
    stopFilingAhead();
    if (!q || !q->szLoggedCall[0] || !g_current)
        return;
    char key[kKeySize];
    makeKey(q->szLoggedCall, key);
    CCheckLogData* sheet = sheetOf(q);
    const int modeKey = modeKeyOf(q);
    const int removed = sheet->Remove(key, modeKey, q->nBandID, q->szStationName, q->wLogId, q->dwUniqueID);
    POINTS_updateQso(q, 0);
    if (removed >= 0) {
        g_moduleStats->Remove(INDEX_getQsoHour(q), INDEX_getQsoDay(q), q->nBandID, q->nModeID, 1);
        flagAgain(sheet, key, modeKey, q->nBandID, -1, nullptr);
        if (q->dwFlags & QSO_FLAG_DUPE)
            DUPE_removeDupeStats(INDEX_getQsoHour(q), INDEX_getQsoDay(q), q->nBandID, q->nModeID);
        q->dwFlags &= ~QSO_FLAG_DUPE;
    }
    if (index >= 0)
        forEachSheet([index](CCheckLogData* s) { s->OnQsoDeleted(index); });
}

int DUPE_findQso(const tagQSO_v4* q)
{
    stopFilingAhead();
    if (!q || !q->szLoggedCall[0] || !g_current)
        return -1;
    char key[kKeySize];
    makeKey(q->szLoggedCall, key);
    return sheetOf(q)->Find(key, modeKeyOf(q), q->nBandID);
}

int DUPE_isDupeBefore(const tagQSO_v4* q, int index)
{
    const int n = DUPE_findQso(q);
    return n >= 0 && n < index ? 1 : 0;
}

int DUPE_isNewQso(const tagQSO_v4* q)
{
    stopFilingAhead();
    if (!q || !g_current)
        return 1;
    char call[kSpotCallLength + 1] = {};
    std::memcpy(call, q->szLoggedCall, strnlen(q->szLoggedCall, kSpotCallLength));
    char key[kKeySize];
    makeKey(call, key);
    return sheetOf(q)->Find(key, modeKeyOf(q), q->nBandID) < 0 ? 1 : 0;
}

int DUPE_findQsoAnyLocation(const tagQSO_v4* q)
{
    stopFilingAhead();
    if (!q || !q->szLoggedCall[0] || !g_current)
        return -1;
    if (!g_rover)
        return DUPE_findQso(q);
    char key[kKeySize];
    makeKey(q->szLoggedCall, key);
    const int modeKey = modeKeyOf(q);
    const std::string own = fieldText(q->szLocation, sizeof q->szLocation);
    if (CCheckLogData* sheet = sheetOf(q)) {
        const int n = sheet->Find(key, modeKey, q->nBandID);
        if (n >= 0)
            return n;
    }
    for (auto& [location, sheet] : g_roverOwned) {
        if (location == own)
            continue;
        const int n = sheet->Find(key, modeKey, q->nBandID);
        if (n >= 0)
            return n;
    }
    return -1;
}

int DUPE_findFirstAnyBandMode(const tagQSO_v4* q)
{
    stopFilingAhead();
    if (!q || !q->szLoggedCall[0] || !g_current)
        return -1;
    char key[kKeySize];
    makeKey(q->szLoggedCall, key);
    CCheckLogData* sheet = g_perLocator ? DUPE_getLocatorSheet("") : g_current;
    int lowest = -1;
    for (int bp = 0; bp < RULES_getBandCount(); ++bp)
        for (int mp = 0; mp < RULES_getModeCount(); ++mp) {
            const int n = sheet->Find(key, RULES_getMode(mp), RULES_getBand(bp));
            if (n >= 0 && (lowest < 0 || n < lowest))
                lowest = n;
        }
    return lowest;
}

namespace {
int countEntriesWithCall(CCheckLogData* sheet, const char* key, const char* call)
{
    int count = 0;
    if (!sheet->BeginEntries(key))
        return 0;
    while (const tagCHECK_ENTRY* e = sheet->GetNextEntry()) {
        const tagQSO_v4* q = LOG_getQso(e->nQso);
        if (q && std::strncmp(q->szLoggedCall, call, sizeof q->szLoggedCall) == 0)
            ++count;
    }
    return count;
}
} // namespace

int DUPE_countQsosWithCall(const char* call)
{
    stopFilingAhead();
    if (!call || !*call || !g_current)
        return 0;
    if (g_rover) {
        const std::string location = LOG_getRoverLocation();
        if (location != g_location) {
            g_current = ROVER_getSheet(location.c_str());
            g_location = location;
        }
    }
    char key[kKeySize];
    makeKey(call, key);
    if (!g_perLocator)
        return countEntriesWithCall(g_current, key, call);
    int count = 0;
    for (auto& [locator, sheet] : g_locatorSheets)
        count += countEntriesWithCall(sheet.get(), key, call);
    return count;
}

void DUPE_listQsosWithKey(const char* call, std::vector<int>& out)
{
    stopFilingAhead();
    if (!call || !*call)
        return;
    char key[kKeySize];
    makeKey(call, key);
    forEachSheet([&](CCheckLogData* sheet) {
        if (!sheet->BeginEntries(key))
            return;
        while (const tagCHECK_ENTRY* e = sheet->GetNextEntry())
            out.push_back(e->nQso);
    });
}

int DUPE_getBandCount(int band)
{
    stopFilingAhead();
    if (g_rover)
        return sumOverLocations(&CCheckLogData::GetBandCount, band);
    if (g_perLocator) {
        int sum = 0;
        for (auto& [locator, sheet] : g_locatorSheets)
            sum += sheet->GetBandCount(band);
        return sum;
    }
    return g_current ? g_current->GetBandCount(band) : 0;
}

int DUPE_getBandCountWithDupes(int band)
{
    stopFilingAhead();
    if (g_rover)
        return sumOverLocations(&CCheckLogData::GetBandCountAll, band);
    if (g_perLocator) {
        int sum = 0;
        for (auto& [locator, sheet] : g_locatorSheets)
            sum += sheet->GetBandCountAll(band);
        return sum;
    }
    return g_current ? g_current->GetBandCountAll(band) : 0;
}

int DUPE_getModeCount(int mode)
{
    stopFilingAhead();
    if (g_rover)
        return sumOverLocations(&CCheckLogData::GetModeCount, mode);
    return g_current ? g_current->GetModeCount(mode) : 0;
}

int DUPE_getModeCountWithDupes(int mode)
{
    stopFilingAhead();
    if (g_rover)
        return sumOverLocations(&CCheckLogData::GetModeCountAll, mode);
    return g_current ? g_current->GetModeCountAll(mode) : 0;
}

int DUPE_getBandModeCount(int band, int mode)
{
    stopFilingAhead();
    if (g_rover)
        return sumOverLocations2(&CCheckLogData::GetBandModeCount, band, mode);
    if (g_perLocator)
        return sumOverLocators(&CCheckLogData::GetBandModeCount, band, mode);
    return g_current ? g_current->GetBandModeCount(band, mode) : 0;
}

int DUPE_getBandModeCountWithDupes(int band, int mode)
{
    stopFilingAhead();
    if (g_rover)
        return sumOverLocations2(&CCheckLogData::GetBandModeCountAll, band, mode);
    if (g_perLocator)
        return sumOverLocators(&CCheckLogData::GetBandModeCountAll, band, mode);
    return g_current ? g_current->GetBandModeCountAll(band, mode) : 0;
}

int DUPE_isDupePerBand()
{
    stopFilingAhead();
    return g_current ? g_current->IsPerBand() : 0;
}

int DUPE_isDupePerMode()
{
    stopFilingAhead();
    return g_current ? g_current->IsPerMode() : 0;
}

void DUPE_setDupePerBand(int flag)
{
    stopFilingAhead();
    if (g_current)
        g_current->SetPerBand(flag);
}

void DUPE_setDupePerMode(int flag)
{
    stopFilingAhead();
    if (g_current)
        g_current->SetPerMode(flag);
}

int DUPE_getDupeCountUpToHour(int row, int band, int mode)
{
    stopFilingAhead();
    return readDupeStats(&CCheckLogData::GetStatsUpTo, row, band, mode);
}

int DUPE_getDupeCountInHour(int row, int band, int mode)
{
    stopFilingAhead();
    return readDupeStats(&CCheckLogData::GetStats, row, band, mode);
}

int DUPE_getStatsCountUpToHour(int row, int band, int mode)
{
    stopFilingAhead();
    return g_moduleStats ? g_moduleStats->GetCumulative(row, band, mode) : 0;
}

int DUPE_getStatsCountInHour(int row, int band, int mode)
{
    stopFilingAhead();
    return g_moduleStats ? g_moduleStats->Get(row, band, mode) : 0;
}

void DUPE_addDupeStats(int hour, int day, int band, int mode)
{
    stopFilingAhead();
    if (g_current)
        g_current->AddStats(hour, day, band, mode, 1);
}

void DUPE_removeDupeStats(int hour, int day, int band, int mode)
{
    stopFilingAhead();
    if (g_current)
        g_current->RemoveStats(hour, day, band, mode, 1);
}

void ROVER_init()
{
    if (!g_roverInitialised && RULES_getQsoPartyOption())
        g_roverInitialised = true;
}

void ROVER_free()
{
    if (g_current && g_current != g_main.get()) {
        g_current = g_main.get();
        g_location.clear();
    }
    g_roverSheets.clear();
    g_roverOwned.clear();
    g_roverInitialised = false;
}

CCheckDupe* ROVER_getSheet(const char* location)
{
    const std::string name = location ? location : "";
    auto it = g_roverSheets.find(name);
    if (it != g_roverSheets.end())
        return it->second;
    auto& owned = g_roverOwned[name];
    owned.reset(DUPE_createSheet(DUPE_isDupePerMode(), DUPE_isDupePerBand()));
    g_roverSheets[name] = owned.get();
    return owned.get();
}

void ROVER_registerMainSheet(CCheckDupe* sheet) { g_roverSheets[""] = sheet; }

int ROVER_begin() { return g_roverSheets.empty() ? 0 : 1; }

int ROVER_getNext(int position, std::string& location, CCheckDupe*& sheet)
{
    location.clear();
    sheet = nullptr;
    if (position <= 0 || position > int(g_roverSheets.size()))
        return 0;
    auto it = std::next(g_roverSheets.begin(), position - 1);
    location = it->first;
    sheet = it->second;
    return position < int(g_roverSheets.size()) ? position + 1 : 0;
}

int ROVER_splitCallsign(const char* text, char* callOut, char* locationOut)
{
    if (!text || std::strlen(text) < 6)
        return 0;
    for (const char* slash = std::strchr(text, '/'); slash; slash = std::strchr(slash + 1, '/')) {
        if (!MULTLIST_isValid(slash + 1))
            continue;
        // The caller may pass the same buffer for the text and the call.
        const std::string call(text, size_t(std::strchr(text, '/') - text));
        const std::string location(slash + 1);
        std::strcpy(locationOut, location.c_str());
        std::strcpy(callOut, call.c_str());
        return 1;
    }
    return 0;
}
