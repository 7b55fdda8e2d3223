/*
 * Lets the operator take, modify, pass or delete a sked. The SKEDUI functions lock the sked list,
 * fill the public fields of a CSkedDlg, run it through a replaceable runner and, on OK, store what
 * BuildSked makes of the fields before unlocking. The dialog copies its fields into the widgets at
 * the first showEvent, and accept reads them back and checks them, so callers set fields before
 * the run and use them after it. When passing a station, a one-second timer keeps three buttons
 * current with the chosen network station's frequencies.
 */
#include "maps/ui/sked_dlg.h"

#include "foundation/band_utils.h"
#include "foundation/fixed_field.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/text_utils.h"
#include "foundation/ui/edit_controls.h"
#include "station/entry_state.h"
#include "log/entry/entry_operations.h"
#include "log/exchange_guess.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "station/status_list_state.h"
#include "platform/hook_default.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"
#include "rules/current_rules.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The dialog's string fields hold Windows-1252 text while Qt works in Unicode; text and local
// convert between the two at each widget.
QString text(const std::string& s) { return QString::fromStdString(platform::cp1252ToUtf8(s)); }
std::string local(const QString& s) { return platform::utf8ToCp1252(s.toStdString()); }

int runModal(CSkedDlg& dialog) { return dialog.DoModal(); }

// The static inside the function is set up on first use, so the runner exists whenever a dialog or
// SKEDUI_setDialogRunner asks for it.
SkedDialogRunner& runner()
{
    static SkedDialogRunner run = &runModal;
    return run;
}

int runDialog(CSkedDlg& dialog) { return runner()(dialog); }

// What the frequency field takes, told when Save refuses it.
constexpr char kFrequencyWanted[] = "The frequency in kHz, on a band of the contest: 14025.5 for example";

// Frequencies are counted in tenths of a kilohertz: 140255 becomes "14025.5".
std::string kilohertz(uint32_t frequency)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", frequency / 10.0);
    return buffer;
}

// Gives the UTC time of day as four digits and drops the date: 3900 seconds after midnight gives
// "0105". BuildSked has to find the day again.
std::string hourMinute(int64_t time)
{
    const time_t seconds = time_t(time);
    struct tm utc {};
    gmtime_r(&seconds, &utc);
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d%02d", utc.tm_hour, utc.tm_min);
    return buffer;
}

// The note a new sked starts with: the locator and bearing of the QSO in locator contests,
// else the exchange the station is expected to send.
std::string defaultNote(const tagQSO_v4& q)
{
    if (RULES_isLocatorContest()) {
        const std::string locator = TOOLS_fieldText(q.szRcvd2);
        if (locator.empty())
            return {};
        char bearing[16];
        // An azimuth of 0 is taken as not known and shown as question marks.
        if (q.nAzimuth == 0)
            std::snprintf(bearing, sizeof bearing, "???");
        else
            std::snprintf(bearing, sizeof bearing, "%d\xB0", q.nAzimuth);
        return "[" + locator + " - " + bearing + "]";
    }
    // The guess is written into a copy, so the caller's QSO stays as it was.
    tagQSO_v4 guess = q;
    LOG_guessExchange(&guess, 1, 0);
    // Skips the signal report at the start of the guessed exchange: with a report length of 2,
    // "5914" leaves "14". The minimum keeps the offset inside the text when the guess is shorter
    // than a report, and strnlen allows for a field filled to its end without a terminator.
    const size_t rst = std::min(size_t(MODE_getDefaultRstLength(guess.nModeID)), strnlen(guess.szRcvd, sizeof guess.szRcvd));
    std::string exchange(guess.szRcvd + rst, strnlen(guess.szRcvd + rst, sizeof guess.szRcvd - rst));
    // With nothing left after the report, the misc info field is used; if that is empty too, the
    // note stays empty without brackets.
    if (exchange.empty())
        exchange = TOOLS_fieldText(guess.szMiscInfo);
    return exchange.empty() ? std::string() : "[" + exchange + "]";
}

} // namespace

// Builds the widgets and their connections but puts no sked data in them, because callers fill the
// public fields after construction. showEvent does the rest.
CSkedDlg::CSkedDlg(QWidget* parent, int dialogKind) : CExtendedDialog(241, parent), kind(dialogKind)
{
    SetForwardKeys(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_call = new QLineEdit(this);
    m_call->setObjectName(QStringLiteral("edit1145"));
    m_call->setMaxLength(14);
    m_frequency = new CFrequencyEdit(this);
    m_frequency->setObjectName(QStringLiteral("edit1146"));
    m_frequency->setMaxLength(11);
    m_frequency->setToolTip(QString::fromLatin1(kFrequencyWanted));
    m_time = new QLineEdit(this);
    m_time->setObjectName(QStringLiteral("edit1147"));
    m_time->setMaxLength(4);
    // Accepts partial input so that the operator can type digit by digit; accept checks for a
    // complete and valid time.
    m_time->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_time));
    m_plus24 = new QCheckBox(QStringLiteral("+ 24 h"), this);
    m_plus24->setObjectName(QStringLiteral("check1144"));
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("combo1150"));
    m_comments = new QLineEdit(this);
    m_comments->setObjectName(QStringLiteral("edit1148"));
    m_comments->setMaxLength(SKED_DIALOG_NOTE_LENGTH);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(m_time);
    timeRow->addWidget(m_plus24);
    form->addRow(QStringLiteral("Callsign"), m_call);
    form->addRow(QStringLiteral("Frequency (kHz)"), m_frequency);
    form->addRow(QStringLiteral("Time (UTC)"), timeRow);
    form->addRow(QStringLiteral("Mode"), m_mode);
    form->addRow(QStringLiteral("Comments"), m_comments);
    layout->addLayout(form);

    m_group = new QGroupBox(QStringLiteral("Current defined frequencies"), this);
    auto* grid = new QGridLayout(m_group);
    m_bandFilter = new QComboBox(m_group);
    m_bandFilter->setObjectName(QStringLiteral("combo1151"));
    m_modeFilter = new QComboBox(m_group);
    m_modeFilter->setObjectName(QStringLiteral("combo1156"));
    m_station = new QComboBox(m_group);
    m_station->setObjectName(QStringLiteral("combo1152"));
    grid->addWidget(m_bandFilter, 0, 0);
    grid->addWidget(m_modeFilter, 0, 1);
    grid->addWidget(m_station, 0, 2);
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QPushButton(QStringLiteral("-----"), m_group);
        m_buttons[i]->setObjectName(QStringLiteral("button%1").arg(1153 + i));
        // Without this a focused frequency button would become the default one, and Enter would
        // press it instead of Save.
        m_buttons[i]->setAutoDefault(false);
        grid->addWidget(m_buttons[i], 1, i);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] {
            // The frequency is read at the time of the click, since RefreshButtons may have
            // changed it since the button was made.
            const uint32_t f = i == 0 ? qsyFrequency : i == 1 ? radio1Frequency : radio2Frequency;
            m_frequency->setText(text(kilohertz(f)));
            // Looked up by name because Save is created after this connection. With the focus
            // there, Enter stores the sked at once.
            if (auto* save = findChild<QPushButton*>(QStringLiteral("button1")))
                save->setFocus();
        });
    }
    layout->addWidget(m_group);

    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("button1"));
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("button2"));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &CSkedDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Created for each kind but started in showEvent only for KIND_PASS, the one kind that shows
    // the station frequencies.
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CSkedDlg::RefreshButtons);
}

void CSkedDlg::showEvent(QShowEvent* event)
{
    // Done once: a second show would overwrite what the operator typed and add the combo items
    // again.
    if (!m_initialised) {
        m_initialised = true;
        m_call->setText(text(callsign));
        m_frequency->setText(text(frequency));
        m_time->setText(text(time));
        m_comments->setText(text(comments));
        m_plus24->setChecked(plus24);
        if (kind == KIND_PASS) {
            SetHelpTopic("Menu:Commands#Pass_a_station");
            SetCaption("Pass a station");
            // A passed station gets the current minute as its time in BuildSked, so the time
            // fields are locked.
            m_time->setEnabled(false);
            m_plus24->setEnabled(false);
            // The item data -1 stands for no filter; fillStations and RefreshButtons test for it.
            m_bandFilter->addItem(QStringLiteral("All"), -1);
            for (int position = 0, band; (band = RULES_getBand(position)) >= 0; ++position)
                if (RULES_isContestBand(band))
                    m_bandFilter->addItem(text(RULES_getBandName(band)), band);
            m_modeFilter->addItem(QStringLiteral("All"), -1);
            for (int position = 0, m; (m = RULES_getMode(position)) >= 0; ++position)
                if (RULES_isContestMode(m)) {
                    const char* name = RULES_getModeTextOf(m, -1);
                    m_modeFilter->addItem(text(name ? name : ""), m);
                }
            m_bandFilter->setCurrentIndex(0);
            m_modeFilter->setCurrentIndex(0);
            // The filters are connected after they are filled, so adding their items does not
            // rebuild the station list each time. The first fill is the explicit call below.
            connect(m_bandFilter, &QComboBox::currentIndexChanged, this, [this] {
                bandFilter = m_bandFilter->currentData().toInt();
                fillStations();
            });
            connect(m_modeFilter, &QComboBox::currentIndexChanged, this, [this] {
                modeFilter = m_modeFilter->currentData().toInt();
                fillStations();
            });
            connect(m_station, &QComboBox::currentIndexChanged, this, [this] {
                // An empty combo has no valid data, and toInt would turn that into 0, which is a
                // real station index; -1 keeps the two apart.
                selectedStation = m_station->currentData().isValid() ? m_station->currentData().toInt() : -1;
                RefreshButtons();
            });
            fillStations();
            m_timer->start();
        } else {
            SetHelpTopic("Menu:Commands#Take_a_sked");
            SetCaption(kind == KIND_MODIFY ? "Modify a sked" : "Take a sked");
            // The frequencies of the other stations are of no use here.
            m_group->hide();
            // The extra day makes sense only in a contest longer than one day.
            m_plus24->setEnabled(RULES_getContestDays() > 1);
        }
        if (RULES_isMixedMode()) {
            for (int position = 0, m; (m = RULES_getMode(position)) >= 0; ++position)
                if (RULES_isContestMode(m)) {
                    const char* name = RULES_getModeTextOf(m, -1);
                    m_mode->addItem(text(name ? name : ""), m);
                    // If no contest mode matches, the combo stays on its first item.
                    if (m == mode)
                        m_mode->setCurrentIndex(m_mode->count() - 1);
                }
        } else {
            // Outside mixed mode the combo holds the contest's one mode and is locked, but accept
            // can still read its data. The limit of 0 covers a negative answer from the rules.
            const int first = std::max(0, RULES_getMode(0));
            const char* name = RULES_getModeText(first, -1);
            m_mode->addItem(text(name ? name : ""), first);
            m_mode->setCurrentIndex(0);
            m_mode->setEnabled(false);
        }
        // Comes after the group may have been hidden, so the dialog shrinks to what is visible.
        adjustSize();
    }
    CExtendedDialog::showEvent(event);
}

// Rebuilds the station list from the two filters and selects its first entry, whichever station
// was selected before.
void CSkedDlg::fillStations()
{
    // Clearing and adding items would otherwise signal index changes and refresh the buttons from
    // a half-built list. As the signals are blocked, the selection and the refresh are done by
    // hand at the end.
    QSignalBlocker block(m_station);
    m_station->clear();
    for (int i = 0; i < STATUS_getCount(); ++i) {
        const tagNETSTATION_STATUS* s = STATUS_getByIndex(i);
        if (!s || (bandFilter != -1 && s->band != bandFilter) || (modeFilter != -1 && s->mode != modeFilter))
            continue;
        m_station->addItem(text(TOOLS_fieldText(s->szName)), i);
    }
    if (m_station->count() == 0) {
        m_station->setEnabled(false);
        selectedStation = -1;
        // With no station to read, the buttons are disabled so that a frequency left from an
        // earlier station cannot be picked.
        for (QPushButton* b : m_buttons)
            b->setEnabled(false);
        return;
    }
    m_station->setEnabled(true);
    m_station->setCurrentIndex(0);
    selectedStation = m_station->currentData().toInt();
    RefreshButtons();
}

// Runs each second and after each change of station, and copies the station's three frequencies
// into the members that the button clicks use.
void CSkedDlg::RefreshButtons()
{
    if (kind != KIND_PASS || selectedStation < 0)
        return;
    // The station is looked up by its name in the combo; selectedStation only tells whether there
    // is one.
    const tagNETSTATION_STATUS* s = STATUS_findStation(local(m_station->currentText()).c_str());
    if (!s) {
        // The station left the network.
        fillStations();
        return;
    }
    qsyFrequency = s->passFreq;
    radio1Frequency = s->radio[0].freq;
    radio2Frequency = s->radio[1].freq;
    const char* labels[3] = {"QSY freq. = %s", "Radio 1 = %s", "Radio 2 = %s"};
    const uint32_t values[3] = {qsyFrequency, radio1Frequency, radio2Frequency};
    for (int i = 0; i < 3; ++i) {
        // A frequency of 0 means there is nothing to offer, so the button shows dashes and is
        // disabled.
        if (values[i] == 0) {
            m_buttons[i]->setText(QStringLiteral("-----"));
            m_buttons[i]->setEnabled(false);
            continue;
        }
        char label[64];
        std::snprintf(label, sizeof label, labels[i], kilohertz(values[i]).c_str());
        m_buttons[i]->setText(QString::fromLatin1(label));
        // The filter matches the station's own band, but its other frequencies may lie elsewhere.
        // With a band filter set, only those on that band can be picked.
        m_buttons[i]->setEnabled(bandFilter == -1 || TOOLS_getBandFromFrequency(values[i]) == bandFilter);
    }
}

void CSkedDlg::readBack()
{
    callsign = local(m_call->text());
    frequency = local(m_frequency->text());
    time = local(m_time->text());
    comments = local(m_comments->text());
    plus24 = m_plus24->isChecked();
}

void CSkedDlg::refuse(QLineEdit* field)
{
    field->setFocus();
    field->selectAll();
}

// Checks callsign, frequency and time in that order. The first bad field gets the focus and the
// method returns without calling the base class, which keeps the dialog open.
void CSkedDlg::accept()
{
    readBack();
    if (!TOOLS_isCallsign(callsign.c_str())) {
        refuse(m_call);
        return;
    }
    const double kHz = std::atof(frequency.c_str());
    // The check uses whole kilohertz in the stored unit: 14025.5 is tested as 140250, while
    // BuildSked keeps the tenth.
    if (frequency.size() < 3 || kHz <= 0 || !SKED_isSkedFrequency(uint32_t(kHz) * 10)) {
        refuse(m_frequency);
        // A refusal without a word leaves the operator guessing at the unit.
        QToolTip::showText(m_frequency->mapToGlobal(QPoint(0, m_frequency->height())),
                           QString::fromLatin1(kFrequencyWanted), m_frequency);
        return;
    }
    if (kind != KIND_PASS) {
        int hour = -1, minute = -1;
        // Each number takes at most two digits, so "0930" reads as 9 and 30. The length test
        // matters: "123" would otherwise pass as 12:03.
        if (time.size() != 4 || std::sscanf(time.c_str(), "%02d%02d", &hour, &minute) != 2 || hour < 0 || hour > 23 ||
            minute < 0 || minute > 59) {
            refuse(m_time);
            return;
        }
    }
    mode = m_mode->currentData().toInt();
    // No refresh should touch the station list once the input is accepted.
    m_timer->stop();
    CExtendedDialog::accept();
}

// Turns the fields into a sked and does no checking of its own, so it relies on accept having
// passed them.
tagSKED CSkedDlg::BuildSked(bool keepToday) const
{
    tagSKED s {};
    TOOLS_copyField(s.callsign, SKED_CALL_LENGTH + 1, callsign.c_str());
    // Back to tenths of a kilohertz: "14025.5" becomes 140255. The band is then derived from this
    // value, so the two agree.
    s.frequency = uint32_t(std::atof(frequency.c_str()) * 10);
    s.band = TOOLS_getBandFromFrequency(s.frequency);
    TOOLS_copyField(s.note, SKED_DIALOG_NOTE_LENGTH + 1, comments.c_str());
    s.mode = mode;
    const int64_t now = SKED_getUtcTime();
    if (kind == KIND_PASS) {
        // Rounds down to the full minute: 125 becomes 120. Adding 60 before the second remainder
        // makes this hold for negative times too, where -5 becomes -60.
        s.time = now - ((now % 60) + 60) % 60;
    } else {
        int hour = 0, minute = 0;
        std::sscanf(time.c_str(), "%02d%02d", &hour, &minute);
        s.time = SKED_makeTimeToday(now, hour, minute, keepToday ? 1 : 0, plus24 ? 1 : 0);
    }
    return s;
}

// Replaces the function that runs the dialog, for taking and modifying alike, with runModal given
// as the default.
void SKEDUI_setDialogRunner(SkedDialogRunner run) { HOOK_install(runner(), std::move(run), &runModal); }

// Takes a new sked, or passes a station, depending on kind. Both early returns come before the
// lock, so they leave nothing to release.
void SKEDUI_takeSked(QWidget* parent, int kind)
{
    if (!SKED_isOpen())
        return;
    if (SKED_getLockedSked()) {
        char message[64];
        std::snprintf(message, sizeof message, "Skeds locked by %s", SKED_getLockStation().c_str());
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, message);
        return;
    }
    // Held while the dialog is open and until the sked is added; a new way out after this point
    // must unlock too.
    SKED_lock(nullptr, 0);
    CSkedDlg dialog(parent, kind);
    const tagQSO_v4* q = LOG_getKeyboardEntryQso();
    // An entry line without a callsign says nothing about the station, so the last station's QSO
    // is used instead. If there is none either, the callsign, mode and note keep the dialog's
    // defaults.
    if (q && !q->szLoggedCall[0])
        q = LOG_findLastStationQso();
    if (q) {
        dialog.callsign = TOOLS_fieldText(q->szLoggedCall);
        dialog.mode = q->nModeID;
        dialog.comments = defaultNote(*q);
    }
    dialog.time = hourMinute(SKED_getUtcTime());
    if (runDialog(dialog) == platform::IDOK)
        SKED_add(dialog.BuildSked(false), 0, 0);
    SKED_unlock(nullptr, 0);
}

void SKEDUI_modifySked(QWidget* parent, const tagSKED& sked)
{
    // A copy: the list may change under the dialog (a LAN message, a QSO).
    const tagSKED old = sked;
    SKED_lock(nullptr, 0);
    CSkedDlg dialog(parent, CSkedDlg::KIND_MODIFY);
    dialog.callsign = TOOLS_fieldText(old.callsign);
    dialog.mode = old.mode;
    dialog.frequency = kilohertz(old.frequency);
    dialog.comments = TOOLS_fieldText(old.note);
    dialog.time = hourMinute(old.time);
    // The time field shows no date, so the box has to tell the day: a sked 90000 seconds ahead
    // ticks it, one 80000 seconds ahead does not.
    dialog.plus24 = old.time - SKED_getUtcTime() >= 86400;
    if (runDialog(dialog) == platform::IDOK)
        SKED_update(old, dialog.BuildSked(SKED_getTimeState(old) == SKED_DUE), 1);
    SKED_unlock(nullptr, 0);
}

void SKEDUI_deleteSked(const tagSKED& sked)
{
    // Copied before the question is asked, since the list behind the reference may change while
    // the message box is open.
    const tagSKED old = sked;
    SKED_lock(nullptr, 0);
    if (platform::messageBox("Caution ! Sked deletion can't be revert and this deletion will propagate across the "
                             "network.\nDo you want to proceed?",
                             "Quoxtera", platform::MB_YESNO | platform::MB_ICONWARNING) == platform::IDYES)
        SKED_delete(old, 1);
    // Reached for either answer, so declining releases the lock as well.
    SKED_unlock(nullptr, 0);
}
