// The one place that ties the log to the subsystems built on it: what each of them sets up
// when a log opens and frees when it closes, and which of them hear of a stored, changed
// or removed QSO, in the order they run. The start-up wiring installs it (APP_installWiring,
// app/app_wiring.h); the road's event lists are empty until then.
#pragma once

// Subscribes the subsystems to the road's events and installs the road's hooks, once;
// called by APP_installWiring only.
void LOGWIRING_install();

// Puts the QSOs of the last local-spot lifetime back into the band map as worked spots.
void LOG_respotRecentQsos();
