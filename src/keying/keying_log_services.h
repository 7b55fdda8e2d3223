// Minimal stand-in for the CQ-repeat key masks the log starts and stops, until automatic
// CQ repeat is built: no key mask exists.
#pragma once

void REPEAT_loadCqKeys();
void REPEAT_resetCqKeys();
