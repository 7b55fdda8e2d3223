#include "maps/propagation_entry_access.h"

void HAMCAP_showStation(const char*, int, int) {}
