// What the radio manager asks of the station devices that are not built yet: the EZMaster's
// CAT channels and radio choice, the Multi-Keyer, the microHAM and
// OTRSP transmit radio, the exchange of the two entry lines' operating modes and the
// radio-information sender. Each gives the answer of a station without that device: no line is keyed, no EZMaster
// channel carries CAT, nothing is sent. The modules that build these devices replace the
// matching functions here and delete them from this file.
#pragma once

struct tagEZMASTER_SETTINGS {
    int enableCatRadio1 = 0;
    int enableCatRadio2 = 0;
    int enableWinkey = 0;
    int enableTnc = 0;
};

void EZMASTER_readSettings(tagEZMASTER_SETTINGS* settings);
int EZMASTER_readChannel(int portCode, char* buffer, int maximum);
int EZMASTER_writeChannel(int portCode, const char* bytes, int length);
int EZMASTER_isPollBlocked(int radio);
void EZMASTER_selectRadio(int radio, int reapply);

// handle: the system handle of the COM port whose modem lines the Multi-Keyer drives.
void MULTIKEYER_init(int handle);
void MULTIKEYER_stop();
void MULTIKEYER_setTxRadio(int radio, int reapply);

void MICROHAM_setTxRadio(int radio, int reapply);
void OTRSP_setTxRadio(int radio, int reapply);
void SO2R_swapOperatingModes();

void EXTUDP_sendRadioInfo(int radio, int force);
