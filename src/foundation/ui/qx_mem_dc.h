// Off-screen drawing for window painters: a painter draws into a pixmap the size of the
// rectangle it repaints, in the window's own coordinates, and the finished picture is
// copied to the window in one piece when the object goes, so nothing flickers.
#pragma once
#include <QPainter>
#include <QPixmap>
#include <QRect>

class QWidget;

class CQxMemDC {
public:
    // Call inside the target's paintEvent. rect: the part to repaint (the whole widget
    // when empty).
    CQxMemDC(QWidget* target, const QRect& rect = QRect());
    ~CQxMemDC();
    CQxMemDC(const CQxMemDC&) = delete;
    CQxMemDC& operator=(const CQxMemDC&) = delete;

    QPainter& painter() { return m_painter; }
    QPainter* operator->() { return &m_painter; }
    const QRect& rect() const { return m_rect; }

private:
    QWidget* m_target;
    QRect m_rect;
    QPixmap m_pixmap;
    QPainter m_painter;
};
