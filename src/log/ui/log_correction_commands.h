// The menu commands that correct QSOs over a range: each runs its dialog and hands what
// was chosen to the log's correction. Also installs the operator log-in dialog.
#pragma once

class QWidget;

// "Correcting Op. over a QSO range...": 1 when the dialog ended with OK.
int LOG_replaceOperator(QWidget* parent);
// "Time shifting...": 1 when the dialog ended with OK.
int LOG_shiftTimes(QWidget* parent);

// Makes the operators module ask its log-in through the dialog, over this parent.
void LOG_installOperatorLoginDialog(QWidget* parent);

class QMenu;
// Puts "Time shifting..." (enabled while the log holds a QSO) and "Correcting Op. over a
// QSO range..." into the menu; each posts its command to the main window.
void LOG_addCorrectionCommands(QMenu* menu);
