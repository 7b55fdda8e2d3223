/*
 * No grab finds a spot, and the clearing choice is always 0.
 */
#include "cluster/bandmap_entry_access.h"

int BANDMAP_grabSpotByCall(int, const char*) { return 0; }
void BANDMAP_grabSpotAtRadio(int) {}
void BANDMAP_grabNearestSpot(int, int, int) {}
int BANDMAP_getLogFieldsClearing() { return 0; }
