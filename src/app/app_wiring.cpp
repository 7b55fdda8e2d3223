/*
 * Runs both installers on the first call; the flag is set before them, so a nested call returns at
 * once.
 */
#include "app/app_wiring.h"

#include "app/log_wiring.h"
#include "app/station_hooks.h"

void APP_installWiring()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    LOGWIRING_install();
    APP_installStationHooks();
}
