/*
 * Shows the cluster traffic list as a scrolling text window, drawn from the bottom line upwards.
 * Scroll methods change m_list, set m_updateBar and ask for a repaint; PaintClient then settles
 * the rest in a fixed order: it measures the lines that fit, takes over a moved scroll bar,
 * follows new text, draws, and refreshes bar and title. Menu choices pass from BuildMenu through
 * OnCommand to the packet stream, and the time-out is also stored in the settings, from where
 * Create restores it.
 */
#include "cluster/ui/packet_wnd.h"

#include "cluster/packet_stream.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Red sits in the lowest byte: 0x0000FF gives (255, 0, 0), not blue.
QColor packetWndColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

struct PacketTimeoutItem {
    int command, minutes;
    const char* text;
};
// BuildMenu and OnCommand both walk this table, so a new time-out needs only a row and a command
// id. Stored minutes that match no row, such as 7, leave all entries unchecked.
constexpr PacketTimeoutItem kPacketTimeouts[] = {{CPacketWnd::CMD_TIMEOUT_OFF, 0, "Disable"},
                                     {CPacketWnd::CMD_TIMEOUT_3, 3, "3 minutes"},
                                     {CPacketWnd::CMD_TIMEOUT_5, 5, "5 minutes"},
                                     {CPacketWnd::CMD_TIMEOUT_10, 10, "10 minutes"},
                                     {CPacketWnd::CMD_TIMEOUT_15, 15, "15 minutes"}};

} // namespace

bool CPacketWnd::Create(QWidget* parent)
{
    m_list = childwnd::LineListView{};
    const bool ok = CreateInfoWindow(parent, "PacketCluster", 57702, APP_string(57702, "DX-Cluster"),
                                     "Menu:Windows#DX-Cluster_Monitor", childwnd::Rect{200, 330, 700, 500},
                                     QX_WND_PACKETCLUSTER, true, true, true, false);
    // Size 0 asks for the stored font size; the call also creates the content font before the
    // first paint.
    SetFontSize(0);
    int minutes = 0;
    QxSettings().GetSettingInt(SECTION_Packet, KEY_Packet_TimeOut, 0, minutes);
    PACKET_setTimeoutAlarm(minutes);
    return ok;
}

void CPacketWnd::RegisterColors()
{
    RegisterColor(0, childwnd::rgb(0, 0, 0), 58267, "Background");
    RegisterColor(1, childwnd::rgb(255, 255, 255), 58268, "Text");
}

void CPacketWnd::SetFontSize(int size)
{
    // A size other than 0 is a new choice and is saved; 0 only loads, so restoring the font does
    // not write the settings.
    if (size == 0)
        size = LoadFontSize("10 0");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 0);
    m_updateBar = true;
    update();
}

int CPacketWnd::newestIndex() const
{
    // Text still being received counts as one line after the last complete one: with last index 41
    // and pending text the newest index is 42.
    return PACKET_getLastTrafficIndex() + (PACKET_getPendingTraffic().empty() ? 0 : 1);
}

void CPacketWnd::setScrollPos(int pos)
{
    if (!m_list.scrollTo(pos))
        return;
    m_updateBar = true;
    update();
}

void CPacketWnd::ScrollBy(int lines) { setScrollPos(m_list.view + lines); }

void CPacketWnd::ScrollToEnd()
{
    m_list.toEnd();
    m_updateBar = true;
    update();
    CChildWnd::ScrollToEnd();
}

std::string CPacketWnd::TitleText() const
{
    return APP_string(57702, "DX-Cluster") + m_list.newerLinesText();
}

void CPacketWnd::updateTitle()
{
    const std::string title = TitleText();
    // Runs at each paint, so the caption is set only when its text differs.
    if (title != GetTitle())
        SetTitle(title);
    SetScrollToEndShown(m_list.view < m_list.last);
}

void CPacketWnd::PaintClient(QPainter& p, const QRect& client)
{
    // The lower bound of 1 keeps the division valid and the drawing loop moving upwards. With 300
    // pixels and 16-pixel lines, 18 whole lines fit.
    const int lh = std::max(1, LineHeight());
    m_list.fit = std::max(1, client.height() / lh);
    // The scroll bar was moved by the operator: its position names the top line shown.
    const int bar = ScrollPosition(Qt::Vertical);
    // m_barSeen holds the bar position at the end of the previous paint, so a different value
    // means the bar moved in between. It is -1 before the first paint, when there is nothing to
    // compare with.
    if (m_barSeen >= 0 && bar != m_barSeen)
        m_list.fromBar(bar, lh);
    // Comes after the bar is read, so that new text is judged against the view the operator has
    // just chosen.
    if (m_list.follow(newestIndex()))
        m_updateBar = true;
    p.fillRect(client, packetWndColor(Colors().size() > 0 ? Colors()[0] : 0));
    p.setFont(ContentFont());
    p.setPen(packetWndColor(Colors().size() > 1 ? Colors()[1] : 0xFFFFFF));
    const std::string& pending = PACKET_getPendingTraffic();
    // QRect's bottom is the last pixel inside, hence the +1: with height 100 and 16-pixel lines
    // the first line starts at 84. The loop goes on to -12, so a line cut by the top edge is still
    // drawn.
    int y = client.bottom() + 1 - lh;
    for (int index = m_list.view; index >= 0 && y + lh > client.top(); --index) {
        const char* line = nullptr;
        if (index == PACKET_getLastTrafficIndex() + 1 && !pending.empty())
            line = pending.c_str();
        else
            line = PACKET_getTrafficLine(index);
        // An absent line takes no room: y stays put and the next older line fills the place.
        if (!line)
            continue;
        p.drawText(QRect(client.left() + 2, y, client.width() - 2, lh), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromLatin1(line));
        y -= lh;
    }
    if (m_updateBar) {
        m_updateBar = false;
        SetScrollBar(Qt::Vertical, m_list.barMaximum(lh), m_list.barPosition(lh), lh);
    }
    // Read back after SetScrollBar, otherwise the window's own change would look like a move by
    // the operator in the next paint.
    m_barSeen = ScrollPosition(Qt::Vertical);
    updateTitle();
}

void CPacketWnd::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier)
        return CChildWnd::wheelEvent(event);
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ShiftModifier) {
        // With Shift the wheel jumps to either end of the range instead of stepping.
        setScrollPos(delta > 0 ? m_list.rangeStart() : m_list.last);
        return;
    }
    if (const int lines = childwnd::LineListView::wheelLines(m_wheel, delta, QApplication::wheelScrollLines()))
        ScrollBy(lines);
}

void CPacketWnd::resizeEvent(QResizeEvent* event)
{
    CChildWnd::resizeEvent(event);
    // A new height changes how many lines fit, so the bar must be set again in the next paint.
    m_updateBar = true;
    update();
}

void CPacketWnd::BuildMenu(QMenu& menu)
{
    QMenu* timeout = menu.addMenu("Timeout alarm");
    const int current = PACKET_getTimeoutAlarm();
    for (const PacketTimeoutItem& item : kPacketTimeouts) {
        QAction* a = timeout->addAction(item.text);
        a->setCheckable(true);
        a->setChecked(item.minutes == current);
        a->setData(item.command);
    }
    QAction* logging = menu.addAction("Stream logging");
    logging->setCheckable(true);
    // The stream keeps a "disabled" flag, so the check mark shows its opposite.
    logging->setChecked(!PACKET_isLoggingDisabled());
    logging->setData(int(CMD_LOGGING));
    BuildContextMenu(menu);
}

void CPacketWnd::OnCommand(int command)
{
    for (const PacketTimeoutItem& item : kPacketTimeouts)
        if (item.command == command) {
            QxSettings().WriteSettingInt(SECTION_Packet, KEY_Packet_TimeOut, item.minutes);
            PACKET_setTimeoutAlarm(item.minutes);
            return;
        }
    if (command == CMD_LOGGING)
        PACKET_setLoggingDisabled(PACKET_isLoggingDisabled() ? 0 : 1);
}

void CPacketWnd::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    BuildMenu(menu);
    if (QAction* chosen = TrackContextMenu(menu, event->globalPos()))
        if (chosen->data().isValid())
            OnCommand(chosen->data().toInt());
}
