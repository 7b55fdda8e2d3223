#include "radio/radio_station_services.h"

void MULTIKEYER_init(int) {}
void MULTIKEYER_stop() {}
void MULTIKEYER_setTxRadio(int, int) {}

void EXTUDP_sendRadioInfo(int, int) {}
