/*
 * Gives both transmit-radio calls empty bodies, so they change nothing.
 */
#include "radio/radio_station_services.h"

void MICROHAM_setTxRadio(int, int) {}
void OTRSP_setTxRadio(int, int) {}

