/*
 * Sizes a top-level box to its text and places it beside a point of the owner widget. Create and
 * SetText must come before ShowAt, which refuses to show without an owner or text. While the box
 * is shown further ShowAt calls are refused, so moving it takes a Hide first.
 */
#include "foundation/ui/tool_tip2.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/small_window_rules.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

CToolTip2::CToolTip2() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont f = font();
    f.setPixelSize(15);
    setFont(f);
}

bool CToolTip2::Create(QWidget* owner)
{
    // The owner is only remembered, to map coordinates; it does not become the Qt parent.
    m_owner = owner;
    return true;
}

void CToolTip2::SetText(const std::string& text)
{
    // Trailing blanks and line ends would enlarge the box. Text of nothing else becomes empty,
    // which ShowAt refuses.
    const size_t last = text.find_last_not_of(" \t\r\n");
    m_text = text.substr(0, last == std::string::npos ? 0 : last + 1);
}

bool CToolTip2::ShowAt(int x, int y, int placement)
{
    if (!m_owner || m_text.empty() || m_shown)
        return false;
    m_x = x;
    m_y = y;
    m_placement = placement;
    m_shown = true;
    place();
    show();
    return true;
}

void CToolTip2::Hide()
{
    hide();
    m_shown = false;
}

void CToolTip2::place()
{
    const QRect text = QFontMetrics(font()).boundingRect(QRect(0, 0, 4000, 4000), Qt::AlignLeft, qxui::fromLocal8(m_text));
    // Three pixels at each side and two above and below: text of 80 by 18 gives a box of 86 by 22.
    const int w = text.width() + 6, h = text.height() + 4;
    const QPoint anchor = m_owner->mapToGlobal(QPoint(m_x, m_y));
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableVirtualGeometry() : QRect(0, 0, 1024, 768);
    int x, y;
    // The right and bottom passed are one past the last pixel, which QRect::right() and bottom()
    // would not give: a width of 1024 from 0 gives 1024, not 1023.
    smallwnd::placeToolTip(anchor.x(), anchor.y(), w, h, m_placement,
                           childwnd::Rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()}, x, y);
    setGeometry(x, y, w, h);
}

void CToolTip2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QToolTip::palette().toolTipBase());
    p.setPen(QToolTip::palette().toolTipText().color());
    // The one-pixel pen draws past the rectangle's right and bottom, so both are pulled in to stay
    // visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect().adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, qxui::fromLocal8(m_text));
}
