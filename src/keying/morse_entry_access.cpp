/*
 * Keeps the last callsign handed in; a null pointer empties it.
 */
#include "keying/morse_entry_access.h"

namespace {
std::string g_callsign;
}

void MORSE_setEntryCallsign(int, const char* callsign, int)
{
    g_callsign = callsign ? callsign : "";
}

const std::string& MORSE_getEntryCallsign()
{
    return g_callsign;
}
