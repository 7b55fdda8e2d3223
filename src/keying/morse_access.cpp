#include "keying/morse_access.h"

// No CW keyer exists yet, so there is nothing to abort.
void MORSE_abort() {}
