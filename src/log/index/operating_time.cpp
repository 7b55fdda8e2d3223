#include "log/index/operating_time.h"

#include "log/file/log_accessors.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>

namespace {
constexpr int kGrowth = 100;
constexpr int64_t kSecondsPerMinute = 60;

// The times by minute, each minute with its count per second (a time is removed only where
// it was added): the totals depend on the distinct minutes only, and a QSO added or
// removed anywhere changes at most the two gaps around its minute. So an out-of-order
// QSO, a time shift or a reload costs a lookup, never a walk or a shift of the whole log.
struct MinuteTimes {
    int count = 0;
    std::array<uint32_t, 60> perSecond {};
};
std::map<int64_t, MinuteTimes> g_minutes;
int g_count = 0;
int g_capacity = 0;
int g_onTime = 0;
int g_offTime = 0;
int64_t g_minOffPeriod = 0;
// The sum of the gaps between neighbouring minutes that count as breaks, for the minimum
// off time it was summed with.
int64_t g_breakMinutes = 0;
int64_t g_breakPeriod = -1;

int64_t minuteOf(int64_t time) { return time >= 0 ? time / kSecondsPerMinute : -((-time + kSecondsPerMinute - 1) / kSecondsPerMinute); }
size_t secondOf(int64_t time) { return size_t(time - minuteOf(time) * kSecondsPerMinute); }

int64_t breakBetween(int64_t before, int64_t after)
{
    const int64_t gap = after - before - 1;
    return gap * kSecondsPerMinute >= g_minOffPeriod ? gap : 0;
}

// The break minutes around a minute that enters (sign 1) or leaves (sign -1) the set.
void adjustBreaks(std::map<int64_t, MinuteTimes>::iterator at, int sign)
{
    if (g_breakPeriod != g_minOffPeriod)
        return; // summed again by the next compute
    const bool hasBefore = at != g_minutes.begin();
    const auto after = std::next(at);
    const bool hasAfter = after != g_minutes.end();
    int64_t change = 0;
    if (hasBefore)
        change += breakBetween(std::prev(at)->first, at->first);
    if (hasAfter)
        change += breakBetween(at->first, after->first);
    if (hasBefore && hasAfter)
        change -= breakBetween(std::prev(at)->first, after->first);
    g_breakMinutes += sign * change;
}

void updateTotals()
{
    if (g_minutes.empty()) {
        g_onTime = g_offTime = 0;
        return;
    }
    const int64_t span = g_minutes.rbegin()->first - g_minutes.begin()->first + 1;
    g_onTime = int(span - g_breakMinutes);
    g_offTime = int(g_breakMinutes);
}

void clearStore()
{
    g_minutes.clear();
    g_count = 0;
    g_breakMinutes = 0;
    g_breakPeriod = g_minOffPeriod;
}
} // namespace

void OPTIME_init(int qsoCount)
{
    g_minOffPeriod = int64_t(LOG_getMinOffTime()) * kSecondsPerMinute;
    clearStore();
    g_capacity = (std::max(qsoCount, 0) / kGrowth) * kGrowth + kGrowth;
    g_onTime = g_offTime = 0;
}

void OPTIME_clear()
{
    clearStore();
    g_onTime = g_offTime = 0;
}

void OPTIME_free()
{
    clearStore();
    g_capacity = 0;
    g_minOffPeriod = 0;
    g_breakPeriod = 0;
}

void OPTIME_addTime(int64_t time, int skipComputation)
{
    if (g_count + 1 > g_capacity)
        g_capacity += kGrowth;
    ++g_count;
    // Times come mostly in order: the last minute is the usual place.
    const int64_t minute = minuteOf(time);
    auto at = g_minutes.end();
    if (!g_minutes.empty() && g_minutes.rbegin()->first >= minute)
        at = g_minutes.rbegin()->first == minute ? std::prev(g_minutes.end()) : g_minutes.lower_bound(minute);
    if (at == g_minutes.end() || at->first != minute) {
        at = g_minutes.emplace_hint(at, minute, MinuteTimes {});
        adjustBreaks(at, 1);
    }
    ++at->second.count;
    ++at->second.perSecond[secondOf(time)];
    if (!skipComputation)
        OPTIME_compute();
}

void OPTIME_removeTime(int64_t time, int compute)
{
    const auto at = g_minutes.find(minuteOf(time));
    if (at == g_minutes.end() || at->second.perSecond[secondOf(time)] == 0)
        return;
    --at->second.perSecond[secondOf(time)];
    --g_count;
    if (--at->second.count == 0) {
        adjustBreaks(at, -1);
        g_minutes.erase(at);
    }
    if (compute)
        OPTIME_compute();
}

int OPTIME_compute()
{
    if (g_breakPeriod != g_minOffPeriod) {
        g_breakMinutes = 0;
        for (auto it = g_minutes.begin(); it != g_minutes.end() && std::next(it) != g_minutes.end(); ++it)
            g_breakMinutes += breakBetween(it->first, std::next(it)->first);
        g_breakPeriod = g_minOffPeriod;
    }
    updateTotals();
    return g_onTime;
}

int OPTIME_getOnTimeMinutes() { return g_onTime; }
int OPTIME_getOffTimeMinutes() { return g_offTime; }

void OPTIME_setMinOffTime(int minutes)
{
    if (minutes <= 0)
        minutes = OPTIME_getDefaultMinOffTime();
    g_minOffPeriod = int64_t(minutes) * kSecondsPerMinute;
}

int OPTIME_getDefaultMinOffTime() { return RULES_getMinOffTimeMinutes(); }
int OPTIME_getCapacity() { return g_capacity; }
int OPTIME_getTimeCount() { return g_count; }
