// Minimal stand-in for the keying modules the log starts and stops, until the keyer is
// built: no CQ-repeat key masks, custom macro variables or quick-QSL state exist.
#pragma once

void REPEAT_loadCqKeys();
void REPEAT_resetCqKeys();
void CUSTOMVARS_load();
void CUSTOMVARS_free();
void QUICKQSL_init();
