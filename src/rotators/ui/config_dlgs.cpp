/*
 * Builds the controller configuration dialogs and stores what they hold in the profile.
 * CRotatorFields is the block of controls for one rotator: the serial dialog has one, the RCI SE
 * dialog two, for rotators 1 and 2. The constructors create the controls, lay them out and load
 * them. On OK, accept() first runs the checks, each of which shows its own warning, and only then
 * writes, so a refused OK leaves the profile untouched. CheckLimits() must precede Write(),
 * because it sets the limit values that Write() stores.
 */
#include "rotators/ui/config_dlgs.h"

#include "platform/message_box.h"
#include "rotators/controller_generic.h"
#include "rotators/controller_list.h"
#include "rotators/rot_app.h"
#include "rotators/ui/angle_dlgs.h"
#include "rotators/ui/antenna_grid.h"
#include "rotators/ui/rot_ui_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cstdio>
#include <string>

namespace qxrot {

namespace {
// The device an offered port number would be mapped to (an item for a device no port has).
constexpr int kNewDeviceRole = Qt::UserRole + 1;


const char* const kCaptionController = "Controller";
const char* const kCaptionRotator = "Rotator";
const char* const kCaptionAzimuth = "Azimuth Rotator";
const char* const kCaptionElevation = "Elevation Rotator";
// The highest group index: the combo box gets the 19 entries 0 to 18, and the chosen position
// itself is stored, so reordering them would change the meaning of saved settings.
constexpr int kGroups = 18;

void warn(const std::string& text, const char* caption)
{
    platform::messageBox(text, caption, platform::MB_OK | platform::MB_ICONWARNING);
}


// Takes the nonzero result of ROT_findNameInUse(); zero means that the name is free and does not
// get here. Anything but 1 and 2 reads as an antenna.
const char* kindWord(int kind)
{
    switch (kind) {
    case 1: return "Controller";
    case 2: return "Rotator";
    default: return "Antenna";
    }
}

// The format must hold exactly one %s and no other conversion. Text beyond 299 characters is cut
// off.
std::string formatted(const char* format, const char* word)
{
    char text[300];
    std::snprintf(text, sizeof text, format, word);
    return text;
}


} // namespace

// The result is Latin-1, not UTF-8: \xB2 is the superscript two as a single byte. Callers
// therefore have to convert it with fromLatin1(); fromStdString() would garble that character.
std::string ROT_configTitle(int model)
{
    const char* name = "Unknown";
    switch (model) {
    case ROT_MODEL_RCI_SE: name = "EA4TX - RCI SE"; break;
    case ROT_MODEL_YAESU: name = "Yaesu"; break;
    case ROT_MODEL_PROSISTEL: name = "Prosistel"; break;
    case ROT_MODEL_ALPHASPID_RAK: name = "AlphaSpid RAK"; break;
    case ROT_MODEL_HYGAIN_DCU1: name = "Hy-Gain DCU-1"; break;
    case ROT_MODEL_M2_RC2800PX: name = "M\xB2/Orion RC-2800PX"; break;
    case ROT_MODEL_M2_RC2800PA: name = "M\xB2/Orion RC-2800P-A"; break;
    case ROT_MODEL_K3NG: name = "K3NG"; break;
    default: break;
    }
    return std::string("Model of Controller: ") + name;
}

// ---- One rotator's controls ----

CRotatorFields::CRotatorFields(QWidget* dialog, int controller, int rotator)
    : QObject(dialog), m_dialog(dialog), m_controller(controller), m_rotator(rotator)
{
    name = new QLineEdit(dialog);
    group = new QComboBox(dialog);
    show = new QCheckBox(QStringLiteral("Show controller"), dialog);
    limits = new QCheckBox(QStringLiteral("Rotations Limits: "), dialog);
    limitsText = new QLineEdit(dialog);
    offsetText = new QLineEdit(dialog);
    // Read-only, since the offset is changed only through its dialog. The limits field can also be
    // typed into, which is why CheckLimits() has to parse its text.
    offsetText->setReadOnly(true);
    antennas = new CAntennaGrid(dialog);
    globalOffset = ROT_noOffset;
    // Both line edits send their events through eventFilter(), which turns a left click into
    // opening the matching dialog.
    limitsText->installEventFilter(this);
    offsetText->installEventFilter(this);
    connect(limits, &QCheckBox::toggled, this, [this] { limitsText->setEnabled(limits->isEnabled() && limits->isChecked()); });
}

// Fills four grid rows of four columns from the given row on and returns the next free one:
// started at 0 it returns 4, where the serial dialog goes on with its port row.
int CRotatorFields::Lay(QGridLayout* grid, int row)
{
    grid->addWidget(new QLabel(QStringLiteral("Rotator Name: ")), row, 0);
    grid->addWidget(name, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Affected Group: ")), row, 2);
    grid->addWidget(group, row, 3);
    ++row;
    grid->addWidget(show, row, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Global Offset: ")), row, 2);
    grid->addWidget(offsetText, row, 3);
    ++row;
    grid->addWidget(limits, row, 0);
    grid->addWidget(limitsText, row, 1);
    ++row;
    grid->addWidget(antennas, row, 0, 1, 4);
    return row + 1;
}

void CRotatorFields::Load()
{
    antennas->Load(m_controller, m_rotator);
    const CQxRotatorsApp& app = RotApp();
    const std::string section = ROT_controllerRotatorSection(m_controller, m_rotator);
    const char* s = section.c_str();
    std::string text;
    app.GetProfileString(s, "RotatorName", "", text);
    name->setText(rotText(text));
    const int affected = app.GetProfileInt(s, "AffectedGroup", 0);
    show->setChecked(app.GetProfileInt(s, "ShowController", 1) != 0);
    const int start = app.GetProfileInt(s, "RotationLimitsStart", -1);
    const int stop = app.GetProfileInt(s, "RotationLimitsStop", -1);
    globalOffset = app.GetProfileInt(s, "GlobalOffset", ROT_noOffset);
    // -1 is the stored form of no limit, so both ends must be present: 30 and 330 give "30-330"
    // and a ticked box, while 30 and -1 leave the box as it was.
    if (start >= 0 && stop >= 0) {
        limitsText->setText(QString::asprintf("%d-%d", start, stop));
        limits->setChecked(true);
    }
    for (int g = 0; g <= kGroups; ++g)
        group->addItem(rotText(ROT_groupDisplayName(g)));
    // The items have to exist before one can be selected. A stored group outside 0 to 18, such as
    // 25, falls back to the first entry.
    group->setCurrentIndex(affected >= 0 && affected <= kGroups ? affected : 0);
    // Needed even though the box has a toggled handler: a box that was clear and stays clear sends
    // no signal, and the field would remain enabled.
    limitsText->setEnabled(limits->isChecked());
    // An invalid offset is just not displayed; globalOffset keeps the value as read, and Write()
    // stores it again unless the user changes it.
    if (ROT_isAngleValid(globalOffset))
        offsetText->setText(QString::number(globalOffset));
}

void CRotatorFields::Enable(bool active)
{
    for (QWidget* w : std::initializer_list<QWidget*>{name, group, show, limits, antennas})
        w->setEnabled(active);
    // The limits field depends on two conditions, so it is set apart from the others: an active
    // rotator with its limits box clear must keep the field disabled.
    limitsText->setEnabled(active && limits->isChecked());
}

bool CRotatorFields::CheckName(const char* caption) const
{
    // toStdString() gives UTF-8, so the length test below counts bytes: an accented letter such as
    // é takes two.
    const std::string text = name->text().toStdString();
    if (text.empty()) {
        warn("Please give a name to the Rotator", caption);
        return false;
    }
    // The logger drops the reports of a rotator with a longer name.
    if (text.size() > ROT_MAX_ROTATOR_NAME) {
        warn("The Rotator Name is longer than 12 characters.\nQuoxtera would not show this Rotator.", caption);
        return false;
    }
    // Zero means the name is free; any other value says what already carries it, and kindWord()
    // puts that into the message.
    if (int kind = ROT_findNameInUse(text, m_controller)) {
        warn(formatted("The Rotator Name is already in use\nby another %s.\nPlease use a different Name for the Rotator.",
                       kindWord(kind)),
             caption);
        return false;
    }
    return true;
}

bool CRotatorFields::CheckAntennas(const char* antennaCaption) const
{
    // Counts named rows only, so a table with bands chosen but no name is refused.
    if (antennas->CountAntennas() == 0) {
        warn("Please declare at least one antenna.", antennaCaption);
        return false;
    }
    return true;
}

bool CRotatorFields::CheckLimits(const char* caption)
{
    // Reset first, so that a clear box makes Write() store -1 for both ends, which Load() reads as
    // no limits. Limits from an earlier OK attempt do not survive either.
    m_limitStart = m_limitStop = -1;
    if (!limits->isChecked())
        return true;
    if (!ROT_parseLimits(limitsText->text().toStdString().c_str(), m_limitStart, m_limitStop)) {
        warn("The Rotation Limit of the Rotator is not correct or out of range.\nShould be like ddd-ddd (for example "
             "30-330).",
             caption);
        return false;
    }
    return true;
}

// Stores the controls directly, but the limits as the last CheckLimits() left them, so that call
// has to come first. The antenna table is not included; callers save it through antennas->Save().
void CRotatorFields::Write() const
{
    const CQxRotatorsApp& app = RotApp();
    const std::string section = ROT_controllerRotatorSection(m_controller, m_rotator);
    const char* s = section.c_str();
    app.WriteProfileString(s, "RotatorName", name->text().toStdString().c_str());
    app.WriteProfileInt(s, "AffectedGroup", group->currentIndex());
    app.WriteProfileString(s, "ShowController", show->isChecked() ? "1" : "0");
    app.WriteProfileInt(s, "RotationLimitsStart", m_limitStart);
    app.WriteProfileInt(s, "RotationLimitsStop", m_limitStop);
    app.WriteProfileInt(s, "GlobalOffset", globalOffset);
}

void CRotatorFields::OnLimitsClicked()
{
    CRotationLimitsDlg dialog(m_dialog);
    int from = 0, to = 0;
    // Empty text or anything not of the form "30-330" opens the dialog with 0 and 0. Both are
    // reset because a partial match may have filled from.
    if (std::sscanf(limitsText->text().toStdString().c_str(), "%d-%d", &from, &to) != 2)
        from = to = 0;
    dialog.from = from;
    dialog.to = to;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Equal ends or the full circle mean no limit, so 45 to 45 and 0 to 360 both empty the field.
    // Only the text changes here; it is parsed at OK.
    const bool none = dialog.from == dialog.to || (dialog.from == 0 && dialog.to == 360);
    limitsText->setText(none ? QString() : QString::asprintf("%d-%d", dialog.from, dialog.to));
}

void CRotatorFields::OnOffsetClicked()
{
    COffsetDlg dialog(m_dialog);
    dialog.offset = offsetText->text().toInt();
    // The dialog opens with its box ticked whatever the offset; without enabledSet its exec()
    // would clear the box for an offset of 0.
    dialog.enabled = 1;
    dialog.enabledSet = true;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // An enabled offset of 0 and a disabled one both leave the field empty but are stored
    // differently: the first as 0, the second as ROT_noOffset.
    if (dialog.enabled) {
        globalOffset = dialog.offset;
        offsetText->setText(dialog.offset == 0 ? QString() : QString::number(dialog.offset));
    } else {
        globalOffset = ROT_noOffset;
        offsetText->clear();
    }
}

bool CRotatorFields::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees a press before the widget does, so it tests isEnabled() itself; otherwise a
    // click on the disabled limits field would open the dialog. Returning true uses up the press,
    // and other events take the normal way.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The cast holds because the filter is installed on the two line edits only. Installing it
        // on an object that is not a widget would break it.
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isEnabled() && watched == limitsText) {
            OnLimitsClicked();
            return true;
        }
        if (widget->isEnabled() && watched == offsetText) {
            OnOffsetClicked();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- Serial controllers ----

CConfigStdDlg::CConfigStdDlg(int controller, int model, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_model(model)
{
    setWindowTitle(QString::fromLatin1(ROT_configTitle(model).c_str()));
    // A serial controller has a single rotator here, number 1, and its port is kept in that
    // rotator's section.
    m_fields = new CRotatorFields(this, controller, 1);
    m_ports = new QComboBox(this);
    auto* grid = new QGridLayout;
    int row = m_fields->Lay(grid, 0);
    grid->addWidget(new QLabel(QStringLiteral("Com Port:")), row, 0);
    grid->addWidget(m_ports, row, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(rotOkCancel(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_fields->Load();
    const int stored = RotApp().GetProfileInt(ROT_controllerRotatorSection(controller, 1).c_str(), "ComPort", 0);
    // "None" carries port 0, the default for a missing entry. As the first item it is selected by
    // itself and stays so when no listed port equals the stored number.
    m_ports->addItem(QStringLiteral("None"), 0);
    std::vector<unsigned> ports;
    ROT_enumComPorts(ports);
    for (unsigned p : ports) {
        m_ports->addItem(QStringLiteral("COM%1").arg(p), int(p));
        m_ports->setItemData(m_ports->count() - 1, QString::fromStdString(ROT_comDevice(int(p))), Qt::ToolTipRole);
        if (int(p) == stored)
            m_ports->setCurrentIndex(m_ports->count() - 1);
    }
    // The machine's serial devices that no COM port stands for yet, each offered under the
    // next free number; choosing one maps that number to it at OK.
    for (const auto& [number, device] : ROT_unmappedDevices(ports)) {
        // The item data is the port number, as for the mapped ports; the extra role marks the item
        // as new and tells accept() which device to map.
        m_ports->addItem(QStringLiteral("COM%1 - %2").arg(number).arg(QString::fromStdString(device)), number);
        m_ports->setItemData(m_ports->count() - 1, QString::fromStdString(device), kNewDeviceRole);
        m_ports->setItemData(m_ports->count() - 1, QString::fromStdString(device), Qt::ToolTipRole);
    }
}

void CConfigStdDlg::accept()
{
    if (!m_fields->antennas->Validate())
        return;
    // The checks stop at the first failure, so one OK shows one warning at most from this group.
    // CheckLimits() comes last and leaves the limits ready for Write().
    if (!m_fields->CheckName(kCaptionRotator) || !m_fields->CheckAntennas(kCaptionRotator) ||
        !m_fields->CheckLimits(kCaptionRotator))
        return;
    const CQxRotatorsApp& app = RotApp();
    const std::string section = ROT_controllerSection(m_controller);
    // This dialog asks for one name only, so the controller is stored under the rotator's name.
    app.WriteProfileString(section.c_str(), "ControllerName", m_fields->name->text().toStdString().c_str());
    app.WriteProfileInt(section.c_str(), "ControllerModelID", m_model);
    m_fields->Write();
    const int port = m_ports->currentData().toInt();
    // Mapped ports have no kNewDeviceRole data and give an empty string, so only a new device is
    // written to Ports. Choosing "COM3 - /dev/ttyUSB0" stores COM3=/dev/ttyUSB0 there, and the
    // rotator then refers to port 3.
    if (const QString device = m_ports->currentData(kNewDeviceRole).toString(); port > 0 && !device.isEmpty())
        app.WriteProfileString("Ports", ("COM" + std::to_string(port)).c_str(), device.toStdString().c_str());
    app.WriteProfileInt(ROT_controllerRotatorSection(m_controller, 1).c_str(), "ComPort", port);
    m_fields->antennas->Save();
    QDialog::accept();
}

// ---- RCI SE ----

CConfigRciSeDlg::CConfigRciSeDlg(int controller, QWidget* parent) : QDialog(parent), m_controller(controller)
{
    setWindowTitle(QString::fromLatin1(ROT_configTitle(ROT_MODEL_RCI_SE).c_str()));
    m_name = new QLineEdit(this);
    m_azActive = new QCheckBox(QStringLiteral("Azimuth Rotator"), this);
    m_elActive = new QCheckBox(QStringLiteral("Elevation Rotator"), this);
    m_azimuth = new CRotatorFields(this, controller, 1);
    m_elevation = new CRotatorFields(this, controller, 2);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Controller Name: ")));
    top->addWidget(m_name);
    auto* columns = new QHBoxLayout;
    for (auto [box, fields] : {std::pair{m_azActive, m_azimuth}, std::pair{m_elActive, m_elevation}}) {
        auto* group = new QGroupBox(this);
        auto* grid = new QGridLayout(group);
        // The activity box takes row 0 across all four columns, so the rotator's own controls
        // start at row 1.
        grid->addWidget(box, 0, 0, 1, 4);
        fields->Lay(grid, 1);
        columns->addWidget(group);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(columns);
    layout->addWidget(rotOkCancel(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_elevation->Load();
    m_azimuth->Load();
    std::string name;
    RotApp().GetProfileString(ROT_controllerSection(controller).c_str(), "ControllerName", "", name);
    m_name->setText(rotText(name));
    // Activity defaults to 1, so both rotators are on for a controller that has not been saved
    // yet.
    m_azActive->setChecked(RotApp().GetProfileInt(ROT_controllerRotatorSection(controller, 1).c_str(), "IsActive", 1));
    m_elActive->setChecked(RotApp().GetProfileInt(ROT_controllerRotatorSection(controller, 2).c_str(), "IsActive", 1));
    for (QCheckBox* box : {m_azActive, m_elActive, m_azimuth->limits, m_elevation->limits})
        connect(box, &QCheckBox::toggled, this, [this] { EnableControls(); });
    // The boxes were set before their signals were connected, so the initial state has to be
    // applied by hand.
    EnableControls();
}

// Enable() leaves the two activity boxes alone, so a rotator that was switched off can be switched
// on again.
void CConfigRciSeDlg::EnableControls()
{
    m_azimuth->Enable(m_azActive->isChecked());
    m_elevation->Enable(m_elActive->isChecked());
}

void CConfigRciSeDlg::accept()
{
    // Only the azimuth table stops the OK: the elevation table's values are saved as read.
    if (!m_azimuth->antennas->Validate())
        return;
    const std::string name = m_name->text().toStdString();
    if (name.empty()) {
        warn("Please give a name to the Controller", kCaptionController);
        return;
    }
    if (int kind = ROT_findNameInUse(name, m_controller)) {
        warn(formatted("The Controller name is already in use\nby another %s.\nPlease use a different name for the "
                       "Controller.",
                       kindWord(kind)),
             kCaptionController);
        return;
    }
    // The name, antenna and limit checks of a rotator can stop the OK only while it is active; an
    // inactive one may stay without name or antennas.
    if (m_azActive->isChecked() &&
        (!m_azimuth->CheckName(kCaptionAzimuth) || !m_azimuth->CheckAntennas(kCaptionRotator) ||
         !m_azimuth->CheckLimits(kCaptionAzimuth)))
        return;
    if (m_elActive->isChecked() &&
        (!m_elevation->CheckName(kCaptionElevation) || !m_elevation->CheckAntennas(kCaptionRotator) ||
         !m_elevation->CheckLimits(kCaptionElevation)))
        return;
    // An inactive rotator is written too, so its limits still have to be taken from the field;
    // otherwise Write() would store what an earlier check left. The result is not used, as an
    // inactive rotator does not stop the OK here.
    if (!m_azActive->isChecked())
        m_azimuth->CheckLimits(kCaptionAzimuth);
    if (!m_elActive->isChecked())
        m_elevation->CheckLimits(kCaptionElevation);
    const CQxRotatorsApp& app = RotApp();
    const std::string section = ROT_controllerSection(m_controller);
    app.WriteProfileString(section.c_str(), "ControllerName", name.c_str());
    app.WriteProfileInt(section.c_str(), "ControllerModelID", ROT_MODEL_RCI_SE);
    // Both rotators are stored, active or not, so the settings of one that is switched off are
    // there when it is switched on again.
    for (int r = 1; r <= 2; ++r) {
        app.WriteProfileString(ROT_controllerRotatorSection(m_controller, r).c_str(), "IsActive",
                               Active(r)->isChecked() ? "1" : "0");
        Fields(r)->Write();
        Fields(r)->antennas->Save();
    }
    QDialog::accept();
}

} // namespace qxrot
