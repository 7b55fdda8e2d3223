/*
 * Reports zero for whatever band number is passed, checking no range.
 */
#include "qtc/qtc_store_access.h"

int QTC_getBandCount(int) { return 0; }
