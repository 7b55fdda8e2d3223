/*
 * Collects one text command and the stations it goes to, then sends it station by station. The
 * constructor lists the stations of the status list apart from our own; accept copies the widgets
 * into the public members, and REMOTEUI_sendRemoteCommand reads those after DoModal, while the
 * dialog object still exists. All, None and the two key combinations share checkAll, the keys
 * arriving through an event filter on the list and the command field.
 */
#include "network/ui/remote_command_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/ui/edit_controls.h"
#include "log/entry/text_commands.h"
#include "network/network_transport.h"
#include "network/protocol_messages.h"
#include "station/status_list_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <cstring>

CRemoteDlg::CRemoteDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("Remote command");
    SetHelpTopic("Menu:Commands#Remote_commands...");
    auto* grid = new QGridLayout(this);
    m_stations = new QListWidget(this);
    m_stations->setObjectName(QString::number(IDC_STATIONS));
    m_stations->setSortingEnabled(true);
    const tagNETSTATION_STATUS* own = STATUS_getOwnRecord();
    for (int i = 0; i < STATUS_getCount(); ++i) {
        const tagNETSTATION_STATUS* s = STATUS_getByIndex(i);
        if (!s || s == own)
            continue;
        // strnlen keeps the read inside the array, so a name that fills it without a terminating
        // zero still comes out whole.
        auto* item = new QListWidgetItem(qxui::fromLocal8(std::string(s->szName, strnlen(s->szName, sizeof s->szName))));
        item->setCheckState(Qt::Unchecked);
        m_stations->addItem(item);
    }
    grid->addWidget(m_stations, 0, 0, 4, 1);
    m_command = new QLineEdit(this);
    m_command->setObjectName(QString::number(IDC_COMMAND));
    m_command->setMaxLength(MAX_COMMAND);
    m_command->setValidator(new CUpperCaseValidator(m_command));
    m_command->installEventFilter(this);
    const std::pair<const char*, int> buttons[2] = {{"All", IDC_ALL}, {"None", IDC_NONE}};
    for (int b = 0; b < 2; ++b) {
        auto* button = new QPushButton(QString::fromLatin1(buttons[b].first), this);
        button->setObjectName(QString::number(buttons[b].second));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, b] {
            checkAll(b == 0);
            m_command->setFocus();
        });
        grid->addWidget(button, b, 1);
    }
    grid->addWidget(m_command, 2, 1);
    m_locally = new QCheckBox(QStringLiteral("Apply this command also locally"), this);
    m_locally->setObjectName(QString::number(IDC_LOCALLY));
    grid->addWidget(m_locally, 3, 1);
    auto* group = new QGroupBox(QStringLiteral("Notification"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_notification = new QComboBox(group);
    m_notification->setObjectName(QString::number(IDC_NOTIFICATION));
    // The order is the reply code itself: accept stores the current index as notification, so a
    // new entry can only go at the end.
    for (const char* text : {"Always", "Never", "If the command succeeds", "If the command fails"})
        m_notification->addItem(QString::fromLatin1(text));
    groupLayout->addWidget(m_notification);
    grid->addWidget(group, 4, 0, 1, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CRemoteDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(box, 5, 0, 1, 2);
    m_stations->installEventFilter(this);
    m_command->setFocus();
}

void CRemoteDlg::checkAll(bool on)
{
    for (int row = 0; row < m_stations->count(); ++row)
        m_stations->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Ctrl+A ticks all and Ctrl+Shift+A clears; returning true keeps the key from the watched widget,
// so Ctrl+A does not select the command's text. Masking keeps modifiers such as the keypad's out
// of the comparison, while an added Alt makes it fail.
bool CRemoteDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_A && (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))) {
            checkAll(mods == Qt::ControlModifier);
            return true;
        }
        if (key->key() == Qt::Key_F1)
            return true;
    }
    return CExtendedDialog::eventFilter(watched, event);
}

void CRemoteDlg::accept()
{
    command = qxui::toLocal8(m_command->text().trimmed());
    applyLocally = m_locally->isChecked();
    notification = m_notification->currentIndex();
    // A command of blanks trims to empty and leaves no stations. The walk goes from the last row
    // up, so ticked A, B and C come out as C, B, A.
    selectedStations.clear();
    if (!command.empty())
        for (int row = m_stations->count() - 1; row >= 0; --row)
            if (m_stations->item(row)->checkState() == Qt::Checked)
                selectedStations.push_back(qxui::toLocal8(m_stations->item(row)->text()));
    CExtendedDialog::accept();
}

int REMOTEUI_sendRemoteCommand(QWidget* parent)
{
    // The count includes our own record, so below two there is nobody to send to.
    if (STATUS_getCount() < 2)
        return 0;
    CRemoteDlg dialog(parent);
    if (dialog.DoModal() != 1 || dialog.command.empty())
        return 1;
    // The pause holds the calling thread, so ten stations take at least half a second. With none
    // ticked the loop is skipped, and the local run below still happens if asked for.
    for (const std::string& station : dialog.selectedStations) {
        NETWORK_sendRemote(station.c_str(), dialog.command.c_str(), dialog.notification);
        // The stations' answers and our own traffic keep moving between the sends.
        NETWORK_poll();
        QThread::msleep(50);
    }
    if (dialog.applyLocally)
        LOG_processTextCommand(dialog.command.c_str(), nullptr, nullptr);
    return 1;
}
