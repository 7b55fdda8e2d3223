/*
 * Keeps no state: open, close and serial setup return without doing anything.
 */
#include "qtc/qtc_log_services.h"

void QTC_open(const char*, int) { }
void QTC_close() { }
void QTC_initSerial() { }
