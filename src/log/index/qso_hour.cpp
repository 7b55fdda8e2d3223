/*
 * Takes the hour from the QSO's time text but the day from its time value, two separate fields.
 */
#include "log/index/qso_hour.h"

#include "foundation/band_utils.h"
#include "log/file/log_accessors.h"
#include "log/store/qso_record.h"

#include <cstdlib>
#include <cstring>

int INDEX_getQsoHour(const tagQSO_v4* qso)
{
    // "HH:MM" as stored; anything else is read the slow way.
    const char* t = qso->szTime;
    if (t[0] >= '0' && t[0] <= '9' && t[1] >= '0' && t[1] <= '9' && !(t[2] >= '0' && t[2] <= '9'))
        return (t[0] - '0') * 10 + (t[1] - '0');
    // The extra zero byte ends the text for atoi even when szTime fills its field. "9:05" comes
    // this way and gives 9.
    char text[sizeof qso->szTime + 1] = {};
    std::memcpy(text, qso->szTime, sizeof qso->szTime);
    return std::atoi(text);
}

int INDEX_getQsoDay(const tagQSO_v4* qso) { return TOOLS_daysBetween(LOG_getStartTime(), qso->lgmtTime); }
