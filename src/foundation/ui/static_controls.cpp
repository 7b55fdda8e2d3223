/*
 * Paints a link label and a text widget by hand, and picks the pixmap of a four-state check
 * picture. Pointer events set the link's hover and visited flags, from which its colour is worked
 * out at each paint. The text widget compares new text with the old before repainting. The check
 * picture derives its index from two integers, so each setter that changes one of them shows the
 * pixmap again.
 */
#include "foundation/ui/static_controls.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/system_services.h"
#include "foundation/ui/color_picker.h"
#include "foundation/ui/qx_mem_dc.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <stdexcept>

namespace {

constexpr uint32_t kCheckCellWhite = 0xFFFFFF;

// The palette is read at each call, so a changed theme shows at the next SetEnabled that disables
// the box.
uint32_t checkStaticButtonFace() { return COLOR_fromQColor(QApplication::palette().color(QPalette::Button)); }

} // namespace

// --- link -----------------------------------------------------------------------------

CMyHyperLink::CMyHyperLink(QWidget* parent) : QLabel(parent)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

uint32_t CMyHyperLink::CurrentColor() const
{
    // A visit outranks the pointer: once visited, the link keeps that colour even while hovered.
    if (m_visited)
        return m_visitedColor;
    return m_hover ? m_hoverColor : m_linkColor;
}

void CMyHyperLink::paintEvent(QPaintEvent*)
{
    // The dialog's background shows through: only the text is drawn.
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(COLOR_toQColor(CurrentColor()));
    painter.drawText(contentsRect(), int(alignment()), text());
}

void CMyHyperLink::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    if (!m_hover) {
        m_hover = true;
        repaint();
    }
}

void CMyHyperLink::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (m_hover) {
        m_hover = false;
        repaint();
    }
}

void CMyHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label, or of another button, opens nothing and leaves the link
    // unvisited.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // Whether the desktop found a program for the address does not change the link.
    (void)TOOLS_openWithDesktop(m_url);
    m_visited = true;
    update();
    event->accept();
}

// --- flicker-free text ----------------------------------------------------------------

CStaticFlickerFree::CStaticFlickerFree(QWidget* parent, int style) : QWidget(parent), m_style(style)
{
    // Every pixel is painted from the off-screen picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CStaticFlickerFree::SetTextNoFlicker(const char* text)
{
    if (!text)
        throw std::invalid_argument("CStaticFlickerFree::SetTextNoFlicker: null text");
    // The text starts empty, so setting "" on a new control paints nothing.
    if (m_text == text)
        return 1;
    m_text = text;
    repaint();
    return 1;
}

void CStaticFlickerFree::paintEvent(QPaintEvent*)
{
    CQxMemDC dc(this, rect());
    QPainter& p = dc.painter();
    // The opaque attribute means Qt clears nothing beforehand, so the whole rectangle must be
    // filled before the text is drawn.
    p.fillRect(rect(), QApplication::palette().color(QPalette::Button));
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    Qt::Alignment align = Qt::AlignLeft;
    if (m_style == SS_CENTER)
        align = Qt::AlignHCenter;
    else if (m_style == SS_RIGHT)
        align = Qt::AlignRight;
    p.drawText(rect(), int(align | Qt::AlignTop | Qt::TextWordWrap), qxui::fromLocal8(m_text));
}

// --- bitmap check box -----------------------------------------------------------------

CBitmapCheckStatic::CBitmapCheckStatic(QWidget* parent) : QLabel(parent) {}

void CBitmapCheckStatic::SetBitmaps(const QPixmap& enabledUnchecked, const QPixmap& enabledChecked,
                                    const QPixmap& disabledUnchecked, const QPixmap& disabledChecked)
{
    m_bitmaps[0] = enabledUnchecked;
    m_bitmaps[1] = enabledChecked;
    m_bitmaps[2] = disabledUnchecked;
    m_bitmaps[3] = disabledChecked;
    showBitmap();
}

// The enabled flag picks the pair and the check the picture within it: disabled and checked gives
// 2 + 1 = 3. Any non-zero check state counts as checked.
int CBitmapCheckStatic::ShownBitmap() const { return (m_enabled ? 0 : 2) + (m_check ? 1 : 0); }

void CBitmapCheckStatic::showBitmap() { setPixmap(m_bitmaps[ShownBitmap()]); }

void CBitmapCheckStatic::SetCheck(int state)
{
    m_check = state;
    showBitmap();
}

// Only the picture and the cell colour change; QWidget's own enabled state is not touched. The
// colour replaces whatever SetBkColor set before.
void CBitmapCheckStatic::SetEnabled(int enabled)
{
    m_enabled = enabled;
    showBitmap();
    m_background = enabled ? kCheckCellWhite : checkStaticButtonFace();
}
