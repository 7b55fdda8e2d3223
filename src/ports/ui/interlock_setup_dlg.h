// The interlock settings: on or off, band only or band and mode, whether the tune carrier
// is refused too, when another station's stuck transmit flag is cleared, and this station's
// priority on a conflict. Opens on the stored values; OK stores them and applies them at once.
#pragma once
#include "foundation/ui/extended_dialog.h"

class QCheckBox;
class QLabel;
class QSlider;
class QSpinBox;

class CInterlockSetupDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 533,
        IDC_ENABLE = 1144, IDC_BAND_ONLY = 1146, IDC_BLOCK_TUNE = 1782, IDC_STALE = 1811, IDC_PRIORITY = 1814,
        IDC_PRIORITY_VALUE = 1815,
    };
    explicit CInterlockSetupDlg(QWidget* parent = nullptr);

    QCheckBox* Check(int id) const;
    QSpinBox* Stale() const { return m_stale; }
    QSlider* Priority() const { return m_priority; }
    QLabel* PriorityValue() const { return m_priorityValue; }

public slots:
    void accept() override;

private:
    void applyEnabling();

    QSpinBox* m_stale = nullptr;
    QSlider* m_priority = nullptr;
    QLabel* m_priorityValue = nullptr;
};
