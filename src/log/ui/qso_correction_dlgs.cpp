/*
 * Builds four dialogs and turns what the user types into result fields. Controls that are looked
 * up later carry their numeric id as object name, and Edit(id) or Button(id) finds them by it.
 * Three dialogs end in their own accept(): it reads the edits, returns with the dialog still open
 * when the input is refused, and otherwise stores the results before calling the base accept(). In
 * the goto dialog the Goto, Start and End buttons and the key filter end in finish(), which stores
 * the text and closes.
 */
#include "log/ui/qso_correction_dlgs.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/ui/edit_controls.h"
#include "log/operators.h"
#include "log/qso_corrections.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cctype>

namespace {

const char* const kCorrectionNotSpecified = "Not specified";

// Shows a refusal and puts the focus, with the text selected, on the edit at fault.
void showCorrectionRefusal(const tagCORRECTION_REFUSAL& refusal, QLineEdit* atFault)
{
    platform::messageBox(refusal.message, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
    if (atFault) {
        atFault->setFocus(Qt::OtherFocusReason);
        atFault->selectAll();
    }
}

// "%1.1f" of the value as the dialog keeps it, in single precision.
QString correctionKhzText(double khz) { return QString::asprintf("%1.1f", double(float(khz))); }

QLineEdit* correctionNumberEdit(QWidget* parent, int id, int value, int width)
{
    auto* e = new QLineEdit(QString::number(value), parent);
    e->setObjectName(QString::number(id));
    // This keeps letters out but not impossible values: a month of 13 can be typed and is left to
    // accept(), as is an empty field.
    e->setValidator(new QIntValidator(-99999, 99999, e));
    e->setMaxLength(width);
    return e;
}

} // namespace

// ---------------------------------------------------------------------------------------

CSetQsoDateTimeDlg::CSetQsoDateTimeDlg(bool noFrequency, int64_t qsoTime, double qsoKhz, double qsoQsxKhz,
                                       const std::string& qsoOperator, const std::string& stationName, QWidget* parent)
    : CExtendedDialog(IDD, parent), time(qsoTime), frequencyKhz(qsoKhz), qsxKhz(qsoQsxKhz), op(qsoOperator)
{
    SetCaption("QSO Date, Time, Frequency and Operator");
    SetHelpTopic("Menu:Edit#QSO_date_and_time");
    SetForwardKeys(true);

    const tagQSO_DATE_TIME fields = LOG_splitQsoTime(time);
    auto* grid = new QGridLayout(this);

    auto* date = new QGroupBox(QStringLiteral("Date"), this);
    auto* dateForm = new QFormLayout(date);
    dateForm->addRow(QStringLiteral("Year:"), correctionNumberEdit(this, IDC_QSODT_YEAR, fields.year, 4));
    dateForm->addRow(QStringLiteral("Month:"), correctionNumberEdit(this, IDC_QSODT_MONTH, fields.month, 2));
    dateForm->addRow(QStringLiteral("Day:"), correctionNumberEdit(this, IDC_QSODT_DAY, fields.day, 2));
    grid->addWidget(date, 0, 0);

    auto* clock = new QGroupBox(QStringLiteral("Time (UTC)"), this);
    auto* clockForm = new QFormLayout(clock);
    clockForm->addRow(QStringLiteral("Hour:"), correctionNumberEdit(this, IDC_QSODT_HOUR, fields.hour, 2));
    clockForm->addRow(QStringLiteral("Minute:"), correctionNumberEdit(this, IDC_QSODT_MINUTE, fields.minute, 2));
    clockForm->addRow(QStringLiteral("Second:"), correctionNumberEdit(this, IDC_QSODT_SECOND, fields.second, 2));
    grid->addWidget(clock, 0, 1);

    auto* frequency = new QGroupBox(QStringLiteral("Frequency"), this);
    auto* frequencyForm = new QFormLayout(frequency);
    auto* rx = new CFrequencyEdit(this);
    rx->setObjectName(QString::number(IDC_QSODT_FREQUENCY));
    frequencyForm->addRow(QStringLiteral("Frequency (kHz):"), rx);
    auto* qsxRow = new QHBoxLayout;
    m_qsx = new QCheckBox(QStringLiteral("QSX"), this);
    m_qsx->setObjectName(QString::number(IDC_QSX));
    auto* qsxEdit = new CFrequencyEdit(this);
    qsxEdit->setObjectName(QString::number(IDC_QSODT_QSX_FREQUENCY));
    qsxRow->addWidget(m_qsx);
    qsxRow->addWidget(qsxEdit);
    frequencyForm->addRow(qsxRow);
    m_swap = new QPushButton(QStringLiteral("Swap"), this);
    m_swap->setObjectName(QString::number(IDC_SWAP));
    m_swap->setAutoDefault(false);
    frequencyForm->addRow(m_swap);
    grid->addWidget(frequency, 1, 0);

    auto* station = new QGroupBox(QStringLiteral("Station"), this);
    auto* stationForm = new QFormLayout(station);
    m_operator = new QComboBox(this);
    m_operator->setObjectName(QString::number(IDC_OPERATOR));
    stationForm->addRow(QStringLiteral("Operator:"), m_operator);
    auto* name = new QLineEdit(qxui::fromLocal8(stationName), this);
    name->setObjectName(QString::number(IDC_STATION));
    name->setReadOnly(true);
    stationForm->addRow(QStringLiteral("Station:"), name);
    grid->addWidget(station, 1, 1);

    // The right-hand group is laid out but the dialog is narrowed to leave it out.
    m_more = new QGroupBox(this);
    m_more->setObjectName(QString::number(IDC_MORE));
    auto* moreForm = new QFormLayout(m_more);
    for (int id : {1684, 1685}) {
        auto* text = new QLineEdit(m_more);
        text->setObjectName(QString::number(id));
        text->setReadOnly(true);
        moreForm->addRow(new QLabel(m_more), text);
    }
    grid->addWidget(m_more, 0, 2, 2, 1);
    // A hidden widget takes no room in a Qt layout, so the grid's third column closes up while the
    // group stays reachable through MoreGroup().
    m_more->hide();

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CSetQsoDateTimeDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(box, 2, 0, 1, 2);

    if (noFrequency) {
        rx->setEnabled(false);
        qsxEdit->setEnabled(false);
        m_qsx->setEnabled(false);
        m_qsx->setChecked(false);
    } else {
        // A QSX frequency of 0 means none was given, so the box and its edit start off.
        // setChecked() does not emit clicked(), so the edit's state has to be set here and not
        // left to qsxClicked().
        m_qsx->setChecked(qsxKhz != 0);
        qsxEdit->setEnabled(qsxKhz != 0);
    }
    m_swap->setEnabled(m_qsx->isChecked());
    // Taken from the frequency as passed in, before the user can change it, so that accept() can
    // give the check the band the QSO started on.
    m_startBand = LOG_bandOfKhz(frequencyKhz);

    m_operator->addItem(QString::fromLatin1(kCorrectionNotSpecified));
    // 0 selects "Not specified" for an empty operator; -1 means the callsign is still to be found.
    // If the second listed operator matches, the combo holds three items at that point and
    // selected becomes 2.
    int selected = op.empty() ? 0 : -1;
    for (int i = 0; const tagOPERATOR* each = OPERATOR_getAt(i); ++i) {
        m_operator->addItem(qxui::fromLocal8(each->szCallsign));
        if (selected < 0 && op == each->szCallsign)
            selected = m_operator->count() - 1;
    }
    // An operator missing from the list is appended, so that pressing OK without touching the
    // combo gives the same callsign back.
    if (selected < 0) {
        m_operator->addItem(qxui::fromLocal8(op));
        selected = m_operator->count() - 1;
    }
    m_operator->setCurrentIndex(selected);

    // The edits hold one decimal and accept() reads the edits, so a frequency of 14025.26 shows as
    // 14025.3 and comes back as that even when nobody edits it.
    rx->setText(correctionKhzText(frequencyKhz));
    qsxEdit->setText(correctionKhzText(qsxKhz));

    connect(m_qsx, &QCheckBox::clicked, this, &CSetQsoDateTimeDlg::qsxClicked);
    // Swaps the texts only; parsing and checking wait for OK. The captured edits are children of
    // the dialog, as is the button.
    connect(m_swap, &QPushButton::clicked, this, [rx, qsxEdit] {
        const QString text = rx->text();
        rx->setText(qsxEdit->text());
        qsxEdit->setText(text);
    });
}

// Searches the whole child tree and gives null when no QLineEdit has this name, as for the id of
// the check box.
QLineEdit* CSetQsoDateTimeDlg::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

void CSetQsoDateTimeDlg::qsxClicked()
{
    QLineEdit* qsxEdit = Edit(IDC_QSODT_QSX_FREQUENCY);
    qsxEdit->setEnabled(m_qsx->isChecked());
    // With QSX on but its edit at 0.0, Swap stays off, since swapping would move that zero into
    // the main frequency.
    m_swap->setEnabled(m_qsx->isChecked() && qsxEdit->text().toDouble() != 0);
}

void CSetQsoDateTimeDlg::accept()
{
    tagQSO_DATE_TIME v;
    // The table's order decides which bad field is reported first: with both month and year empty,
    // month is refused. Values go into v, and no result field changes until every check has
    // passed.
    const std::pair<int, int*> numbers[] = {
        {IDC_QSODT_HOUR, &v.hour},     {IDC_QSODT_MINUTE, &v.minute}, {IDC_QSODT_MONTH, &v.month},
        {IDC_QSODT_SECOND, &v.second}, {IDC_QSODT_YEAR, &v.year},     {IDC_QSODT_DAY, &v.day},
    };
    for (const auto& [id, value] : numbers) {
        bool ok = false;
        *value = Edit(id)->text().trimmed().toInt(&ok);
        if (!ok) {
            showCorrectionRefusal({id, "Please enter an integer."}, Edit(id));
            return;
        }
    }
    for (int id : {IDC_QSODT_FREQUENCY, IDC_QSODT_QSX_FREQUENCY}) {
        bool ok = false;
        const double khz = Edit(id)->text().trimmed().toDouble(&ok);
        // Unreadable text in a disabled edit counts as 0 instead of blocking OK. Readable text is
        // kept even there, so v.qsxKhz can be non-zero while the QSX box is off; v.qsx carries the
        // box's state separately.
        if (!ok && Edit(id)->isEnabled()) {
            showCorrectionRefusal({id, "Please enter a number."}, Edit(id));
            return;
        }
        (id == IDC_QSODT_FREQUENCY ? v.frequencyKhz : v.qsxKhz) = ok ? khz : 0;
    }
    v.qsx = m_qsx->isChecked();
    int64_t checked = 0;
    // A refusal names the control at fault, which Edit() turns into the widget to focus; a null
    // from Edit() just means no focus change.
    if (const tagCORRECTION_REFUSAL refusal = LOG_checkQsoDateTime(v, m_startBand, &checked)) {
        showCorrectionRefusal(refusal, Edit(refusal.control));
        return;
    }
    time = checked;
    frequencyKhz = v.frequencyKhz;
    // The constructor leaves qsx false even when it ticks the box, so the field reflects the box
    // only after OK.
    qsx = v.qsx;
    qsxKhz = v.qsxKhz;
    // Index 0 is "Not specified" and maps back to an empty string, matching how the constructor
    // reads an empty operator.
    op = m_operator->currentIndex() > 0 ? qxui::toLocal8(m_operator->currentText()) : std::string();
    CExtendedDialog::accept();
}

// ---------------------------------------------------------------------------------------

CGotoQsoDlg::CGotoQsoDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("Goto QSO...");
    SetHelpTopic("Menu:Edit#Goto_QSO...");
    SetForwardKeys(true);
    auto* layout = new QVBoxLayout(this);
    m_target = new QLineEdit(this);
    m_target->setObjectName(QString::number(IDC_TARGET));
    m_target->setMaxLength(6);
    layout->addWidget(m_target);
    auto* buttons = new QHBoxLayout;
    auto* go = new QPushButton(QStringLiteral("Goto..."), this);
    go->setObjectName(QStringLiteral("1"));
    go->setDefault(true);
    auto* start = new QPushButton(QStringLiteral("Start"), this);
    start->setObjectName(QString::number(IDC_START));
    auto* end = new QPushButton(QStringLiteral("End"), this);
    end->setObjectName(QString::number(IDC_END));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : {go, start, end, cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(go, &QPushButton::clicked, this, [this] { finish(qxui::toLocal8(m_target->text())); });
    connect(start, &QPushButton::clicked, this, [this] { finish("START"); });
    connect(end, &QPushButton::clicked, this, [this] { finish("END"); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    end->setFocus(Qt::OtherFocusReason); // taken when the dialog shows
}

QPushButton* CGotoQsoDlg::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

void CGotoQsoDlg::finish(const std::string& text)
{
    // Stored before done(), so the text is in place when the caller sees the dialog end. Code 1
    // equals QDialog::Accepted.
    target = text;
    done(1);
}

bool CGotoQsoDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return CExtendedDialog::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // Only keys for this dialog or its descendants may steer it; others, such as those for another
    // window, go to the base filter.
    if (widget != this && !isAncestorOf(widget))
        return CExtendedDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == 0;
    // Tested ahead of the base filter and the edit, so End and Home finish the dialog even from
    // the text field, where they would otherwise move the cursor. Shift does not prevent this;
    // with Ctrl or Alt the key is passed on.
    if (plain && key->key() == Qt::Key_End) {
        finish("END");
        return true;
    }
    if (plain && key->key() == Qt::Key_Home) {
        finish("START");
        return true;
    }
    if (CExtendedDialog::eventFilter(watched, event))
        return true;
    // These keys can carry a control character as text, Tab for example, which the character test
    // below would swallow. Returning false here lets focus movement, the default button and Escape
    // go on working.
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    const QString text = key->text();
    if (text.isEmpty() || !plain)
        return false; // keys without a character keep their course
    const char32_t c = text.at(0).unicode();
    // Backspace must pass so that typing can be corrected. The c < 128 test also keeps isalnum()
    // within the range it is defined for, so an accented letter is dropped. Plain letters pass as
    // well as digits.
    const bool accepted = c == '\b' || (c < 128 && std::isalnum(static_cast<int>(c)));
    if (!accepted)
        return true;
    // Lets the user type while a button has the focus. The copy passes through this filter again,
    // now with m_target as the watched object, and reaches the final return, so the edit inserts
    // it. The original is consumed so the button does not see it too.
    if (watched != m_target) {
        m_target->setFocus(Qt::OtherFocusReason);
        QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
        QApplication::sendEvent(m_target, &again);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------

CEditSerialNumberSentDlg::CEditSerialNumberSentDlg(unsigned value, QWidget* parent)
    : CExtendedDialog(IDD, parent), serial(value)
{
    SetCaption("Edit sent serial number...");
    SetHelpTopic("Menu:Edit#Edit_serial_number");
    SetForwardKeys(true);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Serial number of current QSO: "), this));
    m_edit = new QLineEdit(QString::number(serial), this);
    m_edit->setObjectName(QString::number(IDC_SERIAL_SENT));
    m_edit->setValidator(new QIntValidator(0, 9999999, m_edit));
    row->addWidget(m_edit);
    layout->addLayout(row);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CEditSerialNumberSentDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

void CEditSerialNumberSentDlg::accept()
{
    bool ok = false;
    const long value = m_edit->text().trimmed().toLong(&ok);
    // Text that is no number is checked as serial 0, so it gets the same answer as a typed 0.
    const tagCORRECTION_REFUSAL refusal = ok ? LOG_checkSerialSent(value) : LOG_checkSerialSent(0);
    if (refusal) {
        showCorrectionRefusal(refusal, m_edit);
        return;
    }
    // The validator's lower bound of 0 keeps a minus sign from being typed, so the conversion to
    // unsigned does not wrap.
    serial = unsigned(value);
    CExtendedDialog::accept();
}

// ---------------------------------------------------------------------------------------

CPowerDlg::CPowerDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetHelpTopic("Menu:File_open#ARRL_DX_power");
    SetCaption("Power");
    SetAltKeysNeverType(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("You must specify your transmitting power according to the ARRL DX rules."), this));
    auto* form = new QFormLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(IDC_POWER));
    m_edit->setMaxLength(6);
    form->addRow(QStringLiteral("Transmitting power:"), m_edit);
    layout->addLayout(form);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(box, &QDialogButtonBox::accepted, this, &CPowerDlg::accept);
    layout->addWidget(box);
}

void CPowerDlg::accept()
{
    // An empty field leaves the dialog open without a message; any other text is accepted as it
    // stands, with no check that it is a number.
    if (m_edit->text().isEmpty())
        return;
    power = qxui::toLocal8(m_edit->text());
    CExtendedDialog::accept();
}
