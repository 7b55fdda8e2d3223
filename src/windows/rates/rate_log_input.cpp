// The rate window's figures fed from the open log, its rules and the SO2R technique.
#include "station/entry_state.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"
#include "station/so2r_settings.h"
#include "windows/rates/rate_figures.h"
#include "windows/summary/rate_sheet_data.h"

// Totals are running values taken at one hour, the last one holding a QSO on any band or mode (-1,
// -1). With no such hour the three figures stay as the constructor of t left them.
tagRATE_TOTALS RATE_totalsFromLog()
{
    tagRATE_TOTALS t;
    const int hour = RATESHEET_lastHourWithQso(RATESHEET_slotCount(), -1, -1);
    if (hour >= 0) {
        t.qsos = RATESHEET_getValueUpToHour(RATESHEET_QSO_NODUPES, hour, -1, -1);
        t.points = RATESHEET_getValueUpToHour(RATESHEET_QSO_POINTS, hour, -1, -1);
        // Where QTCs count, each adds one point to the QSO points.
        if (RULES_usesQtcs())
            t.points += RATESHEET_getValueUpToHour(RATESHEET_QTC, hour, -1, -1);
        // A contest without multiplier kinds gets 1, so that points times mults still equals the
        // points.
        t.mults = RULES_getMultiplierKinds() ? RATESHEET_getValueUpToHour(RATESHEET_MULTS, hour, -1, -1) : 1;
    }
    const int count = LOG_getQsoCount();
    // Both scans go by log position and skip entries without a positive time, so an untimed entry
    // at either end does not hide the real limits. An empty log leaves both times as constructed.
    for (int i = 0; i < count; ++i)
        if (const tagQSO_v4* q = LOG_getQso(i); q && q->lgmtTime > 0) {
            t.firstTime = q->lgmtTime;
            break;
        }
    for (int i = count - 1; i >= 0; --i)
        if (const tagQSO_v4* q = LOG_getQso(i); q && q->lgmtTime > 0) {
            t.lastTime = q->lgmtTime;
            break;
        }
    return t;
}

// Gathers the log, rule and option values into one structure. QSOs are not copied: the callbacks
// read the log when they are called.
tagRATE_INPUT RATE_inputFromLog(const tagRATE_OPTIONS& options, double multTotal, int64_t now)
{
    tagRATE_INPUT in;
    in.count = LOG_getQsoCount() < 0 ? 0 : LOG_getQsoCount();
    in.cursor = LOG_getCurrentQsoIndex();
    in.now = now;
    in.qso = [](int i) -> const tagQSO_v4* { return i >= 0 ? LOG_getQso(i) : nullptr; };
    in.isOwnCall = [](const tagQSO_v4& q) { return RULES_isOwnCall(&q) != 0; };
    // Display 1 filters by the log's current band and mode. Display 2 follows the QSO under the
    // cursor and falls back to the current ones without a QSO there. Other values leave the filter
    // as constructed.
    if (options.bandModeDisplay == 1) {
        in.filterBand = LOG_getCurrentBandId();
        in.filterMode = LOG_getCurrentModeId();
    } else if (options.bandModeDisplay == 2) {
        const tagQSO_v4* q = in.cursor >= 0 ? LOG_getQso(in.cursor) : nullptr;
        in.filterBand = q ? q->nBandID : LOG_getCurrentBandId();
        in.filterMode = q ? q->nModeID : LOG_getCurrentModeId();
    }
    in.unit = options.unit;
    in.shiftMinutes = options.shiftTime;
    in.multTotal = multTotal;
    in.category = LOG_getCategoryId();
    in.qsyLimit = RULES_getQsyLimitPerHour();
    in.qsyCounterFromHour = RULES_hasQsyCounter() != 0;
    in.runMultSplit = RATE_isRunMultSplit(RULES_getRunMultSplitModeCategory(), LOG_getModeCategoryId(), in.category);
    in.modeChangeAsQsy = RULES_countsModeChangeAsQsy() != 0;
    in.bandAndModeTwice = RULES_countsBandAndModeChangeTwice() != 0;
    in.lastChangeLines = RATE_hasLastChangeLines(RULES_isLocatorContest() != 0, in.category);
    in.lastChangeModes = RATE_lastChangeCountsModes(LOG_getModeCategoryId());
    in.lastChangeMethod = options.lastChangeMethod;
    in.so2r = SO2R_getTechnique() != 0;
    return in;
}
