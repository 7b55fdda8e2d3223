#include "windows/check/check_call_grid.h"

#include "foundation/band_utils.h"
#include "foundation/fixed_field.h"
#include "foundation/string_table.h"
#include "log/entry_fields.h"
#include "log/index/dupe_sheet.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace checkcall {

namespace {

std::vector<int> contestModes()
{
    std::vector<int> modes;
    for (int position = 0;; ++position) {
        const int mode = RULES_getMode(position);
        if (mode < 0)
            break;
        if (RULES_isContestMode(mode))
            modes.push_back(mode);
    }
    return modes;
}

std::vector<int> shownBands()
{
    std::vector<int> bands;
    const uint32_t hidden = LOG_getHiddenBandsMask();
    for (int position = 0; position < RULES_getBandCount(); ++position) {
        const int band = RULES_getBand(position);
        if (band < 0 || band >= 32 || (hidden >> band) & 1u)
            continue;
        bands.push_back(band);
    }
    return bands;
}

// Puts the dupe index's per-band and per-mode settings back however the look-ups end.
struct DupeCountingPerBandAndMode {
    int band = DUPE_isDupePerBand(), mode = DUPE_isDupePerMode();
    DupeCountingPerBandAndMode()
    {
        DUPE_setDupePerBand(1);
        DUPE_setDupePerMode(1);
    }
    ~DupeCountingPerBandAndMode()
    {
        DUPE_setDupePerBand(band);
        DUPE_setDupePerMode(mode);
    }
};

} // namespace

Grid CHECKCALL_build(const tagQSO_v4* qso, int currentBand, int currentMode)
{
    Grid g;
    tagQSO_v4 probe {};
    if (qso) {
        std::memcpy(probe.szLoggedCall, qso->szLoggedCall, sizeof probe.szLoggedCall);
        std::memcpy(probe.szMyGrid, qso->szMyGrid, sizeof probe.szMyGrid);
        std::memcpy(probe.szRcvd2, qso->szRcvd2, sizeof probe.szRcvd2);
        probe.szLoggedCall[sizeof probe.szLoggedCall - 1] = 0;
        g.call = TOOLS_fieldText(probe.szLoggedCall);
    }
    const std::vector<int> modes = contestModes();
    const std::vector<int> bands = shownBands();
    const bool severalModes = modes.size() > 1;
    const bool severalBands = RULES_getBandCount() > 1;
    for (int mode : modes) {
        const char* text = RULES_getModeTextOf(mode, -1);
        g.columns.push_back({mode, text ? text : "", severalModes && mode == currentMode});
    }
    {
        DupeCountingPerBandAndMode counting;
        for (int band : bands) {
            Row row;
            row.band = band;
            row.current = severalBands && band == currentBand;
            char label[16];
            const char* name = RULES_getBandName(band);
            std::snprintf(label, sizeof label, "%6s", name ? name : "");
            row.label = label;
            for (const Column& column : g.columns) {
                Cell cell;
                // In a single-band contest the one row is never the highlighted band, so
                // its current-mode cell is highlighted as in every other row.
                cell.highlighted = !row.current && column.current;
                if (!g.call.empty()) {
                    probe.nBandID = band;
                    probe.nModeID = column.mode;
                    const int found = DUPE_findQso(&probe);
                    if (found >= 0) {
                        cell.qsoIndex = found;
                        ++g.worked;
                    }
                }
                ++g.examined;
                row.cells.push_back(cell);
            }
            g.rows.push_back(std::move(row));
        }
    }
    char corner[32];
    std::snprintf(corner, sizeof corner, "[%d/%d]", g.worked, g.examined);
    g.corner = corner;
    return g;
}

int CHECKCALL_widthInChars() { return int(contestModes().size()) * 5 + 7; }

int CHECKCALL_heightInLines() { return LOG_getShownBandCount() + 1; }

std::string CHECKCALL_tooltip(int qsoIndex, int64_t now)
{
    const tagQSO_v4* q = qsoIndex >= 0 ? LOG_getQso(qsoIndex) : nullptr;
    if (!q || qsoIndex >= LOG_getQsoCount())
        return {};
    std::string day;
    const int days = TOOLS_daysBetween(q->lgmtTime, now);
    if (days == 0) {
        day = APP_string(57685, "today");
    } else if (days == 1) {
        day = APP_string(57684, "yesterday");
    } else {
        const time_t t = time_t(q->lgmtTime);
        std::tm tm {};
        gmtime_r(&t, &tm);
        char text[32];
        std::snprintf(text, sizeof text, "%4d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
        day = text;
    }
    char line[256];
    std::snprintf(line, sizeof line, APP_string(58016, "QSO #%d at %sz %s").c_str(), qsoIndex + 1,
                  TOOLS_fieldText(q->szTime).c_str(), day.c_str());
    std::string text = line;

    char report[16] = {}, rest[16] = {};
    const std::string received = TOOLS_fieldText(q->szRcvd);
    TOOLS_splitReport(received.c_str(), report, rest, q->nModeID);
    std::string exchange = report;
    if (rest[0])
        exchange += std::string(" ") + rest;
    for (int i = 0; i < ENTRY_FIELD_COUNT; ++i) {
        const tagENTRY_FIELD* f = LOG_getEntryField(i);
        if (!f || f->type <= 0)
            break;
        if (f->type == 7)
            exchange += " " + TOOLS_fieldText(q->szRcvd2);
        else if (f->type == 15)
            exchange += " " + TOOLS_fieldText(q->szMiscInfo);
    }
    std::snprintf(line, sizeof line, APP_string(58017, "Received: %s").c_str(), exchange.c_str());
    text += "\n";
    text += line;
    if (RULES_usesSerialNumbers()) {
        std::snprintf(line, sizeof line, APP_string(58018, "Sent: %s %03d").c_str(),
                      TOOLS_fieldText(q->szRstSent).c_str(), q->nSerialSent);
        text += "\n";
        text += line;
    }
    return text;
}

} // namespace checkcall
