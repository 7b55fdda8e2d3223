/*
 * Lists the calls that were logged only once, each with similar known calls that may be what was
 * really sent. UNIQUES_build first counts every call of the log into a shared index, then goes
 * through the log again and searches candidates for each unique call. The counts from the first
 * pass also annotate those candidates. The index outlives the build, so UNIQUES_isUnique and
 * UNIQUES_describe answer from it until UNIQUES_clear or the next build.
 */
#include "output/log_check/uniques_report.h"

#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/log_check/check_report_file.h"
#include "refdata/fcc_database.h"
#include "refdata/scp/scp_search.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <strings.h>
#include <unordered_map>

namespace {

constexpr int kBands = 28, kModes = 8;

// total includes QSOs whose band or mode is out of range; the two arrays do not, so their sums can
// be lower than total.
struct Counts {
    std::array<std::array<int32_t, kModes>, kBands> perBandMode{};
    std::array<int32_t, kModes> perMode{};
    int32_t total = 0;
    std::string text; // built on first use, then kept
};

std::unordered_map<std::string, std::unique_ptr<Counts>>& index()
{
    static std::unordered_map<std::string, std::unique_ptr<Counts>> map;
    return map;
}

// Upper-cases the call so that lookups ignore case; null becomes the empty key. The cast to
// unsigned char is needed because toupper is undefined for negative char values.
std::string keyOf(const char* callsign)
{
    std::string key = callsign ? callsign : "";
    for (char& c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

bool inRange(int band, int mode) { return band >= 0 && band < kBands && mode >= 0 && mode < kModes; }

// In a mixed-mode contest 12 QSOs in a mode whose text starts with C and 3 in one starting with S
// give "12C 3S". Otherwise the text is just the total. It is kept until UNIQUES_add clears it.
const std::string& countText(Counts& c)
{
    if (!c.text.empty())
        return c.text;
    char part[32];
    if (RULES_isMixedMode()) {
        for (int m = 0; m < kModes; ++m) {
            if (!c.perMode[size_t(m)])
                continue;
            const char* name = RULES_getModeTextOf(m, 0);
            std::snprintf(part, sizeof part, "%d%c ", int(c.perMode[size_t(m)]), name && *name ? name[0] : '?');
            c.text += part;
        }
        while (!c.text.empty() && c.text.back() == ' ')
            c.text.pop_back();
    } else {
        std::snprintf(part, sizeof part, "%d", int(c.total));
        c.text = part;
    }
    return c.text;
}

bool isMarker(const tagQSO_v4& q)
{
    const tagLOG_HEADER* h = LOG_getHeader();
    return CHECKFILE_isMarker(q, h ? h->szMyCall : nullptr) != 0;
}

// A call counts as known when either call file has it or the FCC lookup gives a non-empty state.
bool hidden(const char* call)
{
    if (SCP_isInMasterFile(call) || SCP_isInAdditionalFile(call))
        return true;
    const char* state = FCC_lookup(call);
    return state && *state;
}

// Results of several searches are gathered in one shared list, so it is cleared first. Any filter
// other than the two named ones runs all three searches.
void searchCandidates(const char* call, int filter)
{
    SCP_clearNp1Results();
    switch (filter) {
    case UNIQUES_SEARCH_LOG:
        SCP_np1SearchLog(call);
        break;
    case UNIQUES_SEARCH_DATABASE:
        SCP_np1SearchContest(call);
        SCP_np1SearchMaster(call);
        break;
    default:
        SCP_np1SearchMaster(call);
        SCP_np1SearchContest(call);
        SCP_np1SearchLog(call);
        break;
    }
}

} // namespace

void UNIQUES_add(const char* callsign, int band, int mode)
{
    // The [] operator inserts an empty pointer for a new call, which is why the counts are created
    // right after it.
    std::unique_ptr<Counts>& c = index()[keyOf(callsign)];
    if (!c)
        c = std::make_unique<Counts>();
    ++c->total;
    // A QSO outside the program's bands and modes still counts as a QSO of its call.
    if (inRange(band, mode)) {
        ++c->perBandMode[size_t(band)][size_t(mode)];
        ++c->perMode[size_t(mode)];
    }
    // The cached text no longer fits the new counts, so countText must build it again.
    c->text.clear();
}

// An indexed call has at least one QSO, so this means exactly one. A call that is not in the index
// is not unique.
bool UNIQUES_isUnique(const char* callsign)
{
    const auto it = index().find(keyOf(callsign));
    return it != index().end() && it->second->total < 2;
}

// For a call with 12 QSOs in a single-mode contest the text is "(12)", or "(D 12)" when one of
// them was on the given band and mode. For a call that is not indexed, out stays untouched.
bool UNIQUES_describe(const char* callsign, int band, int mode, std::string& out)
{
    const auto it = index().find(keyOf(callsign));
    if (it == index().end())
        return false;
    Counts& c = *it->second;
    const bool same = inRange(band, mode) && c.perBandMode[size_t(band)][size_t(mode)] > 0;
    out = std::string(same ? "(D " : "(") + countText(c) + ")";
    return true;
}

void UNIQUES_clear() { index().clear(); }
size_t UNIQUES_size() { return index().size(); }

void tagUNIQUES_ROWS::clear()
{
    for (auto* v : {&results, &callsigns, &bands, &numbers, &times, &dates})
        v->clear();
}

void UNIQUES_build(int hide, int filter, FILE* out, tagUNIQUES_ROWS& rows, const std::function<void()>& every50)
{
    rows.clear();
    UNIQUES_clear();
    const int count = LOG_getQsoCount();
    // Calls back at i = 49, 99 and so on in both passes, so a log of 120 QSOs gives four calls.
    auto tick = [&](int i) {
        if (every50 && (i + 1) % 50 == 0)
            every50();
    };
    // The whole log has to be counted before any call can be judged unique, hence the separate
    // first pass.
    for (int i = 0; i < count; ++i) {
        const tagQSO_v4* q = LOG_getQso(i);
        if (q && !isMarker(*q))
            UNIQUES_add(q->szLoggedCall, q->nBandID, q->nModeID);
        tick(i);
    }
    for (int i = 0; i < count; ++i) {
        // Ticks before the skips below, so that progress does not depend on how many QSOs are
        // reported.
        tick(i);
        const tagQSO_v4* q = LOG_getQso(i);
        if (!q || isMarker(*q) || !UNIQUES_isUnique(q->szLoggedCall))
            continue;
        const char* call = q->szLoggedCall;
        if (hide && hidden(call))
            continue;
        searchCandidates(call, filter);
        std::string line, result;
        for (int r = 0; SCP_getNp1Result(r, result); ++r) {
            // The searches can return the call itself, which is no alternative to it.
            if (strcasecmp(result.c_str(), call) == 0)
                continue;
            std::string description;
            // The return value is not needed: a candidate that is not in the log leaves the
            // description empty and is listed by name alone.
            UNIQUES_describe(result.c_str(), q->nBandID, q->nModeID, description);
            line += result + description + " ";
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        const tagCHECK_QSO_TEXTS t = CHECKFILE_qsoTime(q->lgmtTime);
        const std::string band = CHECKFILE_bandText(*q);
        // The file is optional; the rows are filled either way.
        if (out)
            std::fprintf(out, "%5d %04d-%02d-%02d %02d:%02d %8s %-14s: %s\n", i + 1, t.year, t.month, t.day, t.hour,
                         t.minute, band.c_str(), call, line.c_str());
        // The six lists are parallel, so each reported QSO must add exactly one entry to every one
        // of them.
        rows.results.push_back(line);
        rows.callsigns.push_back(call);
        rows.bands.push_back(band);
        rows.numbers.push_back(std::to_string(i + 1));
        rows.times.push_back(t.time);
        rows.dates.push_back(t.date);
    }
    // The result list is shared with other users of the search, so the last call's candidates are
    // not left in it.
    SCP_clearNp1Results();
}
