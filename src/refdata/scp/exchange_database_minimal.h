// Stand-in for the two exchange-database calls of the check-partial search and the N+1
// window until the exchange database lands: no database is loaded, so no call has a
// known exchange and there is no partial-match state to clear.
#pragma once

// Copies the call's stored exchange into out; 0 when the call is not known (always).
int DTB_lookup(const char* call, char* out, int flag);
void DTB_setPartialMatches(int on);
