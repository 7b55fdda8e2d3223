// Stand-ins for the RTTY keying switches and the keying modules that text commands reach,
// until they are built: there is no RTTY keyer whose switch could change, so each call
// changes nothing; no custom variable and no WinKey exist, so none is edited and the
// paddles are not swapped. The CW switches are the Morse engine's (keying/cw/morse_engine.h).
// Replace with the keying modules.
#pragma once

void RTTY_setNoLeadingZeros(int flag);
void RTTY_setWorkDupes(int flag);
void QQSL_setAdaptativeMode(int flag);
// Loads a CW message file; null: a file dialog chooses it.
void MORSEMSG_load(const char* path);
// 1 when a custom variable "$" + name exists and its dialog was opened.
int CUSTOMVARS_editByName(const char* name);
int WINKEY_getSwapPaddles();
void WINKEY_setSwapPaddles(int flag);
void WINKEYPORT_sendSetup();
// The keyer learns that another operator logged in (his message files).
void KEYER_onOperatorChanged();
