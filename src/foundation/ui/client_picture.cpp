#include "foundation/ui/client_picture.h"
#include "foundation/ui/child_wnd.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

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

namespace {
// A text laid out on one line, as drawText lays it in its box: no line breaks, tabs or
// mnemonics, not justified.
bool oneLine(int flags, const QString& text)
{
    constexpr int kLaidOtherwise = Qt::AlignJustify | Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextExpandTabs |
                                   Qt::TextShowMnemonic | Qt::TextHideMnemonic | Qt::TextJustificationForced;
    if (flags & kLaidOtherwise)
        return false;
    return (flags & Qt::TextSingleLine) || !(text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\t')));
}

// Where a one-line text of that advance starts in its box.
qreal originOf(const QRect& box, int flags, qreal advance)
{
    if (flags & Qt::AlignRight)
        return box.left() + box.width() - advance;
    if (flags & Qt::AlignHCenter)
        return box.left() + (box.width() - advance) / 2;
    return box.left();
}

// The columns the characters [first, end) of a text laid from origin draw on: their ink
// where they stand in the whole text, with a pixel more on each side for the smoothing of
// its edges (two where the origin has a fraction the layout rounds). Characters without
// ink (blanks) give the room they take.
QRect textSpan(const QFontMetricsF& metrics, qreal origin, const QString& text, qsizetype first, qsizetype end,
               const QRect& rows)
{
    if (end <= first)
        return QRect();
    const qreal at = origin + (first > 0 ? metrics.horizontalAdvance(text.left(first)) : 0);
    const QString stretch = text.mid(first, end - first);
    QRectF ink = metrics.boundingRect(stretch);
    if (ink.width() <= 0)
        ink = QRectF(0, 0, metrics.horizontalAdvance(stretch), 1);
    const int margin = origin == std::floor(origin) ? 1 : 2;
    return QRect(QPoint(int(std::floor(at + ink.left())) - margin, rows.top()),
                 QPoint(int(std::ceil(at + ink.right())) + margin, rows.bottom()));
}

// Where a one-line text drawn in box draws otherwise when it changes from was to now: the
// characters that differ, and those the change moves.
QRect textChange(const QFontMetricsF& metrics, const QRect& box, int flags, const QString& was, const QString& now,
                 const QRect& rows)
{
    const qreal nowAdvance = metrics.horizontalAdvance(now), wasAdvance = metrics.horizontalAdvance(was);
    const qreal nowOrigin = originOf(box, flags, nowAdvance), wasOrigin = originOf(box, flags, wasAdvance);
    qsizetype first = 0;
    while (first < now.size() && first < was.size() && now[first] == was[first])
        ++first;
    qsizetype end = now.size(), wasEnd = was.size();
    while (end > first && wasEnd > first && now[end - 1] == was[wasEnd - 1]) {
        --end;
        --wasEnd;
    }
    // A text wider than its box is clipped to it, one that fits is not (its ink may lean out
    // of the box): when either does not fit, both are drawn anew whole. The characters
    // before the first that differs stay where they were when the text starts at the same
    // place; those after the last when the changed stretch ends at the same place.
    const bool clipped = nowAdvance > box.width() - 1 || wasAdvance > box.width() - 1;
    if (clipped || nowOrigin != wasOrigin)
        first = 0;
    const bool tail = end < now.size();
    if (clipped || (tail && nowOrigin + metrics.horizontalAdvance(now.left(end)) !=
                                wasOrigin + metrics.horizontalAdvance(was.left(wasEnd)))) {
        end = now.size();
        wasEnd = was.size();
    }
    return textSpan(metrics, nowOrigin, now, first, end, rows) | textSpan(metrics, wasOrigin, was, first, wasEnd, rows);
}
} // namespace

QRect CPicturePart::Reach(const QFont& font) const
{
    QRect reach;
    const QFont* current = &font;
    for (const Op& op : m_ops) {
        if (op.kind == Op::FONT) {
            current = &m_fonts[size_t(op.a)];
        } else if (op.kind == Op::TEXT && oneLine(op.a, op.text)) {
            if (op.text.isEmpty())
                continue;
            const QFontMetricsF metrics(*current);
            const qreal advance = metrics.horizontalAdvance(op.text);
            // A text wider than its box is clipped to it.
            if (advance > op.rect.width() - 1)
                reach |= op.rect.adjusted(-1, 0, 1, 0);
            else
                reach |= textSpan(metrics, originOf(op.rect, op.a, advance), op.text, 0, op.text.size(), m_rect);
        } else {
            return m_rect;
        }
    }
    return reach & m_rect;
}

QRect CPicturePart::ChangedFrom(const CPicturePart& before, const QFont& font) const
{
    const QRect both = m_rect.united(before.m_rect);
    if (m_rect != before.m_rect || m_ops.size() != before.m_ops.size() || m_images != before.m_images ||
        m_fonts != before.m_fonts)
        return both;
    const Op* text = nullptr;
    const QFont* textFont = &font;
    const QFont* current = &font;
    for (size_t i = 0; i < m_ops.size(); ++i) {
        const Op& a = m_ops[i];
        const Op& b = before.m_ops[i];
        if (a.kind == Op::FONT)
            current = &m_fonts[size_t(a.a)];
        if (a == b)
            continue;
        // One text whose characters alone changed, laid out on one line in the same box.
        if (text || a.kind != Op::TEXT || b.kind != Op::TEXT || a.rect != b.rect || a.a != b.a || a.color != b.color ||
            !oneLine(a.a, a.text) || !oneLine(b.a, b.text))
            return both;
        text = &a;
        textFont = current;
    }
    if (!text)
        return QRect();
    const Op& was = before.m_ops[size_t(text - m_ops.data())];
    return textChange(QFontMetricsF(*textFont), text->rect, text->a, was.text, text->text, m_rect) & m_rect;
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
    return Changes(painter.device()->devicePixelRatioF(), painter.font(), client, std::move(shown), background, parts);
}

QRegion CClientPicture::Changes(qreal ratio, const QFont& font, const QRect& client, std::string shown,
                                const QColor& background, const std::vector<CPicturePart>& parts) const
{
    const QRgb rgb = background.rgb();
    shown.append(reinterpret_cast<const char*>(&rgb), sizeof rgb);
    if (!keep(ratio, client, shown) || !m_fromParts)
        return client;
    // A part that changed takes where it draws otherwise; one that came or went its place.
    QRegion dirty;
    const size_t n = std::max(parts.size(), m_parts.size());
    for (size_t i = 0; i < n; ++i) {
        if (i < parts.size() && i < m_parts.size()) {
            if (!(parts[i] == m_parts[i]))
                dirty += parts[i].ChangedFrom(m_parts[i], font);
        } else {
            dirty += i < parts.size() ? parts[i].Reach(font) : m_parts[i].Reach(font);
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
    m_fromParts = false;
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
    m_fromParts = true;
    m_drawn = dirty;
    painter.drawPixmap(client.topLeft(), m_image);
}
