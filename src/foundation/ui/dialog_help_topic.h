// The help topic of a dialog not built on the dialog base class: Alt+H opens it (the
// application's key filter reads it back); without one Alt+H opens the manual.
#pragma once
#include <string>

class QDialog;

void DIALOG_setHelpTopic(QDialog* dialog, const char* topic);
std::string DIALOG_getHelpTopic(const QDialog* dialog);
