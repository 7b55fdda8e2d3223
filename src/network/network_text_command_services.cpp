#include "network/network_text_command_services.h"

void SYNC_setEnabled(int) {}
int STATUS_getStationOnBandMode(int, int, std::string& name)
{
    name.clear();
    return 0;
}
