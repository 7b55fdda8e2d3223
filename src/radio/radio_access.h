// Minimal stand-in for the radio start and stop that the port start calls, until radio
// control is built: there are no radios to open.
#pragma once

void RADIO_openAll();
void RADIO_closeAll();
void OMNIRIG_open();
void OMNIRIG_close();
