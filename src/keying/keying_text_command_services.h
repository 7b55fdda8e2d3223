// Stand-ins for the CW and RTTY keying switches that text commands set, until keying is
// built: there is no keyer whose switch could change, so each call changes nothing; no
// custom variable and no WinKey exist, so none is edited and the paddles are not swapped.
// Replace with the keying modules.
#pragma once

void MORSE_setNoSound(int flag);
void MORSE_setNoLeadingZeros(int flag);
void RTTY_setNoLeadingZeros(int flag);
// 0 not abbreviated, 1 half, 2 abbreviated, 3 pro, 4 custom.
void MORSE_setCutNumberMode(int mode);
void MORSE_setCtSpace(int flag);
void MORSE_setSmartCorrect(int flag);
void MORSE_setNoCorrect(int flag);
void MORSE_setSpeedBursts(int flag);
void MORSE_setSpacedDigits(int flag);
void MORSE_setWorkDupes(int flag);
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
