// Device-independent bitmaps for the map windows: CDib holds 32-bit pixels (blue, green,
// red and a reserved byte) that any thread may draw into, captures a widget's pixels,
// blends one image into another and paints masked areas; CDrawDib stretches such pixels
// onto a painter. Rows are reached through Row (y = 0 is the top row).
#pragma once
#include <QImage>
#include <QPixmap>
#include <cstdint>

class QPainter;
class QWidget;

class CDib {
public:
    CDib() = default;
    virtual ~CDib();
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // 1 on success; 0 leaves the bitmap empty (0 x 0).
    int Create(int width, int height);
    int Destroy();
    void CopyFrom(const CDib& other);
    // The area at (x, y) of the source, black where the source has no pixels.
    void CaptureFrom(QWidget* source, int x, int y, int width, int height);
    void CaptureFrom(const QPixmap& source, int x, int y, int width, int height);
    // Weight 0 keeps this bitmap, 256 takes the other; white pixels of the other never mix in.
    void BlendFrom(const CDib& other, int weight);
    // Paints the colour (COLORREF) wherever the mask is black.
    void PaintWhereBlack(const CDib& mask, uint32_t colorref);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsEmpty() const { return m_image.isNull(); }
    uint8_t* Row(int y) { return m_image.scanLine(y); }
    const uint8_t* Row(int y) const { return m_image.constScanLine(y); }
    // The pixel as 0x00RRGGBB.
    uint32_t Pixel(int x, int y) const;
    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }

private:
    void captureArea(const QPixmap& area, int dx, int dy, int width, int height);

    QImage m_image;
    int m_width = 0, m_height = 0;
};

class CDrawDib {
public:
    // Draw's flag that asks for smooth stretching.
    static constexpr unsigned DDF_HALFTONE = 0x1000;

    CDrawDib() = default;
    virtual ~CDrawDib();
    CDrawDib(const CDrawDib&) = delete;
    CDrawDib& operator=(const CDrawDib&) = delete;

    // The handle Draw needs; null when the drawing service is not available.
    void* Open();
    // Draws the source rectangle of the image into the destination rectangle; non-zero on success.
    int Draw(QPainter* painter, int x, int y, int width, int height, const QImage& image, int sourceX, int sourceY,
             int sourceWidth, int sourceHeight, unsigned flags);

private:
    void* m_handle = nullptr;
};
