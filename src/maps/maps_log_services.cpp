#include "maps/maps_log_services.h"

void SKED_open(const char*) { }
void SKED_load() { }
void SKED_free() { }
void SKED_markDoneByQso(const tagQSO_v4*) { }
void HAMCAP_init() { }
void HAMCAP_release() { }
