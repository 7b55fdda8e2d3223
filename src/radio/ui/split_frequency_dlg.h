// "Split frequency": the one line where the operator types the transmit frequency for
// split on the current radio (kHz, or an offset with "+" or "-").
#pragma once
#include "foundation/ui/extended_dialog.h"

class CFrequencyAndOffsetEdit;

class CSplitFrequencyDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum { IDD = 207 };
    explicit CSplitFrequencyDlg(QWidget* parent = nullptr);

    std::string GetText() const { return m_text; }
    CFrequencyAndOffsetEdit* Edit() const { return m_edit; }

    void accept() override;

private:
    std::string m_text;
    CFrequencyAndOffsetEdit* m_edit = nullptr;
};

// The split-frequency command: the dialog, then the text typed goes to the current radio.
void RADIOUI_runSplitFrequencyCommand(QWidget* parent);
