#include "refdata/country_resolver.h"

#include "refdata/country_file_choice.h"

#include "foundation/band_utils.h"
#include "foundation/data_file_notes.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/index/check_log_data.h"
#include "log/index/dupe_sheet.h"
#include "log/index/qso_hour.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "platform/cpu_cores.h"
#include "platform/message_box.h"
#include "refdata/country_file.h"
#include "refdata/data_file_path.h"
#include "rules/current_rules.h"
#include "rules/mult_index_marks.h"
#include "log/index/stats_dxcc.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr size_t kMaxCallsign = 13;
constexpr uint32_t kUnknownCountry = QSO_FLAG_NO_COUNTRY | QSO_FLAG_NOT_COUNTED;

std::unique_ptr<CCheckLogData> g_index;
std::unique_ptr<CCty> g_cty;
std::unique_ptr<CStatsDxcc> g_stats;
// The country file of the last log, kept when it closes: the next log opening mostly
// reads the same file for the same contest, and then takes it as it is.
std::unique_ptr<CCty> g_kept;

// The callsign as the resolver reads it: 13 characters, a rover or county part cut off
// when the contest writes calls that way. Only a look-up for its own sake fills the WPX
// prefix and the call area, which no QSO takes from its entity.
int resolve(const char* callsign, tagCTY_ENTITY* out, bool prefixFields = false)
{
    if (!g_cty || !callsign)
        return 0;
    char call[kMaxCallsign + 1];
    size_t length = strnlen(callsign, kMaxCallsign);
    std::memcpy(call, callsign, length);
    call[length] = '\0';
    if (RULES_usesCountyLookup()) {
        char location[kMaxCallsign + 1];
        ROVER_splitCallsign(call, call, location);
        length = std::strlen(call);
    }
    return prefixFields ? g_cty->Lookup(call, out, 1) : g_cty->LookupEntity(std::string_view(call, length), out);
}

// What the calls of a log being read resolved to before the QSOs are filed, by their
// place in the log. Left unset when made: the resolving threads fill them, not the
// reading thread.
struct Ahead {
    const tagQSO_v4* qso;
    bool found;
    int32_t entity, adif, continent;
    char prefix[sizeof tagCTY_ENTITY::szPrefix];
};

constexpr size_t kResolveAheadChunk = 512;
// Far fewer than this already resolve faster than one thread counts.
constexpr unsigned kMaxResolvers = 7;

// The calls of a log being read, resolved on threads of their own while the reading
// thread files the QSOs in order. The threads take the calls a chunk at a time in the
// log's order, which keeps their prefix searches short (neighbouring calls often share
// their start) and lets the filing start on the first chunk while the rest are resolved.
class AheadResolution {
public:
    // The list of the records is copied: the progress window of the read runs the event
    // loop, where a QSO from the network may be inserted into the log's list.
    AheadResolution(tagQSO_v4* const* qsos, size_t count)
        : m_qsos(qsos, qsos + count), m_count(count), m_chunks((count + kResolveAheadChunk - 1) / kResolveAheadChunk),
          m_results(std::make_unique_for_overwrite<Ahead[]>(count)),
          m_done(std::make_unique<std::atomic<uint32_t>[]>(m_chunks))
    {
    }
    AheadResolution(const AheadResolution&) = delete;
    AheadResolution& operator=(const AheadResolution&) = delete;
    // The log's records are freed after this: no thread may still read them.
    ~AheadResolution() { Stop(); }

    // Starts up to `threads` resolvers; false when not one started.
    bool Start(unsigned threads)
    {
        for (unsigned t = 0; t < threads; ++t) {
            try {
                m_threads.emplace_back([this] {
                    while (!m_stop.load(std::memory_order_relaxed) && ResolveNextChunk()) {
                    }
                });
            } catch (const std::system_error&) {
                break; // fewer threads: the filing resolves what they do not
            }
        }
        return !m_threads.empty();
    }

    void Stop()
    {
        m_stop.store(true, std::memory_order_relaxed);
        for (std::thread& t : m_threads)
            t.join();
        m_threads.clear();
    }

    // What the call at `index` resolved to, once its chunk is done; the waiting thread
    // resolves a chunk nobody has taken yet rather than sit idle.
    const Ahead* Wait(size_t index)
    {
        if (index >= m_count)
            return nullptr;
        std::atomic<uint32_t>& done = m_done[index / kResolveAheadChunk];
        while (!done.load(std::memory_order_acquire))
            if (!ResolveNextChunk())
                done.wait(0, std::memory_order_acquire);
        return &m_results[index];
    }

private:
    // Claims the next chunk nobody has taken and resolves it; false when none is left. A
    // claimed chunk is always finished, so whoever waits for it is woken.
    bool ResolveNextChunk()
    {
        const size_t chunk = m_next.fetch_add(1, std::memory_order_relaxed);
        if (chunk >= m_chunks)
            return false;
        const size_t from = chunk * kResolveAheadChunk;
        const size_t to = std::min(m_count, from + kResolveAheadChunk);
        for (size_t i = from; i < to; ++i) {
            Ahead& a = m_results[i];
            tagCTY_ENTITY e;
            a.qso = m_qsos[i];
            a.found = resolve(m_qsos[i]->szLoggedCall, &e) != 0;
            if (!a.found)
                continue;
            a.entity = e.nEntity;
            a.adif = e.nAdif;
            a.continent = e.nContinent;
            std::memcpy(a.prefix, e.szPrefix, sizeof a.prefix);
        }
        m_done[chunk].store(1, std::memory_order_release);
        m_done[chunk].notify_all();
        return true;
    }

    const std::vector<const tagQSO_v4*> m_qsos;
    const size_t m_count, m_chunks;
    std::unique_ptr<Ahead[]> m_results;
    std::unique_ptr<std::atomic<uint32_t>[]> m_done;
    std::atomic<size_t> m_next {0};
    std::atomic<bool> m_stop {false};
    std::vector<std::thread> m_threads;
};

std::unique_ptr<AheadResolution> g_ahead;

void forgetResolvedAhead() { g_ahead.reset(); }

// The entity of a QSO being filed: resolved ahead when its log was read, else now. Only
// the fields a filing takes are set.
int resolveForFiling(int index, const tagQSO_v4* q, tagCTY_ENTITY* out)
{
    const Ahead* a = g_ahead && index >= 0 ? g_ahead->Wait(size_t(index)) : nullptr;
    if (a && a->qso == q) {
        if (!a->found)
            return 0;
        out->nEntity = a->entity;
        out->nAdif = a->adif;
        out->nContinent = a->continent;
        std::memcpy(out->szPrefix, a->prefix, sizeof a->prefix);
        return 1;
    }
    return resolve(q->szLoggedCall, out);
}

const tagCTY_ENTITY* entityOf(const tagQSO_v4* qso)
{
    return qso && qso->nEntity > 0 && g_cty ? g_cty->GetEntity(qso->nEntity - 1) : nullptr;
}

int hourOf(const tagQSO_v4* q) { return std::atoi(std::string(q->szTime, 2).c_str()); }

// Sets or clears the new-country mark, keeping the hourly new-country counts in step, so
// a mark that moves to another QSO moves its count with it.
void setMark(tagQSO_v4* q, bool on)
{
    if (!q || ((q->dwFlags & QSO_FLAG_NEW_COUNTRY) != 0) == on)
        return;
    if (on)
        q->dwFlags |= QSO_FLAG_NEW_COUNTRY;
    else
        q->dwFlags &= ~QSO_FLAG_NEW_COUNTRY;
    int day = INDEX_getQsoDay(q);
    if (on)
        g_index->AddStats(hourOf(q), day, q->nBandID, q->nModeID, 1);
    else
        g_index->RemoveStats(hourOf(q), day, q->nBandID, q->nModeID, 1);
}

// Marks the first QSO of the entity on the band and mode and clears the mark of the QSO at
// `index` when it is not the first; that QSO may not stand in the log yet, so it is passed
// along. Only the first QSO of an entity carries the mark, and one filing or removal moves
// it at most to or from the QSO after the first: clearing that one leaves every QSO as a
// walk over all of them would, without walking a busy entity's thousands of QSOs on every
// change.
int remark(const char* prefix, int mode, int band, int index, tagQSO_v4* qso)
{
    const int n = g_index->Find(prefix, mode, band);
    if (n < 0)
        return 0;
    setMark(n == index ? qso : LOG_getQso(n), true);
    const int result = index >= 0 && n < index ? 1 : 0;
    const int second = g_index->FindNext(prefix, mode, band);
    if (second >= 0)
        setMark(second == index ? qso : LOG_getQso(second), false);
    if (qso && index != n)
        setMark(qso, false);
    return result;
}

std::unique_ptr<CCheckLogData> makeIndex(int perMode, int perBand)
{
    auto index = std::make_unique<CCheckLogData>();
    index->Init(perMode, perBand, RULES_getContestDays(), 0);
    return index;
}

} // namespace

namespace {
// Best first: the order in which a missing file gives way to the next.
const char* const kChoiceFiles[] = {"CTY_QX_MOD.DAT", "CTY_QX.DAT", "CTY.DAT"};
constexpr int kSettingOfChoice[] = {2, 1, 0};

int preferredChoice()
{
    int setting = 2;
    QxSettings().GetSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 2, setting);
    return setting == 2 ? 0 : setting == 0 ? 2 : 1;
}

int choiceTaken(const std::string& folder, int preferred)
{
    int taken = preferred;
    while (taken < 2 && !REFDATA_readableFileExists(folder, kChoiceFiles[taken]))
        ++taken;
    return taken;
}
} // namespace

int CTY_getFileChoiceInUse()
{
    return kSettingOfChoice[choiceTaken(QxSettings().GetCountryFilesPath(), preferredChoice())];
}

int CTY_init(int perMode, int perBand, int keepWae, const char* fileName)
{
    forgetResolvedAhead();
    g_index = makeIndex(perMode, perBand);
    if (g_cty)
        g_kept = std::move(g_cty);
    g_stats.reset();

    const std::string folder = QxSettings().GetCountryFilesPath();
    std::string path;
    if (fileName && *fileName) {
        path = REFDATA_findFile(folder, fileName);
        keepWae = 0;
    } else {
        std::string written;
        QxSettings().GetSettingString(SECTION_DataFiles, KEY_DataFiles_CtyFile, "", written);
        const int preferred = preferredChoice();
        const int taken = choiceTaken(folder, preferred);
        path = REFDATA_findReadableFile(folder, kChoiceFiles[taken]);
        // Only a file the user chose is worth a warning, and only once: the choice then
        // follows the file used, as the Country files dialog would have written it. Without
        // a choice the best file present is taken silently, so a better one downloaded later
        // is taken at once.
        if (taken != preferred && !written.empty()) {
            char text[512];
            std::snprintf(text, sizeof text, "Country file \"%s\" not found.\nWill use \"%s\" instead.",
                          kChoiceFiles[preferred], kChoiceFiles[taken]);
            platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
            QxSettings().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, kSettingOfChoice[taken]);
        }
    }

    int count = 0;
    if (g_kept && g_kept->IsLoadOf(path, keepWae)) {
        g_cty = std::move(g_kept);
        count = g_cty->GetCount();
    } else {
        g_kept.reset();
        g_cty = std::make_unique<CCty>();
        count = g_cty->Load(path, keepWae);
    }
    if (count > 0) {
        g_stats = std::make_unique<CStatsDxcc>();
        return 1;
    }
    // What is wrong, then what follows: the opening of the log stops here.
    std::string text = "Fatal error : Unable to open file " + path;
    if (count == -2)
        text = g_cty->LoadError();
    else if (count == 0)
        text += "\nIt holds no country: it is empty, or it is not a country file.";
    else
        text = DATAFILE_missingText(text, path, folder);
    text += "\n\nThe log is not opened: it cannot be scored without a country file. Put a good file in place "
            "(Options > Data files > Country files... downloads one), then open the log again (File > Open...).";
    platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
    return 0;
}

void CTY_free()
{
    forgetResolvedAhead();
    g_index.reset();
    if (g_cty && g_cty->GetCount() > 0)
        g_kept = std::move(g_cty);
    g_cty.reset();
    g_stats.reset();
}

int CTY_resetIndex(int perMode, int perBand)
{
    if (!g_cty || g_cty->GetCount() <= 0)
        return 0;
    g_index = makeIndex(perMode, perBand);
    g_stats = std::make_unique<CStatsDxcc>();
    return 1;
}

int CTY_lookupCallsign(const char* callsign, tagCTY_ENTITY* out) { return resolve(callsign, out, true); }

int CTY_lookupCallsignWithoutLog(const char* callsign, tagCTY_ENTITY* out)
{
    if (g_cty)
        return CTY_lookupCallsign(callsign, out);
    if (!callsign || !*callsign)
        return 0;
    static std::unique_ptr<CCty> chosen;
    const std::string folder = QxSettings().GetCountryFilesPath();
    const std::string path = REFDATA_findReadableFile(folder, kChoiceFiles[choiceTaken(folder, preferredChoice())]);
    if (!chosen || !chosen->IsLoadOf(path, 0)) {
        chosen = std::make_unique<CCty>();
        if (chosen->Load(path, 0) <= 0) {
            chosen.reset();
            return 0;
        }
    }
    return chosen->Lookup(callsign, out, 1);
}

void CTY_resolveAhead(tagQSO_v4* const* qsos, size_t count)
{
    forgetResolvedAhead();
    // A rover's call is cut at its county, which the contest's county list decides: that
    // list is not read from several threads at once.
    if (!g_cty || !qsos || count < platform::kRecordsWorthAThread || RULES_usesCountyLookup())
        return;
    // The cores this process may run on (a program started under taskset has fewer than
    // the machine), one of them left to the filing. On one core the filing resolves each
    // call itself.
    const int usable = platform::usableCores();
    if (usable < 2)
        return;
    g_ahead = std::make_unique<AheadResolution>(qsos, count);
    if (!g_ahead->Start(std::min(unsigned(usable - 1), kMaxResolvers)))
        forgetResolvedAhead();
}

const tagCTY_ENTITY* CTY_getEntity(int number) { return g_cty ? g_cty->GetEntity(number - 1) : nullptr; }

int CTY_getEntityCount() { return g_cty ? g_cty->GetCount() : 0; }

const char* CTY_getContinentName(int code) { return CCty::GetContinentName(code); }

int CTY_continentFromText(const char* text) { return CCty::ContinentFromText(text); }

void CTY_listEntitiesInZone(const char* zone, int kind, std::vector<std::string>& out)
{
    out.clear();
    if (!zone || !*zone)
        return;
    out.push_back(std::string("[") + zone + "]");
    int value = std::atoi(zone);
    if ((kind != 1 && kind != 2) || value <= 0 || !g_cty)
        return;
    for (int i = 0; i < g_cty->GetCount(); ++i) {
        const tagCTY_ENTITY* e = g_cty->GetEntity(i);
        if ((kind == 1 ? e->nCqZone : e->nItuZone) == value)
            out.push_back(e->szPrefix);
    }
}

int CTY_onQsoAdded(int index, tagQSO_v4* q, int inserted, int appending)
{
    if (!g_index || !q)
        return 0;
    if (inserted && !appending)
        g_index->OnQsoInserted(index);
    // A stored mark is not counted anywhere yet: drop it without touching the statistics.
    q->dwFlags &= ~QSO_FLAG_NEW_COUNTRY;

    tagCTY_ENTITY e;
    if (!resolveForFiling(index, q, &e)) {
        q->dwFlags |= kUnknownCountry;
        q->nEntity = 0;
        q->nEntityRef = 0;
        return 0;
    }
    q->dwFlags &= ~kUnknownCountry;
    q->nEntity = e.nEntity;
    q->nEntityRef = e.nAdif;
    q->byContinent = static_cast<uint8_t>(e.nContinent);
    if (g_stats)
        g_stats->Add(e.szPrefix, e.nContinent, q->nBandID, q->nModeID);

    int valid = RULES_isQsoValid(q);
    if (!valid)
        q->dwFlags |= QSO_FLAG_NOT_COUNTED;
    if (!valid || !RULES_isCountryMultiplier(q))
        return 0;

    if (appending) {
        const int first = g_index->AppendAndFind(e.szPrefix, index, q->nModeID, q->nBandID, q->szStationName,
                                                 q->wLogId, q->dwUniqueID);
        // Added after every QSO before it, this one is the first of its entity on the band
        // and mode, or the first is an earlier QSO that took the mark when it was added.
        if (first == index)
            setMark(q, true);
        return first >= 0 && first < index ? 1 : 0;
    }
    // A QSO that loses its mark to this one may lose the points the mark gave it.
    const int before = g_index->Find(e.szPrefix, q->nModeID, q->nBandID);
    g_index->Insert(e.szPrefix, index, q->nModeID, q->nBandID, q->szStationName, q->wLogId, q->dwUniqueID, 0);
    const int result = remark(e.szPrefix, q->nModeID, q->nBandID, index, q);
    if (before >= 0 && before != g_index->Find(e.szPrefix, q->nModeID, q->nBandID))
        MULTINDEX_rescore(before, q);
    return result;
}

void CTY_onQsoRemoved(tagQSO_v4* q, int index)
{
    if (!g_index || !q)
        return;
    tagCTY_ENTITY e;
    if (resolve(q->szLoggedCall, &e)) {
        if (g_stats)
            g_stats->Remove(e.szPrefix, e.nContinent, q->nBandID, q->nModeID);
        if (RULES_isCountryMultiplier(q) &&
            g_index->Remove(e.szPrefix, q->nModeID, q->nBandID, q->szStationName, q->wLogId, q->dwUniqueID) >= 0) {
            const bool heldMark = (q->dwFlags & QSO_FLAG_NEW_COUNTRY) != 0;
            setMark(q, false);
            remark(e.szPrefix, q->nModeID, q->nBandID, -1, nullptr);
            // The QSO that inherits the mark may score with it.
            if (heldMark)
                MULTINDEX_rescore(g_index->Find(e.szPrefix, q->nModeID, q->nBandID), q);
        }
    }
    if (index >= 0)
        g_index->OnQsoDeleted(index);
}

int CTY_fillEntityFields(tagQSO_v4* r)
{
    if (!r)
        return 0;
    tagCTY_ENTITY e;
    if (!resolve(r->szLoggedCall, &e)) {
        r->nEntity = 0;
        r->nCqZone = 0;
        r->nItuZone = 0;
        r->byContinent = 0;
        r->nEntityRef = 0;
        r->fLatitude = r->fLongitude = r->fTimeOffset = 0;
        if (r->szLoggedCall[0])
            r->dwFlags |= QSO_FLAG_NOT_COUNTED;
        else
            r->dwFlags &= ~QSO_FLAG_NOT_COUNTED;
        return 0;
    }
    r->dwFlags &= ~QSO_FLAG_NOT_COUNTED;
    r->nEntity = e.nEntity;
    r->nCqZone = e.nCqZone;
    r->nItuZone = e.nItuZone;
    r->byContinent = static_cast<uint8_t>(e.nContinent);
    r->nEntityRef = e.nAdif;
    r->fLatitude = static_cast<float>(e.dLatitude);
    r->fLongitude = static_cast<float>(e.dLongitude);
    r->fTimeOffset = static_cast<float>(e.dUtcOffset);
    if (!RULES_isQsoValid(r)) {
        r->dwFlags |= QSO_FLAG_NOT_COUNTED;
        return 0;
    }
    if (!RULES_isCountryMultiplier(r) || !g_index)
        return 0;
    return g_index->Find(e.szPrefix, r->nModeID, r->nBandID) < 0 ? 1 : 0;
}

int CTY_findWorkedEntity(const tagQSO_v4* q)
{
    const tagCTY_ENTITY* e = entityOf(q);
    return e && g_index ? g_index->Find(e->szPrefix, q->nModeID, q->nBandID) : -1;
}

int CTY_findWorkedEntityInMode(const tagQSO_v4* q, int mode)
{
    const tagCTY_ENTITY* e = entityOf(q);
    return e && g_index ? g_index->Find(e->szPrefix, mode, q->nBandID) : -1;
}

int CTY_findWorkedEntityInZone(const tagQSO_v4* q, int secondTracker)
{
    const tagCTY_ENTITY* e = entityOf(q);
    if (!e || !g_index)
        return -1;
    auto keyOf = secondTracker ? ZONE2_getZoneKey : ZONE_getZoneKey;
    char key[64] = {};
    if (!keyOf(q, key))
        return -1;
    for (int n = g_index->Find(e->szPrefix, q->nModeID, q->nBandID); n >= 0;
         n = g_index->FindNext(e->szPrefix, q->nModeID, q->nBandID)) {
        char other[64] = {};
        const tagQSO_v4* o = LOG_getQso(n);
        if (o && keyOf(o, other) && std::strcmp(key, other) == 0)
            return n;
    }
    return -1;
}

int CTY_countEntityQsos(const char* prefix, int mode, int band, int skipDupes)
{
    if (!g_index || !prefix)
        return 0;
    int count = 0;
    for (int n = g_index->Find(prefix, mode, band); n >= 0; n = g_index->FindNext(prefix, mode, band)) {
        const tagQSO_v4* q = skipDupes ? LOG_getQso(n) : nullptr;
        if (!skipDupes || !q || !(q->dwFlags & QSO_FLAG_DUPE))
            ++count;
    }
    return count;
}

int CTY_isNewCountry(const tagCTY_ENTITY* e, int mode, int band)
{
    if (!g_index || !e || !RULES_countryIsMultiplier(e))
        return 0;
    return g_index->Find(e->szPrefix, mode, band) < 0 ? 1 : 0;
}

int CTY_isWorkedAtMostOnce(const tagCTY_ENTITY* e, int mode, int band)
{
    if (!g_index || !e || !RULES_countryIsMultiplier(e))
        return 0;
    return g_index->Find(e->szPrefix, mode, band) < 0 || g_index->FindNext(e->szPrefix, mode, band) < 0 ? 1 : 0;
}

int CTY_getCountOnBand(int band) { return g_index ? g_index->GetBandCount(band) : 0; }
int CTY_getCountOnMode(int mode) { return g_index ? g_index->GetModeCount(mode) : 0; }
int CTY_getCountOnBandMode(int band, int mode) { return g_index ? g_index->GetBandModeCount(band, mode) : 0; }
int CTY_isCountPerBand() { return g_index ? g_index->IsPerBand() : 0; }
int CTY_isCountPerMode() { return g_index ? g_index->IsPerMode() : 0; }

void CTY_setCountPerBand(int on)
{
    if (g_index)
        g_index->SetPerBand(on);
}

void CTY_setCountPerMode(int on)
{
    if (g_index)
        g_index->SetPerMode(on);
}

int CTY_beginEntityIteration() { return g_index ? g_index->BeginKeys() : 0; }

int CTY_getNewCountryHourCount(int row, int band, int mode) { return g_index ? g_index->GetStats(row, band, mode) : 0; }

int CTY_getNewCountryCumulative(int row, int band, int mode)
{
    return g_index ? g_index->GetStatsUpTo(row, band, mode) : 0;
}

int CTY_getContinentQsoCount(int continent, int band, int mode)
{
    return g_stats ? g_stats->GetGroupCount(continent, band, mode) : 0;
}

int CTY_getTotalQsoCount(int band, int mode) { return g_stats ? g_stats->GetTotalCount(band, mode) : 0; }
