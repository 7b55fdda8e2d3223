/*
 * Answers each query for a data kind by reading the hourly trackers, either for one hour or for
 * the run from hour 0. Both public getters lead to rateValue, which combines QSO, dupe, QTC,
 * points and distance counts or picks a multiplier tracker from a table by bit number. Nothing is
 * stored here, so a result reflects the trackers at the time of the call. Score and average kinds
 * are computed from those counts on request.
 */
#include "windows/summary/rate_sheet_data.h"

#include "log/index/dupe_sheet.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "qtc/qtc_store.h"
#include "refdata/country_resolver.h"
#include "rules/call_area_tracker.h"
#include "rules/current_rules.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/output_facts.h"
#include "rules/points_tally.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_access.h"

#include <cstdint>

namespace {

// Must match the rows of kRateTrackers and the kinds from RATESHEET_FIRST_MULT_KIND up to
// RATESHEET_KIND_COUNT: 23 - 14 = 9.
constexpr int kRateSheetMultKinds = 9;

using RateHourFn = int (*)(int, int, int);

// Trackers that keep only the hourly rows: the running count is their sum.
template <RateHourFn In>
int rateCumulative(int hour, int band, int mode)
{
    int sum = 0;
    // A negative hour runs no round and gives 0.
    for (int row = 0; row <= hour; ++row)
        sum += In(row, band, mode);
    return sum;
}

// The two ways to read one tracker, with a common signature, so that callers can choose by hour or
// running total without knowing the tracker.
struct RateMultTracker {
    RateHourFn inHour;
    RateHourFn upToHour;
};

// Bit k of the contest's multiplier kinds and its tracker.
const RateMultTracker kRateTrackers[kRateSheetMultKinds] = {
    {CTY_getNewCountryHourCount, CTY_getNewCountryCumulative},
    {ZONE_getStatsInHour, rateCumulative<ZONE_getStatsInHour>},
    {ZONE2_getStatsInHour, rateCumulative<ZONE2_getStatsInHour>},
    {PREFIX_getStatsHour, PREFIX_getStatsCumulative},
    {HQMULT_getStatsHour, HQMULT_getStatsCumulative},
    {GRIDMULT_getStatsHour, GRIDMULT_getStatsCumulative},
    {MISCINFO_getStatsInHour, rateCumulative<MISCINFO_getStatsInHour>},
    {CALLAREA_getStatsHour, CALLAREA_getStatsCumulative},
    {MULTLIST_getStatsInHour, rateCumulative<MULTLIST_getStatsInHour>},
};

// Sums the trackers whose bits are set in the contest's kinds. With kinds 5, bits 0 and 2, it adds
// the new-country and the ZONE2 counts.
int rateMults(bool upTo, int hour, int band, int mode)
{
    const int kinds = RULES_getMultiplierKinds();
    // No multipliers means a factor of 1; 0 would wipe out the score in ratePointsUpTo.
    if (kinds == 0)
        return 1;
    int sum = 0;
    for (int k = 0; k < kRateSheetMultKinds; ++k)
        if (kinds & (1 << k))
            sum += upTo ? kRateTrackers[k].upToHour(hour, band, mode) : kRateTrackers[k].inHour(hour, band, mode);
    return sum;
}

bool rateIsWae() { return RULES_usesQtcs() != 0; }

// The score through an hour: QSO points plus QTCs, times the multipliers through that same hour.
int ratePointsUpTo(int hour, int band, int mode)
{
    // Hour -1 is asked for when the gain of hour 0 is computed, and must count as a score of 0.
    if (hour < 0)
        return 0;
    int points = POINTS_getStatsA(hour, band, mode);
    if (rateIsWae())
        points += QTC_getStatsA(hour, band, mode);
    return points * rateMults(true, hour, band, mode);
}

// The product is widened to 64 bits before the division so that scaling cannot overflow it. 5
// points over 2 QSOs at scale 100 give 250, that is 2.50. Fractions are dropped, and no QSOs give
// 0.
int rateRatio(int rateValue, int qsos, int scale) { return qsos > 0 ? int(int64_t(rateValue) * scale / qsos) : 0; }

int rateValue(bool upTo, int kind, int hour, int band, int mode)
{
    // These are lambdas so that a kind reads only the trackers it needs. For QTCs and points the A
    // function gives the running value and the B function the single hour.
    auto qsos = [&] { return upTo ? DUPE_getStatsCountUpToHour(hour, band, mode) : DUPE_getStatsCountInHour(hour, band, mode); };
    auto dupes = [&] { return upTo ? DUPE_getDupeCountUpToHour(hour, band, mode) : DUPE_getDupeCountInHour(hour, band, mode); };
    auto qtcs = [&] { return upTo ? QTC_getStatsA(hour, band, mode) : QTC_getStatsB(hour, band, mode); };
    auto points = [&] { return upTo ? POINTS_getStatsA(hour, band, mode) : POINTS_getStatsB(hour, band, mode); };
    auto km = [&] { return upTo ? DISTANCE_getStatsKm(hour, band, mode) : DISTANCE_getRowKm(hour, band, mode); };
    auto miles = [&] { return upTo ? DISTANCE_getStatsMiles(hour, band, mode) : DISTANCE_getRowMiles(hour, band, mode); };
    switch (kind) {
    case RATESHEET_QSO: return qsos();
    case RATESHEET_QSO_NODUPES: return qsos() - dupes();
    case RATESHEET_DUPES: return dupes();
    case RATESHEET_QSO_QTC: return qsos() + qtcs();
    case RATESHEET_QSO_QTC_NODUPES: return qsos() - dupes() + qtcs();
    case RATESHEET_QTC: return qtcs();
    case RATESHEET_MULTS: return rateMults(upTo, hour, band, mode);
    case RATESHEET_QSO_POINTS: return points();
    case RATESHEET_POINTS:
        // The gain of an hour is the difference of two running scores, because a new multiplier
        // also raises the worth of earlier points. From 10 points x 2 to 14 x 3 the hour brings 42
        // - 20 = 22, not 4 x 3.
        return upTo ? ratePointsUpTo(hour, band, mode) : ratePointsUpTo(hour, band, mode) - ratePointsUpTo(hour - 1, band, mode);
    case RATESHEET_AVG_POINTS: return rateRatio(points(), qsos(), RATESHEET_averageScale());
    case RATESHEET_KM: return km();
    case RATESHEET_AVG_KM: return rateRatio(km(), qsos(), 1);
    case RATESHEET_MILES: return miles();
    case RATESHEET_AVG_MILES: return rateRatio(miles(), qsos(), 1);
    default: break;
    }
    // Kind 14 is tracker 0 and kind 22 is tracker 8; an unknown kind gives 0 instead of reading
    // outside the table.
    const int k = kind - RATESHEET_FIRST_MULT_KIND;
    if (k < 0 || k >= kRateSheetMultKinds)
        return 0;
    return upTo ? kRateTrackers[k].upToHour(hour, band, mode) : kRateTrackers[k].inHour(hour, band, mode);
}

} // namespace

// The range tests rely on the numeric order of the kinds in the enum. Kinds 0 to 2 match none of
// them and reach the last line, which accepts them in every contest and refuses numbers outside
// the enum.
bool RATESHEET_isKindAvailable(int kind)
{
    if (kind >= RATESHEET_QSO_QTC && kind <= RATESHEET_QTC)
        return RULES_usesQtcs() != 0;
    if (kind == RATESHEET_MULTS)
        return RULES_getMultiplierKinds() != 0;
    if (kind >= RATESHEET_QSO_POINTS && kind <= RATESHEET_AVG_POINTS)
        return RULES_getDxpedition() == RulesDxpedition::None;
    if (kind >= RATESHEET_KM && kind <= RATESHEET_AVG_MILES)
        return RULES_isLocatorContest() != 0;
    if (kind >= RATESHEET_FIRST_MULT_KIND && kind < RATESHEET_KIND_COUNT)
        return (RULES_getMultiplierKinds() & (1 << (kind - RATESHEET_FIRST_MULT_KIND))) != 0;
    return kind >= 0 && kind < RATESHEET_KIND_COUNT;
}

int RATESHEET_averageScale() { return RULES_isLocatorContest() ? 1 : 100; }

int RATESHEET_getValueInHour(int kind, int hour, int band, int mode) { return rateValue(false, kind, hour, band, mode); }
int RATESHEET_getValueUpToHour(int kind, int hour, int band, int mode) { return rateValue(true, kind, hour, band, mode); }

// Searches backwards from the last slot, so the first hit is the answer. Dupes count as QSOs here,
// and a slotCount of 0 gives -1.
int RATESHEET_lastHourWithQso(int slotCount, int band, int mode)
{
    for (int slot = slotCount - 1; slot >= 0; --slot)
        if (DUPE_getStatsCountInHour(slot, band, mode) > 0)
            return slot;
    return -1;
}

int RATESHEET_slotCount()
{
    // A day count of 0 or less also falls back to two days, so callers always get at least 24
    // slots.
    const int days = RULES_getCurrent() ? RULES_getContestDays() : 2;
    return (days > 0 ? days : 2) * 24;
}
