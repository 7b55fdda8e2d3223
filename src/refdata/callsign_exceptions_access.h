// Minimal stand-in for the callsign exceptions list until the country and reference data
// land: no list is loaded, so no call is an exception.
#pragma once

// Non-zero when the loaded exceptions list holds the call; 0 without a list.
int CALLSIGN_isException(const char* callsign);
