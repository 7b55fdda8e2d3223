// Minimal stand-in for the ports subsystem as the LAN start sees it, until the port
// table is built: the ETHERNET and external-UDP parts of the interfaces configuration
// (read from the settings as the port configuration keeps them), the start and stop of
// the device families (none exist yet), and the interlock (not available: off).
#pragma once
#include <string>

struct tagINTERFACES_CONFIG {
    // [Interfaces] ETHERNET "%d %s %d"
    int ethernetEnabled = 0;
    std::string ethernetAddress;
    int ethernetPort = 9871;
    // [ExtUdpMsg] Radio "%d %s %d"
    int extUdpEnabled = 0;
    std::string extUdpAddress = "255.255.255.255";
    int extUdpPort = 12060;
};

void PORTS_readConfig(tagINTERFACES_CONFIG& config);

void PORTS_init();
void PORTS_shutdown();
void MICROHAM_checkRouter();
void INTERLOCK_readSettings();
void INTERLOCK_resetSettings();
void NETSERIAL_open();
void NETSERIAL_close();
void EZMASTER_open();
void EZMASTER_close();
void AMP_open();
void AMP_close();
void MK2R_open();
void MK2R_close();
void MICROKEYER_open();
void MICROKEYER_close();
void OTRSP_open();
void OTRSP_close();
void PTT_buildLineLists();
void PTT_clearLineLists();

int INTERLOCK_isEnabled();
void INTERLOCK_onRemoteTransmit(const char* ownStation, const char* station, int band, int mode, int priority);
