#include "ports/radio_free_access.h"

#include "ports/transmit_lines_access.h"

int TOOLS_isRadioFree(int) { return PORTS_isTransmitting() ? 0 : 1; }
