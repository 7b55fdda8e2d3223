// A window drawn in parts repaints only where a part changed. Whatever a cell's text
// becomes (longer, shorter, wider or narrower letters, changed at its start, middle or
// end), the picture repainted over the old one only where the change says equals the new
// picture painted whole: no old ink is left and no new ink is missing.
#include "foundation/ui/client_picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QColor kBackground(255, 255, 240);

QImage paintedWhole(const CPicturePart& part, const QSize& size, const QFont& font)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter p(&image);
    p.setFont(font);
    p.setClipRect(part.Rect());
    part.Draw(p);
    return image;
}

// The old picture with the changed span cleared and the new part drawn into it, as a
// window's repaint of that span does.
QImage repaintedOver(const CPicturePart& before, const CPicturePart& after, const QSize& size, const QFont& font)
{
    QImage image = paintedWhole(before, size, font);
    const QRect changed = after.ChangedFrom(before, font);
    QPainter p(&image);
    p.setFont(font);
    p.setClipRect(changed & after.Rect());
    p.fillRect(changed, kBackground);
    after.Draw(p);
    return image;
}

CPicturePart cell(const QRect& rect, const QString& text, int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine)
{
    CPicturePart part(rect);
    part.Fill(rect, QColor(230, 240, 255));
    part.Text(rect.adjusted(2, 0, -2, 0), flags, Qt::black, text);
    return part;
}

} // namespace

TEST(ClientPicture, ACellRepaintedWhereItsTextChangedEqualsItsWholePaint)
{
    const QSize size(400, 40);
    const QRect rect(20, 10, 300, 20);
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"K1ABC", "K1ABD"},          {"K1ABC", "K1AB"},        {"K1AB", "K1ABCDEF"},    {"WWWWWW", "iiiiii"},
        {"iiiiii", "WWWWWW"},        {"DL1ABC 14", "DL1XYZ 14"}, {"AB", "XB"},          {"", "W"},
        {"W", ""},                   {"OH2BH", "OH2BH  "},     {"MMMM MMMM", "MMMM M"}, {"9A1A 599 15", "9A1A 59 15"},
        {"JA1XYZ/MM", "JA1XYZ/M"},   {"lil", "WiW"},           {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGH", "ABC"},
    };
    // The faces the windows draw in: plain, bold and italic (whose ink leans past its
    // cell), at a size whose advances are whole pixels and one whose are not.
    struct Face {
        const char* family;
        int pixels, style; // 0 plain, 1 bold, 2 italic
    };
    std::vector<Face> faces;
    for (const char* family : {"DejaVu Sans", "DejaVu Sans Mono"})
        for (const int pixels : {14, 13})
            for (const int style : {0, 1, 2})
                faces.push_back({family, pixels, style});
    // Left-aligned (a list's call), right-aligned (a figure) and centred (a status line).
    const int alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    for (const Face& face : faces) {
        QFont font(QString::fromLatin1(face.family));
        font.setPixelSize(face.pixels);
        font.setBold(face.style == 1);
        font.setItalic(face.style == 2);
        for (const int alignment : alignments) {
            const int flags = alignment | Qt::AlignVCenter | Qt::TextSingleLine;
            const std::string name = std::string(face.family) + " " + std::to_string(face.pixels) + " px" +
                                     (face.style == 1 ? " bold" : face.style == 2 ? " italic" : "") +
                                     (alignment == Qt::AlignLeft ? ", left" : alignment == Qt::AlignRight ? ", right" : ", centred");
            for (const Case& c : cases) {
                SCOPED_TRACE(name + ": \"" + c.before + "\" -> \"" + c.after + "\"");
                const CPicturePart before = cell(rect, QString::fromLatin1(c.before), flags);
                const CPicturePart after = cell(rect, QString::fromLatin1(c.after), flags);
                EXPECT_EQ(repaintedOver(before, after, size, font), paintedWhole(after, size, font));
                // A text that changed gives a span; the same text none.
                EXPECT_FALSE(after.ChangedFrom(before, font).isEmpty());
                EXPECT_TRUE(after.ChangedFrom(after, font).isEmpty());
                // A cell of text alone (a list's call) that comes draws within its reach; one
                // that goes leaves nothing outside it.
                CPicturePart bare(rect);
                bare.Text(rect.adjusted(2, 0, -2, 0), flags, Qt::black, QString::fromLatin1(c.after));
                const QRect reach = bare.Reach(font);
                QImage came = paintedWhole(CPicturePart(rect), size, font);
                {
                    QPainter p(&came);
                    p.setFont(font);
                    p.setClipRect(reach & rect);
                    bare.Draw(p);
                }
                EXPECT_EQ(came, paintedWhole(bare, size, font));
                QImage went = paintedWhole(bare, size, font);
                QPainter(&went).fillRect(reach, kBackground);
                EXPECT_EQ(went, paintedWhole(CPicturePart(rect), size, font));
            }
            // One character changed for one as wide (a digit) repaints that character's ink,
            // not a stretch around it nor the whole line: every key typed, every figure that
            // moves sends the span to the screen.
            const QRect one =
                cell(rect, QStringLiteral("K1AB2"), flags).ChangedFrom(cell(rect, QStringLiteral("K1AB1"), flags), font);
            EXPECT_LE(one.width(), 2 * QFontMetrics(font).horizontalAdvance(QLatin1Char('W'))) << name;
        }
    }
    // A part whose rectangle moved repaints both its places.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    const CPicturePart moved = cell(rect.translated(0, 5), QStringLiteral("1234"));
    EXPECT_EQ(moved.ChangedFrom(cell(rect, QStringLiteral("1234")), font), rect.united(rect.translated(0, 5)));
}
