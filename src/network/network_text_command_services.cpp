/*
 * Clears the caller's name and returns 0, so no earlier name survives.
 */
#include "network/network_text_command_services.h"

int STATUS_getStationOnBandMode(int, int, std::string& name)
{
    name.clear();
    return 0;
}
