/*
 * Draws both icons as vector shapes in fixed design units and scales the painter to the wanted
 * size. drawProgramIcon picks the drawing by name, and programIcon collects its pictures for the
 * sizes themeSizes lists.
 */
#include "icons/program_icons.h"

#include <QPainter>
#include <QPixmap>
#include <cstring>

namespace qxicons {
namespace {
constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The logger: a mast sending waves from a blue tile, drawn on a 64-unit square.
void drawLogger(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(31, 78, 140));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    QPen white(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(white);
    p.setBrush(Qt::NoBrush);
    const QPointF top(32, 22);
    p.drawLine(top, QPointF(32, 54));
    p.drawLine(QPointF(32, 32), QPointF(22, 54));
    p.drawLine(QPointF(32, 32), QPointF(42, 54));
    for (const double radius : {9.0, 17.0}) {
        const QRectF circle(top.x() - radius, top.y() - radius, 2 * radius, 2 * radius);
        // Qt counts arc angles in sixteenths of a degree from three o'clock: this one runs from
        // -40 to 40 degrees, the next from 140 to 220, so the waves open right and left of the
        // mast's top.
        p.drawArc(circle, -40 * 16, 80 * 16);
        p.drawArc(circle, 140 * 16, 80 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(top, 4, 4);
}

// The rotator program: a compass rose with a beam, drawn on a 32-unit square.
void drawRotators(QPainter& p)
{
    p.setPen(QPen(QColor(20, 60, 20), 2));
    p.setBrush(QColor(96, 255, 96));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(QPointF(16, 16), QPointF(26, 7));
}
} // namespace

QImage drawProgramIcon(const char* program, int size)
{
    const bool logger = std::strcmp(program, "qx") == 0;
    if (!logger && std::strcmp(program, "qxRotators") != 0)
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Each drawing has its own unit square: at 48 pixels the logger is scaled by 0.75 and the
    // rotator icon by 1.5.
    const double units = logger ? 64.0 : 32.0;
    p.scale(size / units, size / units);
    if (logger)
        drawLogger(p);
    else
        drawRotators(p);
    return image;
}

QIcon programIcon(const char* program)
{
    QIcon icon;
    for (const int size : themeSizes())
        icon.addPixmap(QPixmap::fromImage(drawProgramIcon(program, size)));
    return icon;
}

std::span<const int> themeSizes()
{
    // The span points into a static array, so it stays valid.
    return kThemeSizes;
}

} // namespace qxicons
