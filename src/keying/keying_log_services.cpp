/*
 * Both calls return at once and change no key mask.
 */
#include "keying/keying_log_services.h"

void REPEAT_loadCqKeys() { }
void REPEAT_resetCqKeys() { }
