// CWinkeyPropertiesDlg: the WinKey settings: keying mode, the second output (pin 5), the
// sidetone, CT spaces, paddle watchdog, autospaces, swapped paddles, the PTT lead and tail,
// the version-2 features with the paddle hang time, and how the message and paddle speeds
// go together. It opens on the stored values; OK checks the lead and tail (0..1000 ms) and
// writes every setting, Cancel none. The caller writes the set-up to the chip after OK.
#pragma once
#include "foundation/ui/extended_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CDoubleSpinButtonCtrl;

class CWinkeyPropertiesDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CWinkeyPropertiesDlg(QWidget* parent = nullptr);

    QComboBox* KeyingModeBox() const { return m_keyingMode; }
    QComboBox* SecondOutputBox() const { return m_secondOutput; }
    QComboBox* SidetoneBox() const { return m_sidetone; }
    QComboBox* HangTimeBox() const { return m_hangTime; }
    QCheckBox* CtSpaceBox() const { return m_ctSpace; }
    QCheckBox* WatchdogBox() const { return m_watchdog; }
    QCheckBox* AutospaceBox() const { return m_autospace; }
    QCheckBox* SwapPaddlesBox() const { return m_swap; }
    QCheckBox* Wk2FeaturesBox() const { return m_wk2; }
    QLineEdit* LeadBox() const { return m_lead; }
    QLineEdit* TailBox() const { return m_tail; }
    QRadioButton* IndependentButton() const { return m_independent; }
    QRadioButton* SynchronizedButton() const { return m_synchronized; }
    QRadioButton* SyncModeButton(int mode) const { return m_syncMode[mode]; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    void accept() override;

private:
    void enableSyncModes();

    QComboBox* m_keyingMode = nullptr;
    QComboBox* m_secondOutput = nullptr;
    QComboBox* m_sidetone = nullptr;
    QComboBox* m_hangTime = nullptr;
    QCheckBox* m_ctSpace = nullptr;
    QCheckBox* m_watchdog = nullptr;
    QCheckBox* m_autospace = nullptr;
    QCheckBox* m_swap = nullptr;
    QCheckBox* m_wk2 = nullptr;
    QLineEdit* m_lead = nullptr;
    QLineEdit* m_tail = nullptr;
    CDoubleSpinButtonCtrl* m_leadSpin = nullptr;
    CDoubleSpinButtonCtrl* m_tailSpin = nullptr;
    QRadioButton* m_independent = nullptr;
    QRadioButton* m_synchronized = nullptr;
    QRadioButton* m_syncMode[3] = {nullptr, nullptr, nullptr};
    QPushButton* m_ok = nullptr;
};
