/*
 * Lets the operator edit the host and port of one radio's rigctld server while showing how the
 * link to it stands. The constructor fills the fields from the link's current values and a timer
 * keeps the state label fresh. Nothing is written back until accept() runs, so Cancel leaves the
 * server as it was. Install() hands the link a handler that opens the dialog for a given rig.
 */
#include "radio/ui/rigctld_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "radio/drivers/rigctld/omnirig_link.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

CRigctldDlg::CRigctldDlg(int rig, QWidget* parent) : CExtendedDialog(IDD, parent), m_rig(rig)
{
    setObjectName(QStringLiteral("RigctldDlg"));
    SetCaption("Hamlib rigctld - radio " + std::to_string(rig));
    m_host = new QLineEdit(QString::fromStdString(OMNIRIG_getHost(rig)), this);
    m_port = new QSpinBox(this);
    // Set before the value: a spin box clamps to its range, whose default top is 99.
    m_port->setRange(1, 65535);
    m_port->setValue(OMNIRIG_getPort(rig));
    m_state = new QLabel(this);
    auto refresh = [this] { m_state->setText(QString::fromStdString(OMNIRIG_getStateText(m_rig))); };
    refresh();
    // The link's state changes on its own thread: shown as it is every half second.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, refresh);
    timer->start(500);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Host:"), m_host);
    form->addRow(QStringLiteral("Port:"), m_port);
    form->addRow(QStringLiteral("State:"), m_state);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRigctldDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRigctldDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CRigctldDlg::accept()
{
    const std::string host = m_host->text().trimmed().toStdString();
    // The host is already trimmed, so a field of blanks also falls back to the local machine.
    OMNIRIG_setServer(m_rig, host.empty() ? "127.0.0.1" : host, m_port->value());
    CExtendedDialog::accept();
}

void CRigctldDlg::Install()
{
    OMNIRIG_setDialogHandler([](int rig) {
        CRigctldDlg dialog(rig, qxui::dialogParent());
        dialog.DoModal();
    });
}
