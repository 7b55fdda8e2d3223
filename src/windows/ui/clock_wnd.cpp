/*
 * Shows a one-row clock strip and keeps it current with a single-shot timer that runs while the
 * window is visible. A tick invalidates just the part of the time column that timeChange finds
 * different from m_timeDrawn. paintEvent then repaints the time column alone, or hands a larger
 * area to the base class, whose painting reaches PaintClient, and afterwards records what the
 * column shows. FitToContent and PaintClient work from the same LayoutInput and cellWidth, so a
 * new or resized column has to be reflected in both. Create must come first, because it makes the
 * timer and the font.
 */
#include "windows/ui/clock_wnd.h"

#include "foundation/settings_by_name.h"
#include "app/window_table.h"
#include "audio/recorder_engine.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "foundation/sun_state.h"
#include "foundation/ui/client_picture.h"
#include "foundation/ui/fitting_cells.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "station/so2r_settings.h"
#include "control/so2r/so2r_operating.h"
#include "control/transmit/interlock.h"
#include "platform/text_encoding.h"
#include "qtc/qtc_store.h"
#include "radio/radio_manager.h"
#include "refdata/locator.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <chrono>

namespace {

// These values index Colors(). CLOCK_COLOR_LOCKED is registered only with the interlock feature,
// so it stands last and its absence shifts no other slot.
enum : int {
    CLOCK_COLOR_BACKGROUND = 0,
    CLOCK_COLOR_TEXT,
    CLOCK_COLOR_NEAR_SUN,
    CLOCK_COLOR_VERY_NEAR_SUN,
    CLOCK_COLOR_NEAR_HOUR,
    CLOCK_COLOR_FULL_HOUR,
    CLOCK_COLOR_LOCKED,
};

// Colours hold red in the lowest byte, then green, then blue: 0xA00000 gives blue 160 and no red.
// A slot beyond the registered colours comes out black.
QColor clockColor(const CChildWnd& w, int slot)
{
    const uint32_t c = w.Colors().size() > size_t(slot) ? w.Colors()[size_t(slot)] : 0;
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QString clockQt(const std::string& text) { return QString::fromStdString(platform::cp1252ToUtf8(text)); }

bool clockInterlockFeature() { return APP_readSettingInt("Options", "InterlockFeature", 0) != 0; }
bool clockSearchAndPounce() { return APP_readSettingInt("Options", "SearchAndPounceEnabled", 0) != 0; }

} // namespace

CClockWnd::CClockWnd() = default;
CClockWnd::~CClockWnd() = default;

namespace {
// The time shows whole seconds: the window wakes just after each second turns, and every
// 250 ms only while the recording indicator blinks.
int clockNextTickMs()
{
    // Asked anew at each tick, so a recording that starts between ticks begins to blink after
    // about a second at the latest.
    if (LIBMP3_isRecording())
        return 250;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count();
    // The extra 20 ms carry the wake-up past the turn of the second, so that a slightly early
    // timer does not draw the old one. At 400 ms into a second the wait is 1000 - 400 + 20 = 620
    // ms.
    return int(1000 - ms % 1000) + 20;
}
} // namespace

bool CClockWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_CLOCK);
    setSettingsSection("Clock");
    setClientAreaMoves(true); // the whole window acts as its caption
    m_wizz = APP_readSettingInt("Clock", "Wizz", 0) != 0;
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_CLOCK, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    m_timer = new QTimer(this);
    // Single shot, because the wait differs from tick to tick; OnTimer arms it again with a
    // freshly computed one.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    SetFontSize(0);
    return true;
}

void CClockWnd::RegisterColors()
{
    RegisterColor(CLOCK_COLOR_BACKGROUND, childwnd::rgb(0xC0, 0xC0, 0xC0), 58267, "Background");
    RegisterColor(CLOCK_COLOR_TEXT, childwnd::rgb(0x00, 0x00, 0xA0), 58269, "Text");
    RegisterColor(CLOCK_COLOR_NEAR_SUN, childwnd::rgb(0xC0, 0x00, 0x00), 0, "Near Sunrise/Sunset");
    RegisterColor(CLOCK_COLOR_VERY_NEAR_SUN, childwnd::rgb(0xFF, 0x00, 0x00), 0, "Very near Sunrise/Sunset");
    RegisterColor(CLOCK_COLOR_NEAR_HOUR, childwnd::rgb(0xC0, 0x00, 0x00), 0, "Near 00");
    RegisterColor(CLOCK_COLOR_FULL_HOUR, childwnd::rgb(0xFF, 0x00, 0x00), 0, "00 sharp ");
    if (clockInterlockFeature())
        RegisterColor(CLOCK_COLOR_LOCKED, childwnd::rgb(0xFF, 0x00, 0x00), 0, "Locked");
    LoadColors();
}

// Size 0 means the saved size, or 9 when none is saved, and is not written back; another size is
// saved. The fit must follow the font, since all widths are multiples of its character cell.
void CClockWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("9");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 600, 1);
    FitToContent(0, 0);
}

// Gathered anew at each call. A changed condition alters the columns at the next full paint, but
// the window's width only at the next FitToContent.
tagCLOCK_LAYOUT_INPUT CClockWnd::LayoutInput() const
{
    tagCLOCK_LAYOUT_INPUT in;
    in.locatorContest = RULES_isLocatorContest() != 0;
    in.hfDxpedition = RULES_getDxpedition() == RulesDxpedition::Hf;
    in.qtcs = RULES_usesQtcs() != 0;
    in.ownStationDx = RULES_isOwnStationDx() != 0;
    in.modeCategory = LOG_getModeCategoryId();
    in.vhfDisplay = RULES_isVhfDisplay() != 0;
    in.searchAndPounce = clockSearchAndPounce();
    return in;
}

int CClockWnd::cellWidth() const
{
    // The window's bold face is proportional: "SR 0725z" is wider than eight digits (and a
    // synthetic bold wider than measured), and the sunrise and sunset columns would run
    // together. Each text fits eight of its nine cells: a cell stays between them.
    return CHILDWND_fittingCharWidth(ContentFont(), CharWidth(), {{"SR 0000z", 8}, {"SS 0000z", 8}});
}

int CClockWnd::FitToContent(int, int)
{
    SetClientSize(CLOCK_widthChars(LayoutInput()) * cellWidth() + 6, LineHeight());
    layout();
    return 0;
}

// The indicator and the text get separate rectangles so that one can be repainted without the
// other. With an 8-pixel cell and a client starting at 0, the time column covers x 3 to 90, the
// indicator 7 to 14 and the text 15 to 90. QRect::right() is the last pixel inside, hence the + 1
// for the text's start.
void CClockWnd::layout()
{
    const QRect client = ClientRect();
    const int cw = cellWidth();
    m_timeRect = QRect(client.left() + 3, client.top(), 11 * cw, client.height());
    const int half = cw / 2;
    const int cx = m_timeRect.left() + cw, cy = client.top() + client.height() / 2;
    m_indicatorRect = QRect(cx - half, cy - half, 2 * half, 2 * half);
    m_timeTextRect = QRect(m_indicatorRect.right() + 1, client.top(), m_timeRect.right() - m_indicatorRect.right(),
                           client.height());
}

int CClockWnd::timeStateAt(int64_t utc)
{
    // The second modulo keeps the result within 0 to 86399 for times before 1970 too. Second 45296
    // is 12:34:56: 45296 / 60 = 754, and 754 % 60 gives minute 34.
    const int secondOfDay = int(((utc % 86400) + 86400) % 86400);
    return CLOCK_timeState(secondOfDay / 60 % 60);
}

int64_t CClockWnd::systemClock() { return QDateTime::currentSecsSinceEpoch(); }

int64_t CClockWnd::now() const { return m_now(); }

void CClockWnd::showEvent(QShowEvent* event)
{
    CChildWnd::showEvent(event);
    // The sun times may be out of date after a hidden spell, so the next full paint computes them
    // whatever the second.
    m_sunComputed = false;
    if (m_timer)
        m_timer->start(clockNextTickMs());
}

void CClockWnd::hideEvent(QHideEvent* event)
{
    if (m_timer)
        m_timer->stop();
    CChildWnd::hideEvent(event);
}

void CClockWnd::OnTimer()
{
    // The blink advances before the comparison, so that timeChange sees the indicator's new state
    // against the drawn one.
    m_blink.Tick();
    update(timeChange(now()));
    m_timer->start(clockNextTickMs());
}

QRegion CClockWnd::timeChange(int64_t utc) const
{
    if (!m_timeDrawn)
        return m_timeRect;
    // A new state recolours all the characters, including those whose text stays the same, so
    // comparing the text would not be enough.
    if (timeStateAt(utc) != m_timeDrawn->state)
        return m_timeRect;
    QRegion changed;
    if ((m_blink.on && LIBMP3_isRecording()) != m_timeDrawn->indicator)
        changed += m_indicatorRect;
    // The characters of the time that changed (the seconds, mostly), as its text lies centred.
    CPicturePart before(m_timeTextRect), after(m_timeTextRect);
    // Both texts use the same ink on purpose: the colour was settled by the state test above, and
    // here only differing characters should count.
    const QColor ink = clockColor(*this, CLOCK_COLOR_TEXT);
    before.Text(m_timeTextRect, Qt::AlignCenter, ink, m_timeDrawn->text);
    after.Text(m_timeTextRect, Qt::AlignCenter, ink, QString::fromStdString(CLOCK_formatTime(utc)));
    changed += after.ChangedFrom(before, ContentFont());
    return changed & m_timeRect;
}

void CClockWnd::paintTime(QPainter& p, int64_t utc)
{
    // Clearing the whole column first is what removes the indicator in its off phase.
    p.fillRect(m_timeRect, clockColor(*this, CLOCK_COLOR_BACKGROUND));
    if (m_blink.on && LIBMP3_isRecording())
        p.fillRect(m_indicatorRect, QColor(255, 0, 0));
    // paintEvent reads this state after painting to decide on the shake.
    m_timeState = timeStateAt(utc);
    const int color = m_timeState == CLOCK_TIME_NEAR_HOUR ? CLOCK_COLOR_NEAR_HOUR
                      : m_timeState == CLOCK_TIME_FULL_HOUR ? CLOCK_COLOR_FULL_HOUR
                                                             : CLOCK_COLOR_TEXT;
    p.setPen(clockColor(*this, color));
    p.setFont(ContentFont());
    p.drawText(m_timeTextRect, Qt::AlignCenter, QString::fromStdString(CLOCK_formatTime(utc)));
}

void CClockWnd::paintEvent(QPaintEvent* event)
{
    const int64_t utc = now();
    // What of the time column differs from what it will show after this paint: the column
    // is known to show the time only when this paint covered all of it.
    const QRegion owed = timeChange(utc);
    // Fixes one time for the whole paint. If PaintClient read the clock again, the second could
    // turn in between and m_timeDrawn would record a text that was not drawn.
    m_paintUtc = utc;
    // A paint confined to the time column skips the other columns and their look-ups. Before the
    // first layout the rectangle is empty and the full path is taken.
    if (!m_timeRect.isEmpty() && m_timeRect.contains(event->rect())) {
        QPainter p(this);
        paintTime(p, utc);
    } else {
        CChildWnd::paintEvent(event);
    }
    m_paintUtc.reset();
    if (owed.subtracted(event->region()).isEmpty())
        m_timeDrawn = TimeDrawn {QString::fromStdString(CLOCK_formatTime(utc)), m_blink.on && LIBMP3_isRecording(),
                                 timeStateAt(utc)};
    else
        m_timeDrawn.reset();
    // The shake comes once per full hour, not at every tick of its first second.
    if (m_timeState == CLOCK_TIME_FULL_HOUR && CLOCK_shakesAt(m_wizz, utc) && m_lastShake != utc) {
        // Noted before the shake, because the update() below causes another paint that may fall in
        // the same second and would shake again.
        m_lastShake = utc;
        Wizz();
        update();
    }
}

void CClockWnd::updateSun(int64_t utc)
{
    const int secondOfDay = int(((utc % 86400) + 86400) % 86400);
    const bool vhf = RULES_isVhfDisplay() != 0;
    // Once computed, the sun data is touched only by a full paint that falls on second 0 of a
    // minute.
    if (secondOfDay % 60 != 0 && m_sunComputed)
        return;
    // The times themselves are worked out on the first run and in the first minute of the UTC day;
    // at other minutes just the warning flags below are renewed from the stored minutes.
    if ((secondOfDay / 60 == 0 || !m_sunComputed) && !vhf) {
        double latitude = 0, longitude = 0;
        LOCATOR_getHomePosition(&latitude, &longitude);
        char set[8] = {}, rise[8] = {};
        SUN_formatTime(latitude, longitude, SUN_SUNSET, set);
        SUN_formatTime(latitude, longitude, SUN_SUNRISE, rise);
        m_sunriseText = std::string("SR ") + rise;
        m_sunsetText = std::string("SS ") + set;
        m_sunriseMinute = CLOCK_sunMinute(rise);
        m_sunsetMinute = CLOCK_sunMinute(set);
    }
    m_sunComputed = true;
    if (!vhf)
        m_sun = CLOCK_sunFlags(m_sunriseMinute, m_sunsetMinute, SUN_getState(m_sunriseMinute, m_sunsetMinute));
    m_timeState = timeStateAt(utc);
}

void CClockWnd::PaintClient(QPainter& p, const QRect& client)
{
    const int64_t utc = m_paintUtc ? *m_paintUtc : now();
    // Must precede the drawing, which uses the sun texts and flags it sets.
    updateSun(utc);
    layout();
    p.fillRect(client, clockColor(*this, CLOCK_COLOR_BACKGROUND));
    p.setFont(ContentFont());
    paintTime(p, utc);
    const int cw = cellWidth();
    // The columns follow the whole time rectangle, so that its 250 ms repaint never
    // wipes the left of the callsign.
    int x = m_timeRect.right() + 1;
    // Draws one column and moves x past it, even when the text is empty, so later columns keep
    // their places. With an 8-pixel cell and x at 91, the 14-cell callsign moves x to 203.
    auto column = [&](int chars, const std::string& text, int color) {
        p.setPen(clockColor(*this, color));
        p.drawText(QRect(x, client.top(), chars * cw, client.height()), Qt::AlignCenter, clockQt(text));
        x += chars * cw;
    };
    const tagLOG_HEADER* header = LOG_getHeader();
    const bool locked = clockInterlockFeature() && INTERLOCK_isLocked();
    column(14, header ? header->szMyCall : "", locked ? CLOCK_COLOR_LOCKED : CLOCK_COLOR_TEXT);
    const tagCLOCK_LAYOUT_INPUT in = LayoutInput();
    // At most one middle column appears. Its width here has to agree with what CLOCK_widthChars
    // counts for the same input, or the columns after it no longer fit the window.
    switch (CLOCK_middleColumn(in)) {
    case 1: column(7, header ? header->szMyGrid : "", CLOCK_COLOR_TEXT); break;
    case 2: column(10, CLOCK_formatQtc(QTC_countSendable()), CLOCK_COLOR_TEXT); break;
    default: break;
    }
    // The very near flag is tested first, so it wins when both flags are set.
    if (!in.vhfDisplay) {
        column(9, m_sunriseText,
               m_sun.veryNearSunrise ? CLOCK_COLOR_VERY_NEAR_SUN : m_sun.nearSunrise ? CLOCK_COLOR_NEAR_SUN : CLOCK_COLOR_TEXT);
        column(9, m_sunsetText,
               m_sun.veryNearSunset ? CLOCK_COLOR_VERY_NEAR_SUN : m_sun.nearSunset ? CLOCK_COLOR_NEAR_SUN : CLOCK_COLOR_TEXT);
    }
    if (in.searchAndPounce)
        column(4, SO2R_getOperatingMode(RADIO_getCurrentRadio()) == SO2R_MODE_SP ? "S/P" : "RUN", CLOCK_COLOR_TEXT);
}

void CClockWnd::OnCommand(int command)
{
    if (command == CMD_CLOSE) {
        ShowInfoWindow(SW_HIDE);
        return;
    }
    if (command == CMD_WIZZ) {
        // Saved at once, so the choice outlasts the window; the next full hour's paint already
        // follows it.
        m_wizz = !m_wizz;
        APP_writeSetting("Clock", "Wizz", m_wizz ? "1" : "0");
    }
}

void CClockWnd::BuildMenu(QMenu& menu)
{
    QAction* close = menu.addAction(QStringLiteral("Close"), this, [this] { OnCommand(CMD_CLOSE); });
    close->setData(int(CMD_CLOSE));
    QAction* wizz = menu.addAction(QStringLiteral("Wizz at 00"), this, [this] { OnCommand(CMD_WIZZ); });
    wizz->setData(int(CMD_WIZZ));
    wizz->setCheckable(true);
    wizz->setChecked(m_wizz);
}

void CClockWnd::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    BuildMenu(menu);
    BuildContextMenu(menu);
    AppendHelpMenuItem(menu);
    TrackContextMenu(menu, event->globalPos());
}
