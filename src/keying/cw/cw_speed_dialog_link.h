// The CW speed dialog that the log's speed command (Alt+V, CWSPEED) opens when the callsign
// field holds no speed: the start-up wiring installs the runner once the main window is
// built (KEYINGUI_installHooks, from qxui::installFrameWiring); by default (no window) the
// speed is not asked for and stays as it is.
#pragma once
#include <functional>
#include <string>

// Shows the speed text, lets the operator change it; true and the text on OK.
using CwSpeedDialogRunner = std::function<bool(std::string& speed)>;
void CWDLG_setSpeedDialogRunner(CwSpeedDialogRunner runner);
bool CWDLG_askSpeed(std::string& speed);
