#include "keying/keying_text_command_services.h"

void RTTY_setNoLeadingZeros(int) {}
void RTTY_setWorkDupes(int) {}
void QQSL_setAdaptativeMode(int) {}
void MORSEMSG_load(const char*) {}
int CUSTOMVARS_editByName(const char*) { return 0; }
int WINKEY_getSwapPaddles() { return 0; }
void WINKEY_setSwapPaddles(int) {}
void WINKEYPORT_sendSetup() {}
void KEYER_onOperatorChanged() {}
