/*
 * Gives callers functions that accept a callsign and do nothing with it.
 */
#include "refdata/scp_log_calls_access.h"

void SCP_addLogCall(const char*) {}
void SCP_removeLogCall(const char*) {}
