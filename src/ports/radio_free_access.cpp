/*
 * The radio number is ignored, so every radio gets the same answer.
 */
#include "ports/radio_free_access.h"

#include "ports/transmit/transmit_lines.h"

int TOOLS_isRadioFree(int) { return PORTS_isTransmitting() ? 0 : 1; }
