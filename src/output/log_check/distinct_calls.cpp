/*
 * Counts the log's callsigns in two passes. The first collects, for each distinct callsign, how
 * often it was worked in every band and mode slot of the contest; the second turns these counts
 * into a readable text and three fixed-form keys. The keys are built so that a plain ascending
 * text sort gives the order wanted, and detail leads from a callsign to its text.
 */
#include "output/log_check/distinct_calls.h"

#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/log_check/check_report_file.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <strings.h>

namespace {

void sortWithoutCase(std::vector<std::string>& keys)
{
    // A stable sort keeps keys that differ only in case in their order of first appearance, which
    // does not depend on the hash map's order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
}

} // namespace

void DISTINCT_count(tagDISTINCT_CALLS& out, const std::function<void()>& every50)
{
    out = {};
    const int bands = std::max(0, RULES_getBandCount());
    const int modes = std::max(0, RULES_getModeCount());
    const size_t slots = size_t(bands) * size_t(modes);
    const tagLOG_HEADER* header = LOG_getHeader();
    const char* own = header ? header->szMyCall : nullptr;

    // Counts per slot are full integers: a call worked hundreds of times on one band and
    // mode keeps its true count.
    std::unordered_map<std::string, std::vector<int>> counts;
    std::vector<std::string> order; // first appearance, so equal keys sort the same every time
    const int count = LOG_getQsoCount();
    for (int i = 0; i < count; ++i) {
        if (every50 && (i + 1) % 50 == 0)
            every50();
        const tagQSO_v4* q = LOG_getQso(i);
        if (!q || CHECKFILE_isMarker(*q, own))
            continue;
        const std::string call(q->szLoggedCall, strnlen(q->szLoggedCall, sizeof q->szLoggedCall));
        auto [it, added] = counts.try_emplace(call);
        if (added) {
            it->second.assign(slots, 0);
            order.push_back(call);
        }
        const int b = RULES_findBandPosition(q->nBandID);
        const int m = RULES_findModePosition(q->nModeID);
        // Slots run band by band: with 2 modes, band position 2 and mode position 1 give slot 2 *
        // 2 + 1 = 5. A QSO outside the contest's bands or modes adds no count, but its callsign is
        // already listed.
        if (b >= 0 && b < bands && m >= 0 && m < modes)
            ++it->second[size_t(b) * size_t(modes) + size_t(m)];
    }

    out.details.reserve(order.size());
    out.byCallsign.reserve(order.size());
    out.byCount.reserve(order.size());
    out.byCountry.reserve(order.size());
    char key[64];
    for (const std::string& call : order) {
        const std::vector<int>& c = counts[call];
        std::string text;
        int used = 0;
        for (size_t s = 0; s < c.size(); ++s) {
            if (!c[s])
                continue;
            ++used;
            // Reverses the slot formula: slot 5 with 2 modes is band position 5 / 2 = 2 and mode
            // position 5 % 2 = 1. The loop body runs only when slots exist, so modes is not 0
            // here.
            const char* band = RULES_getBandName(RULES_getBand(int(s) / modes));
            const char* mode = RULES_getModeTextOf(RULES_getMode(int(s) % modes), 0);
            text += std::string(band ? band : "") + " " + (mode ? mode : "");
            if (c[s] > 1)
                text += " (" + std::to_string(c[s]) + ")";
            text += " - ";
        }
        if (text.size() >= 3)
            text.resize(text.size() - 3);
        // Taken before the push, so the size is the index the new text will get.
        out.detail[call] = int(out.details.size());
        out.details.push_back(std::move(text));
        counts[call].clear();

        std::snprintf(key, sizeof key, "%-14s %03d", call.c_str(), used);
        out.byCallsign.push_back(key);
        // Subtracting from 999 puts the most worked callsigns first: 3 slots give "996", 1 slot
        // gives "998".
        std::snprintf(key, sizeof key, "%03d %s", 999 - used, call.c_str());
        const std::string byCount = key;
        out.byCount.push_back(byCount);
        std::string upper = call;
        for (char& ch : upper)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        tagCTY_ENTITY entity{};
        const int entityNumber = CTY_lookupCallsign(upper.c_str(), &entity) ? entity.nEntity : 0;
        // Entity 230 with 3 slots gives "230 996 CALL", so callsigns group by entity and, within
        // it, by falling slot count. Unknown entities get 999 and sort last.
        std::snprintf(key, sizeof key, "%03d %s", entityNumber > 0 && entityNumber < 999 ? entityNumber : 999,
                      byCount.c_str());
        out.byCountry.push_back(key);
    }
    sortWithoutCase(out.byCallsign);
    sortWithoutCase(out.byCount);
    sortWithoutCase(out.byCountry);
}
