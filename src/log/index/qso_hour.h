// The hour and contest day under which a QSO is counted in the hourly statistics: the
// hour is the number at the start of its "HH:MM" time, the day the number of whole UTC
// days from the log's start date to the QSO's date.
#pragma once
#include <cstdint>

struct tagQSO_v4;

int INDEX_getQsoHour(const tagQSO_v4* qso);
// TOOLS_daysBetween of the log's start time and the QSO's time.
int INDEX_getQsoDay(const tagQSO_v4* qso);
