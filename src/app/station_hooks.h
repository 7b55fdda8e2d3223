// The calls the lower layers make upward: each lower unit declares its hooks, and this
// installs the upper units' functions into them and fills the LAN outbox. Part of the
// start-up wiring (APP_installWiring, app/app_wiring.h), made once before any log or
// device is opened.
#pragma once

void APP_installStationHooks();
