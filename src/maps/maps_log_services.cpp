#include "maps/maps_log_services.h"

void SKED_open(const char*) { }
void SKED_load() { }
void SKED_free() { }
void SKED_markDoneByQso(const tagQSO_v4*) { }
void PILEUP_init() { }
void PILEUP_onQsoLogged(const tagQSO_v4*) { }
void HAMCAP_init() { }
void HAMCAP_release() { }
void WWV_open(const char*) { }
void WWV_load() { }
void WWV_free() { }
void WWV_clearMap() { }
void WCY_open(const char*) { }
void WCY_load() { }
void WCY_free() { }
void ROTATORS_init() { }
void ROTATORS_free() { }
void NCDXF_init() { }
void NCDXF_free() { }
