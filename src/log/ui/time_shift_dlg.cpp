/*
 * Asks for a time offset and for the QSOs it applies to, and hands both back in public fields. The
 * input controls carry their numeric ID as Qt object name, which links the constructor that builds
 * them to the methods that look them up later. After construction applyEnabling keeps the
 * dependent controls in step with the radio buttons. On OK, accept checks the entries and copies
 * them to the fields, so these hold a complete answer once accept has run to its end.
 */
#include "log/ui/time_shift_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/qso_corrections.h"
#include "log/ui/qso_range_fields.h"
#include "network/ui/stations_names_selection_dlg.h"
#include "platform/message_box.h"
#include "rules/contest_kinds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CTimeShiftDlg::CTimeShiftDlg(int qsoCount, const std::vector<std::string>* stationNames,
                             std::vector<std::string>* selected, QWidget* parent)
    : CExtendedDialog(415, parent), m_count(qsoCount), m_names(stationNames), m_selected(selected)
{
    SetCaption("Time shifting parameters");
    SetHelpTopic("Menu:Tools#Time_shifting");
    auto* grid = new QGridLayout(this);
    // The validator lets an edit be left empty, and toInt then yields 0, so a cleared amount
    // counts as no shift in that unit.
    auto edit = [this](int id, int value) {
        auto* e = new QLineEdit(QString::number(value), this);
        e->setObjectName(QString::number(id));
        e->setValidator(new QIntValidator(-9999999, 9999999, e));
        return e;
    };
    // Adding the button to a group box's layout changes its parent from the dialog to the box. The
    // lookup by name still works, because findChild searches nested children too.
    auto radio = [this](int id, const char* text, QLayout* layout) {
        auto* r = new QRadioButton(QString::fromLatin1(text), this);
        r->setObjectName(QString::number(id));
        layout->addWidget(r);
        return r;
    };
    auto button = [this](int id, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::number(id));
        // Push buttons in a QDialog are auto-default by default; without this, Enter in an edit
        // could press "Last" or "List..." instead of OK.
        b->setAutoDefault(false);
        return b;
    };

    auto* amount = new QGroupBox(this);
    auto* amountLayout = new QVBoxLayout(amount);
    auto* direction = new QButtonGroup(this);
    direction->addButton(radio(IDC_ADD, "Add time", amountLayout));
    direction->addButton(radio(IDC_SUBTRACT, "Subtract time", amountLayout));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Days:"), edit(IDC_DAYS, 0));
    form->addRow(QStringLiteral("Hours (0 - 23):"), edit(IDC_HOURS, 0));
    form->addRow(QStringLiteral("Minutes (0 - 59):"), edit(IDC_MINUTES, 0));
    form->addRow(QStringLiteral("Seconds (0 - 59):"), edit(IDC_SECONDS, 0));
    amountLayout->addLayout(form);
    grid->addWidget(amount, 0, 0);

    auto* which = new QGroupBox(this);
    auto* whichLayout = new QVBoxLayout(which);
    // Range and station radio buttons end up under the same parent, where Qt would treat them as
    // one exclusive set. The separate groups let one choice of each kind stay checked at the same
    // time.
    auto* rangeGroup = new QButtonGroup(this);
    rangeGroup->addButton(radio(IDC_ALL_QSO, "All QSO", whichLayout));
    rangeGroup->addButton(radio(IDC_RANGE, "QSO range:", whichLayout));
    auto* numbers = new QFormLayout;
    numbers->addRow(QStringLiteral("First QSO:"), edit(IDC_FIRST, 1));
    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(edit(IDC_LAST, 0));
    lastRow->addWidget(button(IDC_LAST_BUTTON, "Last"));
    numbers->addRow(QStringLiteral("Last QSO:"), lastRow);
    whichLayout->addLayout(numbers);
    auto* stationGroup = new QButtonGroup(this);
    stationGroup->addButton(radio(IDC_ALL_STATIONS, "All Stations", whichLayout));
    stationGroup->addButton(radio(IDC_THIS_STATION, "QSO entered on this station only", whichLayout));
    auto* severalRow = new QHBoxLayout;
    stationGroup->addButton(radio(IDC_SEVERAL_STATIONS, "QSO entered on several stations", severalRow));
    severalRow->addWidget(button(IDC_LIST, "List..."));
    whichLayout->addLayout(severalRow);
    grid->addWidget(which, 0, 1);

    auto* local = new QCheckBox(QStringLiteral("Do not broadcast the modifications on the network"), this);
    local->setObjectName(QString::number(IDC_LOCAL));
    grid->addWidget(local, 1, 0, 1, 2);
    auto* qtc = new QCheckBox(QStringLiteral("Apply time shift to QTC"), this);
    qtc->setObjectName(QString::number(IDC_QTC));
    grid->addWidget(qtc, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("NOTE: The log ordering will remain unchanged\nafter time modifications."), this),
                    3, 0, 1, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CTimeShiftDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(box, 4, 0, 1, 2);

    Radio(IDC_ADD)->setChecked(true);
    Radio(IDC_ALL_QSO)->setChecked(true);
    Radio(IDC_ALL_STATIONS)->setChecked(true);
    const tagLOG_HEADER* header = LOG_getHeader();
    // Without a log header the contest is not looked up at all, and the QTC box ends up cleared
    // and disabled.
    const bool wae = header && RULES_getLogFacts(LOG_getContestId()).qtc == qxf::qtc::TRAFFIC;
    // The station name is a fixed-size array that may be filled to its last byte, so strnlen stops
    // at the array's size rather than relying on a terminator.
    if (header)
        Radio(IDC_THIS_STATION)->setText(QStringLiteral("QSO entered on %1 only")
                                             .arg(qxui::fromLocal8(std::string(
                                                 header->szStationName,
                                                 strnlen(header->szStationName, sizeof header->szStationName)))));
    qtc->setEnabled(wae);
    qtc->setChecked(wae);
    // QSO numbers run from 1 to the count. With an empty log the range choice is disabled and "All
    // QSO" remains checked, so accept does not come to check a range.
    if (m_count > 0)
        Radio(IDC_RANGE)->setText(QStringLiteral("QSO range (1 - %1):").arg(m_count));
    else
        Radio(IDC_RANGE)->setEnabled(false);
    // Choosing among stations makes sense from two names up; a null list disables the choice as
    // well.
    Radio(IDC_SEVERAL_STATIONS)->setEnabled(m_names && m_names->size() > 1);

    for (int id : {IDC_ALL_QSO, IDC_RANGE, IDC_ALL_STATIONS, IDC_THIS_STATION, IDC_SEVERAL_STATIONS})
        connect(Radio(id), &QRadioButton::clicked, this, &CTimeShiftDlg::applyEnabling);
    // The count is also the number of the last QSO: with 250 QSOs the button enters 250 and
    // selects it, ready to be typed over.
    connect(Button(IDC_LAST_BUTTON), &QPushButton::clicked, this, [this] {
        QLineEdit* e = Edit(IDC_LAST);
        e->setText(QString::number(m_count));
        e->setFocus();
        e->selectAll();
    });
    // The list dialog is given the caller's own vector through m_selected, so that vector must
    // outlive this dialog. accept later tests the same vector for emptiness.
    connect(Button(IDC_LIST), &QPushButton::clicked, this, [this] {
        if (!m_names || !m_selected)
            return;
        CStationsNamesSelectionDlg(*m_names, m_selected, this).exec();
    });
    // setChecked does not emit clicked, so the defaults set above have not triggered this slot;
    // the first call has to be made by hand.
    applyEnabling();
}

// These lookups give null when no child has both this name and this type. Callers use the result
// unchecked, so an ID must be built in the constructor with the matching control type.
QLineEdit* CTimeShiftDlg::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }
QRadioButton* CTimeShiftDlg::Radio(int id) const { return findChild<QRadioButton*>(QString::number(id)); }
QCheckBox* CTimeShiftDlg::Check(int id) const { return findChild<QCheckBox*>(QString::number(id)); }
QPushButton* CTimeShiftDlg::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

// Disabling an edit keeps its text. With "All QSO" the number edits are therefore still read by
// accept, and first and last mean something only when range is 1.
void CTimeShiftDlg::applyEnabling()
{
    const bool byRange = Radio(IDC_RANGE)->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(Edit(IDC_FIRST)), static_cast<QWidget*>(Edit(IDC_LAST)),
                       static_cast<QWidget*>(Button(IDC_LAST_BUTTON))})
        w->setEnabled(byRange);
    Button(IDC_LIST)->setEnabled(Radio(IDC_SEVERAL_STATIONS)->isChecked());
}

// A key press in either QSO number edit is first offered to stepNumber together with the QSO
// count. If it reports the key as handled, the event stops here; everything else goes on to the
// base class. The casts rely on the two tests before them.
bool CTimeShiftDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == Edit(IDC_FIRST) || watched == Edit(IDC_LAST)) &&
        qsorange::stepNumber(static_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event), m_count))
        return true;
    return CExtendedDialog::eventFilter(watched, event);
}

void CTimeShiftDlg::accept()
{
    // The amounts are checked in the order of the fields, each refusal on its own edit.
    const std::pair<int, int> limits[] = {{IDC_HOURS, 23}, {IDC_MINUTES, 59}, {IDC_SECONDS, 59}};
    // Hours of 24 exceed the top of 23, so the message appears, the edit is selected and the
    // dialog stays open. Days is not in the table; just the edit's validator bounds it.
    for (const auto& [id, top] : limits) {
        const int value = Edit(id)->text().toInt();
        if (value < 0 || value > top) {
            platform::messageBox(LOG_rangeRefusal(id, 0, top).message, "Quoxtera", platform::MB_ICONERROR);
            Edit(id)->setFocus();
            Edit(id)->selectAll();
            return;
        }
    }
    // These two are set before the remaining checks, which depend on them, so a refused OK may
    // already have changed them. The other fields wait until all checks have passed.
    range = Radio(IDC_RANGE)->isChecked() ? 1 : 0;
    stations = Radio(IDC_THIS_STATION)->isChecked() ? 1 : Radio(IDC_SEVERAL_STATIONS)->isChecked() ? 2 : 0;
    // A negative result keeps the dialog open. For "All QSO" the check is skipped, so leftover
    // numbers in the disabled edits cannot block OK.
    if (range == 1 && qsorange::checkRange(Edit(IDC_FIRST), Edit(IDC_LAST), m_count) < 0)
        return;
    if (stations == 2 && (!m_selected || m_selected->empty())) {
        platform::messageBox("There must be at least one selected station.", "Quoxtera", platform::MB_ICONERROR);
        return;
    }
    days = Edit(IDC_DAYS)->text().toInt();
    hours = Edit(IDC_HOURS)->text().toInt();
    minutes = Edit(IDC_MINUTES)->text().toInt();
    seconds = Edit(IDC_SECONDS)->text().toInt();
    first = Edit(IDC_FIRST)->text().toInt();
    last = Edit(IDC_LAST)->text().toInt();
    direction = Radio(IDC_SUBTRACT)->isChecked() ? 1 : 0;
    local = Check(IDC_LOCAL)->isChecked();
    applyToQtc = Check(IDC_QTC)->isChecked();
    // Comes last so that the fields are filled before the dialog ends as accepted.
    CExtendedDialog::accept();
}
