// The hour and contest day under which a QSO is counted in the hourly statistics: the
// hour is the number at the start of its "HH:MM" time, the day the number of whole UTC
// days from the log's start date to the QSO's date.
#pragma once
#include <cstdint>

struct tagQSO_v4;

int INDEX_getQsoHour(const tagQSO_v4* qso);
// Days between the UTC dates of two times, counted from the epoch so that a leap year's
// last day and the next new year's day are one day apart; 0 when either time is 0 or less.
int INDEX_daysBetween(int64_t first, int64_t second);
// INDEX_daysBetween of the log's start time and the QSO's time.
int INDEX_getQsoDay(const tagQSO_v4* qso);
