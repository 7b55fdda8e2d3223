#include "foundation/ui/qx_mem_dc.h"

#include <QWidget>

CQxMemDC::CQxMemDC(QWidget* target, const QRect& rect)
    : m_target(target), m_rect(rect.isEmpty() ? target->rect() : rect)
{
    const qreal ratio = target->devicePixelRatioF();
    m_pixmap = QPixmap(m_rect.size() * ratio);
    m_pixmap.setDevicePixelRatio(ratio);
    // The picture is not cleared: the painter fills its background itself.
    m_painter.begin(&m_pixmap);
    m_painter.translate(-m_rect.topLeft());
}

CQxMemDC::~CQxMemDC()
{
    m_painter.end();
    QPainter screen(m_target);
    screen.drawPixmap(m_rect.topLeft(), m_pixmap);
}
