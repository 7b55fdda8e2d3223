// The last picture of an information window's client area, kept with a text that
// describes what it shows. A window whose content did not change since it last painted
// (a refresh after every stored QSO, a window above it repainting) puts the picture back
// instead of laying its text out again; a window drawn in parts draws again only the
// parts that changed.
#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QPainter;

// One part of a picture: what it draws, recorded so that the next paint can tell whether
// it changed. Its drawing never leaves its rectangle (it is clipped to it).
class CPicturePart {
public:
    explicit CPicturePart(const QRect& rect = QRect()) : m_rect(rect) {}
    const QRect& Rect() const { return m_rect; }

    void Fill(const QRect& r, const QColor& color);
    // A one-pixel line, both ends included.
    void Line(int x1, int y1, int x2, int y2, const QColor& color);
    void Text(const QRect& r, int flags, const QColor& color, const QString& text);
    // An outline, as QPainter::drawRect draws it with a one-pixel pen.
    void Box(const QRect& r, const QColor& color);
    // A filled pie without outline; angles in 1/16 degree.
    void Pie(const QRect& r, int startAngle, int spanAngle, const QColor& color);
    // Text turned a quarter to read upwards: r is in the turned coordinates, from origin.
    void TurnedText(const QPoint& origin, const QRect& r, int flags, const QColor& color, const QString& text);
    // An image, its top-left corner at the point.
    void Image(const QPoint& at, const QImage& image);
    // The font of the part's texts from here to its end (the painter's before).
    void Font(const QFont& font);

    void Draw(QPainter& painter) const;
    bool operator==(const CPicturePart&) const = default;
    // Where this part draws otherwise than before, a part at the same place, drawn in font
    // (the painter's font before the part): when only the characters of one left-aligned
    // text changed, the span from the first character that differs to the last (with a
    // character's room on each side for the ink); else the rectangles of both.
    QRect ChangedFrom(const CPicturePart& before, const QFont& font) const;
    // Where the part draws, drawn in font: its left-aligned texts' spans when it draws only
    // those, else its rectangle.
    QRect Reach(const QFont& font) const;

private:
    struct Op {
        enum Kind : int { FILL, LINE, TEXT, BOX, PIE, TURNED_TEXT, IMAGE, FONT } kind = FILL;
        QRect rect;
        QPoint at;
        int a = 0, b = 0; // IMAGE, FONT: the index in the part's images or fonts
        QColor color;
        QString text;
        bool operator==(const Op&) const = default;
    };
    QRect m_rect;
    std::vector<Op> m_ops;
    std::vector<QImage> m_images;
    std::vector<QFont> m_fonts;
};

class CClientPicture {
public:
    // Draws the client area: paint runs, into the kept picture, only when shown (with the
    // area's size) differs from what the picture shows. shown must name everything the
    // painting reads, the window's colours and font included; painter's pen carries over.
    void Paint(QPainter& painter, const QRect& client, std::string shown, const std::function<void(QPainter&)>& paint);
    // Draws the client area from its parts, in order, over background. Only what lies
    // under a part that changed (its rectangle or what it draws, against the part at the
    // same place in the last paint's list) is drawn again; everything when the background,
    // shown (what else the parts do not record, such as the font) or the area's size
    // changed. The picture equals a whole paint of the parts. The painter's font carries over.
    void PaintParts(QPainter& painter, const QRect& client, std::string shown, const QColor& background,
                    std::vector<CPicturePart> parts);
    // What PaintParts would draw anew for these parts, in the window's coordinates: where
    // the parts that changed draw otherwise (CPicturePart::ChangedFrom), or the whole area.
    QRegion Changes(const QPainter& painter, const QRect& client, std::string shown, const QColor& background,
                    const std::vector<CPicturePart>& parts) const;
    // The same for parts drawn in font on a device of that pixel ratio.
    QRegion Changes(qreal ratio, const QFont& font, const QRect& client, std::string shown, const QColor& background,
                    const std::vector<CPicturePart>& parts) const;
    // Forgets the picture: the next Paint paints whatever shown says.
    void Clear()
    {
        m_image = QPixmap();
        m_parts.clear();
        m_fromParts = false;
    }
    // What the last paint drew anew, in the window's coordinates (empty when it put the
    // picture back as it was).
    const QRegion& LastDrawn() const { return m_drawn; }

private:
    bool keep(qreal ratio, const QRect& client, std::string& shown) const;
    QPixmap freshImage(const QPainter& painter, const QRect& client, const QColor& fill) const;

    QPixmap m_image;
    std::string m_shown;
    std::vector<CPicturePart> m_parts;
    bool m_fromParts = false; // the picture was drawn from m_parts (over the background)
    QRegion m_drawn;
};
