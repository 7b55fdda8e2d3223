/*
 * Empty bodies: these four start and stop calls have no effect.
 */
#include "keying/keying_access.h"

void MORSE_init() {}
void MORSE_stopThread() {}
void WINKEYPORT_open() {}
void WINKEYPORT_close() {}
