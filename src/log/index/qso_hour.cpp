#include "log/index/qso_hour.h"

#include "log/log_accessors.h"
#include "log/qso_record.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr int64_t kSecondsPerDay = 86400;

int64_t dayNumber(int64_t time) { return time >= 0 ? time / kSecondsPerDay : (time + 1) / kSecondsPerDay - 1; }
} // namespace

int INDEX_getQsoHour(const tagQSO_v4* qso)
{
    char text[sizeof qso->szTime + 1] = {};
    std::memcpy(text, qso->szTime, sizeof qso->szTime);
    return std::atoi(text);
}

int INDEX_daysBetween(int64_t first, int64_t second)
{
    if (first <= 0 || second <= 0)
        return 0;
    return int(dayNumber(second) - dayNumber(first));
}

int INDEX_getQsoDay(const tagQSO_v4* qso) { return INDEX_daysBetween(LOG_getStartTime(), qso->lgmtTime); }
