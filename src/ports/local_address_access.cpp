/*
 * Returns one fixed loopback broadcast address, whatever interfaces the machine has.
 */
#include "ports/local_address_access.h"

std::string PORTS_localBroadcastAddress()
{
    return "127.255.255.255";
}
