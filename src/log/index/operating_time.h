// Operating time: the times of all logged QSOs kept in order, and from them the on time
// and off time in whole minutes, a break being a gap of at least the contest's minimum
// off time between two QSOs.
#pragma once
#include <cstdint>

// Empties the store, sized for the log's QSO count, and takes the minimum off time from
// the log header.
void OPTIME_init(int qsoCount);
// Empties the store and keeps the minimum off time: a log read again (the header is not
// touched, so a log read and written back stays byte for byte the same).
void OPTIME_clear();
void OPTIME_free();
// Inserts a QSO time in order; computes the totals unless skipComputation is set.
void OPTIME_addTime(int64_t time, int skipComputation);
// Removes one occurrence of the time (none: nothing) and computes when asked.
void OPTIME_removeTime(int64_t time, int compute);
// Recomputes both totals; the on time.
int OPTIME_compute();
int OPTIME_getOnTimeMinutes();
int OPTIME_getOffTimeMinutes();
// Minutes; 0 or less means the contest's default. Does not recompute.
void OPTIME_setMinOffTime(int minutes);
int OPTIME_getDefaultMinOffTime();
// Slots of the store (a multiple of 100) and the times held.
int OPTIME_getCapacity();
int OPTIME_getTimeCount();
