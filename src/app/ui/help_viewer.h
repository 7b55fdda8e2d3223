// The manual's pages: handed to the desktop's browser, or shown in the program's own
// viewer when no browser can be started (none installed, no opener on the path). Also
// the key Alt+H in dialogs: it opens help and is never typed into a field.
#pragma once
#include <QString>

class QDialog;
class QWidget;

namespace qxui {

// Opens the page file (a full path) at its anchor (without "#", may be empty).
void HELPVIEW_openPage(const QString& file, const QString& anchor);
// Shows the page in the program's own viewer, whatever the desktop offers.
void HELPVIEW_showInViewer(const QString& file, const QString& anchor);
// The viewer window while it is open, else null (for tests).
QWidget* HELPVIEW_viewer();

// Installs the application-wide Alt+H of dialogs without a help road of their own.
void HELPVIEW_installDialogHelpKey();

} // namespace qxui
