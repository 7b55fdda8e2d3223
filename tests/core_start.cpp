// Every test program installs the calls the lower layers make upward, as the program's
// start-up does, before any test opens a device or a log.
#include "app/station_hooks.h"

namespace {
[[maybe_unused]] const bool kStationHooks = (APP_installStationHooks(), true);
}
