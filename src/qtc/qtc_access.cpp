/*
 * Drops the lines and series it is given and reports 0 for each band.
 */
#include "qtc/qtc_access.h"

void QTC_storeLine(const char*, int, const tagQTC_LINE&) {}
void QTC_raiseSerial(int) {}
int QTC_getBandCount(int) { return 0; }
