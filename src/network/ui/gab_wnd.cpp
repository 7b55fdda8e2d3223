/*
 * Draws the records of the gab store from the bottom up and keeps no copy of them: m_list holds
 * positions only, and text and colours are worked out at each paint. Methods that move the view or
 * change an option alter the state, set m_scrollDirty if the scroll bar has to follow, and ask for
 * a repaint. PaintClient then brings scroll bar, store and title into line, in an order that
 * matters. Pop-ups run beside this: ShowGab starts a one-shot timer for a window that was hidden,
 * and its timeout hides the window and gives the focus back.
 */
#include "network/ui/gab_wnd.h"
#include "foundation/ui/own_menu_command.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "network/gab_store.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Red is in the lowest byte, the reverse of Qt's own packed order: 0x0000FF is pure red.
QColor gabColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// The colour slot of each kind of line.
int gabSlotOfKind(int kind)
{
    // These are the slot numbers given out in RegisterColors, so the two must change together.
    // Lines to all stations take the default, slot 1.
    switch (kind) {
    case GAB_KIND_PRIVATE_RECEIVED: return 2;
    case GAB_KIND_PRIVATE_SENT: return 3;
    case GAB_KIND_TALK_RECEIVED: return 4;
    case GAB_KIND_TALK_SENT: return 5;
    case GAB_KIND_ANNOUNCEMENT: return 6;
    default: return 1;
    }
}

std::string gabWndField(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

} // namespace

CGabWnd::CGabWnd()
{
    m_popupTimer = new QTimer(this);
    m_popupTimer->setSingleShot(true);
    connect(m_popupTimer, &QTimer::timeout, this, [this] { onPopupTimer(); });
}

bool CGabWnd::Create(QWidget* parent)
{
    m_list = childwnd::LineListView{};
    const bool ok = CreateInfoWindow(parent, "Gab", 57647, APP_string(57647, "Gab"), "Menu:Windows#Gab",
                                     childwnd::Rect{0, 30, 500, 300}, QX_WND_GAB, true, true, true, false);
    QxSettings().GetSettingBool(SECTION_Gab, KEY_Gab_DisplayTime, 0, m_showTime);
    QxSettings().GetSettingBool(SECTION_Gab, KEY_Gab_DisplaySeconds, 0, m_showSeconds);
    SetFontSize(0);
    return ok;
}

void CGabWnd::RegisterColors()
{
    RegisterColor(0, childwnd::rgb(0, 0, 0), 58267, "Background");
    RegisterColor(1, childwnd::rgb(255, 255, 255), 58269, "Text");
    RegisterColor(2, childwnd::rgb(0, 255, 0), 58348, "Private gab received");
    RegisterColor(3, childwnd::rgb(255, 255, 0), 58349, "Private gab sent");
    RegisterColor(4, childwnd::rgb(0, 255, 255), 58350, "Packet talk received");
    RegisterColor(5, childwnd::rgb(255, 128, 128), 58351, "Packet talk sent");
    RegisterColor(6, childwnd::rgb(255, 0, 0), 58410, "Announcement received");
}

// Zero means the stored size is to be loaded; another value is stored first and then used.
void CGabWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("8 0");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 0);
    m_scrollDirty = true;
    update();
}

void CGabWnd::setViewIndex(int index)
{
    if (!m_list.scrollTo(index))
        return;
    m_scrollDirty = true;
    update();
}

void CGabWnd::ScrollBy(int lines)
{
    // The store is followed first, so that the move starts from the current range and not from
    // that of the last paint.
    followStore();
    setViewIndex(m_list.view + lines);
}

void CGabWnd::ScrollToEnd()
{
    followStore();
    m_list.toEnd();
    m_scrollDirty = true;
    update();
    CChildWnd::ScrollToEnd();
}

// New lines since the last paint: a view at the newest line follows them.
void CGabWnd::followStore()
{
    if (m_list.follow(GAB_getLastIndex()))
        m_scrollDirty = true;
}

std::string CGabWnd::TitleText() const
{
    return APP_string(57647, "Gab") + m_list.newerLinesText();
}

std::string CGabWnd::LineText(const tagGAB& r) const
{
    std::string from = gabWndField(r.szFrom, sizeof r.szFrom);
    if (r.kind == GAB_KIND_TALK_SENT || r.kind == GAB_KIND_TALK_RECEIVED)
        from += "-@";
    const std::string to = gabWndField(r.szTo, sizeof r.szTo), text = gabWndField(r.szText, sizeof r.szText);
    char line[256];
    // Shorter senders are padded on the left to ten characters and longer ones are not cut, so
    // "AB" gets eight blanks in front. A line to all stations never shows an addressee.
    if (r.kind != GAB_KIND_ALL && !to.empty())
        std::snprintf(line, sizeof line, "%10s: %s: %s", from.c_str(), to.c_str(), text.c_str());
    else
        std::snprintf(line, sizeof line, "%10s: %s", from.c_str(), text.c_str());
    if (!m_showTime)
        return line;
    std::string time = gabWndField(r.szTime, sizeof r.szTime);
    // "12:34:56" is cut to "12:34". The minimum matters for a shorter field, which resize would
    // otherwise fill up with zero characters.
    if (!m_showSeconds)
        time.resize(std::min<size_t>(time.size(), 5));
    return "[" + time + "] " + line;
}

int CGabWnd::IndexAt(int y) const
{
    // At least 1, since the line height is a divisor. The result is not clamped: far enough above
    // the oldest line it drops below zero, so a caller must expect to find no record.
    const int lh = std::max(1, LineHeight());
    return m_list.view - (ClientRect().height() - y) / lh;
}

void CGabWnd::PaintClient(QPainter& p, const QRect& client)
{
    const int lh = std::max(1, LineHeight());
    m_list.fit = std::max(1, client.height() / lh);
    // The scroll bar was moved by the operator: its position names the top line shown.
    const int bar = ScrollPosition(Qt::Vertical);
    // m_barSeen is the position at the end of the last paint, or -1 before the first one. The
    // comparison has to come before SetScrollBar below, which would overwrite the operator's
    // position.
    if (m_barSeen >= 0 && bar != m_barSeen)
        m_list.fromBar(bar, lh);
    followStore();
    const std::vector<uint32_t>& colors = Colors();
    auto color = [&colors](int slot) { return gabColor(size_t(slot) < colors.size() ? colors[size_t(slot)] : 0xFFFFFF); };
    p.fillRect(client, color(0));
    p.setFont(ContentFont());
    // QRect's bottom is the last row inside, hence the + 1. With a top of 0, a height of 90 and
    // lines of 20 the rows start at 70, 50, 30, 10 and -10; the last is still drawn, cut off at
    // the top.
    int y = client.bottom() + 1 - lh;
    for (int index = m_list.view; index >= 0 && y + lh > client.top(); --index, y -= lh) {
        const tagGAB* r = GAB_getRecord(index);
        // A missing record leaves its row empty; the lines above keep their places.
        if (!r)
            continue;
        p.setPen(color(gabSlotOfKind(r->kind)));
        p.drawText(QRect(client.left() + 2, y, client.width() - 2, lh), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   qxui::fromLocal8(LineText(*r)));
    }
    if (m_scrollDirty) {
        m_scrollDirty = false;
        SetScrollBar(Qt::Vertical, m_list.barMaximum(lh), m_list.barPosition(lh), lh);
    }
    // Read back after the bar was set, so that the next paint does not take this change for a move
    // by the operator.
    m_barSeen = ScrollPosition(Qt::Vertical);
    const std::string title = TitleText();
    if (title != GetTitle())
        SetTitle(title);
    SetScrollToEndShown(m_list.view < m_list.last);
}

void CGabWnd::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier)
        return CChildWnd::wheelEvent(event);
    event->accept();
    const int delta = event->angleDelta().y();
    followStore();
    if (event->modifiers() & Qt::ShiftModifier) {
        // With Shift the wheel jumps to an end of the range: upwards to the oldest line, otherwise
        // to the newest.
        setViewIndex(delta > 0 ? m_list.rangeStart() : m_list.last);
        return;
    }
    if (const int lines = childwnd::LineListView::wheelLines(m_wheel, delta, QApplication::wheelScrollLines()))
        ScrollBy(lines);
}

void CGabWnd::resizeEvent(QResizeEvent* event)
{
    CChildWnd::resizeEvent(event);
    // The number of lines that fit depends on the height, and the next paint works it out together
    // with the bar.
    m_scrollDirty = true;
    update();
}

void CGabWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QRect client = ClientRect();
    if (event->button() != Qt::LeftButton || !client.contains(event->position().toPoint()))
        return CChildWnd::mouseDoubleClickEvent(event);
    const tagGAB* r = GAB_getRecord(IndexAt(event->position().toPoint().y() - client.top()));
    if (!r)
        return;
    // Own lines and announcements are not answered, but a double click on them still brings the
    // main window forward.
    if (r->kind == GAB_KIND_ALL || r->kind == GAB_KIND_PRIVATE_RECEIVED)
        GAB_grabSender(r);
    else if (r->kind == GAB_KIND_TALK_RECEIVED)
        GAB_replyByTalk(r);
    if (QWidget* main = Context().mainWindow)
        main->activateWindow();
}

void CGabWnd::ShowGab(bool activate)
{
    // Remembered before the window is shown, as showing it may move the focus. It is given back
    // below and again when the pop-up times out.
    m_focusBefore = QApplication::focusWidget();
    const bool wasVisible = isVisible();
    ShowInfoWindow(activate ? SW_SHOW : SW_SHOWNOACTIVATE);
    // A running timer marks a window that popped up by itself, and each new line starts its time
    // afresh: with 15 s, lines at 0 s and 10 s keep it open until 25 s. A visible window without a
    // timer was not opened by a pop-up and gets none.
    if (!wasVisible)
        m_popupTimer->start(m_popupMs);
    else if (m_popupTimer->isActive())
        m_popupTimer->start(m_popupMs);
    if (m_focusBefore)
        m_focusBefore->setFocus();
}

bool CGabWnd::IsPopupTimerRunning() const { return m_popupTimer->isActive(); }

void CGabWnd::onPopupTimer()
{
    m_popupTimer->stop();
    const QPointer<QWidget> back = m_focusBefore;
    hide();
    if (back)
        back->setFocus();
}

void CGabWnd::hideEvent(QHideEvent* event)
{
    // However the window gets hidden, the pop-up ends here; a timer left running would later hide
    // a window the operator had opened again.
    m_popupTimer->stop();
    CChildWnd::hideEvent(event);
}

void CGabWnd::BuildMenu(QMenu& menu)
{
    auto add = [this, &menu](const char* text, int command, bool checkable, bool checked, bool enabled) {
        QAction* a = menu.addAction(QString::fromLatin1(text));
        a->setObjectName(QStringLiteral("cmd%1").arg(command));
        // contextMenuEvent reads the command number back from this data.
        a->setData(command);
        a->setCheckable(checkable);
        a->setChecked(checked);
        a->setEnabled(enabled);
        (void)this;
    };
    add("Copy as image", CMD_COPY_IMAGE, false, false, true);
    menu.addSeparator();
    add("Show time", CMD_SHOW_TIME, true, m_showTime != 0, true);
    // Greyed while the time is off, because LineText then leaves out the whole time field.
    add("Show seconds", CMD_SHOW_SECONDS, true, m_showSeconds != 0, m_showTime != 0);
    menu.addSeparator();
    add("Clear window", CMD_CLEAR, false, false, true);
    add("Taskbar flashing", CMD_TASKBAR_FLASHING, true, GAB_getTaskbarFlashing() != 0, true);
    menu.addSeparator();
    BuildContextMenu(menu);
    AppendHelpMenuItem(menu);
}

bool CGabWnd::RunMenuCommand(int command) { return CHILDWND_runOwnMenuCommand(*this, command); }

void CGabWnd::OnCommand(int command)
{
    switch (command) {
    case CMD_COPY_IMAGE:
        // Painted at once, where update would only queue it, so that the image shows the current
        // lines.
        repaint();
        CopyImageToClipboard(true);
        return;
    case CMD_SHOW_TIME:
        m_showTime = m_showTime ? 0 : 1;
        QxSettings().WriteSettingBool(SECTION_Gab, KEY_Gab_DisplayTime, m_showTime);
        break;
    case CMD_SHOW_SECONDS:
        m_showSeconds = m_showSeconds ? 0 : 1;
        QxSettings().WriteSettingBool(SECTION_Gab, KEY_Gab_DisplaySeconds, m_showSeconds);
        break;
    case CMD_CLEAR:
        GAB_free();
        // The old indexes mean nothing after the store is emptied; at -1 the paint loop draws no
        // line.
        m_list.view = m_list.last = -1;
        m_scrollDirty = true;
        break;
    // Returns without a repaint, since nothing drawn depends on this setting.
    case CMD_TASKBAR_FLASHING: GAB_setTaskbarFlashing(GAB_getTaskbarFlashing() ? 0 : 1); return;
    default: return;
    }
    update();
}

void CGabWnd::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    BuildMenu(menu);
    if (QAction* chosen = TrackContextMenu(menu, event->globalPos()))
        if (chosen->data().isValid())
            OnCommand(chosen->data().toInt());
}
