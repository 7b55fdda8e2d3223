// The start-up wiring of the calls the lower layers make upward: each lower unit declares
// its hooks, and this installs the upper units' functions into them, once, before any log
// or device is opened.
#pragma once

void APP_installStationHooks();
