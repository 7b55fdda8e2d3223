#include "maps/propagation_entry_access.h"

void HAMCAP_showStation(const char*, int, int) {}

int HAMCAP_isReady() { return 0; }

int HAMCAP_bandIndex(int) { return -1; }
