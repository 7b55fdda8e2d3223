/*
 * Returns 0 for each call and leaves the out buffer unwritten.
 */
#include "refdata/scp/exchange_database_minimal.h"

int DTB_lookup(const char*, char*, int) { return 0; }

void DTB_setPartialMatches(int) {}
