// The message boxes of the keying dialogs hold upper case only: what is typed is shown and
// kept in capitals, cut to the box's length.
#pragma once

class QLineEdit;

void KEYINGUI_makeUpperCase(QLineEdit* edit, int maxLength);
