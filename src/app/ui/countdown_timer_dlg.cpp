/*
 * Counts a waiting time down against a clock that gives UTC seconds. The first show copies the
 * public settings into the controls, so they have to be set before it; OnStart reads the controls
 * back, fixes the end time in m_end and starts the timer. Each OnTick then works out the remaining
 * time afresh from m_end and the clock, so late ticks cause no drift. m_running is the state the
 * slots share: applyState turns it into enabled controls and a default button, and confirmStop
 * asks only while it is set.
 */
#include "app/ui/countdown_timer_dlg.h"

#include "foundation/ui/dialog_help_topic.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/band_utils.h"
#include "foundation/string_table.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <clocale>
#include <cstdio>
#include <ctime>

namespace {

// The clock counts whole seconds; four ticks in each keep the display at most about a quarter
// second behind it.
constexpr int kCountdownTickMs = 250;
constexpr int kCountdownMaxHours = 48;
constexpr int kCountdownMaxMinutes = 59;
constexpr int kCountdownFontPixels = 64;

std::string countdownFormat(const char* format, const std::tm& t)
{
    // strftime returns 0 when the result does not fit and leaves the buffer unspecified; building
    // the string from n then gives an empty one.
    char buffer[128];
    const size_t n = std::strftime(buffer, sizeof buffer, format, &t);
    return std::string(buffer, n);
}

// The UTC or local part of the end-time line: "Today" when the weekday names of the end
// time and of now agree, else the end time's weekday.
std::string countdownEndPart(const std::tm& end, const std::tm& now, unsigned todayId, const char* today, unsigned dayId,
                    const char* day)
{
    // Comparing weekday names is enough to mean the same date: a wait is at most 48 h 59 min, too
    // short to reach the same weekday a week later.
    if (countdownFormat("%A", end) == countdownFormat("%A", now))
        return APP_string(todayId, today) + " " + countdownFormat("%H:%M", end);
    return APP_string(dayId, day) + " " + countdownFormat("%A %H:%M", end);
}

// An integer edit read as the dialog reads it: empty counts as 0, other text must be a
// whole number in range.
bool countdownReadNumber(const QLineEdit* edit, int maximum, int& value)
{
    // A refusal shows the message here and leaves value untouched, so the caller only has to move
    // the focus. With a maximum of 48, "49", "-1" and "1.5" are all refused.
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0 || n > maximum) {
        char message[96];
        std::snprintf(message, sizeof message, "Please enter an integer between 0 and %d.", maximum);
        platform::messageBox(message, "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    value = n;
    return true;
}

} // namespace

// Returns a reference to the one shared function object, so assigning to Clock() changes the time
// source of all these dialogs. Hence the double call Clock()(): the first fetches the function,
// the second reads the time.
std::function<int64_t()>& CCountdownTimerDlg::Clock()
{
    static std::function<int64_t()> clock = TOOLS_utcClock; // a test may install its own
    return clock;
}

CCountdownTimerDlg::CCountdownTimerDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Countdown timer"));
    DIALOG_setHelpTopic(this, "Menu:Tools#Countdown_timer");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Waiting time"), this);
    auto* row = new QHBoxLayout(group);
    m_hoursEdit = new QLineEdit(group);
    m_hoursEdit->setObjectName(QStringLiteral("1503"));
    m_minutesEdit = new QLineEdit(group);
    m_minutesEdit->setObjectName(QStringLiteral("1772"));
    row->addWidget(m_hoursEdit);
    row->addWidget(new QLabel(QStringLiteral("h"), group));
    row->addWidget(m_minutesEdit);
    row->addWidget(new QLabel(QStringLiteral("min"), group));
    layout->addWidget(group);
    m_closeBox = new QCheckBox(QStringLiteral("Close automatically when the time is up"), this);
    m_closeBox->setObjectName(QStringLiteral("1144"));
    layout->addWidget(m_closeBox);
    auto* buttons = new QHBoxLayout;
    m_start = new QPushButton(QStringLiteral("Start"), this);
    m_start->setObjectName(QStringLiteral("1773"));
    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_stop->setObjectName(QStringLiteral("1774"));
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("Note: The waiting time is calculated from the last QSO entered in the log"), this));
    m_remaining = new QLabel(this);
    m_remaining->setObjectName(QStringLiteral("1775"));
    m_remaining->setAlignment(Qt::AlignCenter);
    QFont large = font();
    large.setPixelSize(kCountdownFontPixels);
    m_remaining->setFont(large);
    layout->addWidget(m_remaining);
    m_endLine = new QLabel(this);
    m_endLine->setObjectName(QStringLiteral("1776"));
    m_endLine->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_endLine);
    // The room of the remaining time and of the end-time line is there from the start: a
    // countdown started as the dialog opens does not resize it while the window manager
    // frames it, which could leave it at the screen's corner with its title bar above it.
    m_remaining->setText(QStringLiteral("00:00:00"));
    m_remaining->setMinimumSize(m_remaining->sizeHint());
    m_remaining->clear();
    // The widest end-time line names a weekday on both sides.
    const int64_t now = Clock()();
    // An end 48 h 59 min ahead is at least two dates away, so neither side can take the shorter
    // "Today" form while the size is measured.
    m_endLine->setText(qxui::fromLocal8(EndTimeLine(now + int64_t(kCountdownMaxHours) * 3600 + 59 * 60, now)));
    m_endLine->setMinimumSize(m_endLine->sizeHint());
    m_endLine->clear();
    m_timer = new QTimer(this);
    m_timer->setInterval(kCountdownTickMs);
    connect(m_timer, &QTimer::timeout, this, &CCountdownTimerDlg::OnTick);
    connect(m_start, &QPushButton::clicked, this, &CCountdownTimerDlg::OnStart);
    connect(m_stop, &QPushButton::clicked, this, &CCountdownTimerDlg::OnStop);
    connect(m_closeBox, &QCheckBox::toggled, this, [this](bool on) {
        m_closeAutomatically = on;
        if (m_running)
            applyState(true); // Enter still stops
    });
}

// Fills the controls on the first show only; a later show keeps what the user has typed. Ticking
// the box here may fire its toggled handler, which just stores the same value back because nothing
// is running yet.
void CCountdownTimerDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_initialised)
        return;
    m_initialised = true;
    m_hoursEdit->setText(QString::number(m_hours));
    m_minutesEdit->setText(QString::number(m_minutes));
    m_closeBox->setChecked(m_closeAutomatically);
    applyState(false);
    m_start->setDefault(true);
    m_hoursEdit->setFocus(Qt::OtherFocusReason);
    // Queued, so that OnStart runs after this show event is done; it may open a message box or
    // move the focus.
    if (m_autoStart)
        QMetaObject::invokeMethod(this, &CCountdownTimerDlg::OnStart, Qt::QueuedConnection);
}

// Both numbers go into locals first, so a bad minute entry does not leave a new hour value stored
// beside old minutes. On failure the offending edit is focused and selected for retyping.
bool CCountdownTimerDlg::readControls()
{
    int hours = 0, minutes = 0;
    if (!countdownReadNumber(m_hoursEdit, kCountdownMaxHours, hours)) {
        m_hoursEdit->setFocus(Qt::OtherFocusReason);
        m_hoursEdit->selectAll();
        return false;
    }
    if (!countdownReadNumber(m_minutesEdit, kCountdownMaxMinutes, minutes)) {
        m_minutesEdit->setFocus(Qt::OtherFocusReason);
        m_minutesEdit->selectAll();
        return false;
    }
    m_hours = hours;
    m_minutes = minutes;
    m_closeAutomatically = m_closeBox->isChecked();
    return true;
}

// Callers set m_running first, as everything here follows from it. Enabling comes before the focus
// change because a disabled button cannot take the focus. The first show passes false to keep the
// focus for the hours edit.
void CCountdownTimerDlg::applyState(bool moveFocus)
{
    m_start->setEnabled(!m_running);
    m_hoursEdit->setEnabled(!m_running);
    m_minutesEdit->setEnabled(!m_running);
    m_stop->setEnabled(m_running);
    if (!moveFocus)
        return;
    QPushButton* button = m_running ? m_stop : m_start;
    (m_running ? m_start : m_stop)->setDefault(false);
    button->setDefault(true);
    button->setFocus(Qt::OtherFocusReason);
}

std::string CCountdownTimerDlg::FormatRemaining(int64_t seconds)
{
    // Whole days drop out: 176340 s (48 h 59 min) leaves 3540 and shows as 00:59:00.
    const int64_t ofDay = seconds % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(ofDay / 3600), int(ofDay / 60 % 60), int(ofDay % 60));
    return text;
}

// UTC and local time are judged separately, so one side can say "Today" while the other names a
// weekday. At 21:00 UTC with an end at 23:30 UTC, a PC two hours ahead goes from 23:00 to 01:30 on
// the next day. The locale call acts on the whole process, not just on this line.
std::string CCountdownTimerDlg::EndTimeLine(int64_t end, int64_t now)
{
    // Weekday names follow the user's time locale; numbers in files stay in the C locale.
    std::setlocale(LC_TIME, "");
    const time_t endT = time_t(end), nowT = time_t(now);
    std::tm endUtc{}, nowUtc{}, endLocal{}, nowLocal{};
    gmtime_r(&endT, &endUtc);
    gmtime_r(&nowT, &nowUtc);
    localtime_r(&endT, &endLocal);
    localtime_r(&nowT, &nowLocal);
    const std::string utc = countdownEndPart(endUtc, nowUtc, 59041, "End time UTC: Today", 59040, "End time UTC:");
    const std::string local =
        countdownEndPart(endLocal, nowLocal, 59043, "End time local (PC): Today", 59042, "End time local (PC):");
    return utc + " - " + local;
}

void CCountdownTimerDlg::showRemaining(int64_t remaining)
{
    m_remaining->setText(QString::fromLatin1(FormatRemaining(remaining).c_str()));
}

QString CCountdownTimerDlg::RemainingText() const { return m_remaining->text(); }
QString CCountdownTimerDlg::EndTimeText() const { return m_endLine->text(); }

void CCountdownTimerDlg::OnStart()
{
    // readControls has to run before the zero test, since it is what updates m_hours and
    // m_minutes. A wait of 0 h 0 min is ignored without a message.
    if (m_running || !readControls() || (m_hours == 0 && m_minutes == 0))
        return;
    const int64_t now = Clock()();
    const int64_t waiting = int64_t(m_hours) * 3600 + int64_t(m_minutes) * 60;
    // With a last QSO at 12:00 and the clock at 12:20, a wait of 1 h ends at 13:00 and starts at
    // 00:40:00. A wait of 15 min would have ended at 12:15 and is refused below. Without a base
    // time the end is always ahead, as the wait is above zero here.
    m_end = (m_baseTime != 0 ? m_baseTime : now) + waiting;
    if (m_end <= now) {
        platform::messageBox(
            APP_string(59038, "The last QSO was entered longer ago than the requested waiting time."), "Quoxtera",
            platform::MB_OK | platform::MB_ICONERROR);
        m_hoursEdit->setFocus(Qt::OtherFocusReason);
        m_hoursEdit->selectAll();
        return;
    }
    showRemaining(m_end - now);
    m_endLine->setText(qxui::fromLocal8(EndTimeLine(m_end, now)));
    m_timer->start();
    m_running = true;
    applyState(true);
}

void CCountdownTimerDlg::OnTick()
{
    if (!m_running)
        return;
    const int64_t now = Clock()();
    // A tick can come after the end time; the clamp makes the display finish at 00:00:00 instead
    // of going negative.
    const int64_t remaining = std::max<int64_t>(0, m_end - now);
    showRemaining(remaining);
    if (remaining > 0)
        return;
    // Cleared before applyState, which then unlocks the edits and makes Start the default, and
    // before done, so closing at the end raises no question.
    m_running = false;
    m_timer->stop();
    readControls();
    applyState(true);
    if (m_closeAutomatically)
        done(0);
}

// True means the caller may go on: either nothing is running or the user answered yes.
bool CCountdownTimerDlg::confirmStop()
{
    if (!m_running)
        return true;
    return platform::messageBox(APP_string(59039, "A countdown is in progress. Do you want to stop it?"), "Quoxtera",
                                platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

void CCountdownTimerDlg::OnStop()
{
    if (!m_running || !confirmStop())
        return;
    m_timer->stop();
    m_running = false;
    applyState(true);
}

void CCountdownTimerDlg::reject()
{
    // Escape and the close box both come here; a refused confirmation keeps the countdown.
    if (confirmStop())
        QDialog::reject();
}

void CCountdownTimerDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter is handled here and not passed to QDialog, so it starts or stops the countdown even
    // when the focus is on an edit.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_running)
            OnStop();
        else
            OnStart();
        return;
    }
    QDialog::keyPressEvent(event);
}
