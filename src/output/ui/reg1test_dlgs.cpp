/*
 * Asks for what a REG1TEST file needs beyond the log: two output options, and the station data for
 * one band. Both dialogs copy their public members into the widgets before the operator sees them
 * and copy them back on OK. In the station dialog one table drives the building of the form, the
 * filling in Run and the checks in accept, with field linking each text id to its place in the
 * record. OUTPUT_askReg1TestStation wraps this for the log writer.
 */
#include "output/ui/reg1test_dlgs.h"

#include "foundation/ui/qt_platform.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

struct Reg1TestField {
    int id;
    const char* label;
    int limit; // characters; 0 for the two numbers
};

// The order here is both the order on the form and the order in which accept checks, so the first
// faulty field from the top is the one reported. A new text row also needs a case in
// CReg1TestSettingDlg::field.
const Reg1TestField kReg1TestFields[] = {
    {CReg1TestSettingDlg::IDC_CONTEST_NAME, "Contest name:", 70},
    {CReg1TestSettingDlg::IDC_STATION_ADDRESS1, "Station address:", 70},
    {CReg1TestSettingDlg::IDC_STATION_ADDRESS2, "Station address:", 70},
    {CReg1TestSettingDlg::IDC_TRANSMITTER, "TX equipment:", 70},
    {CReg1TestSettingDlg::IDC_POWER, "Power (in watts):", 70},
    {CReg1TestSettingDlg::IDC_RECEIVER, "RX equipment:", 70},
    {CReg1TestSettingDlg::IDC_ANTENNAS, "Antennas:", 70},
    {CReg1TestSettingDlg::IDC_ANTENNA_HEIGHT, "Antenna height:", 0},
    {CReg1TestSettingDlg::IDC_ALTITUDE, "Station altitude:", 0},
    {CReg1TestSettingDlg::IDC_CLUB, "Club of affiliation:", 70},
    {CReg1TestSettingDlg::IDC_OWNER_CALL, "Callsign:", 20},
    {CReg1TestSettingDlg::IDC_OWNER_NAME, "Name:", 70},
    {CReg1TestSettingDlg::IDC_OWNER_ADDRESS1, "Address:", 70},
    {CReg1TestSettingDlg::IDC_OWNER_ADDRESS2, "Address:", 70},
    {CReg1TestSettingDlg::IDC_POSTAL_CODE, "Postal code:", 70},
    {CReg1TestSettingDlg::IDC_CITY, "City:", 70},
    {CReg1TestSettingDlg::IDC_COUNTRY, "Country:", 70},
    {CReg1TestSettingDlg::IDC_PHONE, "Phone num:", 70},
    {CReg1TestSettingDlg::IDC_EMAIL, "E-mail / BBS:", 70},
};

// The holder is a local static, so it exists from first use. An empty runner means that the real
// dialog is shown.
CReg1TestSettingDlg::Runner& reg1testRunner()
{
    static CReg1TestSettingDlg::Runner runner;
    return runner;
}

// The standard validation: the message, then the focus on the field at fault.
bool reg1testRefuse(QLineEdit* edit, const std::string& message)
{
    platform::messageBox(message, "Quoxtera", platform::MB_ICONWARNING);
    edit->setFocus();
    edit->selectAll();
    return false;
}

} // namespace

CReg1TestOptionsDlg::CReg1TestOptionsDlg(QWidget* parent) : CExtendedDialog(510, parent)
{
    SetCaption("REG1TEST options");
    auto* layout = new QVBoxLayout(this);
    auto* ignore = new QCheckBox(QStringLiteral("Ignore mode (if not stated in the contest rules)"), this);
    ignore->setObjectName(QString::number(IDC_IGNORE_MODE));
    auto* zero = new QCheckBox(QStringLiteral("Set the claimed score to 0 point"), this);
    zero->setObjectName(QString::number(IDC_ZERO_SCORE));
    layout->addWidget(ignore);
    layout->addWidget(zero);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CReg1TestOptionsDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

// Widgets are found by object name, which is the decimal control id set in the constructor; an id
// without a check box gives null.
QCheckBox* CReg1TestOptionsDlg::Check(int id) const { return findChild<QCheckBox*>(QString::number(id)); }

void CReg1TestOptionsDlg::showEvent(QShowEvent* event)
{
    // The members are read at show time, so the caller can set them after construction, and a
    // second show starts from them again.
    Check(IDC_IGNORE_MODE)->setChecked(bIgnoreMode);
    Check(IDC_ZERO_SCORE)->setChecked(bZeroClaimedScore);
    CExtendedDialog::showEvent(event);
}

void CReg1TestOptionsDlg::accept()
{
    bIgnoreMode = Check(IDC_IGNORE_MODE)->isChecked() ? 1 : 0;
    bZeroClaimedScore = Check(IDC_ZERO_SCORE)->isChecked() ? 1 : 0;
    CExtendedDialog::accept();
}

CReg1TestSettingDlg::CReg1TestSettingDlg(QWidget* parent) : CExtendedDialog(226, parent)
{
    SetCaption("Needed data for the REG1TEST format");
    auto* layout = new QVBoxLayout(this);
    m_band = new QLabel(this);
    m_band->setObjectName(QString::number(IDC_BAND));
    QFont font = m_band->font();
    font.setBold(true);
    font.setPixelSize(20);
    m_band->setFont(font);
    layout->addWidget(m_band);
    auto* form = new QFormLayout;
    for (const Reg1TestField& f : kReg1TestFields) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(f.id));
        form->addRow(QString::fromLatin1(f.label), edit);
    }
    layout->addLayout(form);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CReg1TestSettingDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

// Works like Check above: the constructor names each edit after its id from the table, so every id
// in the table finds its edit.
QLineEdit* CReg1TestSettingDlg::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

// Gives the address of the text member for a control id, so Run can read and accept can write
// through the same mapping. Antenna height and altitude are numbers and yield null: Run skips them
// by that test, and accept handles them before it gets to the pointer.
std::string* CReg1TestSettingDlg::field(tagREG1TEST_STATION& s, int id)
{
    switch (id) {
    case IDC_STATION_ADDRESS1: return &s.stationAddress1;
    case IDC_STATION_ADDRESS2: return &s.stationAddress2;
    case IDC_EMAIL: return &s.email;
    case IDC_OWNER_NAME: return &s.ownerName;
    case IDC_POWER: return &s.power;
    case IDC_RECEIVER: return &s.receiver;
    case IDC_TRANSMITTER: return &s.transmitter;
    case IDC_CONTEST_NAME: return &s.contestName;
    case IDC_ANTENNAS: return &s.antennas;
    case IDC_OWNER_ADDRESS1: return &s.ownerAddress1;
    case IDC_OWNER_ADDRESS2: return &s.ownerAddress2;
    case IDC_CITY: return &s.ownerCity;
    case IDC_COUNTRY: return &s.ownerCountry;
    case IDC_PHONE: return &s.ownerPhone;
    case IDC_POSTAL_CODE: return &s.ownerPostalCode;
    case IDC_OWNER_CALL: return &s.ownerCall;
    case IDC_CLUB: return &s.club;
    default: return nullptr;
    }
}

int CReg1TestSettingDlg::Run()
{
    // The fields are filled here and not on show, so a runner that answers in place of the
    // operator finds them filled too.
    m_band->setText(QStringLiteral("Band: %1").arg(qxui::fromLocal8(station.band)));
    for (const Reg1TestField& f : kReg1TestFields)
        if (std::string* text = field(station, f.id))
            Edit(f.id)->setText(qxui::fromLocal8(*text));
    Edit(IDC_ANTENNA_HEIGHT)->setText(QString::number(station.antennaHeight));
    Edit(IDC_ALTITUDE)->setText(QString::number(station.altitude));
    if (const Runner& runner = reg1testRunner())
        return runner(*this);
    return DoModal();
}

// Returns the runner that was set before, so the caller can put it back afterwards; an empty one
// restores the modal dialog.
CReg1TestSettingDlg::Runner CReg1TestSettingDlg::SetRunner(Runner runner)
{
    return std::exchange(reg1testRunner(), std::move(runner));
}

void CReg1TestSettingDlg::accept()
{
    // The input is gathered in a copy. If the tenth field is refused, the nine before it have
    // changed only the copy, and station still holds its old values.
    tagREG1TEST_STATION typed = station;
    for (const Reg1TestField& f : kReg1TestFields) {
        QLineEdit* edit = Edit(f.id);
        if (f.limit == 0) {
            // The altitude may be 0 to 5000 and the antenna height 0 to 100, both ends included.
            const int high = f.id == IDC_ALTITUDE ? 5000 : 100;
            bool ok = false;
            // toInt clears ok for empty text, for decimals such as 12.5 and for numbers too large
            // for an int, so these are refused like a value out of range. Blanks around the number
            // are dropped.
            const int value = edit->text().trimmed().toInt(&ok);
            if (!ok || value < 0 || value > high) {
                reg1testRefuse(edit, "Please enter an integer between 0 and " + std::to_string(high) + ".");
                return;
            }
            (f.id == IDC_ALTITUDE ? typed.altitude : typed.antennaHeight) = value;
            continue;
        }
        // The length is measured on the converted text, which is what goes into the record. With a
        // limit of 70, a size of 70 passes and 71 is refused.
        const std::string text = qxui::toLocal8(edit->text());
        if (int(text.size()) > f.limit) {
            reg1testRefuse(edit, "Please enter no more than " + std::to_string(f.limit) + " characters.");
            return;
        }
        *field(typed, f.id) = text;
    }
    station = typed;
    CExtendedDialog::accept();
}

// Each call builds a new dialog, so earlier answers come back only through the record passed in.
// On Cancel that record is left unchanged.
bool OUTPUT_askReg1TestStation(tagREG1TEST_STATION& station)
{
    CReg1TestSettingDlg dialog(qxui::dialogParent());
    dialog.station = station;
    if (dialog.Run() != 1)
        return false;
    station = dialog.station;
    return true;
}
