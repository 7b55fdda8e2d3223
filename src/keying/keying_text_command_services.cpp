/*
 * Both setters ignore their argument, so calling them changes nothing.
 */
#include "keying/keying_text_command_services.h"

void RTTY_setNoLeadingZeros(int) {}
void RTTY_setWorkDupes(int) {}
