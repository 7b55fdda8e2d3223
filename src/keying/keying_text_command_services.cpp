#include "keying/keying_text_command_services.h"

void RTTY_setNoLeadingZeros(int) {}
void RTTY_setWorkDupes(int) {}
int WINKEY_getSwapPaddles() { return 0; }
void WINKEY_setSwapPaddles(int) {}
void WINKEYPORT_sendSetup() {}
