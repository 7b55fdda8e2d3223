// The log-date refusal: another station's log is 20 days older or newer. Both boxes start
// ticked; while "Disable network locally" is ticked, "Disable log synchronisation
// locally" stays ticked and cannot be changed.
#pragma once
#include "network/station_admission.h"

#include <QDialog>

class QCheckBox;
class QLabel;

class CSyncDateErrorDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 408, IDC_TEXT = 1488, IDC_DISABLE_NETWORK = 1144, IDC_DISABLE_SYNC = 1487 };
    explicit CSyncDateErrorDlg(const std::string& text, QWidget* parent = nullptr);

    QCheckBox* DisableNetwork() const { return m_network; }
    QCheckBox* DisableSync() const { return m_sync; }
    tagSYNCDATE_CHOICE Choice() const;

    // Makes the refusal ask through this dialog.
    static void Install();

private:
    void follow();

    QCheckBox* m_network = nullptr;
    QCheckBox* m_sync = nullptr;
};
