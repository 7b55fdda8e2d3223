#include "keying/morse_access.h"

// No CW keyer exists yet, so there is nothing to start, stop or abort.
void MORSE_abort() {}
void MORSE_init() {}
void MORSE_stopThread() {}
