// The Qt side of the platform layer: message boxes shown with QMessageBox and the one text
// conversion between the core's Windows-1252 strings and QString (also for the files
// dropped on a window).
#pragma once
#include <QString>
#include <string>
#include <vector>

class QMimeData;
class QWidget;

namespace qxui {

QString fromLocal8(const std::string& text);
std::string toLocal8(const QString& text);
// The local files a drag carries, in its order, as the core's paths.
std::vector<std::string> localPathsOf(const QMimeData* data);

// Shows the core's message boxes with QMessageBox, unless a handler is already in place.
void installMessageBoxHandler();

// The parent of a dialog the program brings up by itself (a hook, a message box): the
// modal dialog it comes from, else the main window. Never the window that merely happens to
// be active: one that goes by itself (an upload's progress closes when the upload ends)
// would take a dialog running on the stack with it.
QWidget* dialogParent();

} // namespace qxui
