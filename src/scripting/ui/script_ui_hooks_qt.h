// Installs what the script objects ask of the windows (SCRIPT_uiHooks) for the main
// window, and removes it when the window goes.
#pragma once

namespace qxui {
class CQxFrame;
}

void SCRIPTUI_install(qxui::CQxFrame& frame);
void SCRIPTUI_uninstall();
