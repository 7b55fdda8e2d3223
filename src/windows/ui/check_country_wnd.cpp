/*
 * Shows rows of text and sun charts that CHECKCTRY_build makes for the log's current or last QSO.
 * Each paint fetches the rows anew and refills two maps: m_qsoMap links text rows to log positions
 * for the double click, m_chartMap links chart rows to their width for the tooltip's time. Mouse
 * handling depends on these maps and thus on the last paint. The sun chart switch is a stored
 * setting that also decides the window's size, while the refresh choice is held by the log.
 */
#include "windows/ui/check_country_wnd.h"

#include "foundation/settings_by_name.h"
#include "foundation/ui/qt_platform.h"
#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "foundation/ui/color_picker.h"
#include "foundation/ui/sun_icon.h"
#include "log/entry/entry_keys.h"
#include "log/entry/entry_operations.h"
#include "log/file/log_accessors.h"
#include "platform/post_queue.h"
#include "rules/rules_access.h"
#include "windows/ui/check_call_wnd.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <ctime>

using namespace checkcountry;

bool CCheckCountryWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_CHECKCOUNTRY);
    setSettingsSection("CheckCountry");
    // Has to be read before SetFontSize below, whose fit passes m_sunCharts to CHECKCTRY_size.
    // Without a stored value the charts are on.
    m_sunCharts = APP_readSettingInt("CheckCountry", "DisplaySunCharts", 1) != 0;
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_CHECKCOUNTRY, e->titleBar,
                          e->resizable, e->vScroll, e->hScroll))
        return false;
    SetFontSize(0);
    // The home sunrise and sunset are worked out once here and handed to each paint through the
    // Environment.
    CHECKCTRY_homeSun(m_homeSunrise, m_homeSunset);
    m_toolTipCreated = m_toolTip.Create(this);
    return true;
}

// Shares the font step of the check-call window; the fit at its end is virtual and so runs this
// class's FitToContent.
void CCheckCountryWnd::SetFontSize(int size) { CCheckCallWnd::ApplyFont(*this, size); }

int CCheckCountryWnd::FitToContent(int notify, int)
{
    int width = 0, lines = 0;
    // The size comes in characters and lines and depends on whether charts are shown, so a change
    // of that flag needs a new fit.
    CHECKCTRY_size(m_sunCharts, width, lines);
    SetClientSize(width * CharWidth(), lines * LineHeight());
    if (notify)
        platform::postMessage(QXM_BAND_DISPLAY_CHANGED, 0, GetIndex());
    return 0;
}

// As in the check-call window, the constants are the indexes that colour() uses, with the footer
// and line colours added.
void CCheckCountryWnd::RegisterColors()
{
    RegisterColor(COLOR_BACKGROUND, childwnd::rgb(177, 234, 253), 58267, "Background");
    RegisterColor(COLOR_TEXT, childwnd::rgb(0, 0, 0), 58269, "Text");
    RegisterColor(COLOR_CURRENT_BACKGROUND, childwnd::rgb(0, 0, 160), 58327, "QSO band/mode background");
    RegisterColor(COLOR_CURRENT_TEXT, childwnd::rgb(255, 255, 255), 58328, "QSO band/mode text");
    RegisterColor(COLOR_FOOTER_BACKGROUND, childwnd::rgb(200, 200, 200), 58376, "Footer background");
    RegisterColor(COLOR_FOOTER_TEXT, childwnd::rgb(0, 0, 0), 58377, "Footer text");
    RegisterColor(COLOR_LINE, childwnd::rgb(0, 0, 0), 58274, "Line");
    LoadColors();
}

QColor CCheckCountryWnd::colour(int index) const { return COLOR_toQColor(Colors()[size_t(index)]); }

int64_t CCheckCountryWnd::systemClock() { return int64_t(std::time(nullptr)); }

int64_t CCheckCountryWnd::now() const { return m_now(); }

void CCheckCountryWnd::PaintClient(QPainter& p, const QRect& client)
{
    p.fillRect(client, colour(COLOR_BACKGROUND));
    p.setFont(ContentFont());
    // Both maps are emptied before the rows refill them; otherwise places from an earlier callsign
    // would still react to the mouse.
    m_qsoMap.RemoveAll();
    m_chartMap.RemoveAll();
    Environment env;
    // A VHF display suppresses the charts without touching the user's choice, which counts again
    // in other contests.
    env.sunCharts = m_sunCharts && !RULES_isVhfDisplay();
    env.homeSunrise = m_homeSunrise;
    env.homeSunset = m_homeSunset;
    env.now = now();
    m_content = CHECKCTRY_build(LOG_getCurrentOrLastQso(), env);
    for (size_t i = 0; i < m_content.rows.size(); ++i) {
        const Row& r = m_content.rows[i];
        if (r.chart)
            drawSunChart(p, client, int(i), r);
        else
            drawRow(p, client, int(i), r);
    }
    // Drawn after all rows, since a row's fill would cover the icon.
    if (m_content.sunIconRow >= 0)
        drawSunIcon(p, m_content.sunIconRow, m_content.sunIconState);
}

void CCheckCountryWnd::drawRow(QPainter& p, const QRect& client, int row, const Row& r)
{
    // The painter is not shifted here, so this box is in widget coordinates and must be converted
    // before it goes into a map.
    const QRect box(client.left(), client.top() + row * LineHeight(), client.width(), LineHeight());
    QColor text = colour(COLOR_TEXT);
    // STYLE_PLAIN wins over STYLE_FOOTER. A row with neither gets no fill of its own and stands on
    // the background painted at the start.
    if (r.style & STYLE_PLAIN) {
        const bool highlight = r.style & STYLE_HIGHLIGHT;
        p.fillRect(box, colour(highlight ? COLOR_CURRENT_BACKGROUND : COLOR_BACKGROUND));
        text = colour(highlight ? COLOR_CURRENT_TEXT : COLOR_TEXT);
    } else if (r.style & STYLE_FOOTER) {
        p.fillRect(box, colour(COLOR_FOOTER_BACKGROUND));
        text = colour(COLOR_FOOTER_TEXT);
    }
    // The one pixel line comes after the fills, which would otherwise hide it.
    if (r.style & STYLE_LINE)
        p.fillRect(QRect(box.left(), box.top(), box.width(), 1), colour(COLOR_LINE));
    p.setPen(text);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, qxui::fromLocal8(r.text));
    if (r.qsoPosition > 0) {
        // Stored relative to the client area with exclusive right and bottom edges. The position
        // is already 1-based, so unlike in the check-call window nothing is added.
        const QRect local = box.translated(-client.topLeft());
        m_qsoMap.SetAt(childwnd::Rect {local.left(), local.top(), local.right() + 1, local.bottom() + 1},
                       reinterpret_cast<void*>(intptr_t(r.qsoPosition)));
    }
}

void CCheckCountryWnd::drawSunChart(QPainter& p, const QRect& client, int row, const Row& r)
{
    const QRect box(client.left(), client.top() + row * LineHeight(), client.width(), LineHeight());
    const int w = box.width();
    const QRect local = box.translated(-client.topLeft());
    // The value stored is the chart's width, not a position: ToolTipTextAt needs it to turn x into
    // a time. The row is entered even when it shows NO DATA.
    m_chartMap.SetAt(childwnd::Rect {local.left(), local.top(), local.right() + 1, local.bottom() + 1},
                     reinterpret_cast<void*>(intptr_t(w)));
    const int64_t t = now();
    // Minute of the UTC day. For t = 90000 this is 1500 % 1440 = 60, that is 01:00. Adding 1440
    // and taking the remainder again keeps the result within 0 to 1439 for times before 1970 too.
    const int nowMinute = int(((t / 60) % 1440 + 1440) % 1440);
    const Chart c = CHECKCTRY_chart(r.sunrise, r.sunset, w, nowMinute);
    const QColor night(51, 51, 51), day(255, 255, 0);
    if (!c.noData) {
        p.fillRect(box, night);
        // A piece runs from its start up to, but not including, its end, both counted from the
        // chart's left edge.
        for (const Chart::Piece& piece : c.daylight)
            p.fillRect(QRect(box.left() + piece.from, box.top(), piece.to - piece.from, box.height()), day);
        // The two dotted lines swap the colours, so the middle of the day is dark on the bright
        // part and the middle of the night bright on the dark part.
        QPen dotted(night, 1, Qt::DotLine);
        p.setPen(dotted);
        p.drawLine(box.left() + c.dayMiddle, box.top(), box.left() + c.dayMiddle, box.bottom());
        dotted.setColor(day);
        p.setPen(dotted);
        p.drawLine(box.left() + c.nightMiddle, box.top(), box.left() + c.nightMiddle, box.bottom());
    } else {
        p.fillRect(box, colour(COLOR_FOOTER_BACKGROUND));
        p.setPen(colour(COLOR_FOOTER_TEXT));
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("NO DATA"));
    }
    p.fillRect(QRect(box.left(), box.top(), box.width(), 1), colour(COLOR_LINE));
    // The current time is a bar 2 pixels wide that starts one pixel lower, leaving the separator
    // line whole. Without sun data there is no bar.
    if (!c.noData)
        p.fillRect(QRect(box.left() + c.now, box.top() + 1, 2, box.height() - 1), QColor(255, 0, 255));
}

void CCheckCountryWnd::drawSunIcon(QPainter& p, int row, int state)
{
    const QRect client = ClientRect();
    // The icon is a square of one line height, placed 30 characters from the left edge whatever
    // the row's text.
    SUN_drawStateIcon(p, QRect(client.left() + 30 * CharWidth(), client.top() + row * LineHeight(), LineHeight(), LineHeight()),
                      state);
}

int CCheckCountryWnd::QsoAt(int x, int y) const
{
    void* value = nullptr;
    // No row found gives 0, which is free to mean none because only positions above 0 are stored.
    return m_qsoMap.Lookup(x, y, value) ? int(reinterpret_cast<intptr_t>(value)) : 0;
}

std::string CCheckCountryWnd::ToolTipTextAt(int x, int y) const
{
    void* value = nullptr;
    if (!m_chartMap.Lookup(x, y, value))
        return {};
    // A chart starts at the client's left edge, so x is already the offset into it and needs no
    // correction.
    return CHECKCTRY_chartTime(x, int(reinterpret_cast<intptr_t>(value)));
}

void CCheckCountryWnd::ShowToolTipAt(int x, int y)
{
    const std::string text = ToolTipTextAt(x, y);
    if (text.empty() || !m_toolTipCreated)
        return;
    m_toolTip.SetText(text);
    // The lookup works in client coordinates, the tooltip is placed in those of the window.
    const QPoint at = ClientRect().topLeft() + QPoint(x, y);
    m_toolTip.ShowAt(at.x(), at.y(), 0);
}

void CCheckCountryWnd::OnMouseLeft()
{
    if (m_toolTip.IsShown())
        m_toolTip.Hide();
}

void CCheckCountryWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Same conversion as for the tooltip, in the other direction. Rows without a QSO, charts
    // included, leave the event to the base class.
    const QPoint p = event->position().toPoint() - ClientRect().topLeft();
    if (const int position = QsoAt(p.x(), p.y())) {
        LOG_gotoQso(position);
        return;
    }
    CChildWnd::mouseDoubleClickEvent(event);
}

void CCheckCountryWnd::BuildMenu(QMenu& menu)
{
    QMenu* update = menu.addMenu(QStringLiteral("Update data"));
    // In guess modes 1 and 2 updating is automatic regardless of the setting, so the space bar
    // entry is greyed out and unchecked.
    const bool guessing = LOG_getAutoGuessMode() == 1 || LOG_getAutoGuessMode() == 2;
    const bool automatic = guessing || LOG_getCheckCountryAutoRefresh();
    QAction* space = update->addAction(QStringLiteral("Pressing the space bar"), this, [this] { OnCommand(CMD_SPACE_BAR); });
    space->setData(int(CMD_SPACE_BAR));
    space->setCheckable(true);
    space->setChecked(!automatic);
    space->setEnabled(!guessing);
    QAction* autoAction = update->addAction(QStringLiteral("Automatically"), this, [this] { OnCommand(CMD_AUTOMATIC); });
    autoAction->setData(int(CMD_AUTOMATIC));
    autoAction->setCheckable(true);
    autoAction->setChecked(automatic);
    QMenu* display = menu.addMenu(QStringLiteral("Display options"));
    QAction* charts = display->addAction(QStringLiteral("Sun charts"), this, [this] { OnCommand(CMD_SUN_CHARTS); });
    charts->setData(int(CMD_SUN_CHARTS));
    charts->setCheckable(true);
    charts->setChecked(m_sunCharts);
    // The entry keeps showing the stored choice on a VHF display but cannot be changed there, as
    // the charts are not drawn anyway.
    charts->setEnabled(!RULES_isVhfDisplay());
    menu.addSeparator();
    AppendBandsMenuItem(menu);
}

void CCheckCountryWnd::contextMenuEvent(QContextMenuEvent* event)
{
    TrackOwnContextMenu(event, [this](QMenu& menu) { BuildMenu(menu); });
}

// The first two commands change the log's setting; the sun charts belong to this window and are
// handled in OnSunCharts.
void CCheckCountryWnd::OnCommand(int command)
{
    if (command == CMD_AUTOMATIC)
        LOG_setCheckCountryAutoRefresh(1);
    else if (command == CMD_SPACE_BAR)
        LOG_setCheckCountryAutoRefresh(0);
    else if (command == CMD_SUN_CHARTS)
        OnSunCharts();
}

void CCheckCountryWnd::OnSunCharts()
{
    // The flag must change first, because the fit and the repaint below both read it.
    m_sunCharts = !m_sunCharts;
    APP_writeSettingInt("CheckCountry", "DisplaySunCharts", m_sunCharts ? 1 : 0);
    // Passing 1 posts the message that the fits in Create and SetFontSize leave out. The repaint
    // is requested separately, so the rows are rebuilt even if the size stays the same.
    FitToContent(1, 0);
    update();
}
