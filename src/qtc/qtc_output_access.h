// What the log writers need of the QTC store: its lines in time order for the Cabrillo
// "QTC:" lines of a WAEDC log. The store is not built yet: it holds no line, so a log
// writes no QTC line; the QTC store replaces this unit.
#pragma once
#include "qtc/qtc_access.h"

void QTC_sortByTime();
// Number of QTC lines held: none yet.
int QTC_getLineCount();
// Line i; null outside the store.
const tagQTC_LINE* QTC_getRecord(int index);
// Reloads the lines from the log's QTC file.
void QTC_reload();
