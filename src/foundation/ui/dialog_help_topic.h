// The help topic of a dialog not built on the dialog base class: Alt+H and F1 open it (the
// application's key filter reads it back); without one they open the manual. A dialog that
// works beside the entry line passes F1 on as the contest's message key: only Alt+H helps.
#pragma once
#include <string>

class QDialog;

void DIALOG_setHelpTopic(QDialog* dialog, const char* topic);
std::string DIALOG_getHelpTopic(const QDialog* dialog);
void DIALOG_setPassesF1(QDialog* dialog);
bool DIALOG_passesF1(const QDialog* dialog);
