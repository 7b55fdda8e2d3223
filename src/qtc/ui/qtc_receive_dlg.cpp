/*
 * Runs the window in which an operator copies a series of QTC lines from one station, checks them
 * and stores them. Prepare resets the object for one reception, the next show loads the stored
 * lines of the callsign into the rows, and closing either stores every row or drops the edits. Key
 * presses, message buttons and picks from other windows meet in the same few steps: moving to the
 * next empty field, checking a row or the whole series, sending a message, saving. Those steps
 * share the current row, the series start row and the remembered field, which takes the keyboard
 * back after a button or dialog. The object can be reused, but Prepare has to run before each new
 * show.
 */
#include "qtc/ui/qtc_receive_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "audio/ui/contest_recorder_wnd.h"
#include "cluster/spot_store.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/text_utils.h"
#include "foundation/ui/color_picker.h"
#include "keying/cw/morse_engine.h"
#include "station/entry_state.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "network/protocol_messages.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "control/transmit/transmit_lines.h"
#include "qtc/ui/qtc_small_dlgs.h"
#include "qtc/qtc_messages.h"
#include "qtc/qtc_store.h"
#include "rules/rules_tables.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kRxFontHeight = 14;
// Received lines go out on the LAN this far apart, so the other stations' receivers keep up.
constexpr int kRxLanSpacingMs = 40;
// The recording of a row is played from this long before the row's time.
constexpr int64_t kRxReplayLeadSeconds = 30;
constexpr int kRxModeCw = QX_MODE_CW, kRxModePhone = QX_MODE_SSB, kRxModeRtty = QX_MODE_RTTY;
// Positions in kRxMessageButtons, which are also message numbers of the receive set. They have to
// move together with the table, since onMessageButton and setCaptions branch on them.
constexpr int kRxCrIndex = 13, kRxPlusIndex = 14, kRxInsIndex = 12;

// The button of each receive message: its control id and caption template.
struct RxMessageButton {
    int id;
    const char* caption;
};
// The order is the message number: OnQtcKey turns F1 to F12 into 0 to 11 by subtraction, and INS,
// CR and + follow at 12, 13 and 14. Reordering the rows would send the wrong message for a key.
constexpr RxMessageButton kRxMessageButtons[CQtcReceiveDlg::MESSAGES] = {
    {1723, "F1 ... %s"},  {1724, "F2 ... %s"},  {1729, "F3 ... %s"},  {1730, "F4 ... %s"},  {1725, "F5 ... %s"},
    {1726, "F6 ... %s"},  {1727, "F7 ... %s"},  {1737, "F8 ... %s"},  {1736, "F9 ... %s"},  {1733, "F10 ... %s"},
    {1731, "F11 ... %s"}, {1732, "F12 ... %s"}, {1734, "INS ... %s"}, {1735, "CR ... %s"},  {1728, "+    ... %s"},
};

// The doubled ampersand is reduced to a single one in initDialog before the label gets the text.
constexpr const char* kRxHelpText = "Space: change field (Time, Callsign, Serial)\nTab: same as space + Gr/Num\n"
                                  "Alt+Arrows: change line or column\nAlt+K: enter keyboard mode (CW or RTTY)\n"
                                  "Alt+F9 && Alt+F10: change speed (CW)\nEsc/Alt+L: exit without saving\n"
                                  "Ctrl-Enter: save without confirmation";

// The search resumes behind the inserted text, so a replacement that contains the searched text
// can't loop. The searched text must not be empty, as it would then match at each position without
// end.
std::string rxReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The number after "/" of a gr/num text; 0 without one.
int rxSeriesLength(const std::string& series)
{
    // "12/10" gives 10. A text with nothing numeric after the slash gives 0 as well, because atoi
    // returns 0 for it, so callers treat 0 as "no usable length".
    const size_t slash = series.find('/');
    return slash == std::string::npos ? 0 : std::atoi(series.c_str() + slash + 1);
}

bool rxAllDigits(const std::string& s)
{
    // An empty text counts as not numeric; this is how CheckRow rejects a missing serial.
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

void rxCopyField(char* to, size_t size, const std::string& from)
{
    // At most size - 1 characters are copied and the last byte is left alone, so the target has to
    // be zeroed beforehand to end up terminated. storeLines does that with its memset.
    std::strncpy(to, from.c_str(), size - 1);
}

} // namespace

tagQTC_RECEIVE_HOOKS& QTCUI_receiveHooks()
{
    // One instance for the whole program, created at the first call. The dialog reaches the
    // keyboard window and the message editor through it, so both entries have to be callable
    // before a reception uses them.
    static tagQTC_RECEIVE_HOOKS hooks;
    return hooks;
}

// CQtcRowMarker.

CQtcRowMarker::CQtcRowMarker(bool pointsRight, QWidget* parent) : QWidget(parent), m_pointsRight(pointsRight)
{
    setFixedSize(sizeHint());
}

void CQtcRowMarker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 255));
    // One less than the size, so that the far corners of the triangle still lie inside the widget.
    const int w = width() - 1, h = height() - 1;
    const QPointF right[] = {{0, 0}, {qreal(w), h / 2.0}, {0, qreal(h)}};
    const QPointF left[] = {{qreal(w), 0}, {0, h / 2.0}, {qreal(w), qreal(h)}};
    p.drawPolygon(m_pointsRight ? right : left, 3);
}

// CQtcReceiveDlg.

CQtcReceiveDlg::CQtcReceiveDlg(QWidget* parent, QWidget* mainWindow) : CExtendedDialog(IDD, parent), m_mainWindow(mainWindow)
{
    SetHelpTopic("WAEDC#Receiving_QTCs");
    SetCaption("Receive QTC");
    build();
}

// Builds the widgets once, in the constructor. Nothing here depends on a reception; texts,
// colours, visibility and the key navigation are set by initDialog for each one. Controls carry
// their numeric id as object name.
void CQtcReceiveDlg::build()
{
    auto* layout = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    static const char* const heads[] = {"Gr/Num", "Time", "Callsign", "Serial"};
    for (int f = 0; f < 4; ++f)
        grid->addWidget(new QLabel(QString::fromLatin1(heads[f]), this), 0, 2 + f);
    static const int firstIds[] = {IDC_FIRST_GRNUM, IDC_FIRST_TIME, IDC_FIRST_CALL, IDC_FIRST_SERIAL};
    static const int widths[] = {6, 5, 12, 6};
    for (int r = 0; r < ROWS; ++r) {
        Row& row = m_rows[size_t(r)];
        row.left = new CQtcRowMarker(true, this);
        row.right = new CQtcRowMarker(false, this);
        row.left->setObjectName(QString::number(1540 + r));
        row.right->setObjectName(QString::number(r == 0 ? 1527 : 1530 + r));
        grid->addWidget(row.left, r + 1, 0);
        grid->addWidget(new QLabel(QString::number(r + 1), this), r + 1, 1);
        for (int f = 0; f < 4; ++f) {
            auto* field = new CEditQtc(this);
            // Ids run across a row first: each field kind has its own first id and steps by 4 per
            // row, so row index 2 has its time at IDC_FIRST_TIME + 8.
            field->setObjectName(QString::number(firstIds[f] + 4 * r));
            field->SetFieldFont(QTC_fieldFont(kRxFontHeight, false));
            // Room for the given number of the wide letter W in the field's own font, plus 8
            // pixels, so the font has to be set before this.
            field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('W')) * widths[f] + 8);
            // textEdited comes from the user's typing and not from setText, so loading a row or
            // completing a time does not count as a change. Code that fills in a picked text has
            // to set the modified state itself.
            connect(field, &QLineEdit::textEdited, this, [this] { m_modified = true; });
            row.field[size_t(f)] = field;
            grid->addWidget(field, r + 1, 2 + f);
        }
        grid->addWidget(row.right, r + 1, 6);
        // The series start row's gr/num gives the length of the series when it is left.
        connect(row.field[FIELD_GRNUM], &CEditQtc::focusLost, this, [this, r] {
            if (r == m_seriesStart)
                colourSeries();
        });
    }
    // The header sits on the rows and the rows one under the other; the room the side
    // column takes goes below them.
    grid->setRowStretch(ROWS + 1, 1);
    layout->addLayout(grid);

    auto* side = new QVBoxLayout;
    auto* station = new QHBoxLayout;
    auto* stationButton = new QPushButton(QStringLiteral("&Station:"), this);
    stationButton->setObjectName(QString::number(IDC_STATION));
    stationButton->setAutoDefault(false);
    connect(stationButton, &QPushButton::clicked, this, &CQtcReceiveDlg::changeCallsign);
    m_correspondent = new QLabel(this);
    m_correspondent->setObjectName(QString::number(IDC_CORRESPONDENT));
    m_correspondent->setFont(QTC_fieldFont(kRxFontHeight, true));
    station->addWidget(stationButton);
    station->addWidget(m_correspondent, 1);
    side->addLayout(station);
    auto* messages = new QGridLayout;
    for (int i = 0; i < MESSAGES; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::number(kRxMessageButtons[i].id));
        // Without this, Enter in a field could press a button of the dialog instead of reaching
        // the key handling.
        b->setAutoDefault(false);
        // A click leaves the keyboard in the QTC field being filled, so the operator can go on
        // typing.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, i] { onMessageButton(i); });
        // Eight buttons to a column: message 7 ends the first column, message 8 starts the second.
        messages->addWidget(b, i % 8, i / 8);
        m_buttons[size_t(i)] = b;
    }
    side->addLayout(messages);
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QString::number(IDC_SAVE));
    save->setAutoDefault(false);
    save->setFocusPolicy(Qt::NoFocus);
    connect(save, &QPushButton::clicked, this, &CQtcReceiveDlg::onSave);
    auto* edit = new QPushButton(QStringLiteral("Edit messages..."), this);
    edit->setObjectName(QString::number(IDC_EDIT_MESSAGES));
    edit->setAutoDefault(false);
    edit->setFocusPolicy(Qt::NoFocus);
    connect(edit, &QPushButton::clicked, this, &CQtcReceiveDlg::editMessages);
    auto* actions = new QHBoxLayout;
    actions->addWidget(save);
    actions->addWidget(edit);
    side->addLayout(actions);

    auto* legend = new QGridLayout;
    static const char* const names[] = {"Already received", "Current group", "Current field", "Error"};
    static const int sampleIds[] = {1666, 1670, 1671, 1488};
    for (int i = 0; i < 4; ++i) {
        auto* sample = new CStaticQtc(this);
        sample->setObjectName(QString::number(sampleIds[i]));
        sample->setFixedSize(24, 14);
        m_samples[size_t(i)] = sample;
        legend->addWidget(sample, i, 0);
        legend->addWidget(new QLabel(QString::fromLatin1(names[i]), this), i, 1);
    }
    side->addLayout(legend);
    m_helpText = new QLabel(this);
    m_helpText->setObjectName(QString::number(IDC_HELP_TEXT));
    side->addWidget(m_helpText);
    side->addStretch(1);
    layout->addLayout(side);
}

CEditQtc* CQtcReceiveDlg::Field(int row, int field) const
{
    // Null outside the grid. text and setText use the result without a test, so their callers must
    // pass a valid row and field; a current row of -1 has to be caught before.
    if (row < 0 || row >= ROWS || field < 0 || field > 3)
        return nullptr;
    return m_rows[size_t(row)].field[size_t(field)];
}

bool CQtcReceiveDlg::IsMarkerShown(int row) const
{
    // isHidden looks at the marker's own state, so the answer does not depend on whether the
    // dialog itself is on the screen.
    return row >= 0 && row < ROWS && !m_rows[size_t(row)].left->isHidden() && !m_rows[size_t(row)].right->isHidden();
}

std::string CQtcReceiveDlg::text(int row, int field) const { return qxui::toLocal8(Field(row, field)->text()); }

// QLineEdit::setText clears the modified flag. It is put back here, so a time or serial completed
// by CheckRow neither hides an edit of the user nor pretends to be one.
void CQtcReceiveDlg::setText(int row, int field, const std::string& value)
{
    CEditQtc* f = Field(row, field);
    const bool modified = f->isModified();
    f->setText(qxui::fromLocal8(value));
    f->setModified(modified);
}

int CQtcReceiveDlg::fieldKind(const CEditQtc* field) const
{
    for (const Row& row : m_rows)
        for (int f = 0; f < 4; ++f)
            if (row.field[size_t(f)] == field)
                return f;
    // Also the result for a null field, which is what $FIELD meets before any field had the focus.
    return -1;
}

// Starts a new reception and must come before the window is shown again: it clears m_closing,
// without which save and cancel return at once, and m_initialised, which makes showEvent load the
// rows. The QSO is copied, so the caller's record need not outlive the call. Without a QSO the
// callsign is empty and the mode is -1.
void CQtcReceiveDlg::Prepare(const tagQSO_v4* qso)
{
    m_inUse = true;
    m_remembered = nullptr;
    m_focusOnShow = nullptr;
    m_finished = false;
    m_startTime = 0;
    m_seriesStart = 0;
    for (Row& row : m_rows) {
        row.time = 0;
        row.frequency = 0;
        row.sent = 0;
    }
    m_currentRow = -1;
    m_hasQso = qso != nullptr;
    m_qso = qso ? *qso : tagQSO_v4{};
    // strnlen because the callsign may fill the whole array without a terminating zero; the
    // station names below are read the same way.
    m_call = qso ? std::string(qso->szLoggedCall, strnlen(qso->szLoggedCall, sizeof qso->szLoggedCall)) : std::string();
    m_mode = qso ? qso->nModeID : -1;
    m_callAtOpening.clear();
    m_callChanged = false;
    m_modified = false;
    m_closing = false;
    m_initialised = false;
}

// Loads the stored lines of the callsign, finds the row where the next series starts, then colours
// and links the fields. The links come in a second loop because they depend on which gr/num fields
// the first loop has hidden.
void CQtcReceiveDlg::initDialog()
{
    m_initialised = true;
    QTCUI_placeWindow(this, m_mainWindow, KEY_Position_QtcReceiveDlg);
    for (Row& row : m_rows) {
        row.left->hide();
        row.right->hide();
    }
    setCaptions();
    m_correspondent->setText(qxui::fromLocal8(m_call));
    m_startTime = TOOLS_getUtcTime();
    const int32_t qsoFrequency = m_hasQso ? int32_t(LOG_getQsoFrequency(&m_qso)) : 0;
    std::string qsoStation;
    if (m_hasQso)
        qsoStation.assign(m_qso.szStationName, strnlen(m_qso.szStationName, sizeof m_qso.szStationName));
    else if (const tagLOG_HEADER* header = LOG_getHeader())
        qsoStation.assign(header->szStationName, strnlen(header->szStationName, sizeof header->szStationName));

    int received = 0;
    bool startFound = false;
    m_focusOnShow = nullptr;
    const uint32_t dialogColour = COLOR_fromQColor(palette().color(QPalette::Window));
    for (int r = 0; r < ROWS; ++r) {
        Row& row = m_rows[size_t(r)];
        const tagQTC_LINE line = *QTC_getLine(m_call.c_str(), r);
        row.time = line.lgmtTime;
        row.frequency = line.nFrequency;
        row.sent = line.nSent;
        row.station.assign(line.szStationName, strnlen(line.szStationName, sizeof line.szStationName));
        const char* values[] = {line.szSeries, line.szQtcTime, line.szQtcCall, line.szQtcSerial};
        const size_t sizes[] = {sizeof line.szSeries, sizeof line.szQtcTime, sizeof line.szQtcCall,
                                sizeof line.szQtcSerial};
        for (int f = 0; f < 4; ++f) {
            CEditQtc* field = row.field[size_t(f)];
            field->setText(qxui::fromLocal8(std::string(values[f], strnlen(values[f], sizes[f]))));
            field->setModified(false);
            field->setReadOnly(false);
            field->setFrame(true);
            field->setVisible(true);
            field->setEnabled(true);
            field->SetNormalBkColor(QTC_COLOR_WHITE);
        }
        // A line without a time is a free row: it takes the opening time of the window, the QSO's
        // frequency and the station name. A line already stored keeps its own values, so editing
        // it later does not change when or where it was received.
        if (!line.szQtcTime[0]) {
            row.time = m_startTime;
            row.frequency = qsoFrequency;
            row.sent = 0;
            row.station = qsoStation;
        }
        // A lone "*" stands for a line that was given up, and counts as complete without callsign
        // and serial.
        const std::string time = text(r, FIELD_TIME);
        const bool complete =
            time == "*" || (!time.empty() && !text(r, FIELD_CALL).empty() && !text(r, FIELD_SERIAL).empty());
        // The first incomplete row opens the new series and keeps its gr/num field even when that
        // is empty. Other rows show the field just when they have a text in it, so the column
        // shows where each series begins.
        if (!complete && !startFound) {
            startFound = true;
            m_seriesStart = r;
            m_focusOnShow = row.field[FIELD_GRNUM];
        } else if (text(r, FIELD_GRNUM).empty()) {
            row.field[FIELD_GRNUM]->setVisible(false);
            row.field[FIELD_GRNUM]->setEnabled(false);
        }
        // Adds up the series lengths met so far. With "5/3" in row 0 the sum is 3 and rows 0 to 2
        // get the received colour; "6/2" in row 3 makes it 5, which covers rows 3 and 4. A length
        // that would run past the last row is not counted.
        const std::string series = text(r, FIELD_GRNUM);
        if (!series.empty() && received + rxSeriesLength(series) <= ROWS && rxSeriesLength(series) > 0)
            received += rxSeriesLength(series);
        if (line.szQtcTime[0] && row.sent) {
            // A line this station sent to the correspondent: shown, never edited.
            for (CEditQtc* field : row.field) {
                field->setReadOnly(true);
                field->setFrame(false);
                field->SetNormalBkColor(dialogColour);
            }
        } else if (r < received) {
            setRowColour(r, QTC_COLOR_RECEIVED);
        }
    }
    // All rows are complete, so there is no new series to start: checks and colours work from the
    // top, and the cursor goes to the last callsign.
    if (!startFound) {
        m_seriesStart = 0;
        m_focusOnShow = m_rows[ROWS - 1].field[FIELD_CALL];
    }
    for (int r = 0; r < ROWS; ++r) {
        const Row& row = m_rows[size_t(r)];
        // Up and down wrap around: from row 0 up leads to the last row, and from the last row down
        // to row 0.
        const Row& up = m_rows[size_t((r + ROWS - 1) % ROWS)];
        const Row& down = m_rows[size_t((r + 1) % ROWS)];
        CEditQtc* const* f = row.field.data();
        // The arguments name fields of the same row in the order right, left, Tab, Space; up and
        // down keep the column.
        auto nav = [&](int k, int right, int left, int tab, int space) {
            row.field[size_t(k)]->SetNavigation(this, r, up.field[size_t(k)], f[right], down.field[size_t(k)], f[left],
                                                f[tab], f[space]);
        };
        nav(FIELD_GRNUM, FIELD_TIME, FIELD_SERIAL, FIELD_TIME, FIELD_TIME);
        nav(FIELD_TIME, FIELD_CALL, FIELD_GRNUM, FIELD_CALL, FIELD_CALL);
        nav(FIELD_CALL, FIELD_SERIAL, FIELD_TIME, FIELD_SERIAL, FIELD_SERIAL);
        // Tab stops at gr/num and Space skips it. Where the row's gr/num is hidden, Tab goes to
        // the time as well, since a hidden field can't take the focus. isVisibleTo is asked
        // because the dialog itself is not yet visible here.
        nav(FIELD_SERIAL, FIELD_GRNUM, FIELD_CALL, f[FIELD_GRNUM]->isVisibleTo(this) ? FIELD_GRNUM : FIELD_TIME,
            FIELD_TIME);
    }
    // Chooses between the two questions cancel asks, "Save QTC?" for a first series and "Save QTC
    // changes?" otherwise.
    m_newReception = text(0, FIELD_GRNUM).empty();
    static const uint32_t samples[] = {QTC_COLOR_RECEIVED, QTC_COLOR_GROUP, QTC_COLOR_FOCUS, QTC_COLOR_ERROR};
    for (int i = 0; i < 4; ++i)
        m_samples[size_t(i)]->SetBkColor(samples[i]);
    m_helpText->setText(QString::fromLatin1(kRxHelpText).replace(QStringLiteral("&&"), QStringLiteral("&")));
}

void CQtcReceiveDlg::setRowColour(int row, uint32_t colour)
{
    // Read-only fields are skipped, so lines sent by this station keep the dialog's background
    // when a series is recoloured.
    for (CEditQtc* field : m_rows[size_t(row)].field)
        if (!field->isReadOnly())
            field->SetNormalBkColor(colour);
}

void CQtcReceiveDlg::showEvent(QShowEvent* event)
{
    // Showing the window again without a Prepare in between keeps the texts typed so far.
    if (!m_initialised)
        initDialog();
    CExtendedDialog::showEvent(event);
    if (m_focusOnShow) {
        // The focus is set from the event loop, after the show event has been handled. The guarded
        // pointer covers a field destroyed before the timer fires.
        QPointer<CEditQtc> target = m_focusOnShow;
        QTimer::singleShot(0, this, [target] {
            if (target)
                target->setFocus(Qt::OtherFocusReason);
        });
    }
}

void CQtcReceiveDlg::setCaptions()
{
    for (int i = 0; i < MESSAGES; ++i) {
        QPushButton* b = m_buttons[size_t(i)];
        // The templates are taken from the table at the first call. Later calls, after the
        // messages were edited, fill the %s of the stored template again and not an already filled
        // caption.
        if (!m_templatesTaken)
            m_templates[size_t(i)] = kRxMessageButtons[i].caption;
        const int index = QTC_clampMessageIndex(QTC_SET_RECEIVE, i);
        std::string label = QTC_getMessageLabel(QTC_SET_RECEIVE, index);
        // A lone ampersand in a button text would be taken as a shortcut mark, so " & " is doubled
        // to be shown.
        label = rxReplaceAll(rxReplaceAll(label, "$QTC", "gr/nr"), " & ", " && ");
        std::string caption = m_templates[size_t(i)];
        const size_t at = caption.find("%s");
        if (at != std::string::npos)
            caption.replace(at, 2, label);
        b->setText(qxui::fromLocal8(caption));
        // A button without a message text is off. In phone nothing is sent, so there just CR and +
        // are on, whatever their texts: they step through the fields and save.
        bool enabled = !QTC_getMessageText(QTC_SET_RECEIVE, index).empty();
        if (m_mode == kRxModePhone)
            enabled = i == kRxCrIndex || i == kRxPlusIndex;
        b->setEnabled(enabled);
    }
    m_templatesTaken = true;
}

// Sets the row that the checks, picks and macros refer to and shows the pair of markers beside it.
// It does not move the keyboard focus; moveRow and PICK_SERIES_FOCUS do that separately.
void CQtcReceiveDlg::setCurrentRow(int row)
{
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    for (int r = 0; r < ROWS; ++r) {
        m_rows[size_t(r)].left->setVisible(r == row);
        m_rows[size_t(r)].right->setVisible(r == row);
    }
}

void CQtcReceiveDlg::OnQtcFieldFocus(CEditQtc* field, int row)
{
    if (!field || !field->hasFocus())
        return; // the focus moved on before the report came
    // Remembered beyond the loss of focus: focusRemembered returns here after a dialog, and $FIELD
    // names this field's kind.
    m_remembered = field;
    field->SetBkColor(QTC_COLOR_FOCUS);
    setCurrentRow(row);
}

void CQtcReceiveDlg::colourSeries()
{
    int n = rxSeriesLength(text(m_seriesStart, FIELD_GRNUM));
    // Limits the length to the rows left below the start. With the start at row 2 and "12/3", rows
    // 2 to 4 get the group colour and the rest white; without a slash the length is 0 and all of
    // them turn white. Rows above the start keep their colour.
    n = std::max(0, std::min(n, ROWS - m_seriesStart));
    for (int r = m_seriesStart; r < ROWS; ++r)
        setRowColour(r, r - m_seriesStart < n ? QTC_COLOR_GROUP : QTC_COLOR_WHITE);
}

void CQtcReceiveDlg::focusRemembered(bool afterDialog)
{
    // A dialog of its own that closed may leave no window active.
    if (afterDialog && isVisible() && !isActiveWindow())
        activateWindow();
    if (m_remembered)
        m_remembered->setFocus(Qt::OtherFocusReason);
}

bool CQtcReceiveDlg::anyModified() const
{
    // Two sources are needed: m_modified stays set once the user has typed, while the flags of the
    // fields also cover texts put in by a pick.
    if (m_modified)
        return true;
    for (const Row& row : m_rows)
        for (const CEditQtc* field : row.field)
            if (field->isModified())
                return true;
    return false;
}

// Keys.

bool CQtcReceiveDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Handles key presses meant for this dialog or a widget inside it; all else goes to the base
    // class, so a key in another window is not taken.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return CExtendedDialog::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != this && !isAncestorOf(widget))
        return CExtendedDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The field looks at its keys first, as its own pre-translation.
    if (auto* field = qobject_cast<CEditQtc*>(widget); field && field->PreTranslateKey(key))
        return true;
    const tagQTC_KEY k = QTC_translateKey(*key);
    const int ctrlAlt = KEYMOD_CTRL | KEYMOD_ALT;
    // Ctrl+Enter without Alt. The Alt bit is part of the test because Ctrl+Alt+Enter plays a
    // recording instead.
    if (k.code == int(KEY_VIRTUAL) + VK_RETURN && (k.modifiers & ctrlAlt) == KEYMOD_CTRL) {
        onSave();
        return true;
    }
    if ((k.modifiers & ctrlAlt) == ctrlAlt) {
        if (k.code == int(KEY_VIRTUAL) + VK_RETURN) {
            const int r = m_currentRow;
            // Playing needs a current row with something in it. For an empty row, or none, the key
            // is passed on to the main routing.
            if (r >= 0 && (!text(r, FIELD_TIME).empty() || !text(r, FIELD_CALL).empty() || !text(r, FIELD_SERIAL).empty())) {
                std::string label = m_rows[size_t(r)].station;
                if (label.empty())
                    label.assign(m_qso.szStationName, strnlen(m_qso.szStationName, sizeof m_qso.szStationName));
                // A row stored at 12:00:30 is played from 12:00:00. The recording is looked up by
                // the station name kept with the row, or by the QSO's name when the row has none.
                if (CContestRecorderWnd* recorder = CContestRecorderWnd::Instance())
                    recorder->PlayAt(label.c_str(), m_rows[size_t(r)].time - kRxReplayLeadSeconds);
            } else {
                platform::postMessage(QXM_ROUTE_KEY, uintptr_t(k.code), k.modifiers);
            }
            return true;
        }
        // Keys handed on to the main routing with their modifiers, so they keep working while this
        // window has the keyboard.
        static const int recorderKeys[] = {KEY_VIRTUAL + ' ', KEY_PAGE_UP, KEY_PAGE_DOWN, KEY_LEFT, KEY_RIGHT,
                                           KEY_VIRTUAL + 'B', KEY_VIRTUAL + 'C', KEY_VIRTUAL + 'V'};
        for (int code : recorderKeys)
            if (k.code == code) {
                platform::postMessage(QXM_ROUTE_KEY, uintptr_t(k.code), k.modifiers);
                return true;
            }
    }
    return CExtendedDialog::eventFilter(watched, event);
}

void CQtcReceiveDlg::OnQtcKey(int code, int flags)
{
    if (!isVisible())
        return;
    // Alt combinations are finished here and return, so Alt+F9 changes the speed and never falls
    // through to message F9.
    if (flags & KEYMOD_ALT) {
        if (code == KEY_F1 + 8 || code == KEY_F1 + 9) {
            if (m_mode == kRxModeCw) {
                if (code == KEY_F1 + 8)
                    MORSE_speedDown();
                else
                    MORSE_speedUp();
            }
        } else if (code == KEY_VIRTUAL + 'L') {
            cancel();
        } else if (code == KEY_VIRTUAL + 'K') {
            // Queued, so the handling of this key ends before the keyboard window opens.
            QMetaObject::invokeMethod(this, [this] { keyboardMode(); }, Qt::QueuedConnection);
        }
        return;
    }
    if (code == 13)
        onMessageButton(kRxCrIndex);
    else if (code == '+')
        onMessageButton(kRxPlusIndex);
    else if (code == KEY_INSERT)
        onMessageButton(kRxInsIndex);
    else if (code >= KEY_F1 && code <= KEY_F12)
        onMessageButton(code - KEY_F1);
    else if (code == 27 || code == int(KEY_VIRTUAL) + VK_ESCAPE)
        escape();
}

void CQtcReceiveDlg::escape()
{
    // The first Esc during a CW or RTTY transmission stops the sending and leaves the window open.
    // Otherwise Esc closes an unmodified window; with changes it does nothing, and Alt+L is the
    // way out that asks about saving.
    if ((m_mode == kRxModeCw || m_mode == kRxModeRtty) && PORTS_isTransmitting()) {
        platform::postMessage(QXM_ROUTE_KEY, 27, 0); // stops the sending
        return;
    }
    if (!anyModified())
        cancel();
}

void CQtcReceiveDlg::reject()
{
    // Esc on a button and the dialog's own cancel take the Esc road.
    escape();
}

void CQtcReceiveDlg::closeEvent(QCloseEvent* event)
{
    // closeWindow sets m_closing first, so its own close passes. A close from the title bar is
    // refused and sent through cancel, which can ask about changes and put the callsign back.
    if (m_closing) {
        CExtendedDialog::closeEvent(event);
        return;
    }
    event->ignore();
    cancel();
}

void CQtcReceiveDlg::keyboardMode()
{
    if (m_mode != kRxModeCw && m_mode != kRxModeRtty)
        return;
    QTCUI_receiveHooks().keyboardMode(this, m_hasQso ? m_qso.byRadio : 0);
    focusRemembered(true);
}

// Messages.

void CQtcReceiveDlg::onMessageButton(int index)
{
    // In CW and RTTY a button sends its message, and stepping or saving happens through the macros
    // in that text. In phone CR and + do the step and the save directly.
    const bool keyed = m_mode == kRxModeCw || m_mode == kRxModeRtty;
    if (index < kRxCrIndex) {
        if (keyed)
            sendMessage(index);
        focusRemembered();
    } else if (index == kRxCrIndex) {
        if (keyed)
            sendMessage(index);
        else if (m_mode == kRxModePhone)
            advance();
    } else if (index == kRxPlusIndex) {
        // The whole series has to pass before the final message goes out or anything is stored. On
        // an error CheckSeries has already put the cursor into the wrong field.
        if (!CheckSeries())
            return;
        if (keyed)
            sendMessage(index);
        else if (m_mode == kRxModePhone)
            saveAndClose(true);
    }
}

void CQtcReceiveDlg::sendMessage(int index)
{
    const std::string message = QTC_getMessageText(QTC_SET_RECEIVE, QTC_clampMessageIndex(QTC_SET_RECEIVE, index));
    tagQTC_EXPANSION_CONTEXT context;
    context.mode = m_mode;
    context.correspondent = m_call;
    // Lets macros in the text act on this window while the message is expanded: windowMacro
    // supplies texts and moves the cursor, and save stores the lines as a finished reception.
    context.windowMacro = [this](const std::string& name, tagQTC_EXPANSION& x) { return windowMacro(name, x.text); };
    context.save = [this] { saveAndClose(true); };
    QTC_sendMessage(message.c_str(), context, m_hasQso ? m_qso.byRadio : 0);
}

// The serial this station sent, with at least three digits, so 7 becomes "007". RTTY gets it plain
// in both forms. CW gets the digits spaced, and also the configured cut numbers unless raw is
// asked for. Other modes, or no serial above 0, give an empty text.
std::string CQtcReceiveDlg::serialText(bool raw) const
{
    const tagQSO_v4* source = m_hasQso ? &m_qso : nullptr;
    if (source) {
        const size_t rst = size_t(std::max(0, MODE_getDefaultRstLength(source->nModeID)));
        const size_t received = strnlen(source->szRcvd, sizeof source->szRcvd);
        // Empty means no callsign and no more received text than the default report of the mode
        // fills.
        if (!source->szLoggedCall[0] && received <= rst) {
            // An empty QSO: the serial of this station's latest QSO of that mode and radio.
            const tagLOG_HEADER* header = LOG_getHeader();
            source = nullptr;
            // Walks back from the entry before the current one and takes the first match of
            // station, mode and radio; without a match no serial is sent.
            for (int i = LOG_getCurrentQsoIndex() - 1; i >= 0 && header; --i) {
                const tagQSO_v4* q = LOG_getQso(i);
                if (q && strncmp(q->szStationName, header->szStationName, sizeof q->szStationName) == 0 &&
                    q->nModeID == m_qso.nModeID && q->byRadio == m_qso.byRadio) {
                    source = q;
                    break;
                }
            }
        }
    }
    if (!source || source->nSerialSent <= 0)
        return {};
    char plain[16];
    std::snprintf(plain, sizeof plain, "%03d", source->nSerialSent);
    if (m_mode == kRxModeRtty)
        return plain;
    if (m_mode != kRxModeCw)
        return {};
    std::string text = raw ? std::string(plain) : MORSE_formatSerial(source->nSerialSent);
    if (!raw)
        MORSE_applyCutNumbers(text);
    MORSE_spaceDigits(text);
    return text;
}

// Appends the value of a macro to out, or performs its action. False means that the name is not
// one of this window's, and out is then unchanged.
bool CQtcReceiveDlg::windowMacro(const std::string& name, std::string& out)
{
    if (name == "$SERIAL" || name == "$RAWSERIAL") {
        out += serialText(name == "$RAWSERIAL");
    } else if (name == "$QTC" || name == "$QTCROW") {
        // The lowest row with a gr/num text is the head of the current series. $QTCROW counts from
        // it, starting at 1: head at row index 2 and current row index 4 give 3.
        int last = -1;
        for (int r = ROWS - 1; r >= 0 && last < 0; --r)
            if (!text(r, FIELD_GRNUM).empty())
                last = r;
        if (name == "$QTC")
            out += last >= 0 ? text(last, FIELD_GRNUM) : std::string();
        else
            out += std::to_string(last >= 0 ? m_currentRow - last + 1 : 1);
    } else if (name == "$NEXT") {
        advance();
    } else if (name == "$FIELD") {
        static const char* const names[] = {"GROUP", "TIME", "CL", "NR"};
        const int kind = fieldKind(m_remembered);
        if (kind >= 0)
            out += names[kind];
    } else {
        return false;
    }
    return true;
}

void CQtcReceiveDlg::advance()
{
    // Goes to the first empty field of the row in the order time, callsign, serial. When none is
    // empty the row is checked and the next one is entered, even if the check marked errors;
    // CheckSeries stops on those before the final message. From the last row it goes no further.
    const int r = m_currentRow >= 0 ? m_currentRow : m_seriesStart;
    auto nextRow = [this, r] {
        if (r < ROWS - 1)
            Field(r + 1, FIELD_TIME)->setFocus(Qt::OtherFocusReason);
    };
    const std::string time = text(r, FIELD_TIME);
    if (time.empty()) {
        Field(r, FIELD_TIME)->setFocus(Qt::OtherFocusReason);
    } else if (time == "*") {
        CheckRow(r);
        nextRow();
    } else if (text(r, FIELD_CALL).empty()) {
        Field(r, FIELD_CALL)->setFocus(Qt::OtherFocusReason);
    } else if (text(r, FIELD_SERIAL).empty()) {
        Field(r, FIELD_SERIAL)->setFocus(Qt::OtherFocusReason);
    } else {
        CheckRow(r);
        nextRow();
    }
}

// Checks.

int CQtcReceiveDlg::CheckRow(int r)
{
    // Completes and checks one row, colours each wrong field and returns the first of them, or -1
    // when all are good. It writes completed texts back through setText, so a check does not make
    // the window count as modified.
    std::string time = text(r, FIELD_TIME);
    // A short time is completed from the row above. The first row of a series has no such
    // reference and needs all four digits.
    if (!time.empty() && time.size() <= 3 && r > m_seriesStart) {
        const std::string previous = text(r - 1, FIELD_TIME);
        if (previous.size() == 4) {
            char completed[16];
            // Two digits are minutes, and a value below the previous minutes means the hour has
            // turned: "03" after "1258" gives "1303", and "01" after "2359" gives "0001".
            if (time.size() == 2) {
                const int minutes = std::atoi(time.c_str());
                const int prevHour = std::atoi(previous.substr(0, 2).c_str());
                const int prevMinutes = std::atoi(previous.substr(2).c_str());
                std::snprintf(completed, sizeof completed, "%02d%02d", (prevHour + (minutes < prevMinutes ? 1 : 0)) % 24,
                              minutes);
            } else {
                // Any other short time is set flush right and the gaps are filled from the
                // previous one: "9" after "1258" gives "1259".
                std::snprintf(completed, sizeof completed, "%4s", time.c_str());
                for (int i = 0; i < 4; ++i)
                    if (completed[i] == ' ')
                        completed[i] = previous[size_t(i)];
            }
            time = completed;
            setText(r, FIELD_TIME, time);
        }
    }
    int first = -1;
    auto fail = [&](int field) {
        Field(r, field)->SetBkColor(QTC_COLOR_ERROR);
        if (first < 0)
            first = field;
    };
    const bool timeOk = time.size() == 4 && time[0] >= '0' && time[0] <= '2' && time[1] >= '0' && time[1] <= '9' &&
                        time[2] >= '0' && time[2] <= '6' && time[3] >= '0' && time[3] <= '9' &&
                        std::atoi(time.c_str()) <= 2359;
    if (!timeOk)
        fail(FIELD_TIME);
    if (!TOOLS_isCallsign(text(r, FIELD_CALL).c_str()))
        fail(FIELD_CALL);
    const std::string serial = text(r, FIELD_SERIAL);
    // Serials of one or two digits are padded to three, "7" to "007"; three and four digits stay
    // as typed.
    if (serial.size() > 4 || !rxAllDigits(serial)) {
        fail(FIELD_SERIAL);
    } else if (serial.size() <= 2) {
        char padded[8];
        std::snprintf(padded, sizeof padded, "%03d", std::atoi(serial.c_str()));
        setText(r, FIELD_SERIAL, padded);
    }
    return first;
}

bool CQtcReceiveDlg::CheckSeries()
{
    // Rows still to be checked in the series being read. At 0 the row has to be the head of a
    // series, a given-up line or the empty row that ends the check. "14/3" in row 0 checks rows 0
    // to 2 and expects the next head in row 3.
    int left = 0;
    for (int r = 0; r < ROWS; ++r) {
        if (left == 0) {
            bool empty = true;
            for (int f = 0; f < 4; ++f)
                empty = empty && text(r, f).empty();
            if (empty)
                return true;
            if (text(r, FIELD_TIME) == "*")
                continue;
            const std::string series = text(r, FIELD_GRNUM);
            const size_t slash = series.find('/');
            // The head needs a text before the slash and a length from 1 up to the rows that are
            // left, so a series can't run past the grid.
            const int n = slash != std::string::npos && slash >= 1 ? std::atoi(series.c_str() + slash + 1) : 0;
            if (n < 1 || n > ROWS - r) {
                CEditQtc* field = Field(r, FIELD_GRNUM);
                field->setFocus(Qt::OtherFocusReason);
                field->SetBkColor(QTC_COLOR_ERROR);
                return false;
            }
            left = n;
        }
        const int error = CheckRow(r);
        if (error >= 0) {
            CEditQtc* field = Field(r, error);
            field->setFocus(Qt::OtherFocusReason);
            field->SetBkColor(QTC_COLOR_ERROR);
            return false;
        }
        --left;
    }
    return true;
}

// Storing and closing.

void CQtcReceiveDlg::storeLines()
{
    int sent = 0;
    for (int r = 0; r < ROWS; ++r) {
        const Row& row = m_rows[size_t(r)];
        tagQTC_LINE line;
        // Zeroes the line, which gives rxCopyField its terminators and leaves no stray bytes in
        // the unused parts.
        std::memset(&line, 0, sizeof line);
        line.lgmtTime = row.time;
        line.nFrequency = row.frequency;
        line.nSent = row.sent;
        rxCopyField(line.szStationName, sizeof line.szStationName, row.station);
        rxCopyField(line.szSeries, sizeof line.szSeries, text(r, FIELD_GRNUM));
        rxCopyField(line.szQtcTime, sizeof line.szQtcTime, text(r, FIELD_TIME));
        rxCopyField(line.szQtcCall, sizeof line.szQtcCall, text(r, FIELD_CALL));
        rxCopyField(line.szQtcSerial, sizeof line.szQtcSerial, text(r, FIELD_SERIAL));
        // A row with a callsign or serial but no time gets "*". Without it the line would be taken
        // for a free row at the next opening, and would not be sent to the network below.
        if (!line.szQtcTime[0] && (line.szQtcCall[0] || line.szQtcSerial[0]))
            std::strcpy(line.szQtcTime, "*");
        QTC_storeLine(m_call.c_str(), r, line);
        if (line.szQtcTime[0]) {
            // Spaced on the event loop rather than by waiting on it.
            QTimer::singleShot(kRxLanSpacingMs * sent++, qApp,
                               [call = m_call, r, line] { NETWORK_sendQtc(call.c_str(), r, line); });
        }
    }
    // The band to reclassify is known from the QSO; without one, just the summary window is told.
    if (m_hasQso) {
        BANDMAP_reclassifyBand(0, m_qso.nBandID);
        platform::postMessage(platform::WM_APP, QX_WND_RADIO1, 0);
        platform::postMessage(platform::WM_APP, QX_WND_RADIO2, 0);
    }
    platform::postMessage(platform::WM_APP, QX_WND_SUMMARY, 0);
}

void CQtcReceiveDlg::saveAndClose(bool finished)
{
    // Guards against a second run, as when a save request arrives while the window is already
    // closing.
    if (m_closing)
        return;
    // Set on the way of the final message and not by the Save button or Ctrl+Enter, so the two
    // endings can be told apart afterwards.
    if (finished)
        m_finished = true;
    storeLines();
    closeWindow();
}

void CQtcReceiveDlg::onSave()
{
    // Errors do not forbid saving: Yes returns to the field that CheckSeries focused, and any
    // other answer stores the rows as they are.
    if (!CheckSeries()) {
        const int answer = platform::messageBox(
            "One or more errors were detected. Do you want to correct them?\n"
            "Clicking NO, the QTC will be saved and you will turn over to the log.",
            "Quoxtera", platform::MB_YESNO | platform::MB_ICONWARNING);
        if (answer == platform::IDYES)
            return;
    }
    saveAndClose(false);
}

void CQtcReceiveDlg::cancel()
{
    if (m_closing)
        return;
    if (anyModified() || m_callChanged) {
        const int answer = platform::messageBox(m_newReception ? "Save QTC?" : "Save QTC changes?", "Quoxtera",
                                                platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
        if (answer == platform::IDCANCEL)
            return;
        if (answer == platform::IDYES) {
            // onSave may still leave the window open when the operator chooses to correct errors.
            onSave();
            return;
        }
    }
    // Dropping the edits also undoes a change of callsign, so the stored lines return to the
    // station they were opened for. This has to happen before closing, while both callsigns are
    // known.
    if (m_callChanged && !m_callAtOpening.empty()) {
        QTC_changeCallsign(m_call.c_str(), m_callAtOpening.c_str());
        m_call = m_callAtOpening;
        m_correspondent->setText(qxui::fromLocal8(m_call));
        m_callChanged = false;
    }
    closeWindow();
}

void CQtcReceiveDlg::closeWindow()
{
    // Stays set until the next Prepare, so late saves and cancels find nothing to do.
    m_closing = true;
    QTCUI_keepPlace(this, KEY_Position_QtcReceiveDlg);
    if (parentWidget()) {
        // The main window's modeless instance: the object stays for the next reception.
        m_inUse = false;
        hide();
    } else {
        // The result is 1 for a save and a cancel alike; it does not tell whether anything was
        // stored.
        done(1);
    }
}

void CQtcReceiveDlg::changeCallsign()
{
    const std::string before = m_call;
    if (QTCUI_changeCallsign(this, m_call)) {
        // Kept from the first change: after A to B to C, a cancel goes back to A.
        if (m_callAtOpening.empty())
            m_callAtOpening = before;
        m_correspondent->setText(qxui::fromLocal8(m_call));
        m_callChanged = true;
    }
    focusRemembered(true);
}

void CQtcReceiveDlg::editMessages()
{
    QTCUI_receiveHooks().editMessages(this, m_mode);
    // Labels and texts may have changed in the editor, and with them which buttons are enabled.
    setCaptions();
    focusRemembered(true);
}

// Picks from the RTTY window and the entry line.

void CQtcReceiveDlg::moveRow(int step)
{
    // Does nothing without a current row or when the step would leave the grid.
    const int target = m_currentRow + step;
    if (m_currentRow < 0 || target < 0 || target >= ROWS)
        return;
    // The row becomes current without taking the keyboard from the window that has it.
    CEditQtc* field = Field(target, FIELD_TIME);
    m_remembered = field;
    setCurrentRow(target);
    field->setFocus(Qt::OtherFocusReason);
}

void CQtcReceiveDlg::OnQtcPick(uintptr_t what, intptr_t value)
{
    // The meaning of value depends on the pick: a flag for the two moves, a pointer to a
    // zero-terminated local 8-bit text for the others. It must not be read as text before the case
    // is known.
    const char* pickText = reinterpret_cast<const char*>(value);
    switch (what) {
    case PICK_ADVANCE:
        // Zero goes to the next empty field, as CR does in phone; any other value goes straight to
        // the next row without checking this one.
        if (value == 0)
            advance();
        else
            moveRow(1);
        break;
    case PICK_BACK:
        // Stops at the first row of the current series, so a pick can't step back into series
        // received earlier.
        if (value && m_currentRow > m_seriesStart)
            moveRow(-1);
        break;
    case PICK_TIME:
    case PICK_CALL:
    case PICK_SERIAL:
        if (m_currentRow >= 0 && pickText) {
            const int field = what == PICK_TIME ? FIELD_TIME : what == PICK_CALL ? FIELD_CALL : FIELD_SERIAL;
            Field(m_currentRow, field)->setText(qxui::fromLocal8(pickText));
            // setText clears the flag and sends no textEdited, so without this a picked text would
            // be lost on Esc without a question.
            Field(m_currentRow, field)->setModified(true);
        }
        break;
    case PICK_SERIES_FOCUS: {
        // Through the series text to its first time: the series takes its colours and the
        // row becomes current, also while another window has the keyboard.
        CEditQtc* time = Field(m_seriesStart, FIELD_TIME);
        Field(m_seriesStart, FIELD_GRNUM)->setFocus(Qt::OtherFocusReason);
        time->setFocus(Qt::OtherFocusReason);
        colourSeries();
        m_remembered = time;
        setCurrentRow(m_seriesStart);
        break;
    }
    case PICK_SERIES:
        if (pickText) {
            // The series text belongs to the start row, whichever row is current.
            Field(m_seriesStart, FIELD_GRNUM)->setText(qxui::fromLocal8(pickText));
            m_modified = true;
            if (m_currentRow >= 0)
                Field(m_currentRow, FIELD_GRNUM)->setModified(true);
        }
        break;
    default:
        break;
    }
}
