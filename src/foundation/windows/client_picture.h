// The last picture of an information window's client area, kept with a text that
// describes what it shows. A window whose content did not change since it last painted
// (a refresh after every stored QSO, a window above it repainting) puts the picture back
// instead of laying its text out again.
#pragma once
#include <QPixmap>
#include <functional>
#include <string>

class QPainter;
class QRect;

class CClientPicture {
public:
    // Draws the client area: paint runs, into the kept picture, only when shown (with the
    // area's size) differs from what the picture shows. shown must name everything the
    // painting reads, the window's colours and font included; painter's pen carries over.
    void Paint(QPainter& painter, const QRect& client, std::string shown, const std::function<void(QPainter&)>& paint);
    // Forgets the picture: the next Paint paints whatever shown says.
    void Clear() { m_image = QPixmap(); }

private:
    QPixmap m_image;
    std::string m_shown;
};
