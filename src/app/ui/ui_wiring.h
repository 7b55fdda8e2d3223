// The windows' part of the start-up wiring, made right after APP_installWiring
// (app/app_wiring.h) by qxui::startProgram: hands the core and the lower windows what they
// reach the desktop through (message boxes, the subsystems' dialogs the core asks for, the
// clipboard, default programs and help pages). The main window installs the hooks that
// need it (its timers, status lines, menus) as it is built.
#pragma once

namespace qxui {

void installUiWiring();

} // namespace qxui
