/*
 * Paints through a cached pixmap, so the paint callback runs only when the description, the area's
 * size or the device's pixel ratio has changed.
 */
#include "foundation/windows/client_picture.h"
#include "foundation/windows/child_wnd.h"

#include <QColor>
#include <QPainter>
#include <QRect>

void CClientPicture::Paint(QPainter& painter, const QRect& client, std::string shown,
                           const std::function<void(QPainter&)>& paint)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    const int size[] = {client.width(), client.height()};
    // The raw bytes of width and height join the key, so a resize repaints.
    shown.append(reinterpret_cast<const char*>(size), sizeof size);
    if (m_image.isNull() || m_image.devicePixelRatio() != ratio || shown != m_shown) {
        QPixmap image(client.size() * ratio);
        image.setDevicePixelRatio(ratio);
        // What the window's off-screen picture holds under the client area before it paints.
        image.fill(CChildWnd::FrameFill());
        QPainter ip(&image);
        ip.setPen(painter.pen());
        ip.setFont(painter.font());
        // Maps the client's top left corner to the pixmap's origin, so paint keeps using window
        // coordinates.
        ip.translate(-client.topLeft());
        ip.setClipRect(client);
        paint(ip);
        ip.end();
        m_image = image;
        m_shown = std::move(shown);
    }
    painter.drawPixmap(client.topLeft(), m_image);
}
