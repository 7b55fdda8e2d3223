/*
 * Runs one radio's RTTY window: the stream display, a strip with the entry's call and exchange,
 * the buttons, the fldigi link and the stream log. Create() builds the children and leaves the
 * modem pending; StartModem() then opens a link whose events are queued to the window's thread and
 * handled in OnModemEvent(), which feeds both the display and the log. Commands go the other way
 * through PostToModem() under the link's lock. A generation counter shared with the queued events
 * makes those of a closed link fall away. Clicks on words and buttons end as messages to the main
 * frame.
 */
#include "keying/rtty/ui/rtty_wnd.h"

#include "foundation/ui/main_frame_base.h"
#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/ui/color_picker.h"
#include "keying/rtty/rtty_fldigi_link.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "platform/hook_default.h"
#include "platform/post_queue.h"
#include "platform/text_encoding.h"
#include "radio/radio_manager.h"
#include "rules/rules_access.h"
#include "station/entry_state.h"
#include "station/so2r_settings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <unistd.h>

namespace {

// These are indices into the colours set up by RegisterColors(), so the order there and here must
// agree.
enum : int {
    RTTY_COLOR_BACKGROUND = 0,
    RTTY_COLOR_TEXT = 1,
    RTTY_COLOR_STREAM_BACKGROUND = 2,
    RTTY_COLOR_STREAM_TEXT = 3,
    RTTY_COLOR_COUNT = 10,
};

// The marker interval is in milliseconds: 600000 is ten minutes.
enum : int { RTTY_DISPLAY_ID = 100, RTTY_BUTTON_HEIGHT = 25, RTTY_MARKER_MS = 600000 };

// The keys the buttons 1 to 10 stand for.
constexpr int kButtonKeys[RTTY_BUTTON_COUNT] = {27, 368, 369, 370, 371, 372, 373, 374, 301, 43, 331, 0};
// Runs parallel to kButtonKeys, index by index, so a button added to one must be added at the same
// place in the other. The last entry has key 0 because OnLeftPress() handles it in the window
// itself.
constexpr const char* kButtonLabels[RTTY_BUTTON_COUNT] = {"Esc", "F1", "F2", "F3", "F4", "F5",
                                                          "F6",  "F7", "Ins", "+", "Alt+K", "(C)"};
constexpr int KEY_KEYBOARD_MODE = 331;
constexpr int kFirstHeight = 240; // a first-time window: caption, about ten lines, the strip

// Holds the living windows without owning them: the constructor adds each one and the destructor
// removes it.
std::vector<CRttyWnd*> g_rttyWindows;

// With an empty program the launch stays empty and no folder is prepared, but a link for the port
// is still made, so an fldigi that is already running can be reached.
std::unique_ptr<CRttyModemLink> defaultLink(int radio, const tagRTTY_MODEM_SETTINGS& settings, const std::string& program)
{
    tagFLDIGI_LAUNCH launch;
    launch.program = program;
    if (!program.empty()) {
        // Each radio's fldigi has a configuration of its own (two must not share one),
        // prepared before its first start so that it answers without a person at its
        // first-run wizard.
        const std::string folder = QxSettings().GetDataRoot() + (radio == 1 ? "fldigi2" : "fldigi");
        const char* home = std::getenv("HOME");
        // An unset or empty HOME gives an empty path here instead of one starting at the root
        // folder.
        const std::string user = home && *home ? std::string(home) + "/.fldigi/" + FLDIGI_DEFAULTS_FILE : "";
        FLDIGI_seedConfigDir(folder, LOG_getMyCallsign(), user);
        launch.args = {"--config-dir", folder};
    }
    return std::make_unique<CFldigiLink>(settings.port, launch);
}

CRttyWnd::LinkFactory g_linkFactory = defaultLink;

// Radio 2's fldigi is started only for a second radio the station has: one under CAT
// control or an SO2R set-up. Otherwise an fldigi already running may still answer.
bool radioConfigured(int radio)
{
    return radio == 0 || RADIO_hasCat(1) != 0 || SO2R_getTechnique() != SO2R_TECHNIQUE_SO1R;
}

// Looks at up to eight mode slots. The value -1 ends the list, so a 2 behind it does not count.
bool contestUsesRtty()
{
    for (int i = 0; i < 8; ++i) {
        const int mode = RULES_getMode(i);
        if (mode == -1)
            break;
        if (mode == 2)
            return true;
    }
    return false;
}

QColor rttyColor(const CChildWnd& w, int index) { return COLOR_toQColor(w.Colors()[size_t(index)]); }

} // namespace

void CRttyWnd::SetLinkFactory(LinkFactory factory) { HOOK_install(g_linkFactory, std::move(factory), defaultLink); }

// Returned by reference so that it can be replaced; StartModem() uses it when the settings name no
// path.
std::string& CRttyWnd::DefaultProgram()
{
    static std::string program = FLDIGI_DEFAULT_PROGRAM;
    return program;
}

std::function<int()>& CRttyWnd::QtcReceiveState()
{
    // Without the main window: no QTC receive window.
    static std::function<int()> state = [] { return 0; };
    return state;
}

const std::vector<CRttyWnd*>& CRttyWnd::Windows() { return g_rttyWindows; }

CRttyWnd::CRttyWnd()
{
    // A start value only; ReadSettings() in Create() replaces the whole structure.
    m_settings.runModem = 1;
    g_rttyWindows.push_back(this);
}

// The window is detached first, then the link is closed without an exit message. The pending log
// line is flushed before the stop marker so that the text stands ahead of it. hideEvent() clears
// m_wasShown after writing its own stop marker, so a window hidden earlier does not get a second
// one here.
CRttyWnd::~CRttyWnd()
{
    RTTY_detachWindow(this);
    CloseModem(false);
    FlushLogLine();
    if (m_wasShown && isVisible())
        WriteLogMarker(RTTY_MARKER_STOP);
    g_rttyWindows.erase(std::remove(g_rttyWindows.begin(), g_rttyWindows.end(), this), g_rttyWindows.end());
}

// The order matters: the radio number must be known before the modem settings and the log file
// name are read, and the display must exist before SetFontSize() can give it a font. The buttons
// are measured as they are made, so the final layout and the minimum width come after the loop.
bool CRttyWnd::Create(QWidget* parent, int index)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(index);
    // The table's 54 pixels hold the caption and the button strip only: a window opened
    // for the first time would hide the received text. It opens tall enough for some lines.
    const int bottom = std::max(e->bottom, e->top + kFirstHeight);
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect {e->left, e->top, e->right, bottom}, index, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    m_radio = index == QX_WND_RTTY2 ? 1 : 0;
    RTTY_attachWindow(m_radio, this);
    m_display = new CDisplayRtty(this);
    const QRect client = ClientRect();
    m_display->Create(this, QRect(client.left(), client.top(), client.width(), std::max(0, client.height() - RTTY_STRIP_HEIGHT)),
                      RTTY_DISPLAY_ID);
    m_display->SetWordWrap(true);
    m_display->SetRadio(m_radio);
    // Palette entry i of the display is window colour i + 2, because the first two colours are not
    // part of the stream's palette. PaintClient() uses the same shift.
    for (int i = 0; i < RTTY_PALETTE_SIZE; ++i)
        m_display->SetPaletteColor(i, Colors()[size_t(i + 2)]);
    m_display->installEventFilter(this);
    // Size 0 asks for the stored size instead of setting a new one.
    SetFontSize(0);
    ReadSettings();
    m_log.SetFileName(CRttyStreamLog::FileNameFor(LOG_getFilePath(), m_radio));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    font.setBold(true);
    for (int i = 0; i < RTTY_BUTTON_COUNT; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(kButtonLabels[i]), this);
        b->setObjectName(QStringLiteral("rttyButton%1").arg(i));
        b->setFont(font);
        // Without a focus policy of its own a button does not take the keyboard focus when it is
        // clicked.
        b->setFocusPolicy(Qt::NoFocus);
        // The buttons have no clicked connection: their presses and releases are acted on in
        // eventFilter().
        b->installEventFilter(this);
        b->show();
        m_buttons[size_t(i)] = b;
        // The labels whole in the face the button font falls back to ("Alt+K" is wider
        // than 36 pixels in some): every button as wide as the widest label needs.
        m_buttonWidth = std::max(m_buttonWidth, b->fontMetrics().horizontalAdvance(b->text()) +
                                                    2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) + 2);
    }
    // Only prepared here; showEvent() starts the timer and hideEvent() stops it, so periodic
    // markers are written while the window is shown.
    m_markerTimer = new QTimer(this);
    m_markerTimer->setInterval(RTTY_MARKER_MS);
    connect(m_markerTimer, &QTimer::timeout, this, [this] { WriteLogMarker(RTTY_MARKER_NONE); });
    LayoutChildren();
    FitWidth();
    // Nothing is connected yet. The next StartModem() call finds this state and does the work.
    m_startState = RTTY_START_PENDING;
    return true;
}

// Worked out once and cached. It goes by the window index and not by m_radio, which Create() sets
// only after CreateInfoWindow() has returned.
std::string CRttyWnd::GetSettingsSection() const
{
    if (m_section.empty())
        m_section = GetIndex() == QX_WND_RTTY2 ? "RTTY2" : "RTTY1";
    return m_section;
}

// The numbers are positions other code relies on: PaintClient() takes 0, 2 and 3 for the strip,
// and the entries from 2 on are handed to the display as its palette. Inserting a colour in the
// middle would shift them.
void CRttyWnd::RegisterColors()
{
    RegisterColor(0, childwnd::rgb(236, 233, 216), 0, "Background");
    RegisterColor(1, childwnd::rgb(0, 0, 0), 0, "Text");
    RegisterColor(2, childwnd::rgb(255, 255, 255), 0, "Stream background color");
    RegisterColor(3, childwnd::rgb(0, 0, 0), 0, "Stream text color");
    RegisterColor(4, childwnd::rgb(255, 0, 0), 0, "Warning text");
    RegisterColor(5, childwnd::rgb(0, 0, 255), 0, "Transmitted text");
    RegisterColor(6, childwnd::rgb(255, 160, 160), 0, "Dupe");
    RegisterColor(7, childwnd::rgb(255, 255, 128), 0, "Multipliers");
    RegisterColor(8, childwnd::rgb(177, 234, 253), 0, "Not worked");
    RegisterColor(9, childwnd::rgb(128, 255, 128), 0, "QTC");
    LoadColors();
}

// Size 0 loads the stored size, and another size is saved first. The strip font and the display
// font then change together, and both the layout and the minimum width are worked out again
// because they depend on character widths.
void CRttyWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("10 1");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 1);
    if (m_display)
        m_display->SetDisplayFont(IsSerif() ? "courier new" : "andale mono", size);
    LayoutChildren();
    FitWidth();
}

// Does nothing until the last button exists, since SetFontSize() already calls it from Create()
// before the buttons are made.
void CRttyWnd::FitWidth()
{
    if (!m_display || !m_buttons.back())
        return;
    // Narrower, the strip's last buttons fall off the window and a received line of the
    // display's full width is cut at its right edge: the window is never narrower than
    // both, in the fonts it has now.
    const QRect client = ClientRect();
    // QRect::right() is the last pixel inside the rectangle, hence the + 1; the 5 is a margin
    // behind the last button.
    const int strip = ButtonRect(RTTY_BUTTON_COUNT - 1).right() + 1 - client.left() + 5;
    const int bar = m_display->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_display);
    // With an average width of 8 and a scroll bar of 14 pixels, 80 columns need 640 + 14 + 8 = 662
    // pixels.
    const int line = DISPLAY_COLUMNS * m_display->Rtty().AverageWidth() + bar + 8;
    // Both needs are counted in client pixels. The difference between window and client width is
    // added because setMinimumWidth() takes the whole widget.
    const int least = std::max(strip, line) + width() - client.width();
    setMinimumWidth(least);
    if (width() < least)
        resize(least, height());
}

void CRttyWnd::ScrollToEnd()
{
    // Scrolling by the full capacity is at least as far as the view can be from the end, so the
    // current position need not be known.
    if (m_display)
        m_display->ScrollLines(m_display->GetCapacity());
    CChildWnd::ScrollToEnd();
}

void CRttyWnd::ReadSettings() { m_settings = RTTY_readModemSettings(m_radio); }

// The buttons follow the text box, with a gap after the first one and another before each from
// index 8 on. With a text width of 176 and buttons of 36, index 8 has two gaps and starts at 176 +
// 6 + 288 + 10 = 480 from the client's left edge. FitWidth() relies on the last index being the
// rightmost.
QRect CRttyWnd::ButtonRect(int id) const
{
    const QRect client = ClientRect();
    const int gaps = (id >= 1 ? 1 : 0) + std::max(0, id - 7);
    const int x = client.left() + m_textWidth + 6 + m_buttonWidth * id + 5 * gaps;
    return QRect(x, client.bottom() + 1 - RTTY_BUTTON_HEIGHT, m_buttonWidth, RTTY_BUTTON_HEIGHT);
}

// The strip text is a 13-column call, a space and a 7-column exchange, 21 characters; the box is
// given 22. The null checks are needed because this also runs from SetFontSize() and
// resizeEvent(), when the children may not exist yet.
void CRttyWnd::LayoutChildren()
{
    m_textWidth = 22 * CharWidth();
    const QRect client = ClientRect();
    if (m_display)
        m_display->setGeometry(client.left(), client.top(), client.width(), std::max(0, client.height() - RTTY_STRIP_HEIGHT));
    for (int i = 0; i < RTTY_BUTTON_COUNT; ++i)
        if (m_buttons[size_t(i)])
            m_buttons[size_t(i)]->setGeometry(ButtonRect(i));
}

void CRttyWnd::resizeEvent(QResizeEvent* event)
{
    CChildWnd::resizeEvent(event);
    LayoutChildren();
}

void CRttyWnd::PaintClient(QPainter& p, const QRect& client)
{
    // The palette is handed over at each paint, so changed window colours reach the display
    // without a separate notice.
    if (m_display)
        for (int i = 0; i < RTTY_PALETTE_SIZE; ++i)
            m_display->Rtty().SetPaletteColor(i, Colors()[size_t(i + 2)]);
    // A different character width means the font has changed since the last layout. The layout is
    // put off to the event loop because moving children in the middle of a paint would trigger
    // further paints.
    if (22 * CharWidth() != m_textWidth)
        QTimer::singleShot(0, this, [this] { LayoutChildren(); });
    const QRect strip(client.left(), client.bottom() + 1 - RTTY_STRIP_HEIGHT, client.width(), RTTY_STRIP_HEIGHT);
    p.fillRect(strip, rttyColor(*this, RTTY_COLOR_BACKGROUND));
    const QRect box(strip.left(), strip.top(), m_textWidth + 5, RTTY_STRIP_HEIGHT);
    // The current radio shows the main entry; the other radio shows the secondary entry. Without
    // an entry the text stays empty.
    tagQSO_v4* q = m_radio == RADIO_getCurrentRadio() ? LOG_getEntryQso(-1) : LOG_getSecondaryEntryQso();
    char text[64] = {};
    if (q) {
        // The fields are fixed arrays that may be filled to the last byte, so the length is
        // bounded by the array and not by a terminator.
        const std::string call(q->szLoggedCall, strnlen(q->szLoggedCall, sizeof q->szLoggedCall));
        const std::string rcvd(q->szRcvd, strnlen(q->szRcvd, sizeof q->szRcvd));
        std::snprintf(text, sizeof text, "%-13s %-7s", call.c_str(), rcvd.c_str());
    }
    m_stripText = text;
    p.setFont(ContentFont());
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(rttyColor(*this, RTTY_COLOR_STREAM_BACKGROUND));
    p.setPen(rttyColor(*this, RTTY_COLOR_STREAM_TEXT));
    p.drawText(box.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromStdString(platform::cp1252ToUtf8(m_stripText)));
    p.setBackgroundMode(Qt::TransparentMode);
}

// Repaints the strip alone, which spares the display when only the entry has changed.
void CRttyWnd::InvalidateEntryStrip()
{
    const QRect client = ClientRect();
    update(QRect(client.left(), client.bottom() + 1 - RTTY_STRIP_HEIGHT, client.width(), RTTY_STRIP_HEIGHT));
}

// Adds how many lines lie below the visible part. With the default texts, three hidden lines on
// the first radio give "RTTY (radio 1) [+ 3 lines]". The plural text is used as a printf format,
// so its table entry must take exactly one int.
void CRttyWnd::UpdateTitle()
{
    std::string title = APP_string(unsigned(GetTitleId()), m_radio ? "RTTY (radio 2)" : "RTTY (radio 1)");
    const int below = m_display ? m_display->Rtty().LinesBelowView() : 0;
    if (below > 0) {
        char more[64];
        if (below == 1)
            std::snprintf(more, sizeof more, "%s", APP_string(58037, "[+ 1 line]").c_str());
        else
            std::snprintf(more, sizeof more, APP_string(58038, "[+ %d lines]").c_str(), below);
        title += std::string(" ") + more;
    }
    SetTitle(title);
}

// A turn with Ctrl held goes to the base class; otherwise the display gets the event even when the
// pointer is over the strip.
void CRttyWnd::wheelEvent(QWheelEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) || !m_display) {
        CChildWnd::wheelEvent(event);
        return;
    }
    QCoreApplication::sendEvent(m_display, event);
}

// The link.

void CRttyWnd::ShowStatus(const std::string& text)
{
    // An empty text is dropped, so callers may pass a table string that is blank.
    if (m_display && !text.empty()) {
        m_display->AddMessage(text.c_str());
        m_display->update();
    }
}

// Moves from pending to started and on to done. Calls in another state just return it, so this may
// be called repeatedly without opening a second link. Done means the attempt is over, not that the
// modem answers; m_modemReady tells that.
int CRttyWnd::StartModem()
{
    if (m_startState != RTTY_START_PENDING)
        return m_startState;
    if (!m_settings.runModem || !contestUsesRtty()) {
        ShowStatus(APP_string(58320, ""));
        m_startState = RTTY_START_DONE;
        return m_startState;
    }
    CloseModem(true);
    // An fldigi that already answers at the port is used; else the one named, or the
    // system's.
    std::string program = m_settings.path.empty() ? DefaultProgram() : m_settings.path;
    // access() does not search PATH, so the program must be given with its folder. A second radio
    // that is not set up is not reported as a missing program; it gets its own message below.
    const bool configured = radioConfigured(m_radio);
    const bool startable = configured && ::access(program.c_str(), X_OK) == 0;
    m_missingProgram = configured && !startable;
    if (!configured)
        ShowStatus("fldigi: radio 2 is not set up (no CAT radio, no SO2R): none is started for it");
    char line[512];
    std::snprintf(line, sizeof line, APP_string(58263, "fldigi: Trying to connect to %s...").c_str(),
                  (program + " (port " + std::to_string(m_settings.port) + ")").c_str());
    ShowStatus(line);
    // An empty program still yields a link, which can connect to an fldigi that is already running
    // but starts none.
    std::unique_ptr<CRttyModemLink> link = g_linkFactory(m_radio, m_settings, startable ? program : "");
    m_startState = RTTY_START_STARTED;
    if (!link) {
        ShowStatus(APP_string(58266, "fldigi: Program not found!"));
        m_startState = RTTY_START_DONE;
        return m_startState;
    }
    // The new number makes events of earlier links stale. The callback holds the counter weakly,
    // so it does not keep it alive after the window.
    const int generation = ++*m_generation;
    std::weak_ptr<std::atomic<int>> current = m_generation;
    // Called on the link's thread: the event travels to this window's thread, and is
    // dropped there when the link has been replaced or the window is gone.
    link->Open([this, generation, current](const tagRTTY_LINK_EVENT& event) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, current, event] {
                if (auto g = current.lock(); g && g->load() == generation)
                    OnModemEvent(event);
            },
            Qt::QueuedConnection);
    });
    {
        // Events that arrive during Open() are only queued, and OnModemEvent() runs after control
        // has returned to the event loop, when m_link is already stored.
        std::lock_guard lock(m_linkLock);
        m_link = std::move(link);
    }
    return m_startState;
}

// Runs on the window's thread, so it may touch the display and the log. Each ending of a
// connection attempt, good or bad, sets the start state to done.
void CRttyWnd::OnModemEvent(const tagRTTY_LINK_EVENT& e)
{
    switch (e.kind) {
    case RTTY_LINK_IDENTITY:
        m_identity = e.text;
        ShowStatus(APP_string(58265, "fldigi: Done!") + " (" + e.text + ")");
        m_startState = RTTY_START_DONE;
        platform::postMessage(QXM_FOCUS_MAIN, 0, 0);
        break;
    case RTTY_LINK_READY:
        m_modemReady = 1;
        break;
    case RTTY_LINK_RECEIVED:
    case RTTY_LINK_TRANSMITTED: {
        // Only the low byte of the value is the character. Sent and received characters take the
        // same path and differ in the display attribute; the sent ones are also posted on with the
        // radio number.
        const char c = char(e.value & 0xFF);
        const bool sent = e.kind == RTTY_LINK_TRANSMITTED;
        m_display->AddText(&c, 1, sent ? RTTY_ATTR_TRANSMITTED : RTTY_ATTR_RECEIVED, 0, 0);
        m_display->update();
        if (sent)
            platform::postMessage(QXM_RTTY_VALUES, uintptr_t(m_radio), e.value & 0xFF);
        AddLogText(std::string(1, c));
        break;
    }
    case RTTY_LINK_TX_STATE:
        // The open line is ended and flushed before the transmit flag changes, because the log is
        // given that flag with the text. In the other order, the tail of a received line would be
        // logged as sent.
        if (m_display->GetColumn() != 0) {
            m_display->AddText("\n", 1, RTTY_ATTR_RECEIVED, 0, 0);
            m_display->update();
            FlushLogLine();
        }
        m_modemTransmitting = e.value;
        platform::postMessage(platform::WM_APP, QX_WND_SECONDARYRADIO, 0);
        break;
    case RTTY_LINK_STATUS:
        ShowStatus(e.text);
        // A status message during the attempt also ends it.
        if (m_startState == RTTY_START_STARTED)
            m_startState = RTTY_START_DONE;
        // Losing the connection is recognised by the word "lost" in the status text, so that
        // wording in the link must be kept.
        if (m_modemReady && e.text.find("lost") != std::string::npos)
            m_modemReady = 0;
        break;
    case RTTY_LINK_START_FAILED:
        ShowStatus(APP_string(58266, "fldigi: Program not found!"));
        m_startState = RTTY_START_DONE;
        break;
    case RTTY_LINK_NO_ANSWER: {
        // No answer has two causes: there was no program that could be started, with or without a
        // path in the settings, or nothing replied at the port.
        if (m_missingProgram)
            ShowStatus(m_settings.path.empty() ? APP_string(58262, "fldigi: Path to the program not set!")
                                               : APP_string(58266, "fldigi: Program not found!"));
        else {
            char line[128];
            std::snprintf(line, sizeof line, "fldigi: Not answering at port %d!", m_settings.port);
            ShowStatus(line);
        }
        m_startState = RTTY_START_DONE;
        break;
    }
    default:
        break;
    }
}

// The link is taken out under the lock but closed outside it, so other callers of PostToModem()
// are not held up and simply find no link. The counter goes up before Close(), which makes events
// already queued, or raised while closing, be dropped. The wait argument decides only whether the
// exit message is shown.
void CRttyWnd::CloseModem(bool wait)
{
    std::unique_ptr<CRttyModemLink> link;
    {
        std::lock_guard lock(m_linkLock);
        link = std::move(m_link);
    }
    if (!link)
        return;
    if (m_modemReady && wait)
        ShowStatus(APP_string(58319, "fldigi: Exiting..."));
    ++*m_generation;
    link->Close();
    m_modemReady = 0;
    m_modemTransmitting = 0;
}

// The link is closed only if the modem settings differ from before, so a change of the grabbing
// options leaves a running connection alone. A new link is not opened here: the state goes back to
// pending for the next StartModem().
void CRttyWnd::ApplySettings()
{
    const tagRTTY_MODEM_SETTINGS before = m_settings;
    ReadSettings();
    RTTY_loadSettings();
    if (!(before == m_settings)) {
        CloseModem(true);
        m_startState = RTTY_START_PENDING;
    }
}

// The action runs while the lock is held, which keeps CloseModem() from taking the link away under
// it. It should therefore be short. Without a link the command is dropped silently.
void CRttyWnd::PostToModem(const std::function<void(CRttyModemLink&)>& action)
{
    std::lock_guard lock(m_linkLock);
    if (m_link)
        action(*m_link);
}

void CRttyWnd::SetTransmit(int on)
{
    PostToModem([on](CRttyModemLink& l) { l.SetTransmit(on != 0); });
    // Records what was asked for, even without a link. What the modem really does is in
    // m_modemTransmitting, which follows its events.
    m_transmitRequested = on;
}

void CRttyWnd::StopTransmit()
{
    PostToModem([](CRttyModemLink& l) { l.Stop(); });
    m_transmitRequested = 0;
}

void CRttyWnd::FlushModem()
{
    PostToModem([](CRttyModemLink& l) { l.Flush(); });
}

void CRttyWnd::SendChar(int ch)
{
    PostToModem([ch](CRttyModemLink& l) { l.SendChar(static_cast<unsigned char>(ch)); });
}

// Returns 0 without touching the buffer when INSERT grabbing is off or there is no display.
int CRttyWnd::GrabCallsign(char* buffer, int length)
{
    if (!RTTY_getInsertGrabbing() || !m_display)
        return 0;
    return m_display->GetHighlightedCallsign(buffer, length, RTTY_getFavourMultipliers() != 0);
}

// Stream log.

void CRttyWnd::AddLogText(const std::string& text) { m_log.AddLogText(text, m_modemTransmitting != 0); }

// The current transmit state goes along with the flush, so this must be called before that state
// changes.
void CRttyWnd::FlushLogLine() { m_log.FlushLogLine(m_modemTransmitting != 0); }

int CRttyWnd::WriteLogMarker(int kind) { return m_log.WriteLogMarker(kind, m_modemTransmitting != 0, std::time(nullptr)); }

void CRttyWnd::showEvent(QShowEvent* event)
{
    CChildWnd::showEvent(event);
    // Guards against a second start marker when show events repeat without a hide between them.
    if (!m_wasShown) {
        m_wasShown = true;
        WriteLogMarker(RTTY_MARKER_START);
    }
    if (m_markerTimer)
        m_markerTimer->start();
}

void CRttyWnd::hideEvent(QHideEvent* event)
{
    CChildWnd::hideEvent(event);
    // The counterpart of showEvent(): clearing the flag here keeps the destructor from writing
    // another stop marker.
    if (m_wasShown) {
        m_wasShown = false;
        WriteLogMarker(RTTY_MARKER_STOP);
    }
    if (m_markerTimer)
        m_markerTimer->stop();
}

// Switches logging for the visible windows together. When it is turned off, each gets a stop
// marker; when it is turned on, a start marker. If a start marker fails in one window, logging
// stays off for them all. With no window visible the setting is simply flipped.
void RTTY_toggleStreamLogging()
{
    const int wasOn = RTTY_getLogging();
    bool startFailed = false;
    for (CRttyWnd* w : CRttyWnd::Windows()) {
        if (!w->isVisible())
            continue;
        // The marker is written with logging on, whatever it was.
        RTTY_setLogging(1, false);
        // A result other than zero counts as failure, but only when switching on; a failed stop
        // marker does not prevent switching off.
        if (w->WriteLogMarker(wasOn ? RTTY_MARKER_STOP : RTTY_MARKER_START) && !wasOn)
            startFailed = true;
    }
    if (!wasOn && startFailed) {
        RTTY_setLogging(0, false);
        return;
    }
    RTTY_setLogging(wasOn ? 0 : 1, true);
}

// Mouse and buttons.

void CRttyWnd::SendToFrame(uint32_t message, uintptr_t wParam, const std::string& text)
{
    // The frame is called directly, not through the post queue, because the message carries a bare
    // pointer into text. That pointer is valid only until this call returns, so the receiver must
    // copy what it wants to keep.
    QWidget* main = Context().mainWindow ? Context().mainWindow->window() : nullptr;
    if (auto* frame = qobject_cast<qxui::CQxFrameBase*>(main))
        frame->OnMessage(platform::PostedMessage {message, wParam, reinterpret_cast<intptr_t>(text.c_str())});
}

// buttonId is the button's index, or -1 for a press in the display or elsewhere in the client
// area. Such a press only shows the window and may select the radio.
void CRttyWnd::OnLeftPress(int buttonId, Qt::KeyboardModifiers modifiers)
{
    ShowInfoWindow(SW_SHOW);
    if (RTTY_getActivateOnClick() && SO2R_getTechnique() != 0)
        RADIO_selectRadio(m_radio, 1);
    if (buttonId < 0)
        return;
    if (buttonId == 0) {
        platform::postMessage(QXM_ROUTE_KEY, 27, 0);
        return;
    }
    if (buttonId == RTTY_BUTTON_COUNT - 1) {
        // The unfinished line goes to the log before the display is emptied.
        FlushLogLine();
        m_display->Clear(true);
        return;
    }
    const int key = kButtonKeys[buttonId];
    const bool shift = modifiers & Qt::ShiftModifier;
    // Without Shift the key is posted as a message key for this radio. Alt+K goes this way even
    // with Shift held.
    if (!shift || key == KEY_KEYBOARD_MODE) {
        platform::postMessage(QXM_MESSAGE_KEY, uintptr_t(key), m_radio);
        return;
    }
    // Plus is an ordinary character code, 43, so the KEY_VIRTUAL offset taken off the function
    // keys and Ins must not be subtracted from it.
    if (key == '+')
        platform::postMessage(QXM_ROUTE_KEY, '+', 0);
    else
        platform::postMessage(WM_KEYDOWN, uintptr_t(key - KEY_VIRTUAL), 0xFFFF);
}

void CRttyWnd::mousePressEvent(QMouseEvent* event)
{
    // The display hands its own presses on (in its coordinates): they were taken above.
    if (std::exchange(m_fromDisplay, false))
        return;
    if (event->button() == Qt::LeftButton && ClientRect().contains(event->position().toPoint()))
        OnLeftPress(-1, event->modifiers());
    CChildWnd::mousePressEvent(event);
}

void CRttyWnd::mouseReleaseEvent(QMouseEvent* event)
{
    // exchange() reads and clears the flag in one step, so it stops just the one event the display
    // passed on and the next real one is handled normally.
    if (std::exchange(m_fromDisplay, false))
        return;
    CChildWnd::mouseReleaseEvent(event);
}

void CRttyWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (std::exchange(m_fromDisplay, false))
        return;
    CChildWnd::mouseDoubleClickEvent(event);
}

// Sees the mouse events of the buttons and the display before they do. The display flag is set at
// this point because the display then passes the event to this window, whose mouse handlers
// consume it.
bool CRttyWnd::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        int id = -1;
        for (int i = 0; i < RTTY_BUTTON_COUNT; ++i)
            if (watched == m_buttons[size_t(i)])
                id = i;
        if (watched == m_display)
            m_fromDisplay = true;
        if (mouse->button() == Qt::LeftButton) {
            if (type == QEvent::MouseButtonPress && (id >= 0 || watched == m_display))
                OnLeftPress(id, mouse->modifiers());
            else if (type == QEvent::MouseButtonRelease && id >= 0)
                platform::postMessage(QXM_FOCUS_MAIN, 0, 0);
        }
    }
    return CChildWnd::eventFilter(watched, event);
}

void CRttyWnd::OnActivateOnClick() { RTTY_setActivateOnClick(!RTTY_getActivateOnClick()); }

void CRttyWnd::OnInvert()
{
    if (m_display) {
        m_display->Invert();
        m_display->update();
    }
}

void CRttyWnd::contextMenuEvent(QContextMenuEvent* event)
{
    TrackOwnContextMenu(event, [this](QMenu& menu) {
        QAction* invert = menu.addAction(QStringLiteral("Invert"), this, [this] { OnInvert(); });
        invert->setEnabled(m_display && m_display->Rtty().HasSelection());
        // The click option has an effect only with a technique other than 0, as in OnLeftPress().
        // Otherwise it is shown unchecked and disabled, whatever the stored setting is.
        const bool technique = SO2R_getTechnique() != 0;
        QAction* activate = menu.addAction(QStringLiteral("Activate radio on click in the window"), this,
                                           [this] { OnActivateOnClick(); });
        activate->setCheckable(true);
        activate->setChecked(RTTY_getActivateOnClick() && technique);
        activate->setEnabled(technique);
        QAction* logging = menu.addAction(QStringLiteral("Stream logging"), this, [] { RTTY_toggleStreamLogging(); });
        logging->setCheckable(true);
        logging->setChecked(RTTY_getLogging());
    });
}

// Clicked words.

void CRttyWnd::OnTextClicked(const char* text)
{
    if (!text)
        return;
    // The fill messages count the radios from 1, while m_radio counts from 0.
    const uintptr_t w = m_radio ? 2 : 1;
    const int qtcState = QtcReceiveState()();
    char header[256];
    // Headers are tried first and in each state above 0; whole lines and single values are taken
    // only in state 2.
    if (qtcState > 0 && CDisplayRtty::ParseQtcHeader(text, header, int(sizeof header) - 1)) {
        SendToFrame(QXM_QTC_ACTION, 6, header);
        SendToFrame(QXM_QTC_ACTION, 5, header);
        return;
    }
    if (qtcState == 2) {
        char time[32], call[32], number[32];
        if (CDisplayRtty::ParseQtcLine(text, time, call, number, 31)) {
            SendToFrame(QXM_QTC_ACTION, 2, time);
            SendToFrame(QXM_QTC_ACTION, 3, call);
            SendToFrame(QXM_QTC_ACTION, 4, number);
            SendToFrame(QXM_QTC_ACTION, 0, "");
            return;
        }
        const std::string word = text;
        if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos) {
            const int value = std::atoi(word.c_str());
            // Four digits count as a time when they are at most 2359 and the last two at most 59.
            // "1234" is sent as a time, while "1275" fails on its minutes and "123" on its length,
            // so both go as numbers.
            const bool isTime = word.size() == 4 && value <= 2359 && value % 100 <= 59;
            SendToFrame(QXM_QTC_ACTION, isTime ? 2 : 4, word);
            return;
        }
        // There is no return here, so a callsign also goes through the entry handling below.
        if (CDisplayRtty::IsCallsign(text))
            SendToFrame(QXM_QTC_ACTION, 3, text);
    }
    // Looks at the first 255 characters and at most three words, so a clicked group such as a call
    // with its report and exchange can fill several fields at once.
    const std::string all = std::string(text).substr(0, 255);
    size_t pos = 0;
    for (int n = 0; n < 3; ++n) {
        pos = all.find_first_not_of(" \t\r\n", pos);
        if (pos == std::string::npos)
            break;
        const size_t end = all.find_first_of(" \t\r\n", pos);
        std::string word = all.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? all.size() : end;
        if (CDisplayRtty::IsCallsign(word.c_str())) {
            SendToFrame(QXM_FILL_CALLSIGN, w, word);
            platform::postMessage(QXM_TX_ABORTED, 0, 0);
            continue;
        }
        switch (RULES_classifyExchangeWord(word.c_str())) {
        case 3:
            // Strips a leading report when something of two or more characters follows: "59914"
            // becomes "14" and "599001" becomes "001", while "599" and "5991" stay whole.
            if (word.size() >= 5 && word.compare(0, 3, "599") == 0)
                word.erase(0, 3);
            SendToFrame(QXM_FILL_EXCHANGE, w, word);
            break;
        case 15: SendToFrame(QXM_FILL_MISC_INFO, w, word); break;
        case 18: SendToFrame(QXM_FILL_MISC_INFO2, w, word); break;
        default: break;
        }
    }
}

void CRttyWnd::OnTextMiddleClicked(const char* text)
{
    // Unlike the left click, this takes the text as a whole: it must be a callsign by itself,
    // otherwise nothing is sent.
    if (text && CDisplayRtty::IsCallsign(text))
        SendToFrame(QXM_ADD_PARTNER, 0, text);
}
