/*
 * Draws a disc sized from the row height, with a lit upper half for states 2 and up.
 */
#include "foundation/ui/sun_icon.h"

#include <QPainter>
#include <QRect>

#include <algorithm>

int SUN_drawStateIcon(QPainter& p, const QRect& rect, int state)
{
    if (state < 0)
        return 0;
    // A row 16 high gives a disc of 12, two pixels down; the size never falls below 6.
    const int size = std::max(6, rect.height() - 4);
    const QRect box(rect.left(), rect.top() + (rect.height() - size) / 2, size, size);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(51, 51, 51));
    p.setBrush(state == 0 ? QColor(255, 255, 0) : QColor(51, 51, 51));
    p.drawEllipse(box);
    if (state >= 2) {
        // Near sunrise or sunset: the upper half lit, orange in the last minutes.
        p.setBrush(state >= 4 ? QColor(255, 128, 0) : QColor(255, 255, 0));
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock.
        p.drawPie(box, 0, 180 * 16);
    }
    p.restore();
    return size;
}
