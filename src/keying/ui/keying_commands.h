// The keying's share of the main window: the menu commands "Custom variables..." (33419),
// "Intelligent Quick QSL..." (33302) and "WinKey configuration..." (33108), reached from the
// menus and the text commands VARIABLES, QUICKQSL and WKSETUP, the commands of the CW
// settings dialogs (cw_settings_dlgs.h), the WinKey's command items met on the UI thread,
// and the dialogs the toolkit-free keying modules ask for (the custom-variables dialog, the
// CW speed dialog, the Open dialog of LOADMSGS).
#pragma once
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

using KeyingCommandRegistrar = std::function<void(int id, std::function<void()> handler)>;
using KeyingCommandRunner = std::function<void(int id)>;

// Adds the commands to the menus and returns their actions (shown only while a log is open).
std::vector<QAction*> KEYINGUI_addCommands(QWidget* frame, const KeyingCommandRegistrar& registerCommand,
                                           const KeyingCommandRunner& runCommand, QMenu* options, QMenu* tools);
// The dialogs the modules ask for, owned by the main window, and the WinKey's command
// items met on the UI thread (made by the start-up wiring).
void KEYINGUI_installHooks(QWidget* frame);
// The window goes: the modules ask no dialog of it any more.
void KEYINGUI_uninstall();
