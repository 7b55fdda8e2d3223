/*
 * Empty bodies, so both calls return at once in either order.
 */
#include "maps/maps_log_services.h"

void HAMCAP_init() { }
void HAMCAP_release() { }
