#include "radio/radio_station_services.h"

void EZMASTER_readSettings(tagEZMASTER_SETTINGS* settings)
{
    if (settings)
        *settings = tagEZMASTER_SETTINGS{};
}
int EZMASTER_readChannel(int, char*, int) { return 0; }
int EZMASTER_writeChannel(int, const char*, int) { return 0; }
int EZMASTER_isPollBlocked(int) { return 0; }
void EZMASTER_selectRadio(int, int) {}

void MULTIKEYER_init(int) {}
void MULTIKEYER_stop() {}
void MULTIKEYER_setTxRadio(int, int) {}

void MICROHAM_setTxRadio(int, int) {}
void OTRSP_setTxRadio(int, int) {}
void SO2R_swapOperatingModes() {}

void EXTUDP_sendRadioInfo(int, int) {}
