#include "log/index/operating_time.h"

#include "log/log_accessors.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int kGrowth = 100;
constexpr int64_t kSecondsPerMinute = 60;

std::vector<int64_t> g_times;
int g_capacity = 0;
int g_onTime = 0;
int g_offTime = 0;
int64_t g_minOffPeriod = 0;

int64_t minuteOf(int64_t time) { return time / kSecondsPerMinute; }

// The store grows by whole blocks so that loading a log never reallocates per QSO.
void makeRoom()
{
    if (int(g_times.size()) + 1 > g_capacity) {
        g_capacity += kGrowth;
        g_times.reserve(size_t(g_capacity));
    }
}
} // namespace

void OPTIME_init(int qsoCount)
{
    g_times = {};
    g_capacity = (std::max(qsoCount, 0) / kGrowth) * kGrowth + kGrowth;
    g_times.reserve(size_t(g_capacity));
    g_onTime = g_offTime = 0;
    g_minOffPeriod = int64_t(LOG_getMinOffTime()) * kSecondsPerMinute;
}

void OPTIME_free()
{
    g_times = {};
    g_capacity = 0;
    g_minOffPeriod = 0;
}

void OPTIME_addTime(int64_t time, int skipComputation)
{
    makeRoom();
    if (g_times.empty() || time >= g_times.back())
        g_times.push_back(time);
    else
        g_times.insert(std::upper_bound(g_times.begin(), g_times.end(), time), time);
    if (!skipComputation)
        OPTIME_compute();
}

void OPTIME_removeTime(int64_t time, int compute)
{
    if (g_times.empty() || time < g_times.front() || time > g_times.back())
        return;
    auto it = std::lower_bound(g_times.begin(), g_times.end(), time);
    if (it == g_times.end() || *it != time)
        return;
    g_times.erase(it);
    if (compute)
        OPTIME_compute();
}

int OPTIME_compute()
{
    g_offTime = 0;
    if (g_times.empty()) {
        g_onTime = 0;
        return 0;
    }
    int64_t on = 0, off = 0;
    int64_t start = minuteOf(g_times.front()), previous = start;
    for (size_t i = 1; i < g_times.size(); ++i) {
        const int64_t minute = minuteOf(g_times[i]);
        const int64_t gap = minute - previous - 1;
        if (gap * kSecondsPerMinute >= g_minOffPeriod) {
            on += previous - start + 1;
            off += gap;
            start = minute;
        }
        previous = minute;
    }
    on += previous - start + 1;
    g_onTime = int(on);
    g_offTime = int(off);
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
int OPTIME_getTimeCount() { return int(g_times.size()); }
