/*
 * Answers with a fixed value and reads no log state, so call order is irrelevant.
 */
#include "log/log_header_minimal.h"

int LOG_getContestId() { return 0; }
