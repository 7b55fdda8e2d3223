/*
 * Shows a layout that MULT_paint computes: Layout hands it the font metrics, client size, scroll
 * position and display settings, and PaintClient draws the bars and texts that come back. A paint
 * also stores the bookmarks and, when the line count changed, the scroll range. The wheel, the
 * menu and the mark commands work from that stored state, so they act on what was last painted.
 * Display commands change m_display, save it and ask for a repaint. Create has to run first, as it
 * loads the font, the settings and the continent order that Layout passes on.
 */
#include "windows/ui/mult_wnd.h"

#include "app/qx_app.h"
#include "foundation/ui/qt_platform.h"
#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/string_table.h"
#include "foundation/ui/color_picker.h"
#include "log/file/log_accessors.h"
#include "platform/post_queue.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"
#include "windows/multipliers/mult_copy.h"
#include "windows/ui/mult_clipboard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

const char* const kSection = "Mult";

} // namespace

// The grey equals the background default in RegisterColors; a change to one belongs in the other
// too.
CMultWnd::CMultWnd() { SetBackground(childwnd::rgb(127, 127, 127)); }

// The window table supplies a general title, which a contest with a title id of its own replaces
// once the window exists. When CreateInfoWindow fails, nothing after it runs, so font and settings
// stay unloaded.
bool CMultWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_MULT);
    setSettingsSection(kSection);
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_MULT, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    const int titleId = RULES_getCountryWindowTitleId();
    if (titleId > 0)
        SetTitle(APP_string(unsigned(titleId), e->title));
    SetFontSize(0);
    m_continentOrder = mult::MULT_currentContinentOrder();
    readSettings();
    m_callArea = mult::MULT_usesCallAreas();
    return true;
}

void CMultWnd::readSettings()
{
    std::string order;
    QxApp().GetSettingString(SECTION_Mult, KEY_Mult_DisplayOrder, "0", order);
    mult::Display d;
    // Two orders exist, so a stored number from 1 up becomes 1 and the rest becomes 0: "7" gives
    // 1, while "-3" and "abc" give 0.
    d.order = std::atoi(order.c_str()) >= 1 ? 1 : 0;
    int flag = 0;
    QxApp().GetSettingBool(SECTION_Mult, KEY_Mult_HideCleanSweeps, 0, flag);
    d.hideCleanSweeps = flag != 0;
    // Cleared so that the first answer can't carry over into the second read.
    flag = 0;
    QxApp().GetSettingBool(SECTION_Mult, KEY_Mult_HideNeverWorked, 0, flag);
    d.hideNeverWorked = flag != 0;
    // Some contests show with fixed settings; the stored ones stay until a command writes.
    m_display = mult::MULT_forcedDisplay(RULES_getMultWindowFlags(), d);
}

// Writes the three settings together from m_display, so a command that changes one also stores the
// other two as they stand, values set by MULT_forcedDisplay included.
void CMultWnd::saveSettings()
{
    QxApp().WriteSettingString(SECTION_Mult, KEY_Mult_DisplayOrder, std::to_string(m_display.order).c_str());
    QxApp().WriteSettingBool(SECTION_Mult, KEY_Mult_HideCleanSweeps, m_display.hideCleanSweeps ? 1 : 0);
    QxApp().WriteSettingBool(SECTION_Mult, KEY_Mult_HideNeverWorked, m_display.hideNeverWorked ? 1 : 0);
}

// Uses the same test as Create's title choice: a contest without a title id for this window
// doesn't show it.
bool CMultWnd::CanShow() const { return RULES_getCountryWindowTitleId() > 0; }

int CMultWnd::FitToContent(int notify, int)
{
    if (notify)
        platform::postMessage(QXM_BAND_DISPLAY_CHANGED, 0, QX_WND_MULT);
    return 0;
}

// A size above 0 is applied and stored; 0 brings back the stored size, with "8 0" as the default.
// The font comes first because LineHeight, used below for the size steps, depends on it.
void CMultWnd::SetFontSize(int size)
{
    if (size > 0) {
        CreateContentFont("", size, 400, 0);
        SaveFontSize(size);
    } else {
        CreateContentFont("", LoadFontSize("8 0"), 400, 0);
    }
    // Forgetting the count makes the next paint see a difference and rebuild the scroll range for
    // the new line height.
    m_lineCount = 0;
    setSizeSteps(8, LineHeight());
}

void CMultWnd::RegisterColors()
{
    RegisterColor(mult::BACKGROUND, childwnd::rgb(127, 127, 127), 58267, "Background");
    RegisterColor(mult::MULTIPLIERS, childwnd::rgb(255, 255, 255), 58323, "Multipliers");
    RegisterColor(mult::WORKED, childwnd::rgb(0, 0, 128), 58271, "Worked");
    RegisterColor(mult::NOT_WORKED, childwnd::rgb(255, 255, 255), 58270, "Not worked");
    RegisterColor(mult::BOOKMARK_BACKGROUND, childwnd::rgb(255, 255, 0), 58324, "Bookmarks background");
    RegisterColor(mult::BOOKMARKS, childwnd::rgb(0, 0, 0), 58325, "Bookmarks");
    RegisterColor(mult::BONUS, childwnd::rgb(0, 255, 0), 58326, "Bonus");
    LoadColors();
}

// Changes no state, so callers may ask for the layout without painting. The private features flag
// is taken fresh from the context on each call and goes into the copy in v, not into m_display.
mult::Output CMultWnd::Layout() const
{
    mult::View v;
    // At least 1, so that MULT_paint gets no zero width or height to divide by.
    v.metrics.charWidth = std::max(1, CharWidth());
    v.metrics.lineHeight = std::max(1, LineHeight());
    v.metrics.clientWidth = ClientRect().width();
    v.metrics.clientHeight = ClientRect().height();
    v.metrics.scroll = ScrollPosition(Qt::Vertical);
    v.display = m_display;
    v.display.privateFeatures = Context().privateFeatures;
    v.continentOrder = m_continentOrder;
    v.callArea = m_callArea;
    return mult::MULT_paint(v);
}

void CMultWnd::PaintClient(QPainter& p, const QRect& client)
{
    const std::vector<uint32_t>& colours = Colors();
    // ORANGE isn't among the colours RegisterColors registers, so it is answered before the table
    // is indexed.
    auto colour = [&colours](int index) {
        return index == mult::ORANGE ? QColor(255, 165, 0) : COLOR_toQColor(colours[size_t(index)]);
    };
    p.fillRect(client, colour(mult::BACKGROUND));
    p.setFont(ContentFont());
    const mult::Output out = Layout();
    // Kept for the wheel, the Goto mark menu and OnCommand, which use these positions until the
    // next paint.
    m_bookmarks = out.bookmarks;
    // Layout coordinates count from the client's corner. The fill above uses client itself and so
    // must come before the shift, which is undone at the end.
    p.translate(client.topLeft());
    for (const mult::Bar& bar : out.bars) {
        p.fillRect(QRect(0, bar.y, client.width(), LineHeight()), colour(mult::BOOKMARK_BACKGROUND));
        p.setPen(colour(mult::BOOKMARKS));
        DrawTextAt(p, bar.text, 3, bar.y);
    }
    // From here each text paints its own background, covering a bar it overlaps; the bar texts
    // above were drawn before this so that the bar colour shows behind them.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(colour(mult::BACKGROUND));
    for (const mult::Text& t : out.texts) {
        p.setPen(colour(t.colour));
        DrawTextAt(p, t.text, t.x, t.y);
    }
    p.setBackgroundMode(Qt::TransparentMode);
    p.translate(-client.topLeft());
    if (out.lines != m_lineCount)
        UpdateScrollRange(out.lines, client.height());
}

// Content that fits gives 0. With 50 lines of 14 pixels in a client 400 high it is 700 - 400 =
// 300.
int CMultWnd::ScrollLimit() const { return std::max(0, m_lineCount * LineHeight() - ClientRect().height()); }

void CMultWnd::UpdateScrollRange(int lines, int clientHeight)
{
    // With a total of 600, a client height of 400 and a position of 300, the limit 200 is below
    // the position, which becomes 201. Content shorter than the client gives a negative number
    // here, raised to 0 below.
    const int total = std::max(0, lines) * LineHeight();
    int position = ScrollPosition(Qt::Vertical);
    bool pulledBack = false;
    // Content that shrank below the position pulls the position back.
    if (total - clientHeight < position) {
        position = total - clientHeight + 1;
        pulledBack = true;
    }
    if (position < 0)
        position = 0;
    // Set before update() is called: the repaint then finds the same line count and doesn't come
    // back here.
    m_lineCount = lines;
    SetScrollBar(Qt::Vertical, total, position, LineHeight());
    if (pulledBack)
        update();
}

void CMultWnd::scrollTo(int position)
{
    position = std::clamp(position, 0, ScrollLimit());
    SetScrollBar(Qt::Vertical, m_lineCount * LineHeight(), position, LineHeight());
    update();
}

void CMultWnd::OnMouseWheel(int delta, Qt::KeyboardModifiers modifiers)
{
    const int position = ScrollPosition(Qt::Vertical);
    if (modifiers & Qt::ShiftModifier) {
        if (delta == 0)
            return;
        // Without a bookmark further on in the wheel's direction, or with fewer than two
        // bookmarks, the jump goes to the end or the start. The loops take the first match, so
        // they count on bookmarks in ascending position.
        int target = delta < 0 ? ScrollLimit() : 0;
        if (m_bookmarks.size() >= 2) {
            if (delta < 0) {
                for (const mult::Bookmark& b : m_bookmarks)
                    if (b.position > position) {
                        target = b.position;
                        break;
                    }
            } else {
                for (auto it = m_bookmarks.rbegin(); it != m_bookmarks.rend(); ++it)
                    if (it->position < position) {
                        target = it->position;
                        break;
                    }
            }
        }
        scrollTo(target);
        return;
    }
    // Fine wheels send less than a full step of 120, so the parts add up: three turns of 40 make
    // one step. A step of -120 with 3 lines of 14 pixels scrolls down 42.
    m_wheelRemainder += delta;
    int lines = QApplication::wheelScrollLines();
    if (lines <= 0)
        lines = 3;
    const int distance = -(m_wheelRemainder / 120) * lines * LineHeight();
    if (distance == 0)
        return;
    // Whatever exceeds whole steps is dropped: a sum of 150 scrolls one step and leaves 0, not 30.
    m_wheelRemainder = 0;
    if (distance < 0 && position <= 0)
        return;
    if (distance > 0 && position > ScrollLimit())
        return;
    scrollTo(position + distance);
}

void CMultWnd::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // Wheel turns with Ctrl belong to the base class and never reach the scrolling code.
    if (event->modifiers() & Qt::ControlModifier) {
        CChildWnd::wheelEvent(event);
        return;
    }
    // Qt turns a wheel with Shift into a horizontal one on some platforms.
    const QPoint angle = event->angleDelta();
    OnMouseWheel(angle.y() != 0 ? angle.y() : angle.x(), event->modifiers());
}

void CMultWnd::BuildMenu(QMenu& menu)
{
    const unsigned flags = RULES_getMultWindowFlags();
    const bool dx = RULES_isOwnStationDx() != 0;
    auto add = [this](QMenu& into, const std::string& text, int command, bool checkable, bool checked, bool enabled) {
        QAction* a = into.addAction(qxui::fromLocal8(text), this, [this, command] { OnCommand(command); });
        a->setData(command);
        a->setCheckable(checkable);
        a->setChecked(checked);
        a->setEnabled(enabled);
    };
    // A fixed order also rules out hiding, so noHide includes it. Greyed items still show their
    // check mark, which tells the user the setting in force.
    const bool fixedOrder = (flags & RULES_MULTWND_FIXED_ORDER) != 0;
    const bool noHide = fixedOrder || (flags & RULES_MULTWND_NO_HIDING);
    const bool noCopy = (flags & RULES_MULTWND_NO_COPY) || ((flags & RULES_MULTWND_NO_COPY_WHEN_DX) && dx);
    add(menu, "Copy as text", CMD_COPY_AS_TEXT, false, false, !noCopy);
    menu.addSeparator();
    QMenu* sort = menu.addMenu(QStringLiteral("Sort by"));
    add(*sort, "Alphabetical order", CMD_ALPHABETICAL, true, m_display.order == 0, true);
    add(*sort, "Inverse worked bands/mode order", CMD_INVERSE_ORDER, true, m_display.order == 1, !fixedOrder);
    add(menu, "Hide clean sweeps", CMD_HIDE_CLEAN_SWEEPS, true, m_display.hideCleanSweeps, !noHide);
    add(menu, "Hide never worked", CMD_HIDE_NEVER_WORKED, true, m_display.hideNeverWorked, !noHide && !(flags & RULES_MULTWND_NEVER_WORKED_SHOWN));
    if (!m_bookmarks.empty()) {
        QMenu* marks = menu.addMenu(qxui::fromLocal8(APP_string(58074, "Goto mark")));
        for (size_t n = 0; n < m_bookmarks.size(); ++n)
            add(*marks, m_bookmarks[n].text, CMD_GOTO_MARK + int(n), false, false, true);
    }
    if (!(flags & RULES_MULTWND_NO_BANDS_ITEM))
        AppendBandsMenuItem(menu);
}

void CMultWnd::contextMenuEvent(QContextMenuEvent* event)
{
    if (ClientRect().contains(event->pos())) {
        QMenu menu(this);
        BuildMenu(menu);
        BuildContextMenu(menu);
        AppendHelpMenuItem(menu);
        TrackContextMenu(menu, event->globalPos());
        return;
    }
    CChildWnd::contextMenuEvent(event);
}

void CMultWnd::OnCommand(int command)
{
    // Mark commands carry the bookmark's index. The check against the present size keeps an index
    // from an older, longer list out of the vector.
    if (command >= CMD_GOTO_MARK && command < CMD_GOTO_MARK + int(m_bookmarks.size())) {
        scrollTo(m_bookmarks[size_t(command - CMD_GOTO_MARK)].position);
        return;
    }
    switch (command) {
    case CMD_COPY_AS_TEXT: OnCopyAsText(); return;
    case CMD_ALPHABETICAL: m_display.order = 0; break;
    case CMD_INVERSE_ORDER: m_display.order = 1; break;
    case CMD_HIDE_CLEAN_SWEEPS: m_display.hideCleanSweeps = !m_display.hideCleanSweeps; break;
    case CMD_HIDE_NEVER_WORKED: m_display.hideNeverWorked = !m_display.hideNeverWorked; break;
    default: return;
    }
    saveSettings();
    update();
}

void CMultWnd::OnCopyAsText()
{
    mult::Copy copy;
    // On failure the clipboard keeps what it held.
    if (!mult::MULT_buildCopy(GetTitle(), m_display, m_callArea, copy))
        return;
    MULT_setClipboard(copy.text, copy.sylk);
}
