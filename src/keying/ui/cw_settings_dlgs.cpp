/*
 * Holds the CW dialogs (speed, weight, cut-number table, auto sending, carrier, carrier timer) and
 * the commands that open them. Except for the carrier dialog, the caller fills the public fields
 * before DoModal, showEvent copies them to the widgets, and accept copies them back; a result of 1
 * means the fields may be used. Speed and weight can be tried on the Morse engine while the dialog
 * is open, so their reject puts back the value shown at the start. The carrier dialog keys the
 * engine as soon as it is shown, and its command switches the carrier off after it closes.
 */
#include "keying/ui/cw_settings_dlgs.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "keying/cw/cw_speed_dialog_link.h"
#include "keying/cw/morse_engine.h"
#include "log/entry/text_commands.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "platform/message_box.h"
#include "control/transmit/interlock.h"
#include "radio/radio_manager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kCarrierCmd = 32867, kCarrierTimerCmd = 33622, kWeightCmd = 33048, kCustomTableCmd = 33272,
              kAutoSendingCmd = 33273;
constexpr int kSpeedMin = 12, kSpeedMax = 60;
constexpr int kRatioMin = 20, kRatioMax = 40;
constexpr int kTuneTimerMin = 1, kTuneTimerMax = 300;
constexpr int kTuneTickMs = 1000;
constexpr int kTuneContinuous = 1, kTunePulses = 2;
const char* const kTestText = "TEST";

// Page Up/Down step by 2, Up/Down by 1; 0 for any other key.
int cwStepOfKey(const QKeyEvent* key)
{
    // With Ctrl, Alt or Shift held the key keeps its usual meaning in the edit field. The keypad
    // modifier is not in the mask, so keypad arrows still step.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return 0;
    switch (key->key()) {
    case Qt::Key_PageUp: return 2;
    case Qt::Key_PageDown: return -2;
    case Qt::Key_Up: return 1;
    case Qt::Key_Down: return -1;
    default: return 0;
    }
}

// The validator and length limit only restrict what can be typed. The patterns used here also
// match an empty text, so ranges and missing values have to be checked by the dialogs.
QLineEdit* cwEdit(QWidget* parent, int id, const char* pattern, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("edit%1").arg(id));
    edit->setMaxLength(maxLength);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), edit));
    return edit;
}

QPushButton* cwButton(QWidget* parent, int id, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QStringLiteral("button%1").arg(id));
    return button;
}

std::string cwText(const QLineEdit* edit) { return qxui::toLocal8(edit->text()); }

void cwSelect(QLineEdit* edit)
{
    edit->setFocus();
    edit->selectAll();
}

} // namespace

// Parsing stops at the first character that does not belong to the number, and the decimal
// separator is a point whatever the locale. Text without a leading number, such as an empty field,
// gives 0, which lies outside the weight range of 20 to 40 and so fails checkRatio.
int KEYINGUI_tenths(const std::string& text)
{
    const char* begin = text.c_str();
    while (*begin == ' ')
        ++begin;
    double value = 0;
    if (std::from_chars(begin, text.c_str() + text.size(), value).ec != std::errc())
        return 0;
    return KEYINGUI_tenths(value);
}

int KEYINGUI_tenths(double value)
{
    // A small margin absorbs the binary error of a decimal tenth, which a plain
    // truncation would drop into the tenth below.
    return int(value * 10 + (value < 0 ? -0.005 : 0.005));
}

// Speed.

CCwSpeedDlg::CCwSpeedDlg(QWidget* parent) : CExtendedDialog(263, parent)
{
    SetCaption("CW speed");
    SetHelpTopic("Menu:Commands#CW_Speed...");
    auto* row = new QHBoxLayout(this);
    m_edit = cwEdit(this, 1190, "[0-9]*", 2);
    row->addWidget(m_edit);
    auto* ok = cwButton(this, 1, "OK");
    ok->setDefault(true);
    m_test = cwButton(this, 3, "Test");
    // Without this a focused Test button would become the default button, and Enter would send the
    // test instead of accepting.
    m_test->setAutoDefault(false);
    row->addWidget(ok);
    row->addWidget(m_test);
    connect(ok, &QPushButton::clicked, this, &CCwSpeedDlg::accept);
    connect(m_test, &QPushButton::clicked, this, &CCwSpeedDlg::onTest);
}

// Remembers the opening speed in m_start as well as showing it, since reject needs it after Test
// has changed the engine's speed.
void CCwSpeedDlg::showEvent(QShowEvent* event)
{
    m_edit->setText(qxui::fromLocal8(m_speed));
    m_start = std::atoi(m_speed.c_str());
    cwSelect(m_edit);
    CExtendedDialog::showEvent(event);
}

// Steps the number in the field only; the engine keeps its speed until Test. A step that would
// leave 12 to 60 is dropped: Page Up at 59 gives 61, so 59 stays. The key is consumed even then,
// so the line edit does not act on it.
bool CCwSpeedDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == m_edit) {
        if (const int step = cwStepOfKey(static_cast<QKeyEvent*>(event))) {
            const int speed = std::atoi(cwText(m_edit).c_str()) + step;
            if (speed >= kSpeedMin && speed <= kSpeedMax)
                m_edit->setText(QString::number(speed));
            m_edit->selectAll();
            return true;
        }
    }
    return CExtendedDialog::eventFilter(watched, event);
}

// A speed outside 12 to 60 is ignored without a message. The speed is set before the text is sent
// to the current radio, so that the test is heard at the value in the field.
void CCwSpeedDlg::onTest()
{
    const int speed = std::atoi(cwText(m_edit).c_str());
    if (speed < kSpeedMin || speed > kSpeedMax)
        return;
    MORSE_abort();
    MORSE_setSpeed(speed, 0, 0);
    MORSE_sendText(RADIO_getCurrentRadio(), kTestText);
    cwSelect(m_edit);
}

// Hands the text back through m_speed and sets no speed itself; applying it is left to whoever
// called the speed dialog runner.
void CCwSpeedDlg::accept()
{
    m_speed = cwText(m_edit);
    CExtendedDialog::accept();
}

// There is no Cancel button; QDialog calls this for Esc. It sets the opening speed again whether
// or not Test was used.
void CCwSpeedDlg::reject()
{
    MORSE_abort();
    MORSE_setSpeed(m_start, 0, 0);
    CExtendedDialog::reject();
}

// Weight.

CCwWeightDlg::CCwWeightDlg(QWidget* parent) : CExtendedDialog(276, parent)
{
    SetCaption("CW weight");
    SetHelpTopic("Menu:Commands#CW_Weight...");
    auto* row = new QHBoxLayout(this);
    m_edit = cwEdit(this, 1201, "[0-9.]*", 3);
    row->addWidget(m_edit);
    auto* ok = cwButton(this, 1, "OK");
    ok->setDefault(true);
    m_test = cwButton(this, 1202, "Test");
    m_test->setAutoDefault(false);
    row->addWidget(ok);
    row->addWidget(m_test);
    connect(ok, &QPushButton::clicked, this, &CCwWeightDlg::accept);
    connect(m_test, &QPushButton::clicked, this, &CCwWeightDlg::onTest);
}

void CCwWeightDlg::showEvent(QShowEvent* event)
{
    m_edit->setText(qxui::fromLocal8(m_weight));
    // Kept in tenths, the unit MORSE_setWeight takes, so that reject can restore it directly.
    m_start = KEYINGUI_tenths(m_weight);
    cwSelect(m_edit);
    CExtendedDialog::showEvent(event);
}

bool CCwWeightDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == m_edit) {
        if (const int step = cwStepOfKey(static_cast<QKeyEvent*>(event))) {
            // The steps count in tenths: Page Up on 2.5 computes 25 + 2 = 27 and writes "2.7". At
            // 3.9 the same key gives 41, above the limit of 40, and the text stays.
            const int ratio = KEYINGUI_tenths(cwText(m_edit)) + step;
            if (ratio >= kRatioMin && ratio <= kRatioMax) {
                char text[16];
                std::snprintf(text, sizeof text, "%1.1f", ratio / 10.0);
                m_edit->setText(QString::fromLatin1(text));
            }
            m_edit->selectAll();
            return true;
        }
    }
    return CExtendedDialog::eventFilter(watched, event);
}

// Shared gate of Test and OK. On failure it shows the message and selects the field again for
// retyping, so a caller only has to return.
bool CCwWeightDlg::checkRatio(int ratio)
{
    if (ratio >= kRatioMin && ratio <= kRatioMax)
        return true;
    platform::messageBox("Weight must be between 2.0 and 4.0.", "Quoxtera",
                         platform::MB_OK | platform::MB_ICONERROR);
    cwSelect(m_edit);
    return false;
}

void CCwWeightDlg::onTest()
{
    const int ratio = KEYINGUI_tenths(cwText(m_edit));
    if (!checkRatio(ratio))
        return;
    MORSE_abort();
    // The second argument is 0 here and in reject; the weight command passes 1 once the dialog has
    // been accepted.
    MORSE_setWeight(ratio, 0);
    MORSE_sendText(RADIO_getCurrentRadio(), kTestText);
    cwSelect(m_edit);
}

// A refused weight leaves the dialog open with m_weight unchanged. An accepted one is stored as
// text, and the weight command converts it to tenths again and applies it.
void CCwWeightDlg::accept()
{
    if (!checkRatio(KEYINGUI_tenths(cwText(m_edit))))
        return;
    MORSE_abort();
    m_weight = cwText(m_edit);
    CExtendedDialog::accept();
}

void CCwWeightDlg::reject()
{
    MORSE_abort();
    MORSE_setWeight(m_start, 0);
    CExtendedDialog::reject();
}

// Custom cut-number table.

CCwCustomTableDlg::CCwCustomTableDlg(QWidget* parent) : CExtendedDialog(389, parent)
{
    SetCaption("CW serial number custom table");
    SetHelpTopic("Menu:Options#Serial_number");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (int d = 0; d < 10; ++d) {
        m_edits[d] = cwEdit(this, 1393 + d, "[A-Za-z0-9]*", 1);
        // textEdited is emitted for typing but not for setText, so replacing the text with its
        // upper-case form does not call this handler again.
        connect(m_edits[d], &QLineEdit::textEdited, m_edits[d], [edit = m_edits[d]](const QString& text) {
            if (text != text.toUpper())
                edit->setText(text.toUpper());
        });
        form->addRow(QStringLiteral("%1 by").arg(d), m_edits[d]);
    }
    layout->addLayout(form);
    m_lzBox = new QCheckBox(QStringLiteral("Only substitute zeros when leading"), this);
    m_lzBox->setObjectName(QStringLiteral("check1144"));
    layout->addWidget(m_lzBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCwCustomTableDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CCwCustomTableDlg::showEvent(QShowEvent* event)
{
    for (int d = 0; d < 10; ++d)
        m_edits[d]->setText(qxui::fromLocal8(m_digits[d]));
    m_lzBox->setChecked(m_lzOnly);
    CExtendedDialog::showEvent(event);
}

// Collects the ten fields in a local array first and copies them only when none is empty, so a
// refused OK leaves m_digits as it was. The first empty field gets the focus. The custom table
// command relies on this when it takes digit[0] of each entry.
void CCwCustomTableDlg::accept()
{
    std::string digits[10];
    for (int d = 0; d < 10; ++d) {
        digits[d] = qxui::toLocal8(m_edits[d]->text().trimmed());
        if (digits[d].empty()) {
            cwSelect(m_edits[d]);
            return;
        }
    }
    for (int d = 0; d < 10; ++d)
        m_digits[d] = digits[d];
    m_lzOnly = m_lzBox->isChecked();
    CExtendedDialog::accept();
}

// Auto sending.

CCwAutoSendingDlg::CCwAutoSendingDlg(QWidget* parent) : CExtendedDialog(390, parent)
{
    SetCaption("CW Auto Sending");
    SetHelpTopic("Menu:Options#Auto_sending...");
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("This allows to automatically start sending the INSERT message after some "
                                           "characters were entered in the callsign field."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    m_box = new QCheckBox(QStringLiteral("Enable Auto Sending"), this);
    m_box->setObjectName(QStringLiteral("check1144"));
    layout->addWidget(m_box);
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("combo1395"));
    // The item data, not the list position, is the mode passed in and out: 0 for three characters,
    // 1 for four.
    m_list->addItem(qxui::fromLocal8(APP_string(58426, "After 3 characters")), 0);
    m_list->addItem(qxui::fromLocal8(APP_string(58427, "After 4 characters")), 1);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCwAutoSendingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CCwAutoSendingDlg::showEvent(QShowEvent* event)
{
    m_box->setChecked(m_enabled);
    // findData returns -1 for a mode that is not in the list; the maximum turns that into index 0,
    // "After 3 characters", and OK then stores mode 0.
    m_list->setCurrentIndex(std::max(0, m_list->findData(m_mode)));
    CExtendedDialog::showEvent(event);
}

void CCwAutoSendingDlg::accept()
{
    m_enabled = m_box->isChecked();
    m_mode = m_list->currentData().toInt();
    CExtendedDialog::accept();
}

// Carrier.

CTuneDlg::CTuneDlg(QWidget* parent) : CExtendedDialog(203, parent)
{
    SetCaption("Carrier...");
    SetHelpTopic("Menu:Commands#Carrier");
    auto* layout = new QVBoxLayout(this);
    m_continuous = new QRadioButton(QStringLiteral("Continuous"), this);
    m_continuous->setObjectName(QStringLiteral("radio1064"));
    m_pulses = new QRadioButton(QStringLiteral("Pulses"), this);
    m_pulses->setObjectName(QStringLiteral("radio1065"));
    layout->addWidget(m_continuous);
    layout->addWidget(m_pulses);
    m_stop = cwButton(this, 1, "Stop");
    m_stop->setDefault(true);
    layout->addWidget(m_stop);
    m_timer = new QTimer(this);
    m_timer->setInterval(kTuneTickMs);
    connect(m_stop, &QPushButton::clicked, this, &QDialog::accept);
    // The handlers hang on clicked, which setChecked does not emit, so preselecting a button in
    // showEvent neither keys the carrier a second time nor writes the setting.
    connect(m_continuous, &QRadioButton::clicked, this, [this] { setKind(kTuneContinuous); });
    connect(m_pulses, &QRadioButton::clicked, this, [this] { setKind(kTunePulses); });
    connect(m_timer, &QTimer::timeout, this, &CTuneDlg::onTick);
}

void CTuneDlg::showEvent(QShowEvent* event)
{
    // A dialog can receive more than one show event. Without this guard a second one would restart
    // the countdown and build m_stopFormat from a caption that already contains the seconds.
    if (!m_started) {
        m_started = true;
        int kind = kTuneContinuous;
        QxSettings().GetSettingInt(SECTION_Commands, KEY_Commands_Tune, kTuneContinuous, kind);
        // Any stored kind but continuous is shown, and keyed, as pulses: a stored 0 would
        // otherwise show "Pulses" over no carrier at all.
        kind = kind == kTuneContinuous ? kTuneContinuous : kTunePulses;
        MORSE_setCarrier(kind);
        (kind == kTuneContinuous ? m_continuous : m_pulses)->setChecked(true);
        if (MORSE_isTuneTimerEnabled()) {
            m_seconds = MORSE_getTuneTimerDuration();
            // The caption becomes a printf format with a single %d: with 30 seconds left, "Stop
            // [%d s]" reads "Stop [30 s]". The button text must therefore contain no percent sign.
            m_stopFormat = qxui::toLocal8(m_stop->text()) + " [%d s]";
            showSeconds();
            m_timer->start();
        }
        m_stop->setFocus();
    }
    CExtendedDialog::showEvent(event);
}

// Takes effect at once and is remembered for the next opening. The countdown is not touched, so
// switching between continuous and pulses does not extend the carrier time.
void CTuneDlg::setKind(int kind)
{
    MORSE_setCarrier(kind);
    QxSettings().WriteSettingInt(SECTION_Commands, KEY_Commands_Tune, kind);
}

void CTuneDlg::showSeconds()
{
    char text[64];
    std::snprintf(text, sizeof text, m_stopFormat.c_str(), m_seconds);
    m_stop->setText(qxui::fromLocal8(text));
}

// Counts down before testing: a duration of 3 shows 2, 1 and 0 on successive ticks, and the third
// tick closes the dialog as Stop does.
void CTuneDlg::onTick()
{
    --m_seconds;
    showSeconds();
    if (m_seconds <= 0) {
        m_timer->stop();
        accept();
    }
}

bool CTuneDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A typed character ends the carrier as Stop does: the operator's hand on the keyboard
    // must always be able to drop it.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isVisible()) {
        auto* widget = static_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only keys going to this dialog or a widget inside it count; other watched widgets fall
        // through to the base class.
        if (widget == this || isAncestorOf(widget)) {
            const Qt::KeyboardModifiers mods =
                key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
            // The help keys must be tested before the printable-character test, because Alt+H can
            // carry the text "h" and would then just close the dialog. HELP_ASKED tells the
            // carrier command to open the help after the carrier is off.
            if ((mods == Qt::AltModifier && key->key() == Qt::Key_H) || (mods == Qt::NoModifier && key->key() == Qt::Key_F1)) {
                done(HELP_ASKED);
                return true;
            }
            // Space counts as printable and ends the carrier too. Keys with no text or a control
            // character, such as the arrows, Tab, Enter and Esc, are passed on to the base class.
            if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
                accept();
                return true;
            }
        }
    }
    return CExtendedDialog::eventFilter(watched, event);
}

// QDialog's accept and reject both end here, as does the help request, so the timer is stopped on
// each of these ways out and no later tick can act on a closed dialog.
void CTuneDlg::done(int result)
{
    m_timer->stop();
    CExtendedDialog::done(result);
}

// Carrier timer.

CTuneTimerDlg::CTuneTimerDlg(QWidget* parent) : CExtendedDialog(526, parent)
{
    SetCaption("Carrier timer...");
    SetHelpTopic("Menu:Commands#Carrier_timer");
    auto* layout = new QVBoxLayout(this);
    m_box = new QCheckBox(QStringLiteral("Enabled"), this);
    m_box->setObjectName(QStringLiteral("check1144"));
    layout->addWidget(m_box);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Duration (sec.):"), this));
    m_edit = cwEdit(this, 1787, "[0-9]*", 4);
    row->addWidget(m_edit);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTuneTimerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_box, &QCheckBox::clicked, this, [this] { m_edit->setEnabled(m_box->isChecked()); });
}

void CTuneTimerDlg::showEvent(QShowEvent* event)
{
    m_box->setChecked(m_enabled);
    m_edit->setText(QString::number(m_duration));
    m_edit->setEnabled(m_enabled);
    CExtendedDialog::showEvent(event);
}

// The duration is checked even when the timer is unticked, so both fields are stored together or
// not at all. The field takes four digits, so 301 or 9999 can be typed and is refused here; an
// empty field fails the conversion.
void CTuneTimerDlg::accept()
{
    bool ok = false;
    const int duration = m_edit->text().toInt(&ok);
    if (!ok || duration < kTuneTimerMin || duration > kTuneTimerMax) {
        platform::messageBox("Enter an integer between " + std::to_string(kTuneTimerMin) + " and " +
                                 std::to_string(kTuneTimerMax) + ".",
                             "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
        // With the box unticked the field is disabled and could not take the focus, so it is
        // enabled to let the operator correct the number.
        m_edit->setEnabled(true);
        cwSelect(m_edit);
        return;
    }
    m_duration = duration;
    m_enabled = m_box->isChecked();
    CExtendedDialog::accept();
}

// The commands.

void KEYINGUI_installCwDialogs(QWidget* frame)
{
    // The runner may outlive the frame. QPointer turns null when the frame is destroyed, and the
    // dialog then opens without a parent instead of with a dangling pointer.
    QPointer<QWidget> parent(frame);
    CWDLG_setSpeedDialogRunner([parent](std::string& speed) {
        CCwSpeedDlg dialog(parent.data());
        dialog.m_speed = speed;
        if (dialog.DoModal() != 1)
            return false;
        speed = dialog.m_speed;
        return true;
    });
}

void KEYINGUI_addCwCommands(QWidget* frame, const KeyingCommandRegistrar& registerCommand)
{
    QPointer<QWidget> parent(frame);
    registerCommand(kCarrierCmd, [parent] {
        // The command is refused only when both conditions hold: the interlock blocks tuning and
        // transmitting is not allowed at the moment.
        if (INTERLOCK_isBlockTune() && !INTERLOCK_canTransmit()) {
            INTERLOCK_showLockedMessage(0);
            return;
        }
        int result = 0;
        std::string topic;
        {
            // The inner block destroys the dialog before the carrier is switched off and the help
            // opens, so the result and the help topic are copied out first.
            CTuneDlg dialog(parent.data());
            result = dialog.DoModal();
            topic = dialog.GetHelpTopic();
        }
        // Whatever ended the dialog, the carrier goes off, before any help page opens.
        MORSE_setCarrier(0);
        if (result == CTuneDlg::HELP_ASKED)
            CExtendedDialog::GetHooks().showHelp(topic);
    });
    registerCommand(kCarrierTimerCmd, [parent] {
        CTuneTimerDlg dialog(parent.data());
        dialog.m_enabled = MORSE_isTuneTimerEnabled() != 0;
        dialog.m_duration = MORSE_getTuneTimerDuration();
        if (dialog.DoModal() != 1)
            return;
        MORSE_setTuneTimerEnabled(dialog.m_enabled ? 1 : 0);
        MORSE_setTuneTimerDuration(dialog.m_duration);
    });
    registerCommand(kWeightCmd, [parent] {
        CCwWeightDlg dialog(parent.data());
        char text[16];
        // The engine's weight is in tenths: 30 is shown as "3.0" and comes back through
        // KEYINGUI_tenths as 30.
        std::snprintf(text, sizeof text, "%1.1f", MORSE_getWeight() / 10.0);
        dialog.m_weight = text;
        if (dialog.DoModal() == 1)
            MORSE_setWeight(KEYINGUI_tenths(dialog.m_weight), 1);
    });
    registerCommand(kCustomTableCmd, [parent] {
        if (LOG_getFilePath().empty())
            MORSE_loadCustomTable();
        CCwCustomTableDlg dialog(parent.data());
        dialog.m_lzOnly = MORSE_getCustomLzOnly() != 0;
        const std::string table = MORSE_getCustomTable();
        // A stored table shorter than ten characters leaves the remaining digits empty, and the
        // dialog's OK then insists on filling them.
        for (size_t d = 0; d < 10; ++d)
            dialog.m_digits[d] = d < table.size() ? table.substr(d, 1) : std::string();
        if (dialog.DoModal() != 1)
            return;
        std::string updated;
        // Joins one character per digit in the order 0 to 9, so the position in the table is the
        // digit being replaced.
        for (const std::string& digit : dialog.m_digits)
            updated += digit[0];
        MORSE_setCustomTable(updated);
        MORSE_setCustomLzOnly(dialog.m_lzOnly ? 1 : 0);
    });
    registerCommand(kAutoSendingCmd, [parent] {
        CCwAutoSendingDlg dialog(parent.data());
        dialog.m_enabled = LOG_getCwAutoSendingEnabled() != 0;
        dialog.m_mode = LOG_getCwAutoSendingMode();
        if (dialog.DoModal() != 1)
            return;
        LOG_setCwAutoSendingMode(dialog.m_mode);
        LOG_setCwAutoSendingEnabled(dialog.m_enabled ? 1 : 0);
    });
}

// Replaces the runner set by KEYINGUI_installCwDialogs with an empty one, which releases its
// lambda. Commands registered by KEYINGUI_addCwCommands are not touched.
void KEYINGUI_uninstallCwDialogs() { CWDLG_setSpeedDialogRunner({}); }
