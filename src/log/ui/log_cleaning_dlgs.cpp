/*
 * Builds two dialogs and the commands that run them. Each dialog's accept copies its controls into
 * public members before it closes, and the cleaning command reads them once DoModal has returned
 * IDOK. Cleaning goes from the choices through LOG_cleanLogFile to a report that also asks about
 * loading the file. Clearing only reports whether the user confirmed; no QSO is deleted here.
 */
#include "log/ui/log_cleaning_dlgs.h"

#include "log/housekeeping/log_cleaning.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CCleanLogSettingsDlg::CCleanLogSettingsDlg(QWidget* parent) : CExtendedDialog(212, parent)
{
    SetCaption("Log cleaning");
    SetHelpTopic("Menu:File_new#Clean_log");
    auto* layout = new QVBoxLayout(this);
    // The control id doubles as the object name, which is how Check() finds a box again; no
    // pointer to it is kept.
    auto check = [this](int id, const char* text, QLayout* into) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        box->setObjectName(QString::number(id));
        into->addWidget(box);
    };
    auto* group = new QGroupBox(QStringLiteral("Delete from log"), this);
    auto* groupLayout = new QVBoxLayout(group);
    check(IDC_MYSELF, "QSO with myself", groupLayout);
    check(IDC_DUPES, "Duplicates (not recommended)", groupLayout);
    check(IDC_ZERO_POINTS, "0 Points QSO (not recommended)", groupLayout);
    layout->addWidget(group);
    check(IDC_QRP, "Remove /QRP extensions", layout);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCleanLogSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Gives null for an id that no box carries, so accept() relies on the constructor having made all
// four boxes.
QCheckBox* CCleanLogSettingsDlg::Check(int id) const { return findChild<QCheckBox*>(QString::number(id)); }

void CCleanLogSettingsDlg::accept()
{
    // The members are filled before the base class closes the dialog. Cancel goes to reject
    // instead and leaves them as they were.
    m_deleteDupes = Check(IDC_DUPES)->isChecked() ? 1 : 0;
    m_deleteQsoWithMyself = Check(IDC_MYSELF)->isChecked() ? 1 : 0;
    m_removeQrp = Check(IDC_QRP)->isChecked() ? 1 : 0;
    m_deleteZeroPoints = Check(IDC_ZERO_POINTS)->isChecked() ? 1 : 0;
    CExtendedDialog::accept();
}

CClearLogDlg::CClearLogDlg(QWidget* parent) : CExtendedDialog(223, parent)
{
    SetCaption("Delete all QSO");
    SetHelpTopic("Menu:Edit#Delete_all_QSO...");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(new QLabel(
        QStringLiteral("You are about to remove all the QSO of your log.\nAttention, this is not reversible!"), this));
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("To confirm, enter OK in the edit box, then validate."), this));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(IDC_CONFIRMATION));
    edit->setMaxLength(10);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Validate"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CClearLogDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    edit->setFocus();
}

QLineEdit* CClearLogDlg::Edit() const { return findChild<QLineEdit*>(QString::number(IDC_CONFIRMATION)); }

void CClearLogDlg::accept()
{
    // The text is stored even when it is refused. The comparison is exact, so "ok" or "OK "
    // returns without closing and the user can correct the text or cancel.
    m_confirmation = Edit()->text().toStdString();
    if (m_confirmation != "OK")
        return;
    CExtendedDialog::accept();
}

// False covers four endings: the dialog cancelled, no box ticked, a cleaning that failed, and No
// to the report. The caller cannot tell from it whether the file was changed.
bool CLEANLOG_run(const std::string& path, QWidget* parent)
{
    CCleanLogSettingsDlg dialog(parent);
    if (dialog.DoModal() != platform::IDOK)
        return false;
    tagCLEANLOG_CHOICES choices;
    choices.deleteDupes = dialog.m_deleteDupes;
    choices.deleteQsoWithMyself = dialog.m_deleteQsoWithMyself;
    choices.removeQrp = dialog.m_removeQrp;
    choices.deleteZeroPoints = dialog.m_deleteZeroPoints;
    // With no choice made the command ends before the log file is touched.
    if (!choices.Any())
        return false;
    tagCLEANLOG_COUNTS counts;
    if (!LOG_cleanLogFile(path, choices, counts))
        return false;
    // The cleaning is already done when this box appears, so No only declines the loading and
    // undoes nothing.
    return platform::messageBox(CLEANLOG_reportText(choices, counts), "Quoxtera",
                                platform::MB_YESNO | platform::MB_ICONINFORMATION) == platform::IDYES;
}

int LOG_confirmClearLog(QWidget* parent)
{
    CClearLogDlg dialog(parent);
    return dialog.DoModal() == platform::IDOK ? 1 : 0;
}
