/*
 * Runs the contest recorder window: an LCD panel, a level meter and six buttons that record the
 * log's audio and play it back. User actions call the recording engine; the engine answers from
 * its own threads through two callbacks that only post messages, and OnMessage applies those on
 * the UI thread. Recording and playing exclude each other, so m_recording and m_playing decide
 * which buttons, menu items and meter bars are available. Create must succeed before recording
 * starts, because it makes the timer and the buttons that the recording code uses. The last
 * reported play position is kept, so pausing and jumping continue from there.
 */
#include "audio/ui/contest_recorder_wnd.h"
#include "audio/ui/recorder_tools_dlgs.h"
#include "ports/dot_matrix_layout.h"
#include "ports/ui/matrix_static.h"

#include "app/window_table.h"
#include "audio/recorder_engine.h"
#include "audio/ui/recorder_dialogs.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_text_command_hooks.h"
#include "foundation/key_codes.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/ui/color_picker.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <cstring>

namespace {

// The values index the vector returned by Colors(), so they must match the ids registered in
// RegisterColors. LOW, MEDIUM and HIGH must stay consecutive, because LoadMeterColors reaches them
// as LOW + group.
enum : int {
    RECORDER_COLOR_BACKGROUND = 0,
    RECORDER_COLOR_LCD_BACKGROUND = 1,
    RECORDER_COLOR_LCD_OFF = 2,
    RECORDER_COLOR_LCD_ON = 3,
    RECORDER_COLOR_LOW = 4,
    RECORDER_COLOR_MEDIUM = 5,
    RECORDER_COLOR_HIGH = 6,
};

// The LCD panel: 12 cells a line of the small dot-matrix font (10 x 14 glyphs with 1-pixel
// gaps), 3 lines, 2-pixel frame.
constexpr int kCellWidth = 11, kCellHeight = 15;
constexpr int kLcdWidth = RECORDER_LCD_CHARS * kCellWidth + 4;  // 136
constexpr int kLcdHeight = RECORDER_LCD_LINES * kCellHeight + 4; // 49
constexpr int kButtonWidth = 25, kButtonHeight = 16;

// Set by the constructor and cleared by the destructor on the UI thread, and read by the engine's
// callbacks on other threads, hence atomic.
std::atomic<CContestRecorderWnd*> g_recorderWnd{nullptr};

// The engine's callbacks run on its threads: they only post to the UI thread.
int postPlayEvent(int code, int value, int)
{
    // The pointer is only tested, not dereferenced, on this thread. The code and value travel in
    // the message and reach OnPlayProgress through OnMessage.
    if (g_recorderWnd.load())
        platform::postMessage(QXM_RECORDER_PLAY, uintptr_t(code), intptr_t(value));
    return 0;
}

// The recording counterpart uses a message of its own, because the same code numbers mean
// different things for playing and recording.
int postRecordEvent(int code, int value, int)
{
    if (g_recorderWnd.load())
        platform::postMessage(QXM_RECORDER_RECORD, uintptr_t(code), intptr_t(value));
    return 0;
}

// A steady clock does not jump when the system time is corrected. The value only makes sense as a
// difference between two calls, as in the meter's 100 ms throttle.
int64_t recorderNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString recorderText(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }

// Our own button faces: record (a dot, a square while recording), the jumps and play.
QIcon recorderButtonIcon(int button, bool active)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Draws an arrowhead 6 pixels wide and 10 high with its left edge at x. Two of them at x = 2
    // and x = 8 touch and form the double arrow of the 30-second jumps.
    auto triangle = [&p](int x, bool right) {
        QPainterPath path;
        if (right) {
            path.moveTo(x, 1);
            path.lineTo(x + 6, 6);
            path.lineTo(x, 11);
        } else {
            path.moveTo(x + 6, 1);
            path.lineTo(x, 6);
            path.lineTo(x + 6, 11);
        }
        path.closeSubpath();
        p.fillPath(path, Qt::black);
    };
    switch (button) {
    case CContestRecorderWnd::BTN_RECORD:
        p.setBrush(active ? Qt::black : Qt::red);
        if (active)
            p.drawRect(4, 2, 8, 8);
        else
            p.drawEllipse(3, 1, 10, 10);
        break;
    case CContestRecorderWnd::BTN_REWIND30:
        triangle(2, false), triangle(8, false);
        break;
    case CContestRecorderWnd::BTN_REWIND5:
        triangle(5, false);
        break;
    case CContestRecorderWnd::BTN_PLAY:
        if (active) {
            p.fillRect(4, 1, 3, 10, Qt::black);
            p.fillRect(9, 1, 3, 10, Qt::black);
        } else {
            triangle(5, true);
        }
        break;
    case CContestRecorderWnd::BTN_FORWARD5:
        triangle(5, true);
        break;
    default:
        triangle(2, true), triangle(8, true);
        break;
    }
    return QIcon(pixmap);
}

struct RecorderMenuItem {
    int id;
    const char* text;
};
// A tab separates the command from its shortcut; tooltipFromMenu depends on it. The row with id 0
// has no text, so id 0 must not be looked up to build a string.
constexpr RecorderMenuItem kMenuItems[] = {
    {CContestRecorderWnd::ID_PLAY_QSO, "Play QSO\tAltGr+Enter"},
    {CContestRecorderWnd::ID_PREVIOUS_QSO, "Move to Previous QSO\tAltGr+Up"},
    {CContestRecorderWnd::ID_NEXT_QSO, "Move to Next QSO\tAltGr+Down"},
    {CContestRecorderWnd::ID_EXTRACT_QSO, "Extract and Save QSO...\tAltGr+E"},
    {0, nullptr},
    {CContestRecorderWnd::ID_PLAY_PAUSE, "Play/Pause\tAltGr+Space"},
    {CContestRecorderWnd::ID_REWIND30, "Rewind 30s\tAltGr+PgUp"},
    {CContestRecorderWnd::ID_REWIND5, "Rewind 5s\tAltGr+Left"},
    {CContestRecorderWnd::ID_FORWARD5, "Forward 5s\tAltGr+Right"},
    {CContestRecorderWnd::ID_FORWARD30, "Forward 30s\tAltGr+PgDown"},
};

// An id that is not in the table gives an empty string rather than null, so the result can go
// straight into a std::string. Id 0 is the exception, since it matches the row with the null text.
const char* recorderMenuText(int id)
{
    for (const RecorderMenuItem& m : kMenuItems)
        if (m.id == id)
            return m.text;
    return "";
}

// A menu item's text as a tooltip: "Play/Pause (AltGr+Space)".
QString tooltipFromMenu(int id)
{
    std::string text = recorderMenuText(id);
    const size_t tab = text.find('\t');
    if (tab != std::string::npos)
        text = text.substr(0, tab) + " (" + text.substr(tab + 1) + ")";
    return recorderText(text);
}

} // namespace

CContestRecorderWnd::CContestRecorderWnd()
{
    setSettingsSection("MP3");
    g_recorderWnd = this;
}

// Stops with clearFlag false, so closing the window leaves the log header's byAutoStartRecording
// as it was.
CContestRecorderWnd::~CContestRecorderWnd()
{
    StopRecording(false);
    if (LIBMP3_isPlaying())
        LIBMP3_stopPlaying();
    CContestRecorderWnd* self = this;
    // Clears the global only if it still points to this window, so a window created in the
    // meantime keeps its registration.
    g_recorderWnd.compare_exchange_strong(self, nullptr);
}

CContestRecorderWnd* CContestRecorderWnd::Instance() { return g_recorderWnd.load(); }

bool CContestRecorderWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_CONTESTRECORDER);
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_CONTESTRECORDER, e->titleBar,
                          e->resizable, e->vScroll, e->hScroll))
        return false;
    // The timer is created stopped. StartRecording starts it without a null check, so it must
    // exist before any recording begins.
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CContestRecorderWnd::OnTimer);
    SetFontSize(0);
    return true;
}

// LoadMeterColors has to come last: it derives the meter's colours from the values that LoadColors
// has put in place.
void CContestRecorderWnd::RegisterColors()
{
    RegisterColor(RECORDER_COLOR_BACKGROUND, childwnd::rgb(0, 0, 0), 58267, "Background");
    RegisterColor(RECORDER_COLOR_LCD_BACKGROUND, childwnd::rgb(50, 205, 50), 58541, "LCD background");
    RegisterColor(RECORDER_COLOR_LCD_OFF, childwnd::rgb(60, 179, 113), 58616, "LCD text OFF");
    RegisterColor(RECORDER_COLOR_LCD_ON, childwnd::rgb(0, 0, 0), 58542, "LCD text ON");
    RegisterColor(RECORDER_COLOR_LOW, childwnd::rgb(0, 255, 0), 58379, "Low volume");
    RegisterColor(RECORDER_COLOR_MEDIUM, childwnd::rgb(255, 255, 0), 58380, "Medium volume");
    RegisterColor(RECORDER_COLOR_HIGH, childwnd::rgb(255, 0, 0), 58381, "High volume");
    LoadColors();
    LoadMeterColors();
}

// Fills m_meterColors with pairs, the lit colour at group * 2 and the unlit one after it. The
// unlit shade is each channel divided by 4, with red in the lowest byte: yellow (255, 255, 0)
// becomes (63, 63, 0). A missing colour counts as black.
void CContestRecorderWnd::LoadMeterColors()
{
    const std::vector<uint32_t>& c = Colors();
    for (int group = 0; group < 3; ++group) {
        const size_t index = size_t(RECORDER_COLOR_LOW + group);
        const uint32_t lit = index < c.size() ? c[index] : 0;
        const uint32_t r = (lit & 0xFF) / 4, g = ((lit >> 8) & 0xFF) / 4, b = ((lit >> 16) & 0xFF) / 4;
        m_meterColors[size_t(group * 2)] = lit;
        m_meterColors[size_t(group * 2 + 1)] = r | (g << 8) | (b << 16);
    }
}

// Size 0 means "use the saved size"; any other size is saved first. The buttons are deleted and
// rebuilt on every call, while the LCD panel is created once and only moved afterwards.
void CContestRecorderWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("8 0");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 0);
    const QPoint origin = ClientRect().topLeft();
    for (int b = 0; b < BTN_COUNT; ++b) {
        delete m_buttons[size_t(b)];
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("recorderButton%1").arg(b));
        button->setGeometry(origin.x() + b * kButtonWidth, origin.y() + kLcdHeight, kButtonWidth, kButtonHeight);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
        // The buttons may be rebuilt in the middle of a recording or playback, so the icon here
        // and the enabled state below are taken from the current flags instead of the idle look.
        const bool active = b == BTN_RECORD ? m_recording : b == BTN_PLAY && m_playing;
        button->setIcon(recorderButtonIcon(b, active));
        // The entry for BTN_RECORD is a placeholder that is skipped below; that button's tooltip
        // changes with the state and comes from SetRecordTooltip.
        static constexpr int tipIds[BTN_COUNT] = {0, ID_REWIND30, ID_REWIND5, ID_PLAY_PAUSE, ID_FORWARD5, ID_FORWARD30};
        if (b != BTN_RECORD)
            button->setToolTip(tooltipFromMenu(tipIds[b]));
        button->setEnabled(b == BTN_RECORD ? !m_playing : !m_recording);
        // The action runs on press, and the release handler only hands the focus back. Record is
        // posted instead of called, so the modal dialogs of OnToggleRecording do not open inside
        // the button's own signal. Its wParam of 0 asks for those dialogs.
        connect(button, &QToolButton::pressed, this, [this, b] {
            switch (b) {
            case BTN_RECORD: platform::postMessage(QXM_RECORDER_AUTOSTART, 0, 0); break;
            case BTN_REWIND30: Rewind30(); break;
            case BTN_REWIND5: Rewind5(); break;
            case BTN_PLAY: PlayPause(); break;
            case BTN_FORWARD5: Forward5(); break;
            default: Forward30(); break;
            }
        });
        // The keyboard stays with the entry line.
        connect(button, &QToolButton::released, this, [] { platform::postMessage(QXM_FOCUS_MAIN); });
        button->show();
        m_buttons[size_t(b)] = button;
    }
    if (!m_lcdPanel) {
        m_lcdPanel = new CMatrixStatic(this);
        m_lcdPanel->setObjectName(QStringLiteral("recorderLcd"));
        m_lcdPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_lcdPanel->setLineWidth(2);
        m_lcdPanel->SetLineCount(RECORDER_LCD_LINES);
        m_lcdPanel->SetLineLength(RECORDER_LCD_CHARS);
        m_lcdPanel->SetFontSize(DOTMATRIX_SIZE_SMALL);
        m_lcdPanel->FitWidth(RECORDER_LCD_CHARS);
        m_lcdPanel->FitHeight(RECORDER_LCD_LINES);
        m_lcdPanel->SetText(m_lcd);
        m_lcdPanel->show();
    }
    m_lcdPanel->move(origin);
    SetRecordTooltip();
    // The width of 150 is six buttons of 25 pixels, and the height is 49 + 16 = 65. Beside the
    // 136-pixel LCD this leaves 13 pixels for the meter.
    SetClientSize(150, kLcdHeight + kButtonHeight);
    update();
}

void CContestRecorderWnd::SetRecordTooltip()
{
    if (QToolButton* b = m_buttons[BTN_RECORD])
        b->setToolTip(recorderText(m_recording ? APP_string(58808, "Stop Recording (AltGr+O)")
                                        : APP_string(58807, "Start Recording (AltGr+O)")));
}

// The converted text is also kept in m_lcd, so text set before the panel exists is shown when
// SetFontSize creates it.
void CContestRecorderWnd::SetLcdText(const std::string& text)
{
    m_lcd = RECORDER_lcdText(text);
    if (m_lcdPanel)
        m_lcdPanel->SetText(m_lcd);
}

// Must cover the same area as the meter's fillRect in PaintClient, or the partial updates would
// miss segments. For a 150-pixel client at the origin it is x 136, y 1, 13 wide and 46 high.
QRect CContestRecorderWnd::MeterRect() const
{
    const QRect c = ClientRect();
    return QRect(c.left() + kLcdWidth, c.top() + 1, c.width() - kLcdWidth - 1, kLcdHeight - 3);
}

void CContestRecorderWnd::PaintClient(QPainter& p, const QRect& client)
{
    const std::vector<uint32_t>& c = Colors();
    auto color = [&c](int i) { return COLOR_toQColor(size_t(i) < c.size() ? c[size_t(i)] : 0); };
    p.save();
    // From here on the coordinates are relative to the client area, so the constants apply
    // wherever the client begins.
    p.translate(client.topLeft());
    p.fillRect(QRect(0, 0, client.width(), client.height()), QColor(236, 233, 216));
    // The LCD panel takes the window's three LCD colours (only when they change: setting
    // them repaints the panel, which would bring this painter back).
    if (m_lcdPanel) {
        const QColor background = color(RECORDER_COLOR_LCD_BACKGROUND), lit = color(RECORDER_COLOR_LCD_ON),
                     unlit = color(RECORDER_COLOR_LCD_OFF);
        if (m_lcdColors != std::array<QColor, 3>{background, lit, unlit}) {
            m_lcdColors = {background, lit, unlit};
            m_lcdPanel->SetColors(background, lit, unlit);
        }
    }
    // The meter: two bars of 15 segments, lit by the thresholds.
    p.fillRect(QRect(kLcdWidth, 1, client.width() - kLcdWidth - 1, kLcdHeight - 3), color(RECORDER_COLOR_BACKGROUND));
    // The value is 0 for stereo, 1 for left only and 2 for right only. Playing hides the bar of
    // the muted side, while recording shows both bars whatever the setting.
    const int channels = LIBMP3_getPlayedChannels();
    const bool drawLeft = m_recording || channels != 2;
    const bool drawRight = m_recording || channels != 1;
    for (int bar = 0; bar < 2; ++bar) {
        if ((bar == 0 && !drawLeft) || (bar == 1 && !drawRight))
            continue;
        const int level = bar == 0 ? m_leftLevel : m_rightLevel;
        const int x = kLcdWidth + 1 + bar * 6;
        for (int i = 0; i < RECORDER_METER_SEGMENTS; ++i) {
            const int group = RECORDER_meterGroup(i);
            const bool lit = level >= RECORDER_meterThreshold(i);
            // Segments are 2 pixels high with a 1-pixel gap and stack upwards from y = 44: segment
            // 0 is at 44 and segment 14 at 44 - 42 = 2, just inside the meter's background.
            p.fillRect(QRect(x, kLcdHeight - 5 - 3 * i, 5, 2),
                       COLOR_toQColor(m_meterColors[size_t(group * 2 + (lit ? 0 : 1))]));
        }
    }
    p.restore();
}

void CContestRecorderWnd::FillContextMenu(QMenu& menu)
{
    const int channels = LIBMP3_getPlayedChannels();
    auto add = [&](int id, const char* text, std::function<void()> action) {
        QAction* a = menu.addAction(recorderText(text), this, std::move(action));
        a->setObjectName(QStringLiteral("cmd%1").arg(id));
        return a;
    };
    // Playing a QSO goes through the main window's key routing as Ctrl+Alt+Enter, which is how
    // AltGr+Enter arrives, so the menu and the shortcut take the same path.
    auto playQso = [] { platform::postMessage(QXM_ROUTE_KEY, KEY_VIRTUAL + 13, KEYMOD_ALT | KEYMOD_CTRL); };
    add(ID_PLAY_QSO, recorderMenuText(ID_PLAY_QSO), playQso)->setEnabled(!m_recording);
    // The arrow key is posted before the play key, so the cursor has moved by the time the play
    // key is handled.
    add(ID_PREVIOUS_QSO, recorderMenuText(ID_PREVIOUS_QSO), [playQso] {
        platform::postMessage(QXM_ROUTE_KEY, KEY_UP, 0);
        playQso();
    })->setEnabled(!m_recording);
    add(ID_NEXT_QSO, recorderMenuText(ID_NEXT_QSO), [playQso] {
        platform::postMessage(QXM_ROUTE_KEY, KEY_DOWN, 0);
        playQso();
    })->setEnabled(!m_recording);
    add(ID_EXTRACT_QSO, recorderMenuText(ID_EXTRACT_QSO), [this] { OnExtractAndSaveQso(); });
    menu.addSeparator();
    static constexpr std::pair<int, int> playItems[] = {{ID_PLAY_PAUSE, BTN_PLAY},
                                                        {ID_REWIND30, BTN_REWIND30},
                                                        {ID_REWIND5, BTN_REWIND5},
                                                        {ID_FORWARD5, BTN_FORWARD5},
                                                        {ID_FORWARD30, BTN_FORWARD30}};
    // The enabled state is copied from the matching button, so the menu and the buttons cannot
    // disagree; a button not yet created disables its item. The init-capture copies id, which
    // outlives the loop's structured binding.
    for (const auto& [id, button] : playItems)
        add(id, recorderMenuText(id), [this, id = id] {
            switch (id) {
            case ID_PLAY_PAUSE: PlayPause(); break;
            case ID_REWIND30: Rewind30(); break;
            case ID_REWIND5: Rewind5(); break;
            case ID_FORWARD5: Forward5(); break;
            default: Forward30(); break;
            }
        })->setEnabled(m_buttons[size_t(button)] && m_buttons[size_t(button)]->isEnabled());
    menu.addSeparator();
    QMenu* played = menu.addMenu(QStringLiteral("Played Channels"));
    // The order matters: the row's index is the channel setting itself, both for the check mark
    // and for SetPlayedChannels.
    static constexpr RecorderMenuItem channelItems[] = {
        {ID_STEREO, "Stereo\tAltGr+V"}, {ID_LEFT_ONLY, "Left Only\tAltGr+C"}, {ID_RIGHT_ONLY, "Right Only\tAltGr+B"}};
    for (int i = 0; i < 3; ++i) {
        QAction* a = played->addAction(recorderText(channelItems[i].text), this, [this, i] { SetPlayedChannels(i); });
        a->setObjectName(QStringLiteral("cmd%1").arg(channelItems[i].id));
        a->setCheckable(true);
        a->setChecked(channels == i);
        a->setEnabled(!m_recording);
    }
    menu.addSeparator();
    add(ID_MP3_CONFIGURATION, "MP3 configuration...", [] {
        platform::postMessage(QX_WM_COMMAND, 33396, 0);
    })->setEnabled(!m_recording);
    add(ID_FILES_INFORMATION, "Files Information...", [this] {
        CContestRecorderFilesInformationsDlg dialog(this);
        dialog.DoModal();
    });
    add(ID_EXPORT_TIMESTAMPS, "Export Timestamps...", [this] {
        CContestRecorderExportTimestampsDlg dialog(this);
        dialog.DoModal();
    });
}

void CContestRecorderWnd::contextMenuEvent(QContextMenuEvent* event)
{
    // Clicks outside the client area, such as on the title bar, get the base class's menu without
    // the recorder's commands.
    if (!ClientRect().contains(event->pos())) {
        CChildWnd::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    FillContextMenu(menu);
    menu.addSeparator();
    BuildContextMenu(menu);
    AppendHelpMenuItem(menu);
    TrackContextMenu(menu, event->globalPos());
}

void CContestRecorderWnd::mouseReleaseEvent(QMouseEvent* event)
{
    CChildWnd::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        platform::postMessage(QXM_FOCUS_MAIN);
}

// Hiding the window stops playback but not a recording, which goes on in the background.
void CContestRecorderWnd::hideEvent(QHideEvent* event)
{
    CChildWnd::hideEvent(event);
    if (m_playing || LIBMP3_isPlaying())
        LIBMP3_stopPlaying();
}

// Gives the station that playback belongs to. It is the one last set by PlayAt or, while that is
// empty, the log header's own station, which is then kept. The header's text may fill its array
// without a terminator, hence strnlen.
std::string CContestRecorderWnd::PlayLabel()
{
    if (m_label.empty())
        if (const tagLOG_HEADER* header = LOG_getHeader())
            m_label.assign(header->szStationName, strnlen(header->szStationName, sizeof header->szStationName));
    return m_label;
}

// Remembers the station, so that a later PlayPause or Jump stays with it and the "no records"
// message can name it. A null station becomes an empty label, which PlayLabel later replaces with
// the header's station.
void CContestRecorderWnd::PlayAt(const char* station, int64_t time)
{
    m_label = station ? station : "";
    LIBMP3_startPlaying(m_label.c_str(), time, postPlayEvent);
}

// Playback starts 30 seconds before the QSO, but not before the previous QSO of the same station.
// For a QSO at 1000, a previous one at 985 gives max(970, 985) = 985, and one at 900 gives 970.
// QSOs of other stations in between are passed over. An invalid index or a running recording makes
// the call do nothing.
void CContestRecorderWnd::PlayQso(int index)
{
    const tagQSO_v4* qso = index >= 0 && index < LOG_getQsoCount() ? LOG_getQso(index) : nullptr;
    if (!qso || m_recording)
        return;
    const std::string station(qso->szStationName, strnlen(qso->szStationName, sizeof qso->szStationName));
    int64_t start = qso->lgmtTime - 30;
    for (int i = index - 1; i >= 0; --i) {
        const tagQSO_v4* previous = LOG_getQso(i);
        if (previous && station == std::string(previous->szStationName,
                                               strnlen(previous->szStationName, sizeof previous->szStationName))) {
            start = std::max(start, previous->lgmtTime);
            break;
        }
    }
    PlayAt(station.c_str(), start);
}

void CContestRecorderWnd::OnExtractAndSaveQso() { RECORDERTOOLS_extractAndSaveQso(this); }

void CContestRecorderWnd::PlayPause()
{
    if (m_recording)
        return;
    // Stopping leaves m_playPosition alone, so the next call starts again at the last reported
    // time.
    if (m_playing || LIBMP3_isPlaying()) {
        LIBMP3_stopPlaying();
        return;
    }
    const std::string label = PlayLabel();
    LIBMP3_startPlaying(label.c_str(), m_playPosition, postPlayEvent);
}

// Needs a position reported by an earlier playback, so it does nothing until something has been
// played. It also starts playback when paused, because only m_recording blocks it. The target is
// computed from the recorded spans, and without any spans there is nowhere to jump.
void CContestRecorderWnd::Jump(int seconds)
{
    if (m_playPosition <= 0 || m_recording)
        return;
    RefreshSpans();
    if (m_spans.empty())
        return;
    const int64_t target = RECORDER_computeSeekTarget(m_spans, m_playPosition, seconds);
    const std::string label = PlayLabel();
    LIBMP3_startPlaying(label.c_str(), target, postPlayEvent);
}

// Rebuilds the spans only when the played log's name changes. m_spansBuilt tells "not built yet"
// from "built for an empty name", since both names would compare equal.
void CContestRecorderWnd::RefreshSpans()
{
    const std::string log = LIBMP3_getPlayedLogName();
    if (m_spansBuilt && log == m_spansLog)
        return;
    m_spansLog = log;
    m_spansBuilt = true;
    LIBMP3_TIME_SYNC_LIST list;
    LIBMP3_listTimeSyncs(nullptr, list);
    m_spans = RECORDER_buildSpans(list);
    LIBMP3_freeTimeSyncList(list);
}

void CContestRecorderWnd::SetPlayedChannels(int channels)
{
    if (m_recording || channels < 0 || channels > 2)
        return;
    LIBMP3_setPlayedChannels(channels);
    // Which bars are drawn depends on this setting, so the meter is repainted at once.
    update(MeterRect());
}

// Fills the arguments from the settings and, as a side effect, m_rotate and m_rotateSize, even
// when it returns false. True needs an installed codec, a sample rate and a byte rate; channels is
// not checked. Missing or non-numeric values become 0 and so fail the test.
bool CContestRecorderWnd::ReadSettings(uint32_t& driver, int& channels, int& samples, int& byteRate)
{
    const CQxSettings& s = QxSettings();
    std::string codec, text;
    s.GetSettingString(SECTION_MP3, KEY_MP3_AcmDriverID, "0", codec);
    LIBMP3_CODEC_LIST list;
    LIBMP3_enumMp3Codecs(list, LIBMP3_WAVE_FORMAT_PCM, LIBMP3_WAVE_FORMAT_MPEGLAYER3);
    driver = 0;
    // The setting holds the codec's name, not its number. The driver id is looked up among the
    // codecs enumerated now and stays 0 if that codec is absent.
    for (const tagLIBMP3_DRIVER_FORMAT_DETAILS& e : list)
        if (e.driver != 0 && codec == e.driverName) {
            driver = e.driver;
            break;
        }
    LIBMP3_freeCodecList(list);
    s.GetSettingString(SECTION_MP3, KEY_MP3_Channels, "0", text);
    channels = std::atoi(text.c_str());
    s.GetSettingString(SECTION_MP3, KEY_MP3_SamplesPerSec, "0", text);
    samples = std::atoi(text.c_str());
    s.GetSettingString(SECTION_MP3, KEY_MP3_AvgBytePerSec, "0", text);
    byteRate = std::atoi(text.c_str());
    int rotate = 1;
    s.GetSettingBool(SECTION_MP3, KEY_MP3_IsRotate, 1, rotate);
    m_rotate = rotate != 0;
    s.GetSettingString(SECTION_MP3, KEY_MP3_RotateSize, "690", text);
    m_rotateSize = std::atoi(text.c_str());
    return driver != 0 && samples != 0 && byteRate * 8 != 0;
}

int CContestRecorderWnd::StartRecording()
{
    uint32_t driver = 0;
    int channels = 0, samples = 0, byteRate = 0;
    ReadSettings(driver, channels, samples, byteRate);
    // The settings hold bytes per second and the engine is given bits, so 4000 becomes 32000.
    const int result = LIBMP3_onStartRecording(driver, channels, samples, byteRate * 8, m_rotateSize, postRecordEvent);
    // On failure no state has changed and the timer is not running; the error code stays on the
    // LCD.
    if (result != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "MP3 error\nError %d", result);
        SetLcdText(text);
        return result;
    }
    m_recording = true;
    m_scrollOffset = 0;
    m_scrollDirection = 1;
    m_displayCycle = 0;
    m_timer->start();
    return 0;
}

// A wParam of 0 is a user's request and goes through the dialogs; any other value stops or starts
// without asking. Starting is refused while playing.
void CContestRecorderWnd::OnToggleRecording(uintptr_t wParam)
{
    if (m_recording) {
        if (wParam != 0) {
            StopRecording(false);
        } else {
            CContestRecorderStopRecordingDlg dialog(this);
            // A confirmed stop clears the header's auto-start flag, unlike the silent stop above,
            // which file rotation uses and which must leave it set.
            if (dialog.DoModal() == 1)
                StopRecording(true);
        }
        SetRecordTooltip();
        return;
    }
    if (m_playing)
        return;
    if (wParam == 0) {
        CContestRecorderStartRecordDlg dialog(this);
        if (dialog.DoModal() != 1)
            return;
    }
    uint32_t driver = 0;
    int channels = 0, samples = 0, byteRate = 0;
    // The settings are read again after each accepted dialog, and the loop ends when they are
    // complete or the user cancels. This dialog can appear even for a start with a non-zero
    // wParam.
    while (!ReadSettings(driver, channels, samples, byteRate)) {
        CConfigureMp3Dlg dialog(this);
        if (dialog.DoModal() != 1)
            return;
    }
    StartRecording();
    SetRecordTooltip();
}

// Returns 1 if nothing was being recorded, otherwise the engine's result.
int CContestRecorderWnd::StopRecording(bool clearFlag)
{
    if (!m_recording)
        return 1;
    // Cleared before the engine is stopped, so an OnTimer call from here on returns at once.
    m_recording = false;
    if (m_timer)
        m_timer->stop();
    const int result = LIBMP3_onStopRecording();
    SetLcdText("");
    // The header is saved only if the flag was really set, which avoids a needless write to the
    // log.
    if (clearFlag)
        if (tagLOG_HEADER* header = LOG_getHeader(); header && header->byAutoStartRecording) {
            header->byAutoStartRecording = 0;
            LOG_saveHeader();
        }
    return result;
}

void CContestRecorderWnd::OnTimer()
{
    if (!m_recording)
        return;
    const uint64_t size = LIBMP3_getRecordingFileSize();
    // The shift turns bytes into whole megabytes of 1,048,576, so a limit of 690 is reached at
    // 723,517,440 bytes. A limit of 0 or less turns rotation off.
    if (m_rotate && m_rotateSize > 0 && (size >> 20) >= uint64_t(m_rotateSize)) {
        // The first call stops the full file and the second starts a new one, both without the
        // start and stop dialogs.
        OnToggleRecording(1);
        OnToggleRecording(1);
        // If the restart failed, returning here keeps its error message on the LCD instead of
        // overwriting it with the recording text.
        if (!m_recording)
            return;
    }
    std::string path;
    LIBMP3_getRecordingFileName(path);
    const std::string name = RECORDER_fileNamePart(path);
    // The size is asked for again because a rotation above may have begun a new file. The scroll
    // and cycle members carry the display's state from one tick to the next.
    SetLcdText(RECORDER_recordingText(name, LIBMP3_getRecordingFileSize(), RECORDER_freeSpace(path), m_scrollOffset,
                                      m_scrollDirection, m_displayCycle));
}

bool CContestRecorderWnd::OnMessage(const platform::PostedMessage& m)
{
    switch (m.message) {
    case QXM_RECORDER_PLAY:
        OnPlayProgress(int(m.wParam), int(m.lParam));
        return true;
    case QXM_RECORDER_RECORD:
        OnRecordProgress(int(m.wParam), int(m.lParam));
        return true;
    case QXM_RECORDER_AUTOSTART:
        OnToggleRecording(m.wParam);
        return true;
    default:
        return false;
    }
}

// Code 1 reports the start, 2 the stop and 3 a level. The playback buttons follow these messages,
// while m_recording is already set by StartRecording and StopRecording.
void CContestRecorderWnd::OnRecordProgress(int code, int value)
{
    switch (code) {
    case 1:
        for (int b = BTN_REWIND30; b < BTN_COUNT; ++b)
            m_buttons[size_t(b)]->setEnabled(false);
        m_buttons[BTN_RECORD]->setIcon(recorderButtonIcon(BTN_RECORD, true));
        m_scrollOffset = 0;
        m_displayCycle = 0;
        m_scrollDirection = 1;
        SetRecordTooltip();
        break;
    case 2:
        for (int b = BTN_REWIND30; b < BTN_COUNT; ++b)
            m_buttons[size_t(b)]->setEnabled(true);
        m_buttons[BTN_RECORD]->setIcon(recorderButtonIcon(BTN_RECORD, false));
        m_leftLevel = m_rightLevel = 0;
        SetRecordTooltip();
        update(MeterRect());
        break;
    case 3: {
        // The low byte is the left level and the next byte the right: 0x5A3C means left 60 and
        // right 90. Peaks are collected and shown at most every 100 ms, so left levels of 40, 90
        // and 20 within one interval show as 90 and a short burst is not lost.
        m_leftPeak = std::max(m_leftPeak, value & 0xFF);
        m_rightPeak = std::max(m_rightPeak, (value >> 8) & 0xFF);
        const int64_t now = recorderNowMs();
        if (now - m_lastMeterUpdate >= 100) {
            m_leftLevel = m_leftPeak;
            m_rightLevel = m_rightPeak;
            m_leftPeak = m_rightPeak = 0;
            m_lastMeterUpdate = now;
            update(MeterRect());
        }
        break;
    }
    default:
        break;
    }
}

// m_playing changes only here, when the engine reports the start (1) or the end (2), and not when
// playback is requested. That is why PlayPause and hideEvent also ask LIBMP3_isPlaying.
void CContestRecorderWnd::OnPlayProgress(int code, int value)
{
    switch (code) {
    case 1:
        m_playing = true;
        m_buttons[BTN_PLAY]->setIcon(recorderButtonIcon(BTN_PLAY, true));
        m_buttons[BTN_RECORD]->setEnabled(false);
        break;
    case 2:
        m_playing = false;
        m_buttons[BTN_PLAY]->setIcon(recorderButtonIcon(BTN_PLAY, false));
        m_buttons[BTN_RECORD]->setEnabled(true);
        m_leftLevel = m_rightLevel = 0;
        update(MeterRect());
        break;
    case 3:
        // Same byte layout as for recording, but each level is taken over directly, without
        // collecting peaks.
        m_leftLevel = value & 0xFF;
        m_rightLevel = (value >> 8) & 0xFF;
        update(MeterRect());
        break;
    case 4:
        m_playPosition = int64_t(int32_t(value));
        ShowPlayPosition();
        break;
    case 5:
        SetLcdText(APP_string(58747, "No records\nat this time"));
        break;
    case 6: {
        char text[96];
        // The string-table text serves as the format, so a translation must keep exactly one %s
        // for the station. Longer text is cut to the buffer.
        std::snprintf(text, sizeof text, APP_string(58746, "No records\nfor station\n%s").c_str(), m_label.c_str());
        SetLcdText(text);
        break;
    }
    default:
        break;
    }
}

void CContestRecorderWnd::ShowPlayPosition()
{
    std::string call;
    // A position of 0 means no time is known, so no QSO is looked up and the call stays empty.
    if (m_playPosition != 0) {
        // The lookup works on the log's QSO times through this callback, in which a missing record
        // counts as time 0. A negative index means that no QSO matches.
        const int index = m_qsoWindow.Find(m_playPosition, LOG_getQsoCount(), [](int i) {
            const tagQSO_v4* q = LOG_getQso(i);
            return q ? q->lgmtTime : int64_t(0);
        });
        if (const tagQSO_v4* q = index >= 0 ? LOG_getQso(index) : nullptr)
            call.assign(q->szLoggedCall, strnlen(q->szLoggedCall, sizeof q->szLoggedCall));
    }
    m_lcd = RECORDER_playPositionText(m_playPosition, call);
    update(ClientRect().left(), ClientRect().top(), kLcdWidth, kLcdHeight);
}
