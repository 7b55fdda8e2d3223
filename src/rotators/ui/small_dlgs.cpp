/*
 * Edits the rotator group names and the Quoxtera link settings, and shows the program's version.
 * Both editing dialogs work on copies held in their widgets: accept checks the input first, and
 * only input that passes leaves the dialog, so a refused or cancelled edit changes nothing. Group
 * names go straight into the profile, while the network settings go back to the caller through
 * public members.
 */
#include "rotators/ui/small_dlgs.h"

#include "platform/message_box.h"
#include "rotators/antenna_table.h"
#include "rotators/rot_app.h"
#include "rotators/ui/rot_ui_helpers.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qxrot {

namespace {

const char* const kDefaultAppId = "ROTATOR";


} // namespace

// ---- Groups ----

CRotatorsGroupsConfigurationDlg::CRotatorsGroupsConfigurationDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rotators Groups Configuration"));
    auto* grid = new QGridLayout;
    for (int n = 1; n <= GROUPS; ++n) {
        auto* edit = new QLineEdit(QString::fromStdString(ROT_groupDisplayName(n)), this);
        edit->setMaxLength(NAME_LENGTH);
        m_edits[n - 1] = edit;
        // Two blocks of nine: groups 1 to 9 have their labels in column 0, groups 10 to 18 in
        // column 2, each field one column further right. Group 9 lands in row 8, group 10 in row 0
        // of the right block.
        const int column = n <= 9 ? 0 : 2;
        const int row = (n - 1) % 9;
        grid->addWidget(new QLabel(QStringLiteral("Group Name #%1: ").arg(n)), row, column);
        grid->addWidget(edit, row, column + 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(rotOkCancel(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Checks all names before writing the first, so a refusal leaves the stored set untouched. The
// keys run from GroupName1 to GroupName18.
void CRotatorsGroupsConfigurationDlg::accept()
{
    for (int n = 1; n <= GROUPS; ++n) {
        if (Edit(n)->text().size() > NAME_LENGTH) {
            platform::messageBox("Enter no more than 12 characters.", "qxRotators",
                                 platform::MB_OK | platform::MB_ICONWARNING);
            Edit(n)->setFocus();
            return;
        }
    }
    // Default names are stored too: "Group #n" becomes the group's name.
    for (int n = 1; n <= GROUPS; ++n)
        RotApp().WriteProfileString("Groups", ("GroupName" + std::to_string(n)).c_str(),
                                    Edit(n)->text().toStdString().c_str());
    QDialog::accept();
}

// ---- Network properties ----

CQuoxteraNetworkPropertiesDlg::CQuoxteraNetworkPropertiesDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Quoxtera Communication Network Properties"));
    m_disabled = new QCheckBox(QStringLiteral("Disable Communication With Quoxtera"), this);
    m_appId = new QLineEdit(this);
    // Qt applies this limit to setText too, so a longer ID from the caller is cut on display and
    // comes back shortened after OK.
    m_appId->setMaxLength(10);
    m_address = new QLineEdit(this);
    m_port = new QLineEdit(this);
    m_default = new QPushButton(QStringLiteral("Default"), this);
    // Buttons in a dialog are auto-default in Qt; without this, Enter could press Default.
    m_default->setAutoDefault(false);
    auto* rows = new QFormLayout;
    rows->addRow(m_disabled);
    rows->addRow(QStringLiteral("Application ID:"), m_appId);
    rows->addRow(QStringLiteral("Broadcast Address:"), m_address);
    rows->addRow(QStringLiteral("Port:"), m_port);
    auto* buttons = rotOkCancel(this);
    // The reset role emits neither accepted nor rejected, so the dialog stays open and the
    // defaults can still be edited or cancelled.
    buttons->addButton(m_default, QDialogButtonBox::ResetRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_disabled, &QCheckBox::toggled, this, [this] { EnableEdits(); });
    connect(m_default, &QPushButton::clicked, this, [this] { OnDefault(); });
}

void CQuoxteraNetworkPropertiesDlg::EnableEdits()
{
    const bool on = !m_disabled->isChecked();
    m_appId->setEnabled(on);
    m_address->setEnabled(on);
    m_port->setEnabled(on);
}

int CQuoxteraNetworkPropertiesDlg::exec()
{
    m_disabled->setChecked(disabled != 0);
    m_appId->setText(QString::fromStdString(applicationId));
    m_address->setText(QString::fromStdString(address));
    m_port->setText(QString::number(port));
    // setChecked emits toggled only on a change, so the fields are brought into line here in
    // either case.
    EnableEdits();
    return QDialog::exec();
}

void CQuoxteraNetworkPropertiesDlg::OnDefault()
{
    // The address now in the field is passed in as the starting point. Only widgets change here;
    // the public members wait for accept.
    m_address->setText(QString::fromStdString(ROT_defaultBroadcastAddress(m_address->text().toStdString())));
    m_port->setText(QString::number(ROT_DEFAULT_LAN_PORT));
    m_appId->setText(QString::fromLatin1(kDefaultAppId));
    m_disabled->setChecked(false);
    EnableEdits();
}

void CQuoxteraNetworkPropertiesDlg::accept()
{
    bool ok = false;
    const int value = m_port->text().trimmed().toInt(&ok);
    // Empty, non-numeric or overflowing text leaves ok false; 0 and 65536 convert but fail the
    // range. This holds with communication disabled too.
    if (!ok || value < 1 || value > 65535) {
        platform::messageBox("Please enter an integer between 1 and 65535.", "qxRotators",
                             platform::MB_OK | platform::MB_ICONWARNING);
        m_port->setFocus();
        m_port->selectAll();
        return;
    }
    disabled = m_disabled->isChecked() ? 1 : 0;
    applicationId = m_appId->text().toStdString();
    address = m_address->text().toStdString();
    port = value;
    QDialog::accept();
}

// ---- About ----

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About qxRotators"));
    m_text = new QLabel(QStringLiteral("qxRotators for Linux version %1\n\n"
                                       "Turns the station's antennas on the orders of the Quoxtera contest logger\n"
                                       "and reports their headings back on the LAN.")
                            .arg(QString::fromLatin1(ROT_VERSION_TEXT)),
                        this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace qxrot
