// Stand-ins for the RTTY keying switches and the WinKey settings that text commands reach,
// until they are built: there is no RTTY keyer whose switch could change, so each call
// changes nothing; no WinKey exists, so the paddles are not swapped. The CW switches are
// the Morse engine's (keying/cw/morse_engine.h). Replace with the keying modules.
#pragma once

void RTTY_setNoLeadingZeros(int flag);
void RTTY_setWorkDupes(int flag);
int WINKEY_getSwapPaddles();
void WINKEY_setSwapPaddles(int flag);
void WINKEYPORT_sendSetup();
