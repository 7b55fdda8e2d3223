// The Qt side of the platform layer: message boxes shown with QMessageBox, posted
// messages drained on the Qt event loop, and the one text conversion between the core's
// Windows-1252 strings and QString (also for the files dropped on a window).
#pragma once
#include <QString>
#include <string>
#include <vector>

class QMimeData;

namespace qxui {

QString fromLocal8(const std::string& text);
std::string toLocal8(const QString& text);
// The local files a drag carries, in its order, as the core's paths.
std::vector<std::string> localPathsOf(const QMimeData* data);

// Installs the message-box handler and the wake-up of the post queue.
void installPlatformHooks();

} // namespace qxui
