/*
 * Checks the 32-bit image class and the stretching painter through their public calls. The tests
 * build small images, write bytes straight into the rows, then read them back with Pixel, which
 * gives the first byte in bits 0 to 7, the second in 8 to 15 and the third in 16 to 23. An image
 * is created before its rows are written, and the painter has to be opened before it draws.
 */
#include "foundation/color_names.h"
#include "foundation/ui/dib.h"

#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The low byte of rgb goes first in memory, so 0x0000FF fills with blue. The fourth byte is no
// part of the colour and is given separately.
void fill(CDib& dib, uint32_t rgb, uint8_t fourth = 0xFF)
{
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) {
            uint8_t* p = dib.Row(y) + x * 4;
            p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16), p[3] = fourth;
        }
}

TEST(Dib, CreateCopyAndFailedCreate)
{
    CDib source;
    ASSERT_EQ(source.Create(200, 100), 1);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            uint8_t* p = source.Row(y) + x * 4;
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y);
        }
    CDib copy;
    EXPECT_EQ(copy.Width(), 0);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.Width(), 200);
    EXPECT_EQ(copy.Height(), 100);
    // Compares 800 bytes a row, including the fourth bytes the loop above did not write, so the
    // copy has to be byte for byte.
    for (int y : {0, 37, 99})
        EXPECT_EQ(std::memcmp(copy.Row(y), source.Row(y), 200 * 4), 0) << y;
    // 5 ^ 99 is 102, so the expected value is 0x666305.
    EXPECT_EQ(copy.Pixel(5, 99), uint32_t((5 ^ 99) << 16 | 99 << 8 | 5));
    // Row 0 is the top row of the image the painter sees.
    EXPECT_EQ(copy.Image().pixel(5, 0) & 0xFFFFFF, copy.Pixel(5, 0));

    // A create that fails leaves 0 x 0, and a later copy from it moves no bytes.
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{70000, 70000}}) {
        CDib dib;
        // Starts from a valid 4 x 4 image, so the zero sizes below show that a failed Create drops
        // the former image instead of keeping it. 70000 x 70000 is 4.9 billion pixels, more than
        // 32 bits can count.
        ASSERT_EQ(dib.Create(4, 4), 1);
        EXPECT_EQ(dib.Create(w, h), 0) << w << "x" << h;
        EXPECT_EQ(dib.Width(), 0);
        EXPECT_EQ(dib.Height(), 0);
        EXPECT_TRUE(dib.IsEmpty());
        CDib other;
        other.CopyFrom(dib);
        EXPECT_TRUE(other.IsEmpty());
    }
    EXPECT_EQ(copy.Destroy(), 1);
    EXPECT_EQ(copy.Width(), 0);
}

TEST(Dib, BlendAndMaskedPaintOnlyBetweenEqualSizes)
{
    CDib a, b, mask;
    a.Create(3, 2);
    b.Create(3, 2);
    mask.Create(3, 2);
    fill(a, 0xFFFFFF);
    fill(b, 0x000000);
    b.Row(1)[0] = b.Row(1)[1] = b.Row(1)[2] = 255; // one white source pixel
    // The weight is out of 256. Half of 255 is 127.5 and the fraction is dropped, giving 0x7F,
    // while white blended with white must stay exactly 0xFF.
    a.BlendFrom(b, 128);
    EXPECT_EQ(a.Pixel(0, 0), 0x7F7F7Fu);
    EXPECT_EQ(a.Pixel(0, 1), 0xFFFFFFu);
    EXPECT_EQ(a.Row(0)[3], 0xFF) << "the fourth byte is left alone";

    // Almost black, yet not painted: only a mask pixel whose three colour bytes are all zero lets
    // the colour through.
    fill(mask, 0x010101);
    mask.Row(0)[0] = mask.Row(0)[1] = mask.Row(0)[2] = 0;
    mask.Row(0)[3] = 0x5A; // black but for the fourth byte: still painted
    a.PaintWhereBlack(mask, COLOR_rgb(0x11, 0x22, 0x33));
    EXPECT_EQ(a.Pixel(0, 0), 0x112233u);
    EXPECT_EQ(a.Pixel(1, 0), 0x7F7F7Fu);

    // 2 x 3 holds as many pixels as 3 x 2, so an equal byte count is not enough: width and height
    // must each match. Blending black at full weight would otherwise change the image visibly.
    CDib other;
    other.Create(2, 3);
    fill(other, 0);
    // A deep copy, so that it cannot change along with the image it is compared to.
    const QImage before = a.Image().copy();
    a.BlendFrom(other, 256);
    a.PaintWhereBlack(other, 0);
    CDib empty;
    a.BlendFrom(empty, 256);
    a.PaintWhereBlack(empty, 0);
    EXPECT_EQ(a.Image(), before);
    empty.BlendFrom(a, 256); // nothing to blend into
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(Dib, CaptureTakesTheWidgetsPixelsAndBlackBeyondThem)
{
    QWidget w;
    w.setAutoFillBackground(true);
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, QColor(10, 200, 30));
    w.setPalette(pal);
    w.resize(40, 30);
    w.show();

    CDib dib;
    // The area starts at (30, 20) in a 40 x 30 widget, so only its first 10 columns and rows lie
    // on the widget. Pixel (9, 9) is the widget's last one, (39, 29).
    dib.CaptureFrom(&w, 30, 20, 20, 20);
    ASSERT_EQ(dib.Width(), 20);
    ASSERT_EQ(dib.Height(), 20);
    EXPECT_EQ(dib.Pixel(0, 0), 0x0AC81Eu);
    EXPECT_EQ(dib.Pixel(9, 9), 0x0AC81Eu);
    EXPECT_EQ(dib.Pixel(10, 0), 0u) << "right of the widget";
    EXPECT_EQ(dib.Pixel(0, 10), 0u) << "below the widget";

    QPixmap pixmap(8, 8);
    pixmap.fill(QColor(1, 2, 3));
    // A negative start shifts the source right: pixmap column 0 lands in column 2, and columns 0
    // and 1 are black. The image also shrinks from 20 to 4 pixels wide.
    dib.CaptureFrom(pixmap, -2, 0, 4, 4);
    EXPECT_EQ(dib.Width(), 4);
    EXPECT_EQ(dib.Pixel(0, 0), 0u);
    EXPECT_EQ(dib.Pixel(2, 3), 0x010203u);
}

TEST(DrawDib, DrawsTheSourceRectangleStretched)
{
    CDib dib;
    dib.Create(4, 4);
    fill(dib, 0x0000FF);
    dib.Row(0)[2] = 255; // top-left pixel magenta
    QImage target(8, 8, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter p(&target);
    CDrawDib draw;
    EXPECT_EQ(draw.Draw(&p, 0, 0, 8, 8, dib.Image(), 0, 0, 2, 2, 0), 0) << "not opened";
    ASSERT_NE(draw.Open(), nullptr);
    // The 2 x 2 source corner fills 8 x 8, so each source pixel covers a 4 x 4 block. (3, 3) is
    // the last magenta pixel and (4, 4) is pure blue, which means the scaling does not mix
    // neighbours.
    EXPECT_EQ(draw.Draw(&p, 0, 0, 8, 8, dib.Image(), 0, 0, 2, 2, 0), 1);
    p.end();
    EXPECT_EQ(target.pixelColor(0, 0), QColor(255, 0, 255));
    EXPECT_EQ(target.pixelColor(3, 3), QColor(255, 0, 255));
    EXPECT_EQ(target.pixelColor(4, 4), QColor(0, 0, 255));
    EXPECT_EQ(target.pixelColor(7, 7), QColor(0, 0, 255));
}

} // namespace
