// "Pass frequency": the frequency (kHz) where this station waits on a band and mode when it
// passes a station there. A button shows the current radio's frequency, refreshed every
// second; clicking it takes that frequency and closes the dialog as OK.
#pragma once
#include "foundation/ui/extended_dialog.h"

class CFrequencyEdit;
class QPushButton;
class QTimer;

class CPassFreqDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum { IDD = 229 };
    explicit CPassFreqDlg(QWidget* parent = nullptr);

    void SetText(const std::string& text);
    std::string GetText() const { return m_text; }
    CFrequencyEdit* Edit() const { return m_edit; }
    QPushButton* RadioButton() const { return m_radioButton; }
    QTimer* RefreshTimer() const { return m_timer; }

    void accept() override;

private:
    void ShowRadioFrequency();

    std::string m_text;
    CFrequencyEdit* m_edit = nullptr;
    QPushButton* m_radioButton = nullptr;
    QTimer* m_timer = nullptr;
};

// The "Pass frequency..." command for the entry line's QSO: the dialog starts with the
// pass frequency of its band and mode; OK stores what was typed.
void RADIOUI_runPassFrequencyCommand(QWidget* parent);
