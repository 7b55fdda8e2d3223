// The main window's message commands of the keying: "Keyboard mode" (32856, Alt+K),
// "Additional messages..." (33015, Alt+C; the RTTY menu's 33334 runs it too) and the two
// "Modify standard messages..." (32842 CW, 33333 RTTY; also MESSAGES and MSGS), the
// keyboard mode of the RTTY windows' Alt+K button and of the QTC windows, and the file
// dialog of the message dialogs' "Load..." and "Save as...".
#pragma once
#include "keying/ui/keying_commands.h"

#include <string>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;
namespace qxui {
class CQxFrameBase;
}

void KEYINGUI_addMessageCommands(QWidget* frame, const KeyingCommandRegistrar& registerCommand);
// The main window the commands run for, and the QTC windows' keyboard mode.
void KEYINGUI_installMessageHooks(QWidget* frame);
void KEYINGUI_uninstallMessageHooks();
// The main window the hooks were installed with; null without one.
qxui::CQxFrameBase* KEYINGUI_mainFrame();

// The Open (save false) or Save dialog of a message file: start folder, filter
// ("text (*.ext)") and default suffix; true and the path when a file was chosen.
bool KEYINGUI_chooseMessageFile(QWidget* parent, bool save, const std::string& folder, const std::string& filter,
                                const std::string& suffix, std::string& path);

// The bottom row of the message dialogs: "Load..." and "Save as..." on the left (their
// control ids as object names), OK (the default button) and Cancel on the right. The
// caller connects Load and Save as; OK accepts and Cancel rejects the dialog.
struct tagMSGDLG_FILE_BUTTONS {
    QHBoxLayout* row = nullptr;
    QPushButton* load = nullptr;
    QPushButton* saveAs = nullptr;
};
tagMSGDLG_FILE_BUTTONS KEYINGUI_addFileButtonRow(QDialog* dialog, int loadId, int saveAsId);
