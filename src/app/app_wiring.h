// The program's wiring, made by one call at start-up before any log, device or window
// opens: the lower layers' hooks get the upper units' functions and the log's events get
// their subscribers. main makes this call first (qxui::startProgram), then the windows'
// part (qxui::installUiWiring); every test and benchmark program makes it in its main.
// Until it is made every hook does nothing and answers as a program without the
// subsystem above would, and every event list is empty.
#pragma once

// Installs the log's wiring (app/log_wiring.cpp) and the station hooks
// (app/station_hooks.cpp); a second call changes nothing.
void APP_installWiring();
