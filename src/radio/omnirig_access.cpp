/*
 * Gives the OmniRig open and close calls empty bodies.
 */
#include "radio/omnirig_access.h"

void OMNIRIG_open() {}
void OMNIRIG_close() {}
