// The dialog of a rigctld model's server (a radio model with RADIO_TRAIT_RIGCTLD): the host
// and port of the rigctld that serves the radio's rig, and whether the link is connected to
// it. OK stores the server and moves the link to it.
#pragma once
#include "foundation/ui/extended_dialog.h"

class QLabel;
class QLineEdit;
class QSpinBox;

class CRigctldDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum { IDD = 460 };
    CRigctldDlg(int rig, QWidget* parent = nullptr);

    QLineEdit* Host() const { return m_host; }
    QSpinBox* Port() const { return m_port; }
    QLabel* State() const { return m_state; }

    void accept() override;
    // Makes the link's dialog this one.
    static void Install();

private:
    int m_rig;
    QLineEdit* m_host = nullptr;
    QSpinBox* m_port = nullptr;
    QLabel* m_state = nullptr;
};
