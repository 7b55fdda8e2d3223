// Stand-in for the foundation's local-address utility (TOOLS_getLocalIpAddresses), which
// is not built yet: the port table asks it only for the default broadcast address of the
// LAN and external UDP settings. Until the real one lands it knows no interface, so the
// caller's loopback broadcast default applies. Replace the body with the real call.
#pragma once
#include <string>

// The directed broadcast address of the preferred interface, or "127.255.255.255" when
// none is known.
std::string PORTS_localBroadcastAddress();
