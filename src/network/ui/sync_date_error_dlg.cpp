/*
 * Shows a message with two linked tick boxes and hands their states back as a tagSYNCDATE_CHOICE.
 * Install() registers a callback that runs the dialog modally and then reads Choice(), while
 * follow() keeps the second box in step with the first.
 */
#include "network/ui/sync_date_error_dlg.h"

#include "foundation/ui/qt_platform.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CSyncDateErrorDlg::CSyncDateErrorDlg(const std::string& text, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Synchronisation date error"));
    setObjectName(QString::number(IDD));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(qxui::fromLocal8(text), this);
    label->setObjectName(QString::number(IDC_TEXT));
    label->setWordWrap(true);
    layout->addWidget(label);
    m_network = new QCheckBox(QStringLiteral("Disable network locally (recommended)"), this);
    m_network->setObjectName(QString::number(IDC_DISABLE_NETWORK));
    m_network->setChecked(true);
    layout->addWidget(m_network);
    m_sync = new QCheckBox(QStringLiteral("Disable log synchronisation locally (recommended)"), this);
    m_sync->setObjectName(QString::number(IDC_DISABLE_SYNC));
    m_sync->setChecked(true);
    layout->addWidget(m_sync);
    connect(m_network, &QCheckBox::toggled, this, [this] { follow(); });
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(box);
    // The setChecked(true) calls above ran before toggled was connected, so the locked state of
    // the second box has to be set here once.
    follow();
}

// Unticking the first box leaves the second ticked but frees it: {true, true} becomes {false,
// true}, and a further click on the second gives {false, false}.
void CSyncDateErrorDlg::follow()
{
    if (m_network->isChecked())
        m_sync->setChecked(true);
    m_sync->setEnabled(!m_network->isChecked());
}

tagSYNCDATE_CHOICE CSyncDateErrorDlg::Choice() const
{
    return {m_network->isChecked(), m_sync->isChecked()};
}

void CSyncDateErrorDlg::Install()
{
    NETWORK_setSyncDateDialog([](const std::string& text) {
        CSyncDateErrorDlg dialog(text, qxui::dialogParent());
        dialog.exec();
        // Closed without OK: the boxes as they stand, which start ticked.
        return dialog.Choice();
    });
}
