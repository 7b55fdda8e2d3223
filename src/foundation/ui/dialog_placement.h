// Where every dialog of the program stands and how large it is, whoever opens it: inside
// its screen's free area with its title bar, and never larger than that area.
#pragma once

class QWidget;

// A dialog about to be shown whose layout needs more than its screen's free area, even at
// its smallest: its body goes into a scrolling area and its OK, Cancel or Close buttons
// below it, always in sight; it is then sized to the room there is. True when it was.
bool DIALOG_fitToScreen(QWidget* dialog);
// Every dialog, whatever its class and whoever opens it, is fitted to its screen before it
// shows (then centred over the window it came from at the size it shows); every window the
// program opens, dialog or not, then stands inside its screen's free area with its title
// bar, and again once the window manager has framed it. Installed once, at start-up.
void DIALOG_installPlacement();
