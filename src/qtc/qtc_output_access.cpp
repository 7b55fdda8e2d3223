/*
 * Presents an empty store: count 0, null records, nothing to sort or reload.
 */
#include "qtc/qtc_output_access.h"

void QTC_sortByTime() {}

int QTC_getLineCount() { return 0; }

const tagQTC_LINE* QTC_getRecord(int) { return nullptr; }

void QTC_reload() {}
