// The program's start-up, from the running QApplication to the shown main window. main()
// and the UI tests both get their main window here, so a test runs on exactly what the
// program sets up.
#pragma once
#include <QStringList>
#include <memory>

namespace qxui {

class CQxFrame;

// The C numeric locale, the platform hooks and progress windows, the settings' names, the
// data folders and settings file from the command line (arguments as QApplication gives
// them, the program first), then the main window, shown. Null, after a message box, when
// the data root cannot be made: the program then ends.
std::unique_ptr<CQxFrame> startProgram(const QStringList& arguments);

// What must hold before the QApplication is made (the heap's pages, how the windows reach
// the X server); main() calls it first.
void prepareToolkit();

} // namespace qxui
