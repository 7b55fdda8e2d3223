// The main window's side of the gab and the remote commands: the Messages menu ("Send a
// gab...", Alt+G; "Reply to the last private gab...", Alt+P; the QSO note), "Remote
// command..." in the Commands menu, the gab window popping up, shaking and the taskbar
// flashing for new lines, and the Status window's double click on a station name.
#pragma once
#include <vector>

class QAction;
class QMenuBar;
namespace qxui {
class CQxFrameBase;
}

// Builds the menus and registers their commands; the menus shown only with an open log
// come back.
std::vector<QAction*> GABUI_addCommands(qxui::CQxFrameBase& frame, QMenuBar* bar);
// The gab's calls into the main window (a new line shown, the flashing, the Status
// window's double click), made by the start-up wiring.
void GABUI_installHooks(qxui::CQxFrameBase& frame);
void GABUI_uninstallHooks();
// CQxFrame::ShowGabWindow: shows the gab window for a new line, activated when the main
// window or the cluster terminal is the active window.
void GABUI_showGabWindow(qxui::CQxFrameBase& frame);
