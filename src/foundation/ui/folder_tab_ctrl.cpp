/*
 * Draws a strip of slanted tabs hanging from its top edge, tracks the one under the mouse and
 * reports clicks to the owner. Create chooses the font, and RecomputeLayout then turns the texts
 * into the rectangles and outlines that both HitTest and the drawing use; SetTabs runs it by
 * itself, while after AddItem the owner has to. A left press goes through HitTest to SelectTab and
 * then out as tabClicked. State changes merely request a repaint, and paintEvent draws the strip
 * whole, with the current tab last so that it lies over its neighbours.
 */
#include "foundation/ui/folder_tab_ctrl.h"

#include "foundation/string_table.h"
#include "foundation/ui/color_picker.h"
#include "foundation/ui/qx_mem_dc.h"
#include "platform/text_encoding.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

QColor folderTabSysColor(QPalette::ColorGroup group, QPalette::ColorRole role)
{
    return QApplication::palette().color(group, role);
}

QString folderTabString(unsigned id, bool* found)
{
    std::string text;
    *found = APP_loadString(id, text);
    return QString::fromStdString(platform::cp1252ToUtf8(text));
}

} // namespace

CFolderTabCtrl::CFolderTabCtrl(QWidget* parent) : QWidget(parent)
{
    m_pageColor = folderTabSysColor(QPalette::Active, QPalette::Base);
    m_currentTextColor = folderTabSysColor(QPalette::Active, QPalette::Text);
    // Without tracking, move events would come only while a button is down and the hot tab would
    // not follow the mouse.
    setMouseTracking(true);
    // Qt then leaves the background alone, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

CFolderTabCtrl::~CFolderTabCtrl() = default;

int CFolderTabCtrl::tabHeight() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

// Call it before the tabs are laid out: RecomputeLayout measures with the font chosen here, and
// widths computed earlier are not renewed.
bool CFolderTabCtrl::Create(unsigned style, const QRect& rect, QWidget* parent, int controlId, unsigned tabStyle)
{
    if (parent && parent != parentWidget())
        setParent(parent);
    m_controlId = controlId;
    m_tabStyle = tabStyle;
    // The font's whole line (ascent and descent) is one pixel less than a tab, as a
    // cell height is: a pixel size of that height would put the descenders of "Bandmap"
    // below the tab, which shows at larger scalings.
    QFont font(QStringLiteral("Arial"));
    font.setWeight(QFont::Normal);
    const int cell = std::max(1, tabHeight() - 1);
    int pixels = cell;
    font.setPixelSize(pixels);
    while (pixels > 1 && QFontMetrics(font).height() > cell)
        font.setPixelSize(--pixels);
    setFont(font);
    setGeometry(rect);
    // WS_VISIBLE: the owner asks for a shown control.
    constexpr unsigned kVisibleStyle = 0x10000000;
    if (style & kVisibleStyle)
        show();
    return true;
}

// Adds to the tabs already there, one for each line. An empty text still adds one tab without a
// label, and so does a newline at the end.
void CFolderTabCtrl::SetTabs(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        AddItem(line);
    RecomputeLayout();
}

bool CFolderTabCtrl::LoadTabs(unsigned stringId)
{
    bool found = false;
    const QString text = folderTabString(stringId, &found);
    if (!found)
        return false;
    SetTabs(text);
    return true;
}

// The new tab has no outline until RecomputeLayout runs, so it cannot be hit before that.
int CFolderTabCtrl::AddItem(const QString& text)
{
    FolderTabItem item;
    item.text = text;
    m_tabs.push_back(std::move(item));
    return static_cast<int>(m_tabs.size()) - 1;
}

int CFolderTabCtrl::AddItem(unsigned stringId)
{
    // An id above this limit is not looked up, but still adds a tab, with an empty text.
    constexpr unsigned kLastStringId = 0xFFFF;
    bool found = false;
    return AddItem(stringId <= kLastStringId ? folderTabString(stringId, &found) : QString());
}

void CFolderTabCtrl::RecomputeLayout()
{
    const QFontMetrics metrics(font());
    const int height = tabHeight();
    int x = 0;
    for (FolderTabItem& tab : m_tabs) {
        const int width = metrics.horizontalAdvance(tab.text) + kTabPadding;
        tab.rect = QRect(x, 0, width, height);
        // Corners in the exclusive right/bottom convention of the tab rectangle.
        const int left = x, top = 0, right = x + width, bottom = height;
        // The outline is wider at the top than at the bottom. A tab at x 0 that is 100 wide has
        // its right side running from 99 at the top to 91 at the bottom.
        tab.outline = QPolygon({QPoint(left, top), QPoint(left + kTabOverlap, bottom), QPoint(right - 9, bottom),
                                QPoint(right - 1, top)});
        // The next tab starts kTabOverlap pixels before this one ends, so neighbouring slanted
        // sides cross.
        x += width - kTabOverlap;
    }
    m_desiredWidth = m_tabs.empty() ? 0 : m_tabs.back().rect.x() + m_tabs.back().rect.width();
    update();
}

// Returns -1 and keeps the selection when the index is out of range. No signal is emitted, and a
// disabled tab is accepted: HitTest is what keeps the mouse from choosing one.
int CFolderTabCtrl::SelectTab(int index)
{
    if (index < 0 || index >= GetItemCount())
        return -1;
    if (index == m_current)
        return m_current;
    const int old = m_current;
    m_current = index;
    repaintTab(old);
    repaintTab(index);
    return index;
}

void CFolderTabCtrl::SetTabColor(uint32_t colorref)
{
    m_pageColor = COLOR_toQColor(colorref);
    m_currentTextColor = Qt::black;
    update();
}

void CFolderTabCtrl::DisableTab(int index, bool disabled)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_tabs[static_cast<size_t>(index)].disabled = disabled;
    repaintTab(index);
}

const FolderTabItem* CFolderTabCtrl::GetItem(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return &m_tabs[static_cast<size_t>(index)];
}

// Gives the tab's index, -1 on the strip where no enabled tab lies, or -2 outside the widget.
// Where two enabled outlines overlap, the lower index answers.
int CFolderTabCtrl::HitTest(const QPoint& point) const
{
    if (!rect().contains(point))
        return -2;
    for (int i = 0; i < GetItemCount(); ++i) {
        const FolderTabItem& tab = m_tabs[static_cast<size_t>(i)];
        if (!tab.disabled && tab.outline.containsPoint(point, Qt::OddEvenFill))
            return i;
    }
    return -1;
}

void CFolderTabCtrl::repaintTab(int)
{
    // The top line and the neighbours' overlaps change with the tab too: the strip is
    // small, so it is painted whole.
    update();
}

void CFolderTabCtrl::drawTab(QPainter& p, int index, bool current) const
{
    const FolderTabItem& tab = m_tabs[static_cast<size_t>(index)];
    const QColor buttonFace = folderTabSysColor(QPalette::Active, QPalette::Button);
    const QColor shadow = folderTabSysColor(QPalette::Active, QPalette::Dark);
    QColor fill = current ? QColor(Qt::white) : buttonFace;
    // The hot colour takes precedence over the current tab's white.
    if (m_mouseInside && index == m_hotTab)
        fill = COLOR_toQColor(kHotColor);
    QPainterPath path;
    path.addPolygon(tab.outline);
    path.closeSubpath();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(path, fill);

    const int left = tab.rect.x(), right = tab.rect.x() + tab.rect.width();
    const int bottom = tab.rect.height() - 1; // the last row of the tab
    p.setPen(Qt::black);
    p.drawLine(QPoint(left, 0), QPoint(left + kTabOverlap, bottom));
    p.drawLine(QPoint(right - 9, bottom), QPoint(right - 1, 0));
    p.setPen(shadow);
    p.drawLine(QPoint(left + kTabOverlap, bottom), QPoint(right - 9, bottom));
    if (!current)
        p.drawLine(QPoint(right - 10, bottom), QPoint(right - 2, 0));

    QColor textColor = folderTabSysColor(QPalette::Active, QPalette::ButtonText);
    if (tab.disabled)
        textColor = folderTabSysColor(QPalette::Disabled, QPalette::Text);
    else if (current)
        textColor = m_currentTextColor;
    p.setPen(textColor);
    p.drawText(tab.rect.adjusted(10, 1, -10, -1), Qt::AlignCenter | Qt::TextSingleLine, tab.text);

    // Painted over the top ends of the tab, between its slanted sides. paintEvent leaves this
    // stretch out of its black line, so the current tab stays open towards the page.
    if (current) {
        p.setPen(m_pageColor);
        p.drawLine(QPoint(left + 1, 0), QPoint(right - 2, 0));
    }
}

void CFolderTabCtrl::paintEvent(QPaintEvent*)
{
    CQxMemDC dc(this);
    QPainter& p = dc.painter();
    p.setFont(font());
    p.fillRect(rect(), folderTabSysColor(QPalette::Active, QPalette::Button));

    // Stays false when the loop stops before the current tab. In a strip 200 wide with tabs ending
    // at 90, 170, 250 and 330, the loop breaks after the third; if the fourth is current it is not
    // drawn, and the black line runs across the full width.
    bool reachedCurrent = false;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (i == m_current) {
            reachedCurrent = true;
            continue;
        }
        drawTab(p, i, false);
        const FolderTabItem& tab = m_tabs[static_cast<size_t>(i)];
        if (tab.rect.x() + tab.rect.width() > width())
            break;
    }
    const FolderTabItem* current = reachedCurrent ? GetItem(m_current) : nullptr;
    if (current)
        drawTab(p, m_current, true);

    p.setPen(Qt::black);
    if (current) {
        p.drawLine(QPoint(0, 0), QPoint(current->rect.x(), 0));
        p.drawLine(QPoint(current->rect.x() + current->rect.width(), 0), QPoint(width() - 1, 0));
    } else {
        p.drawLine(QPoint(0, 0), QPoint(width() - 1, 0));
    }
    if (m_tabStyle & FTS_FULLBORDER) {
        p.drawLine(QPoint(width() - 1, 0), QPoint(width() - 1, height() - 1));
        p.drawLine(QPoint(0, height() - 1), QPoint(width() - 1, height() - 1));
        p.drawLine(QPoint(0, 0), QPoint(0, height() - 1));
    }
}

void CFolderTabCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int hit = HitTest(event->position().toPoint());
    if (hit == -2)
        return;
    // Selected before the signal goes out, so a receiver already sees the new current tab.
    if (hit >= 0)
        SelectTab(hit);
    // Also sent for a press beside the tabs or on a disabled one, with index -1 and a null item,
    // and for a press on the tab that is already current. Receivers must check the index.
    FolderTabNotify notify;
    notify.window = this;
    notify.controlId = m_controlId;
    notify.index = hit;
    notify.item = GetItem(hit);
    emit tabClicked(notify);
}

void CFolderTabCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // While a button is held down, moves keep arriving from outside the widget, so leaving is
    // handled here too. Passing null is possible because leaveEvent does not use its argument.
    if (!rect().contains(point)) {
        leaveEvent(nullptr);
        return;
    }
    const int hot = std::max(-1, HitTest(point));
    // Repaints just when the hot tab changes, not on each move.
    if (!m_mouseInside || hot != m_hotTab) {
        m_mouseInside = true;
        m_hotTab = hot;
        update();
    }
}

void CFolderTabCtrl::leaveEvent(QEvent*)
{
    // Nothing was highlighted, so no repaint is needed.
    if (!m_mouseInside && m_hotTab < 0)
        return;
    m_mouseInside = false;
    m_hotTab = -1;
    update();
}
