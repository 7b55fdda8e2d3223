/*
 * Edits the automatic backup settings: the period, the folder, and the options for separate files,
 * notices and LogSearch export. BACKUP_editSettings fills the dialog's members from the settings,
 * the first show copies them into the controls, and OK copies them back for saving. WriteControls
 * and ReadControls are the two directions of that copy, and handlers that need current values read
 * the controls first. The period travels through the caller's variable instead of the settings,
 * with 0 meaning that backups are off.
 */
#include "log/ui/automatic_backup_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/ui/dir_tree_ctrl.h"
#include "log/housekeeping/backup.h"
#include "platform/message_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// In minutes. The range leaves out 0, so "off" is carried by the radio buttons and not by the spin
// box.
constexpr int kBackupMinPeriod = 1;
constexpr int kBackupMaxPeriod = 120;
} // namespace

CAutomaticBackupDlg::CAutomaticBackupDlg(QWidget* parent)
    : CExtendedDialog(IDD, parent), m_spin(new QSpinBox(this)), m_locationEdit(new QLineEdit(this)),
      m_browse(new QPushButton(QStringLiteral("Browse..."), this))
{
    SetCaption("Automatic backup");
    SetHelpTopic("Menu:Options#Automatic_backup...");
    auto* layout = new QVBoxLayout(this);
    auto* choice = new QButtonGroup(this);
    // Only makes the button and joins it to the exclusive group; the caller places it, because the
    // second one shares its row with the period.
    auto radio = [this, choice, layout](int id, const char* text) {
        auto* r = new QRadioButton(QString::fromLatin1(text), this);
        r->setObjectName(QString::number(id));
        choice->addButton(r);
        return r;
    };
    layout->addWidget(radio(IDC_DISABLE, "Disable automatic backup"));
    auto* every = new QHBoxLayout;
    every->addWidget(radio(IDC_ENABLE, "Enable an automatic backup every"));
    m_spin->setObjectName(QString::number(IDC_PERIOD));
    every->addWidget(m_spin);
    every->addWidget(new QLabel(QStringLiteral("minutes"), this));
    every->addStretch(1);
    layout->addLayout(every);
    layout->addWidget(new QLabel(QStringLiteral("Location:"), this));
    auto* location = new QHBoxLayout;
    m_locationEdit->setObjectName(QString::number(IDC_LOCATION));
    m_locationEdit->setMinimumWidth(300);
    location->addWidget(m_locationEdit, 1);
    m_browse->setObjectName(QString::number(IDC_BROWSE));
    // Keeps Return from pressing Browse as the dialog's default button.
    m_browse->setAutoDefault(false);
    location->addWidget(m_browse);
    layout->addLayout(location);
    // "a:", the old default, means nothing on Linux: say which folder it stands for.
    m_destination = new QLabel(this);
    m_destination->setObjectName(QStringLiteral("destination"));
    layout->addWidget(m_destination);
    // textChanged also fires when the program sets the text, so the label follows a folder loaded
    // from the settings or chosen with Browse, not just typing.
    connect(m_locationEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::string folder = BACKUP_resolveFolder(qxui::toLocal8(text));
        m_destination->setText(qxui::fromLocal8("Backups go into: " + (folder.empty() ? std::string("backup/ beside the log") : folder)));
    });
    auto check = [this, layout](int id, const char* text) {
        auto* c = new QCheckBox(QString::fromLatin1(text), this);
        c->setObjectName(QString::number(id));
        layout->addWidget(c);
        return c;
    };
    check(IDC_ONE_FILE, "One different timestamped file per backup");
    check(IDC_NOTIFY, "Always notify when a backup is completed");
    QCheckBox* logSearch = check(IDC_LOGSEARCH, "Also export the log in LogSearch format");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAutomaticBackupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAutomaticBackupDlg::reject);
    connect(m_browse, &QPushButton::clicked, this, &CAutomaticBackupDlg::OnBrowse);
    // clicked, unlike toggled, does not fire on setChecked, so loading a saved tick in
    // WriteControls does not bring up the warning.
    connect(logSearch, &QCheckBox::clicked, this, &CAutomaticBackupDlg::OnLogSearch);
    connect(Radio(IDC_DISABLE), &QRadioButton::clicked, this, [this] { m_spin->setEnabled(false); });
    connect(Radio(IDC_ENABLE), &QRadioButton::clicked, this, [this] { m_spin->setEnabled(true); });
}

QRadioButton* CAutomaticBackupDlg::Radio(int id) const { return findChild<QRadioButton*>(QString::number(id)); }
QCheckBox* CAutomaticBackupDlg::Check(int id) const { return findChild<QCheckBox*>(QString::number(id)); }

void CAutomaticBackupDlg::showEvent(QShowEvent* event)
{
    CExtendedDialog::showEvent(event);
    if (m_initialised)
        return;
    m_initialised = true;
    // Must come before WriteControls: a QSpinBox starts with the range 0 to 99 and would cut a
    // stored period of 120 down to 99.
    m_spin->setRange(kBackupMinPeriod, kBackupMaxPeriod);
    // Noted before the period is changed below. A period of 0 then shows as 1 in a disabled spin
    // box, and the radio buttons still say that backups are off.
    const bool on = m_period != 0;
    if (!on)
        m_period = kBackupMinPeriod;
    WriteControls();
    m_spin->setEnabled(on);
}

void CAutomaticBackupDlg::WriteControls()
{
    m_spin->setValue(m_period);
    // Ticking one button of the group unticks the other, so setting one is enough.
    Radio(m_choice == 1 ? IDC_ENABLE : IDC_DISABLE)->setChecked(true);
    m_locationEdit->setText(qxui::fromLocal8(m_location));
    Check(IDC_ONE_FILE)->setChecked(m_oneFilePerBackup != 0);
    Check(IDC_NOTIFY)->setChecked(m_notify != 0);
    Check(IDC_LOGSEARCH)->setChecked(m_logSearch != 0);
}

void CAutomaticBackupDlg::ReadControls()
{
    // Read even when the spin box is disabled; m_choice tells whether the number counts.
    m_period = m_spin->value();
    m_choice = Radio(IDC_ENABLE)->isChecked() ? 1 : 0;
    m_location = qxui::toLocal8(m_locationEdit->text());
    m_oneFilePerBackup = Check(IDC_ONE_FILE)->isChecked();
    m_notify = Check(IDC_NOTIFY)->isChecked();
    m_logSearch = Check(IDC_LOGSEARCH)->isChecked();
}

void CAutomaticBackupDlg::OnBrowse()
{
    // Takes in unsaved edits first, as WriteControls below rewrites the whole dialog from the
    // members and would otherwise put old values back.
    ReadControls();
    std::string folder = BACKUP_resolveFolder(m_location);
    // Drops one trailing slash, so "/home/backup/" becomes "/home/backup", while the root "/"
    // stays as it is.
    if (!folder.empty() && folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // When no folder is chosen, the location keeps the text the user typed, not its resolved form.
    if (DIRTREE_chooseFolder(this, folder)) {
        m_location = folder;
        WriteControls();
    }
}

void CAutomaticBackupDlg::OnLogSearch()
{
    ReadControls();
    // Warns only when the box has just been ticked, not when it is cleared. The message is
    // information only: the tick stays.
    if (m_logSearch)
        platform::messageBox(APP_string(58696, "QX will be shortly unavailable during each LogSearch export. Thus\nit is "
                                               "not recommended to select this option on a running\nstation."),
                             "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
}

void CAutomaticBackupDlg::accept()
{
    // Has to run before the base class closes the dialog, since BACKUP_editSettings reads the
    // members once DoModal returns.
    ReadControls();
    CExtendedDialog::accept();
}

// Returns true only after OK. On Cancel neither periodMinutes nor the settings are touched, even
// if Browse or the LogSearch box already changed the dialog's members.
bool BACKUP_editSettings(QWidget* parent, int& periodMinutes)
{
    CAutomaticBackupDlg dialog(parent);
    dialog.m_period = periodMinutes;
    dialog.m_choice = periodMinutes > 0 ? 1 : 0;
    const CQxSettings& settings = QxSettings();
    dialog.m_location = "a:";
    settings.GetSettingString(SECTION_Files, KEY_Files_BackupPath, "a:", dialog.m_location);
    settings.GetSettingBool(SECTION_Options, KEY_Options_OneFilePerBackup, 0, dialog.m_oneFilePerBackup);
    settings.GetSettingBool(SECTION_Options, KEY_Options_BackupCompletedNotification, 0, dialog.m_notify);
    settings.GetSettingBool(SECTION_Options, KEY_Options_BackupLogSearchExport, 0, dialog.m_logSearch);
    if (dialog.DoModal() != 1)
        return false;
    // With "Disable" chosen the result is 0 whatever the spin box holds: 30 with "Enable" gives
    // 30, with "Disable" 0. The period is not written to the settings here, so acting on it is up
    // to the caller.
    periodMinutes = dialog.m_choice == 1 ? dialog.m_period : 0;
    settings.WriteSettingString(SECTION_Files, KEY_Files_BackupPath, dialog.m_location.c_str());
    settings.WriteSettingBool(SECTION_Options, KEY_Options_OneFilePerBackup, dialog.m_oneFilePerBackup);
    settings.WriteSettingBool(SECTION_Options, KEY_Options_BackupCompletedNotification, dialog.m_notify);
    settings.WriteSettingBool(SECTION_Options, KEY_Options_BackupLogSearchExport, dialog.m_logSearch);
    return true;
}
