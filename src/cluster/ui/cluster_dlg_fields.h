// The number fields of the cluster dialogs, read and checked as the dialogs' OK reads them:
// a field that is not a whole number in range is refused with the standard message, and
// the field gets the focus with its text selected.
#pragma once

class QLineEdit;

// True with the value when the text is an integer from low to high.
bool CLUSTERDLG_readInt(QLineEdit* edit, int low, int high, int& value);
