/*
 * Keeps an RGB32 image together with its width and height, and works on it row by row; a second
 * class stretches images onto a painter. Copying and capturing resize the bitmap to fit their
 * input, while blending and masking leave it untouched unless the sizes match. Both captures clip
 * the wanted area to the source and hand the rest to captureArea. Draw does nothing until Open has
 * run.
 */
#include "foundation/ui/dib.h"

#include "foundation/dib_pixels.h"

#include <QPainter>
#include <QWidget>
#include <climits>
#include <cstring>

CDib::~CDib() = default;

int CDib::Create(int width, int height)
{
    // The old pixels go first, so a refused or failed size leaves an empty 0 x 0 bitmap, not the
    // previous picture.
    Destroy();
    // The header's image size is 32 bits: anything larger, or empty, is no bitmap.
    if (width <= 0 || height <= 0 || int64_t(width) * height * 4 > INT_MAX)
        return 0;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return 0;
    image.fill(Qt::black);
    m_image = std::move(image);
    m_width = width;
    m_height = height;
    return 1;
}

int CDib::Destroy()
{
    m_image = QImage();
    m_width = m_height = 0;
    return 1;
}

void CDib::CopyFrom(const CDib& other)
{
    if (&other == this)
        return;
    // An equal size reuses the buffer. An empty source makes Create fail, which empties this
    // bitmap too.
    if (other.m_width != m_width || other.m_height != m_height)
        Create(other.m_width, other.m_height);
    if (m_image.isNull() || other.m_image.isNull())
        return;
    for (int y = 0; y < m_height; ++y)
        std::memcpy(Row(y), other.Row(y), size_t(m_width) * 4);
}

void CDib::CaptureFrom(QWidget* source, int x, int y, int width, int height)
{
    QPixmap area;
    QRect inside;
    if (source) {
        // With x = -10 the clipped area starts at 0, so the offset passed below is 0 - (-10) = 10
        // and the first ten columns stay black.
        inside = QRect(x, y, width, height) & source->rect();
        if (!inside.isEmpty())
            area = source->grab(inside);
    }
    captureArea(area, inside.x() - x, inside.y() - y, width, height);
}

void CDib::CaptureFrom(const QPixmap& source, int x, int y, int width, int height)
{
    const QRect inside = QRect(x, y, width, height) & source.rect();
    captureArea(inside.isEmpty() ? QPixmap() : source.copy(inside), inside.x() - x, inside.y() - y, width, height);
}

void CDib::captureArea(const QPixmap& area, int dx, int dy, int width, int height)
{
    if (width != m_width || height != m_height)
        Create(width, height);
    if (m_image.isNull())
        return;
    // The area may cover only part of the bitmap, and a reused buffer still holds the last
    // capture.
    m_image.fill(Qt::black);
    if (area.isNull())
        return;
    QPainter p(&m_image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // The grab may carry a device pixel ratio; the bitmap takes it pixel for pixel.
    QImage pixels = area.toImage().convertToFormat(QImage::Format_RGB32);
    // At a ratio of 2, drawImage would squeeze 200 pixels into 100.
    pixels.setDevicePixelRatio(1);
    p.drawImage(dx, dy, pixels);
}

void CDib::BlendFrom(const CDib& other, int weight)
{
    if (other.m_width != m_width || other.m_height != m_height || m_image.isNull())
        return;
    for (int y = 0; y < m_height; ++y)
        DIB_blendPixels(Row(y), other.Row(y), size_t(m_width), weight);
}

void CDib::PaintWhereBlack(const CDib& mask, uint32_t colorref)
{
    if (mask.m_width != m_width || mask.m_height != m_height || m_image.isNull())
        return;
    for (int y = 0; y < m_height; ++y)
        DIB_paintWhereBlack(Row(y), mask.Row(y), size_t(m_width), colorref);
}

uint32_t CDib::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const uint8_t* p = Row(y) + size_t(x) * 4;
    // Bytes lie blue, green, red: 0x10, 0x20, 0x30 give 0x302010.
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

CDrawDib::~CDrawDib() = default;

void* CDrawDib::Open()
{
    // Qt's painter is the drawing service; the handle only says that Open ran.
    m_handle = this;
    return m_handle;
}

int CDrawDib::Draw(QPainter* painter, int x, int y, int width, int height, const QImage& image, int sourceX,
                   int sourceY, int sourceWidth, int sourceHeight, unsigned flags)
{
    if (!m_handle || !painter || image.isNull())
        return 0;
    // The caller's hint is put back after drawing, as the painter is only borrowed.
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, (flags & DDF_HALFTONE) != 0);
    painter->drawImage(QRect(x, y, width, height), image, QRect(sourceX, sourceY, sourceWidth, sourceHeight));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    return 1;
}
