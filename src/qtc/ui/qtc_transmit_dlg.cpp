/*
 * Runs the window that sends a QTC series: old lines exchanged with the correspondent on top, then
 * logged QSOs that can still be relayed. Prepare() must come before a showing; the first show
 * event then lets initDialog() fill the rows and take a series number. Keys, cell clicks and
 * buttons lead to sendText(), whose message expansion calls back into windowMacro() to fetch row
 * texts, mark rows sent and move the current row. m_oldRows separates the two groups of rows, and
 * m_closing blocks a second ending. The window ends in save(), which stores and broadcasts the
 * lines, or in closeWithoutSaving(), which gives the series number back.
 */
#include "qtc/ui/qtc_transmit_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_engine.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "network/protocol_messages.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "control/transmit/transmit_lines.h"
#include "qtc/qtc_messages.h"
#include "qtc/qtc_store.h"
#include "qtc/ui/qtc_receive_dlg.h"
#include "qtc/ui/qtc_small_dlgs.h"
#include "rules/current_rules.h"
#include "rules/rules_tables.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTxLabelHeight = 14, kTxCellHeight = 15;
// Lines go out on the LAN this far apart, so the other stations' receivers keep up.
constexpr int kTxLanSpacingMs = 40;
constexpr int kTxModeCw = QX_MODE_CW, kTxModePhone = QX_MODE_SSB, kTxModeRtty = QX_MODE_RTTY;
constexpr uint32_t kTxColorOld = 0xC8C8C8, kTxColorActive = 0xA0FFFF, kTxColorToSend = 0xA0FFA0,
                   kTxColorSent = 0xFFFFFF;
constexpr int kTxCellClick = 1; // the cells' click report

struct TxMessageButton {
    int id;
    const char* caption;
    int key; // the function key of the message; 0 for Ins, CR and "+"
};
// The position in this table is also the message index passed to the message store and to
// onMessageButton(), so the order must agree with MSG_INS, MSG_CR and MSG_PLUS. F8 and F9 are
// absent because eventFilter() gives them to the callsign and the count.
constexpr TxMessageButton kTxMessageButtons[CQtcTransmitDlg::MESSAGES] = {
    {1723, "F1 ... %s", KEY_F1},       {1724, "F2 ... %s", KEY_F1 + 1},  {1729, "F3 ... %s", KEY_F1 + 2},
    {1730, "F4 ... %s", KEY_F1 + 3},   {1725, "F5 ... %s", KEY_F1 + 4},  {1726, "F6 ... %s", KEY_F1 + 5},
    {1727, "F7 ... %s", KEY_F1 + 6},   {1733, "F10 ... %s", KEY_F1 + 9}, {1731, "F11 ... %s", KEY_F1 + 10},
    {1732, "F12 ... %s", KEY_F1 + 11}, {1734, "Ins ... %s", 0},          {1735, "CR ... %s", 0},
    {1728, "+    ... %s", 0},
};
// Index of F2 in the table above; chooseCount() rewrites that one caption itself.
constexpr int kTxF2 = 1;
// A table rather than a formula, since the ids have gaps after 1285, 1291 and 1291's neighbours up
// to 1294.
constexpr int kTxRowLabelIds[CQtcTransmitDlg::ROWS] = {1285, 1287, 1288, 1289, 1290, 1291, 1294, 1295, 1296, 1297};

constexpr const char* kTxHelpText = "Up and Down arrows: move selection\nAlt+K: enter keyboard mode (CW or RTTY)\n"
                                    "Alt+F9 && Alt+F10: change speed (CW)\n0-9: send the corresponding QTC (0 = 10)\n"
                                    "Esc/Ctrl+L: exit without saving\nCtrl-Enter: save without confirmation";

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not expanded again. `from` must not be empty, or the loop would not end.
std::string txReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// strnlen stops at the size of the field, so a field filled to its last byte without a terminating
// zero is read correctly.
std::string txField(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Copies at most size - 1 characters and leaves the last byte untouched, so the target must be
// zeroed beforehand, as save() does with its line.
void txCopyField(char* to, size_t size, const std::string& from) { std::strncpy(to, from.c_str(), size - 1); }

// An RTTY serial as the RTTY keyer writes it: without leading zeros when so set.
std::string txRttySerial(int n)
{
    int noLeadingZeros = 0;
    QxSettings().GetSettingInt(SECTION_RTTY, KEY_RTTY_RttyNoLeadingZeros, 0, noLeadingZeros);
    char text[16];
    std::snprintf(text, sizeof text, noLeadingZeros ? "%d" : "%03d", n);
    return text;
}

void txRefreshWindow(int index) { platform::postMessage(platform::WM_APP, uintptr_t(index), 0); }

} // namespace

// The dialog gets no Qt parent; the main window is kept only as the reference for placing it. The
// widgets are built once here, and their contents come with initDialog().
CQtcTransmitDlg::CQtcTransmitDlg(QWidget* mainWindow) : CExtendedDialog(IDD, nullptr), m_mainWindow(mainWindow)
{
    SetHelpTopic("WAEDC#Transmitting_QTCs");
    SetCaption("Transmit QTC");
    build();
}

// Object names carry the numeric control ids. The buttons take neither the focus nor the default
// role, so a click on one does not move the keyboard focus to it and Enter keeps the meaning
// eventFilter() gives it.
void CQtcTransmitDlg::build()
{
    auto* layout = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    static const int widths[] = {5, 12, 6};
    for (int r = 0; r < ROWS; ++r) {
        Row& row = m_rows[size_t(r)];
        row.label = new CStaticQtc(this);
        row.label->setObjectName(QString::number(kTxRowLabelIds[r]));
        row.label->hide();
        grid->addWidget(row.label, r, 0);
        for (int c = 0; c < 3; ++c) {
            auto* cell = new CStaticQtc(this);
            // Ids advance by four a row: three consecutive ones for the cells, with the Ctrl
            // button using the same step from its own first id. Row 2, column 1 is IDC_FIRST_TIME
            // + 9.
            cell->setObjectName(QString::number(IDC_FIRST_TIME + 4 * r + c));
            cell->SetFieldFont(QTC_fieldFont(kTxCellHeight, false));
            cell->setMinimumWidth(cell->fontMetrics().horizontalAdvance(QLatin1Char('W')) * widths[c] + 8);
            cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            cell->SetHandCursor(true);
            cell->clickMessage = kTxCellClick;
            cell->clickWParam = uintptr_t(r);
            cell->clickLParam = c;
            cell->clickTarget = [this](int, uintptr_t row, intptr_t column) { OnCellClick(int(row), int(column)); };
            row.cell[size_t(c)] = cell;
            grid->addWidget(cell, r, 1 + c);
        }
        row.ctrl = new QPushButton(QStringLiteral("Ctrl+F%1").arg(r + 1), this);
        row.ctrl->setObjectName(QString::number(IDC_FIRST_CTRL + 4 * r));
        row.ctrl->setAutoDefault(false);
        row.ctrl->setFocusPolicy(Qt::NoFocus);
        connect(row.ctrl, &QPushButton::clicked, this, [this, r] {
            sendRow(r);
            if (r == 0)
                setFocus(Qt::OtherFocusReason);
        });
        grid->addWidget(row.ctrl, r, 4);
    }
    // The rows stay one under the other; the room the side column takes goes below them.
    grid->setRowStretch(ROWS, 1);
    layout->addLayout(grid);

    auto* side = new QVBoxLayout;
    // Adds a button with a value label beside it. The label pointer is stored through the
    // reference into the member, so that initDialog() can set its text later.
    auto addLine = [&](const char* text, int id, QLabel*& label, int labelId, void (CQtcTransmitDlg::*slot)()) {
        auto* line = new QHBoxLayout;
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setObjectName(QString::number(id));
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, slot);
        label = new QLabel(this);
        label->setObjectName(QString::number(labelId));
        label->setFont(QTC_fieldFont(kTxLabelHeight, true));
        line->addWidget(button);
        line->addWidget(label, 1);
        side->addLayout(line);
    };
    addLine("&Station (F8):", IDC_STATION, m_correspondent, IDC_CORRESPONDENT, &CQtcTransmitDlg::changeCallsign);
    addLine("&QTC / Show sent (F9):", IDC_COUNT, m_seriesLabel, IDC_SERIES, &CQtcTransmitDlg::chooseCount);
    auto* messages = new QGridLayout;
    for (int i = 0; i < MESSAGES; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::number(kTxMessageButtons[i].id));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, i] { onMessageButton(i); });
        // Fills downwards, seven to a column: index 6 is the last of the first column and index 7,
        // F10, heads the second.
        messages->addWidget(b, i % 7, i / 7);
        m_buttons[size_t(i)] = b;
    }
    side->addLayout(messages);
    auto* actions = new QHBoxLayout;
    auto* saveButton = new QPushButton(QStringLiteral("Save"), this);
    saveButton->setObjectName(QString::number(IDC_SAVE));
    saveButton->setAutoDefault(false);
    saveButton->setFocusPolicy(Qt::NoFocus);
    connect(saveButton, &QPushButton::clicked, this, &CQtcTransmitDlg::save);
    auto* edit = new QPushButton(QStringLiteral("Edit messages"), this);
    edit->setObjectName(QString::number(IDC_EDIT_MESSAGES));
    edit->setAutoDefault(false);
    edit->setFocusPolicy(Qt::NoFocus);
    connect(edit, &QPushButton::clicked, this, &CQtcTransmitDlg::editMessages);
    actions->addWidget(saveButton);
    actions->addWidget(edit);
    side->addLayout(actions);

    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Already sent\nActive\nTo be sent\nSent"), this));
    auto* samples = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* sample = new CStaticQtc(this);
        sample->setObjectName(QString::number(1666 + i));
        sample->setFixedSize(24, 12);
        // The samples stand in the order of the legend's four lines, and initDialog() colours them
        // in that same order.
        m_samples[size_t(i)] = sample;
        samples->addWidget(sample);
    }
    legend->addLayout(samples);
    side->addLayout(legend);
    m_helpText = new QLabel(this);
    m_helpText->setObjectName(QString::number(IDC_HELP_TEXT));
    side->addWidget(m_helpText);
    side->addStretch(1);
    layout->addLayout(side);
}

CStaticQtc* CQtcTransmitDlg::Cell(int row, int column) const
{
    return row >= 0 && row < ROWS && column >= 0 && column < 3 ? m_rows[size_t(row)].cell[size_t(column)] : nullptr;
}

CStaticQtc* CQtcTransmitDlg::RowLabel(int row) const { return row >= 0 && row < ROWS ? m_rows[size_t(row)].label : nullptr; }

QPushButton* CQtcTransmitDlg::CtrlButton(int row) const { return row >= 0 && row < ROWS ? m_rows[size_t(row)].ctrl : nullptr; }

// Does not test Cell() for null, so the caller must pass a valid row and column.
std::string CQtcTransmitDlg::cellText(int row, int column) const { return qxui::toLocal8(Cell(row, column)->text()); }

// True in the modes where the program sends the text itself. On phone the operator speaks the
// lines, and the window merely marks rows.
bool CQtcTransmitDlg::keyed() const { return m_mode == kTxModeCw || m_mode == kTxModeRtty; }

// Resets the state of the previous showing; clearing m_initialised is what makes the next
// showEvent() fill the rows again. The caller's count is held within 0 to ROWS, and 0 means that
// the old lines are only looked at.
void CQtcTransmitDlg::Prepare(const tagQSO_v4& qso, int countToSend, int mostAvailable)
{
    m_qso = qso;
    m_call = txField(qso.szLoggedCall, sizeof qso.szLoggedCall);
    m_mode = qso.nModeID;
    m_countToSend = std::clamp(countToSend, 0, ROWS);
    m_mostAvailable = mostAvailable;
    m_finished = false;
    m_changed = false;
    m_initialised = false;
    m_closing = false;
    m_speedBefore = 0;
    if (m_mode == kTxModeCw) {
        // The QTC speed holds while the window is open.
        m_speedBefore = MORSE_getSpeed();
        // The present speed is both the starting value and the default, so without a stored QTC
        // speed nothing changes. A stored speed of zero or less is ignored.
        int speed = m_speedBefore;
        QxSettings().GetSettingInt(SECTION_QTC, KEY_QTC_CwSpeed, m_speedBefore, speed);
        if (speed > 0 && speed != m_speedBefore) {
            MORSE_setSpeed(speed);
            txRefreshWindow(QX_WND_RATE);
        }
    }
}

// Fills the rows from two sources in a fixed order: stored lines first, then QSOs from the log in
// the rows left over. The captions and colours come last because they depend on the series text,
// the row states and the current row.
void CQtcTransmitDlg::initDialog()
{
    m_initialised = true;
    QTCUI_placeWindow(this, m_mainWindow, KEY_Position_QtcTransmitDlg);
    m_correspondent->setText(qxui::fromLocal8(m_call));
    // Takes a series number as soon as the window is filled, which is why closeWithoutSaving() has
    // to give it back. Series 12 with 7 lines to send reads "12/7".
    m_series = QTC_nextSerial();
    m_seriesText = std::to_string(m_series) + "/" + std::to_string(m_countToSend);
    m_seriesLabel->setText(qxui::fromLocal8(m_seriesText));
    m_startTime = TOOLS_getUtcTime();

    // The lines already exchanged with the correspondent.
    int r = 0;
    std::string previousSeries;
    for (; r < ROWS; ++r) {
        // The first line without a callsign ends the stored ones. The old rows therefore fill the
        // top without gaps, and m_oldRows is at once their number and the index of the first new
        // row.
        const tagQTC_LINE line = *QTC_getLine(m_call.c_str(), r);
        if (!line.szQtcCall[0])
            break;
        Row& row = m_rows[size_t(r)];
        for (CStaticQtc* cell : row.cell)
            cell->setFrameStyle(QFrame::NoFrame);
        const std::string series = txField(line.szSeries, sizeof line.szSeries);
        // The series label appears only on the first row of each run with the same series.
        if (series != previousSeries) {
            row.label->setText(qxui::fromLocal8(series));
            row.label->show();
        }
        previousSeries = series;
        row.cell[COL_TIME]->setText(qxui::fromLocal8(txField(line.szQtcTime, sizeof line.szQtcTime)));
        row.cell[COL_CALL]->setText(qxui::fromLocal8(txField(line.szQtcCall, sizeof line.szQtcCall)));
        row.cell[COL_SERIAL]->setText(qxui::fromLocal8(txField(line.szQtcSerial, sizeof line.szQtcSerial)));
        row.time = line.lgmtTime;
        row.frequency = line.nFrequency;
        row.sent = line.nSent;
        row.station = txField(line.szStationName, sizeof line.szStationName);
        // -1 marks a row with no log entry behind it: save() then leaves the log alone, and
        // showCount() does not touch the row's label.
        row.qsoIndex = -1;
        row.state = STATE_OLD;
        row.series = series;
    }
    m_oldRows = r;
    // When the old lines fill all ten rows this is ROWS, which no row matches, so none is coloured
    // as active.
    m_currentRow = r;

    // The logged QSOs that can still be relayed, in log order.
    const int32_t frequency = int32_t(LOG_getQsoFrequency(&m_qso));
    int n = 0;
    const int count = LOG_getQsoCount();
    for (int i = QTC_findFirstUnsentQso(); i >= 0 && i < count && r < ROWS; ++i) {
        const tagQSO_v4* q = LOG_getQso(i);
        // An entry without a time ends the scan, whereas an unsuitable QSO below is merely passed
        // over.
        if (!q || !q->szTime[0])
            break;
        // Left out are duplicates, QSOs that already carry a QTC number, QSOs the rules reject,
        // and those with the correspondent himself.
        if ((q->dwFlags & QSO_FLAG_DUPE) || q->wQtcNumber != 0 || !RULES_isQsoValid(q) ||
            txField(q->szLoggedCall, sizeof q->szLoggedCall) == m_call)
            continue;
        Row& row = m_rows[size_t(r)];
        ++n;
        const std::string time = txField(q->szTime, sizeof q->szTime);
        // Drops the character between hours and minutes: "14:35" becomes "1435". A shorter time
        // leaves the cell empty, and sendRow() then refuses to key the row.
        row.cell[COL_TIME]->setText(time.size() >= 5 ? qxui::fromLocal8(time.substr(0, 2) + time.substr(3, 2)) : QString());
        row.cell[COL_CALL]->setText(qxui::fromLocal8(txField(q->szLoggedCall, sizeof q->szLoggedCall)));
        // Strips the signal report in front of the serial, two digits on phone and three
        // otherwise: "59123" and "599123" both give "123". The mode is that of the relayed QSO,
        // which can differ from the window's mode.
        const size_t skip = q->nModeID == kTxModePhone ? 2 : 3;
        const std::string received = txField(q->szRcvd, sizeof q->szRcvd);
        row.cell[COL_SERIAL]->setText(received.size() >= skip ? qxui::fromLocal8(received.substr(skip)) : QString());
        // The digit keys send the rows (0 the tenth); a label has no buddy to give a mnemonic to.
        row.label->setText(QString::number(n));
        row.label->show();
        // The new rows share the opening time of the window and the frequency of the QSO it was
        // opened for; the relayed QSO's own time is in the cell.
        row.time = m_startTime;
        row.frequency = frequency;
        row.qsoIndex = i;
        row.sent = 1;
        row.state = STATE_TO_SEND;
        row.series = m_seriesText;
        ++r;
    }
    showCount();
    setCaptions();
    static const uint32_t samples[] = {kTxColorOld, kTxColorActive, kTxColorToSend, kTxColorSent};
    for (int i = 0; i < 4; ++i)
        m_samples[size_t(i)]->SetBkColor(samples[i]);
    // A label without a buddy would show the doubled ampersand as two characters.
    m_helpText->setText(QString::fromLatin1(kTxHelpText).replace(QStringLiteral("&&"), QStringLiteral("&")));
    colourRows();
}

void CQtcTransmitDlg::showEvent(QShowEvent* event)
{
    // Runs once after each Prepare(). Showing the same window again must not refill the rows or
    // take another series number.
    if (!m_initialised)
        initDialog();
    CExtendedDialog::showEvent(event);
}

// The rows within the shown count show their cells and Ctrl button, the others hide them.
void CQtcTransmitDlg::showCount()
{
    for (int r = 0; r < ROWS; ++r) {
        Row& row = m_rows[size_t(r)];
        const bool shown = isShown(r);
        for (CStaticQtc* cell : row.cell)
            cell->setVisible(shown);
        row.ctrl->setVisible(shown);
        // Labels of old rows are left as initDialog() set them, since not each of those rows has
        // one to show.
        if (r >= m_oldRows && row.qsoIndex >= 0)
            row.label->setVisible(shown);
    }
}

// Renews the captions and decides which messages can be used: an empty text disables a button,
// having nothing available disables all but "+", and phone leaves at most Ins, CR and "+".
void CQtcTransmitDlg::setCaptions()
{
    for (int i = 0; i < MESSAGES; ++i) {
        std::string label = QTC_getMessageLabel(QTC_SET_TRANSMIT, QTC_clampMessageIndex(QTC_SET_TRANSMIT, i));
        // " & " is doubled because a button takes a single ampersand as the mark of a mnemonic.
        label = txReplaceAll(txReplaceAll(label, "$QTC", m_seriesText), " & ", " && ");
        std::string caption = kTxMessageButtons[i].caption;
        // Each caption in the table must contain %s, as replace() throws when find() returns npos.
        caption.replace(caption.find("%s"), 2, label);
        QPushButton* b = m_buttons[size_t(i)];
        b->setText(qxui::fromLocal8(caption));
        bool enabled = !QTC_getMessageText(QTC_SET_TRANSMIT, QTC_clampMessageIndex(QTC_SET_TRANSMIT, i)).empty();
        if (m_mostAvailable <= 0 && i != MSG_PLUS)
            enabled = false;
        if (m_mode == kTxModePhone && i != MSG_INS && i != MSG_CR && i != MSG_PLUS)
            enabled = false;
        b->setEnabled(enabled);
    }
}

// The active colour overrides the state, so a row sent while it is current shows as sent only once
// the current row moves on.
void CQtcTransmitDlg::colourRows()
{
    for (int r = 0; r < ROWS; ++r) {
        const Row& row = m_rows[size_t(r)];
        uint32_t colour = row.state == STATE_OLD ? kTxColorOld : row.state == STATE_TO_SEND ? kTxColorToSend : kTxColorSent;
        if (r == m_currentRow)
            colour = kTxColorActive;
        for (CStaticQtc* cell : row.cell)
            cell->SetBkColor(colour);
    }
}

// An old row keeps its state when it is repeated, so repeating lines of an earlier series does not
// in itself make cancel() ask about saving.
void CQtcTransmitDlg::markSent(int row)
{
    if (row < 0 || row >= ROWS)
        return;
    Row& r = m_rows[size_t(row)];
    if (r.state != STATE_OLD && r.state != STATE_SENT) {
        r.state = STATE_SENT;
        m_changed = true;
    }
    colourRows();
}

// The row is not checked. One past the last shown row is a normal value, meaning that the series
// is through.
void CQtcTransmitDlg::setCurrentRow(int row)
{
    m_currentRow = row;
    colourRows();
}

// The texts of a row.

std::string CQtcTransmitDlg::timeText(int row, bool abbreviated) const
{
    std::string time = cellText(row, COL_TIME);
    if (abbreviated && m_mode == kTxModeCw)
        MORSE_applyCutNumbers(time);
    return time;
}

std::string CQtcTransmitDlg::serialText(int row, bool abbreviated) const
{
    const std::string cell = cellText(row, COL_SERIAL);
    const int n = std::atoi(cell.c_str());
    // atoi gives 0 for an empty or non-numeric cell, which yields an empty text and so stops
    // sendRow(). Exactly "000" is the one zero let through.
    if (n < 1 && cell != "000")
        return {};
    if (m_mode == kTxModeRtty)
        return txRttySerial(n);
    std::string text = MORSE_formatSerial(n);
    if (abbreviated)
        MORSE_applyCutNumbers(text);
    MORSE_spaceDigits(text);
    return text;
}

// Sending.

void CQtcTransmitDlg::sendText(const std::string& text, bool blankAfter)
{
    // The callbacks tie the message expansion to this window: windowMacro() answers for the
    // window's own macros, and the save callback sets m_finished before it saves and closes.
    // Sending a text can therefore change row states, move the current row or end the dialog.
    tagQTC_EXPANSION_CONTEXT context;
    context.mode = m_mode;
    context.correspondent = m_call;
    context.windowMacro = [this](const std::string& name, tagQTC_EXPANSION& x) { return windowMacro(name, x); };
    context.save = [this] {
        m_finished = true;
        save();
    };
    QTC_sendMessage(text.c_str(), context, m_qso.byRadio, blankAfter);
}

void CQtcTransmitDlg::sendMessage(int index)
{
    sendText(QTC_getMessageText(QTC_SET_TRANSMIT, QTC_clampMessageIndex(QTC_SET_TRANSMIT, index)), true);
}

// Sends a complete line in a fixed layout without using the message texts. On phone it only marks
// the row and makes it current. In the keyed modes all three parts must be present, otherwise
// nothing is sent and the row stays unmarked.
void CQtcTransmitDlg::sendRow(int row)
{
    if (row < 0 || row >= ROWS)
        return;
    if (m_mode == kTxModePhone) {
        markSent(row);
        setCurrentRow(row);
        return;
    }
    if (!keyed())
        return;
    const std::string time = timeText(row, true), call = cellText(row, COL_CALL), serial = serialText(row, true);
    if (time.empty() || call.empty() || serial.empty())
        return;
    // RTTY puts each line on a new one with hyphens, so 1435, CALL and 7 go out as "1435-CALL-007"
    // unless leading zeros are switched off. CW separates the parts by blanks and ends with one.
    if (m_mode == kTxModeRtty)
        sendText("\r" + time + "-" + call + "-" + serial, false);
    else
        sendText(time + " " + call + " " + serial + " ", false);
    markSent(row);
    setCurrentRow(row);
}

void CQtcTransmitDlg::OnCellClick(int row, int column)
{
    if (row < 0 || row >= ROWS || !keyed())
        return;
    if (m_mode == kTxModeRtty) {
        sendRow(row);
        return;
    }
    // In CW a click repeats the single cell without marking the row as sent. The serial goes out
    // without cut numbers here, while the time keeps them.
    std::string text = column == COL_TIME ? timeText(row, true) : column == COL_CALL ? cellText(row, COL_CALL)
                                                                                      : serialText(row, false);
    if (!text.empty())
        sendText(text, false);
}

// Returns true when the name belongs to this window, even if it adds no text, and false when it is
// unknown here.
bool CQtcTransmitDlg::windowMacro(const std::string& name, tagQTC_EXPANSION& x)
{
    static const char* const rowMacros[] = {"$TIME", "$RAWTIME", "$CALLSIGN", "$SERIAL", "$RAWSERIAL"};
    for (const char* macro : rowMacros) {
        if (name != macro)
            continue;
        // With no row to read from, the macro counts as handled and expands to nothing.
        if (!keyed() || !isShown(m_currentRow))
            return true;
        if (name == "$TIME" || name == "$RAWTIME")
            x.text += timeText(m_currentRow, name == "$TIME");
        else if (name == "$CALLSIGN")
            x.text += cellText(m_currentRow, COL_CALL);
        else
            x.text += serialText(m_currentRow, name == "$SERIAL");
        // The row is marked while the message is still being expanded, so a $DONE later in the
        // same message already finds it sent.
        markSent(m_currentRow);
        return true;
    }
    if (name == "$QTC") {
        x.text += m_seriesText;
    } else if (name == "$DONE") {
        // Moves on only from a row that has been sent. After the last shown row the index goes one
        // beyond it, which $NEXT and "+" take as the end of the series.
        if (isShown(m_currentRow) && m_rows[size_t(m_currentRow)].state == STATE_SENT)
            setCurrentRow(m_currentRow + 1);
    } else if (name == "$NEXT") {
        // With rows left, the message goes on without the blank. Past the last row the message is
        // dropped and the "+" message is sent in its place.
        if (m_currentRow >= GetShownRows()) {
            x.cancelled = true;
            onMessageButton(MSG_PLUS);
        } else {
            x.skipBlank = true;
        }
    } else if (name == "$SERIE" || name == "$SERIES") {
        const char* separator = m_mode == kTxModeRtty ? "-" : " ";
        // Starts behind the old rows, so earlier series are not repeated, and stops at the first
        // incomplete row. Each row is marked as its text is added.
        for (int r = m_oldRows; isShown(r); ++r) {
            const std::string time = timeText(r, true), call = cellText(r, COL_CALL), serial = serialText(r, true);
            if (time.empty() || call.empty() || serial.empty())
                break;
            x.text += time + separator + call + separator + serial + "\r";
            markSent(r);
        }
        m_changed = true;
    } else {
        return false;
    }
    return true;
}

void CQtcTransmitDlg::onMessageButton(int index)
{
    // Clicks and function keys both come through here, so a disabled button blocks its key too.
    if (index < 0 || index >= MESSAGES || !m_buttons[size_t(index)]->isEnabled() || m_closing)
        return;
    if (index < MSG_INS) {
        if (isShown(m_currentRow) && keyed())
            sendMessage(index);
    } else if (index == MSG_INS) {
        if (keyed()) {
            sendMessage(index);
        } else if (m_mode == kTxModePhone && isShown(m_currentRow)) {
            // On phone no message text is there to carry a $DONE, so the step to the next row is
            // made here.
            markSent(m_currentRow);
            setCurrentRow(m_currentRow + 1);
        }
    } else if (index == MSG_CR) {
        if (!isShown(m_currentRow))
            return;
        // Remembered before sending, because a macro in the message can move m_currentRow; the row
        // marked below must be the one that was current when the key was pressed.
        const int row = m_currentRow;
        if (keyed()) {
            sendMessage(index);
            m_changed = true;
        }
        if (keyed() || m_mode == kTxModePhone)
            markSent(row);
    } else if (index == MSG_PLUS) {
        // Accepts the position just behind the last shown row, unlike CR, since that is where the
        // current row stands once the series is through. On phone "+" finishes and saves at once.
        if (m_currentRow < 0 || m_currentRow > GetShownRows())
            return;
        if (keyed()) {
            sendMessage(index);
        } else if (m_mode == kTxModePhone) {
            m_finished = true;
            save();
        }
    }
}

void CQtcTransmitDlg::onCtrlKey(int row)
{
    if (!isShown(row))
        return;
    // The row must be current before the text is sent, because the macros of the CR message read
    // the current row.
    setCurrentRow(row);
    if (keyed()) {
        const std::string message = QTC_getMessageText(QTC_SET_TRANSMIT, MSG_CR);
        sendText((m_mode == kTxModeRtty ? "\r" : "") + message, m_mode == kTxModeCw);
    }
    markSent(row);
}

// The count, the callsign, the messages.

void CQtcTransmitDlg::chooseCount()
{
    CQtcChooseTxCountDlg dialog(this);
    dialog.m_available = m_mostAvailable;
    dialog.m_chosen = m_countToSend;
    if (dialog.DoModal() == 1 && dialog.m_chosen >= 0 && dialog.m_chosen != m_countToSend) {
        m_changed = true;
        // The old rows take their share of the ten: with 3 of them, choosing 10 leaves 7 to send.
        m_countToSend = std::min(dialog.m_chosen, ROWS - m_oldRows);
        showCount();
        m_seriesText = std::to_string(m_series) + "/" + std::to_string(m_countToSend);
        m_seriesLabel->setText(qxui::fromLocal8(m_seriesText));
        // The series text is stored with each line, so the new rows must follow the changed count;
        // old rows keep the series they were exchanged under.
        for (int r = m_oldRows; r < ROWS; ++r)
            m_rows[size_t(r)].series = isShown(r) ? m_seriesText : std::string();
        m_buttons[kTxF2]->setText(QStringLiteral("F2 ... QTC ") + qxui::fromLocal8(m_seriesText));
    }
    activateWindow();
}

void CQtcTransmitDlg::changeCallsign()
{
    // m_call is passed by reference and holds the new callsign on success, and save() then stores
    // the lines under it.
    if (QTCUI_changeCallsign(this, m_call)) {
        m_correspondent->setText(qxui::fromLocal8(m_call));
        m_changed = true;
    }
    activateWindow();
}

void CQtcTransmitDlg::editMessages()
{
    QTCUI_receiveHooks().editMessages(this, m_mode);
    // Renewed whatever the editor returns, because a text that was emptied or filled also changes
    // which buttons are enabled.
    setCaptions();
    activateWindow();
}

void CQtcTransmitDlg::keyboardMode()
{
    if (keyed())
        QTCUI_receiveHooks().keyboardMode(this, m_qso.byRadio);
    // Ends the state that Alt+K began in eventFilter(); until then Enter, the digits and Esc are
    // passed on instead of acting on the rows.
    m_keyboardMode = false;
}

// Saving and closing.

void CQtcTransmitDlg::save()
{
    if (m_closing)
        return;
    // With no lines to send there is nothing to store, so the window closes as if cancelled and
    // the series number is given back.
    if (m_countToSend == 0) {
        closeWithoutSaving();
        return;
    }
    // Set before done(), so that closeEvent() lets the window go and a further save() or cancel()
    // returns at once.
    m_closing = true;
    int sent = 0;
    for (int r = 0; r < ROWS; ++r) {
        const Row& row = m_rows[size_t(r)];
        tagQTC_LINE line;
        // All ten lines are written to the store, and a row that is not shown goes in as zeros.
        // The zeroing also supplies the final byte that txCopyField() leaves alone.
        std::memset(&line, 0, sizeof line);
        if (isShown(r)) {
            // Enters the series number in the relayed QSO's log entry; old rows have no index and
            // are skipped.
            if (row.qsoIndex >= 0)
                LOG_setQsoQtcSeries(row.qsoIndex, m_series);
            line.lgmtTime = row.time;
            line.nFrequency = row.frequency;
            line.nSent = row.sent;
            txCopyField(line.szSeries, sizeof line.szSeries, row.series);
            txCopyField(line.szQtcTime, sizeof line.szQtcTime, cellText(r, COL_TIME));
            txCopyField(line.szQtcCall, sizeof line.szQtcCall, cellText(r, COL_CALL));
            txCopyField(line.szQtcSerial, sizeof line.szQtcSerial, cellText(r, COL_SERIAL));
            if (row.state == STATE_OLD)
                txCopyField(line.szStationName, sizeof line.szStationName, row.station);
        }
        QTC_storeLine(m_call.c_str(), r, line);
        if (line.szQtcTime[0]) {
            // Spaced on the event loop rather than by waiting on it.
            QTimer::singleShot(kTxLanSpacingMs * sent++, qApp,
                               [call = m_call, r, line] { NETWORK_sendQtc(call.c_str(), r, line); });
        }
    }
    restoreSpeed();
    QTCUI_keepPlace(this, KEY_Position_QtcTransmitDlg);
    done(1);
}

void CQtcTransmitDlg::cancel()
{
    if (m_closing)
        return;
    if (m_countToSend == 0) {
        closeWithoutSaving();
        return;
    }
    // Asks when something has changed, and on phone in any case. "No" falls through to closing
    // without saving, and "Cancel" keeps the window open.
    if (m_changed || m_mode == kTxModePhone) {
        const int answer =
            platform::messageBox("Save QTC?", "Quoxtera", platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
        if (answer == platform::IDCANCEL)
            return;
        if (answer == platform::IDYES) {
            save();
            return;
        }
    }
    closeWithoutSaving();
}

void CQtcTransmitDlg::closeWithoutSaving()
{
    if (m_closing)
        return;
    m_closing = true;
    QTCUI_keepPlace(this, KEY_Position_QtcTransmitDlg);
    QTC_decrementSerial(); // the series number goes to the next window
    done(2);
    restoreSpeed();
}

// Stores the speed in use at closing as the QTC speed, then brings back the one from before. The
// order matters: with 28 before and 24 in the window, 24 must be written before 28 is set again.
void CQtcTransmitDlg::restoreSpeed()
{
    if (m_mode != kTxModeCw)
        return;
    const int speed = MORSE_getSpeed();
    QxSettings().WriteSettingInt(SECTION_QTC, KEY_QTC_CwSpeed, speed);
    if (m_speedBefore > 0 && m_speedBefore != speed) {
        MORSE_setSpeed(m_speedBefore);
        txRefreshWindow(QX_WND_RATE);
    }
}

// Sends the dialog's own way of closing through cancel(), so it cannot bypass the question about
// saving.
void CQtcTransmitDlg::reject() { cancel(); }

void CQtcTransmitDlg::closeEvent(QCloseEvent* event)
{
    // Passes the close on once an ending is under way. Otherwise the event is refused and cancel()
    // decides, closing the window through done() if the operator agrees.
    if (m_closing) {
        CExtendedDialog::closeEvent(event);
        return;
    }
    event->ignore();
    cancel();
}

// Keys.

bool CQtcTransmitDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return CExtendedDialog::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != this && !isAncestorOf(widget))
        return CExtendedDialog::eventFilter(watched, event);
    const tagQTC_KEY k = QTC_translateKey(*static_cast<QKeyEvent*>(event));
    if (k.code < 0)
        return CExtendedDialog::eventFilter(watched, event);
    // Shift is left out on purpose of the test, so a "+" typed with Shift still counts as a plain
    // key.
    const int mods = k.modifiers & (KEYMOD_CTRL | KEYMOD_ALT);
    const bool plain = mods == 0;
    if (plain) {
        if (k.code == 13 || k.code == int(KEY_VIRTUAL) + VK_RETURN) {
            if (m_keyboardMode)
                return CExtendedDialog::eventFilter(watched, event);
            onMessageButton(MSG_CR);
            return true;
        }
        if (k.code == '+' || k.code == KEY_NUMPAD_PLUS_CHAR) {
            onMessageButton(MSG_PLUS);
            return true;
        }
        if (k.code >= '0' && k.code <= '9') {
            if (m_keyboardMode)
                return CExtendedDialog::eventFilter(watched, event);
            const int n = k.code == '0' ? 10 : k.code - '0';
            // The digits count from the first new row: with 3 old rows, 2 sends row index 4, and 0
            // stands for the tenth.
            if (n <= m_mostAvailable)
                sendRow(m_oldRows + n - 1);
            return true;
        }
        if (k.code == 27 || k.code == int(KEY_VIRTUAL) + VK_ESCAPE) {
            if (m_keyboardMode)
                return CExtendedDialog::eventFilter(watched, event);
            // While the program is transmitting, Esc stops the sending and leaves the window open;
            // a further Esc after that closes it.
            if (keyed() && PORTS_isTransmitting())
                platform::postMessage(QXM_ROUTE_KEY, 27, 0); // stops the sending
            else
                cancel();
            return true;
        }
        if (k.code == KEY_UP || k.code == KEY_DOWN) {
            const int shown = GetShownRows();
            if (shown > 0) {
                // Clamped first, since the current row can stand behind the last one. With 5 rows,
                // Down from index 4 wraps to 0 and Up from 0 wraps to 4; adding `shown` keeps the
                // remainder from going negative.
                const int from = std::clamp(m_currentRow, 0, shown - 1);
                setCurrentRow(k.code == KEY_DOWN ? (from + 1) % shown : (from + shown - 1) % shown);
            }
            return true;
        }
        if (k.code == KEY_INSERT) {
            onMessageButton(MSG_INS);
            return true;
        }
        if (k.code == KEY_F1 + 7) {
            changeCallsign();
            return true;
        }
        if (k.code == KEY_F1 + 8) {
            chooseCount();
            return true;
        }
        for (int i = 0; i < MSG_INS; ++i)
            if (k.code == kTxMessageButtons[i].key) {
                onMessageButton(i);
                return true;
            }
    } else if (mods == KEYMOD_ALT) {
        if (k.code == KEY_VIRTUAL + 'K') {
            // The flag is raised at once but the window opens from the event loop, so its modal
            // loop does not run inside this key event.
            m_keyboardMode = true;
            QMetaObject::invokeMethod(this, [this] { keyboardMode(); }, Qt::QueuedConnection);
            return true;
        }
        // Alt+F9 slows down and Alt+F10 speeds up. Outside CW the keys are swallowed without
        // effect.
        if (k.code == KEY_F1 + 8 || k.code == KEY_F1 + 9) {
            if (m_mode == kTxModeCw) {
                k.code == KEY_F1 + 8 ? MORSE_speedDown() : MORSE_speedUp();
                txRefreshWindow(QX_WND_RATE);
            }
            return true;
        }
    } else if (mods == KEYMOD_CTRL) {
        if (k.code == int(KEY_VIRTUAL) + VK_RETURN || k.code == 13) {
            save();
            return true;
        }
        if (k.code == KEY_VIRTUAL + 'L') {
            cancel();
            return true;
        }
        if (k.code >= KEY_F1 && k.code <= KEY_F1 + 9) {
            // Ctrl+F1 to Ctrl+F10 address rows 0 to 9 from the top, old lines included, whereas
            // the digits start at the first new row.
            onCtrlKey(k.code - KEY_F1);
            return true;
        }
    }
    return CExtendedDialog::eventFilter(watched, event);
}
