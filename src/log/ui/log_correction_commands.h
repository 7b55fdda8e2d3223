// The menu commands that correct QSOs over a range: each runs its dialog and hands what
// was chosen to the log's correction. Also installs the operator log-in dialog.
#pragma once

class QWidget;

// "Correcting Op. over a QSO range...": 1 when the dialog ended with OK.
int LOG_replaceOperator(QWidget* parent);
// "Time shifting...": 1 when the dialog ended with OK.
int LOG_shiftTimes(QWidget* parent);

// "Edit Date, Time, Freq. and Op. of QSO..." (Alt+F) on the QSO under the entry cursor:
// 1 when the dialog ended with OK and the QSO was changed.
int LOG_editQsoDateTime(QWidget* parent);
// "Edit serial number..." on the QSO under the entry cursor: 1 when changed.
int LOG_editSerialNumberSent(QWidget* parent);
// Makes Go to QSO and the power question of an opening ask through their dialogs.
void LOG_installCorrectionDialogs(QWidget* parent);
void LOG_uninstallCorrectionDialogs();

// Makes the operators module ask its log-in through the dialog, over this parent.
void LOG_installOperatorLoginDialog(QWidget* parent);

class QMenu;
// Puts "Time shifting..." (enabled while the log holds a QSO) and "Correcting Op. over a
// QSO range..." into the menu; each posts its command to the main window.
void LOG_addCorrectionCommands(QMenu* menu);
