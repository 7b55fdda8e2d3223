// CRecordingDlg: the modal "Saving in progress..." box shown while a voice message is
// recorded; its one button, Stop, ends the recording. VOICEUI_install hands it to the
// voice keyer at start-up.
#pragma once
#include "foundation/ui/extended_dialog.h"

class QWidget;

class CRecordingDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 161 };
    explicit CRecordingDlg(QWidget* parent);
};

void VOICEUI_install(QWidget* parent);
void VOICEUI_uninstall();
