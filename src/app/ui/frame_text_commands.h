// What the main window does for the text commands, the operators and the key
// redefinitions: it answers the core's operations, asks the user for a text or an
// operator, runs the menu commands those modules post, and puts the key redefinitions on
// the key road.
#pragma once

namespace qxui {
class CQxFrame;
}

void FRAME_installTextCommands(qxui::CQxFrame& frame);
// Undone when the window goes: the core then asks no window.
void FRAME_uninstallTextCommands();
