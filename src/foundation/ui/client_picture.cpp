#include "foundation/ui/client_picture.h"
#include "foundation/ui/child_wnd.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

void CPicturePart::Fill(const QRect& r, const QColor& color) { m_ops.push_back(Op{Op::FILL, r, {}, 0, 0, color, {}}); }

void CPicturePart::Line(int x1, int y1, int x2, int y2, const QColor& color)
{
    m_ops.push_back(Op{Op::LINE, QRect(), QPoint(x1, y1), x2, y2, color, {}});
}

void CPicturePart::Text(const QRect& r, int flags, const QColor& color, const QString& text)
{
    m_ops.push_back(Op{Op::TEXT, r, {}, flags, 0, color, text});
}

void CPicturePart::Box(const QRect& r, const QColor& color) { m_ops.push_back(Op{Op::BOX, r, {}, 0, 0, color, {}}); }

void CPicturePart::Pie(const QRect& r, int startAngle, int spanAngle, const QColor& color)
{
    m_ops.push_back(Op{Op::PIE, r, {}, startAngle, spanAngle, color, {}});
}

void CPicturePart::TurnedText(const QPoint& origin, const QRect& r, int flags, const QColor& color, const QString& text)
{
    m_ops.push_back(Op{Op::TURNED_TEXT, r, origin, flags, 0, color, text});
}

void CPicturePart::Image(const QPoint& at, const QImage& image)
{
    m_ops.push_back(Op{Op::IMAGE, QRect(), at, int(m_images.size()), 0, QColor(), {}});
    m_images.push_back(image);
}

void CPicturePart::Font(const QFont& font)
{
    m_ops.push_back(Op{Op::FONT, QRect(), {}, int(m_fonts.size()), 0, QColor(), {}});
    m_fonts.push_back(font);
}

void CPicturePart::Draw(QPainter& p) const
{
    const QFont before = p.font();
    for (const Op& op : m_ops) {
        switch (op.kind) {
        case Op::FILL: p.fillRect(op.rect, op.color); break;
        case Op::LINE:
            p.setPen(op.color);
            p.drawLine(op.at, QPoint(op.a, op.b));
            break;
        case Op::TEXT:
            p.setPen(op.color);
            p.drawText(op.rect, op.a, op.text);
            break;
        case Op::BOX:
            p.setPen(op.color);
            p.setBrush(Qt::NoBrush);
            p.drawRect(op.rect);
            break;
        case Op::PIE:
            p.setPen(Qt::NoPen);
            p.setBrush(op.color);
            p.drawPie(op.rect, op.a, op.b);
            p.setBrush(Qt::NoBrush);
            break;
        case Op::TURNED_TEXT:
            p.save();
            p.translate(op.at);
            p.rotate(-90);
            p.setPen(op.color);
            p.drawText(op.rect, op.a, op.text);
            p.restore();
            break;
        case Op::IMAGE: p.drawImage(op.at, m_images[size_t(op.a)]); break;
        case Op::FONT: p.setFont(m_fonts[size_t(op.a)]); break;
        }
    }
    if (!m_fonts.empty())
        p.setFont(before);
}

bool CClientPicture::keep(qreal ratio, const QRect& client, std::string& shown) const
{
    const int size[] = {client.width(), client.height()};
    shown.append(reinterpret_cast<const char*>(size), sizeof size);
    return !m_image.isNull() && m_image.devicePixelRatio() == ratio && shown == m_shown;
}

QRegion CClientPicture::Changes(const QPainter& painter, const QRect& client, std::string shown,
                                const QColor& background, const std::vector<CPicturePart>& parts) const
{
    return Changes(painter.device()->devicePixelRatioF(), client, std::move(shown), background, parts);
}

QRegion CClientPicture::Changes(qreal ratio, const QRect& client, std::string shown, const QColor& background,
                                const std::vector<CPicturePart>& parts) const
{
    const QRgb rgb = background.rgb();
    shown.append(reinterpret_cast<const char*>(&rgb), sizeof rgb);
    if (!keep(ratio, client, shown) || (m_parts.empty() && !parts.empty()))
        return client;
    // A part that changed takes the place it left and the place it takes.
    QRegion dirty;
    const size_t n = std::max(parts.size(), m_parts.size());
    for (size_t i = 0; i < n; ++i) {
        if (i < parts.size() && i < m_parts.size()) {
            if (!(parts[i] == m_parts[i]))
                dirty += parts[i].Rect().united(m_parts[i].Rect());
        } else {
            dirty += i < parts.size() ? parts[i].Rect() : m_parts[i].Rect();
        }
    }
    return dirty & client;
}

QPixmap CClientPicture::freshImage(const QPainter& painter, const QRect& client, const QColor& fill) const
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    QPixmap image(client.size() * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(fill);
    return image;
}

void CClientPicture::Paint(QPainter& painter, const QRect& client, std::string shown,
                           const std::function<void(QPainter&)>& paint)
{
    m_parts.clear();
    m_drawn = QRegion();
    if (!keep(painter.device()->devicePixelRatioF(), client, shown)) {
        // What the window's off-screen picture holds under the client area before it paints.
        QPixmap image = freshImage(painter, client, CChildWnd::FrameFill());
        QPainter ip(&image);
        ip.setPen(painter.pen());
        ip.setFont(painter.font());
        ip.translate(-client.topLeft());
        ip.setClipRect(client);
        paint(ip);
        ip.end();
        m_image = image;
        m_shown = std::move(shown);
        m_drawn = client;
    }
    painter.drawPixmap(client.topLeft(), m_image);
}

void CClientPicture::PaintParts(QPainter& painter, const QRect& client, std::string shown, const QColor& background,
                                std::vector<CPicturePart> parts)
{
    const QRegion dirty = Changes(painter, client, shown, background, parts);
    if (dirty == QRegion(client)) {
        const QRgb rgb = background.rgb();
        shown.append(reinterpret_cast<const char*>(&rgb), sizeof rgb);
        const int size[] = {client.width(), client.height()};
        shown.append(reinterpret_cast<const char*>(size), sizeof size);
        m_image = freshImage(painter, client, background);
        m_shown = std::move(shown);
    }
    if (!dirty.isEmpty()) {
        QPainter ip(&m_image);
        ip.setFont(painter.font());
        ip.translate(-client.topLeft());
        ip.setClipRegion(dirty);
        ip.fillRect(client, background);
        // Every part under what changed, in order, as a whole paint draws it there.
        for (const CPicturePart& part : parts) {
            const QRegion clip = dirty & part.Rect();
            if (clip.isEmpty())
                continue;
            ip.setClipRegion(clip);
            part.Draw(ip);
        }
        ip.end();
    }
    m_parts = std::move(parts);
    m_drawn = dirty;
    painter.drawPixmap(client.topLeft(), m_image);
}
