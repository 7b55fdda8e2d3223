// Installs what the script objects ask of the windows (SCRIPT_uiHooks) for the main
// window (with the script error dialog and the editor link's settings), registers the
// commands "Script Editor configuration..." and "Scripts manager...", and removes the
// hooks when the window goes.
#pragma once

namespace qxui {
class CQxFrameBase;
}

enum : int { SCRIPTUI_ID_EDITOR_SETUP = 33452, SCRIPTUI_ID_SCRIPTS_MANAGER = 33455 };

void SCRIPTUI_install(qxui::CQxFrameBase& frame);
void SCRIPTUI_uninstall();
