// The rotator program's start-up after the application object exists: the folders and
// configuration file from the command line, the message boxes on the screen, and the main
// dialog shown (minimised when the logger starts the program so). main() and the UI
// tests both start here.
#pragma once
#include <QStringList>
#include <memory>

namespace qxrot {

class CQxRotatorsDlg;

std::unique_ptr<CQxRotatorsDlg> startProgram(const QStringList& arguments);

} // namespace qxrot
