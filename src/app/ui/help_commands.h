// The Help menu: the documentation (local pages or on-line), the menus' text-command tips,
// the command-line syntax and the about box.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>

class QLabel;
class QMenuBar;

namespace qxui {

class CQxFrame;

// The about box: the version line and a link to the manual.
class CAboutQxDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDC_VERSION = 1043, IDC_LINK = 1045 };
    explicit CAboutQxDlg(QWidget* parent, const std::string& version);
    QLabel* Control(int id) const; // 1043, 1045 .. 1048

private:
    QLabel* m_texts[6] = {};
};

// The text of "Command line arguments..." and of "qx --help".
extern const char* const HELPCMD_COMMAND_LINE_TEXT;

// Adds the Help menu to the menu bar and registers its command ids.
void HELPCMD_addHelpMenu(CQxFrame& frame, QMenuBar* bar);

} // namespace qxui
