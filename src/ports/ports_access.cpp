/*
 * Fills the LAN part of the interfaces configuration from two settings texts that share one layout
 * and one parser. A bad port is handled differently for each: for ETHERNET it discards the whole
 * setting, for external UDP it is moved into range. The device start and stop calls do nothing
 * here, and the interlock reads as off.
 */
#include "ports/ports_access.h"

#include "app/qx_app.h"
#include "foundation/settings_ids.h"

#include <cstdio>

namespace {

// "%d %s %d": flag, address, port. False when the text does not hold all three.
bool parseEndpoint(const std::string& text, int& enabled, std::string& address, int& port)
{
    int flag = 0, number = 0;
    char host[64] = {};
    // The width 63 leaves room in the 64 bytes for the terminating zero.
    if (std::sscanf(text.c_str(), "%d %63s %d", &flag, host, &number) != 3)
        return false;
    // Written only once all three fields are read, so a failed parse leaves the caller's values as
    // they were.
    enabled = flag;
    address = host;
    port = number;
    return true;
}

} // namespace

void PORTS_readConfig(tagINTERFACES_CONFIG& config)
{
    config = tagINTERFACES_CONFIG{};
    std::string text;
    QxApp().GetSettingStringByName("Interfaces", "ETHERNET", "0 255.255.255.255 9871", text);
    // The range test runs after the fields are filled, so all three are set back: flag 1 with port
    // 70000 ends as flag 0 with port 9871.
    if (!parseEndpoint(text, config.ethernetEnabled, config.ethernetAddress, config.ethernetPort) ||
        config.ethernetPort < 1 || config.ethernetPort > 65535) {
        config.ethernetEnabled = 0;
        config.ethernetAddress = "255.255.255.255";
        config.ethernetPort = 9871;
    }
    QxApp().GetSettingString(SECTION_ExtUdpMsg, KEY_ExtUdpMsg_Radio, "0 255.255.255.255 12060", text);
    if (parseEndpoint(text, config.extUdpEnabled, config.extUdpAddress, config.extUdpPort)) {
        // Flag and address survive a bad port here: 0 becomes 1, 70000 becomes 65535.
        if (config.extUdpPort < 1)
            config.extUdpPort = 1;
        if (config.extUdpPort > 65535)
            config.extUdpPort = 65535;
    } else {
        config.extUdpEnabled = 0;
        config.extUdpAddress = "255.255.255.255";
        config.extUdpPort = 12060;
    }
}

void PORTS_init() {}
void PORTS_shutdown() {}
void MICROHAM_checkRouter() {}
void INTERLOCK_readSettings() {}
void INTERLOCK_resetSettings() {}
void NETSERIAL_open() {}
void NETSERIAL_close() {}
void EZMASTER_open() {}
void EZMASTER_close() {}
void AMP_open() {}
void AMP_close() {}
void MK2R_open() {}
void MK2R_close() {}
void MICROKEYER_open() {}
void MICROKEYER_close() {}
void OTRSP_open() {}
void OTRSP_close() {}
void PTT_buildLineLists() {}
void PTT_clearLineLists() {}

int INTERLOCK_isEnabled() { return 0; }
void INTERLOCK_onRemoteTransmit(const char*, const char*, int, int, int) {}
