/*
 * Paints text as dot-matrix cells copied out of a font image. Each font size is rendered once into
 * an indexed image shared by all controls; at paint time a copy gets the control's colours by
 * swapping its colour table. The setters store state, and paintEvent() works out the layout anew
 * from text, line count and line length. A line length of 0 means not yet set and is filled in by
 * the first nonempty text or by FitWidth().
 */
#include "ports/ui/matrix_static.h"
#include "ports/dot_matrix_layout.h"

#include <QImage>
#include <QPainter>

#include <map>

namespace {

// Positions in the colour table; both setColorTable() calls have to list background, unlit and lit
// in this order.
enum : int { kIndexBackground = 0, kIndexUnlit = 1, kIndexLit = 2 };

// The glyphs of a size drawn once, as colour indexes: background, unlit and lit dots.
const QImage& indexedFont(int size)
{
    // References into a std::map stay valid when other sizes are added, so the returned image can
    // be held.
    static std::map<int, QImage> fonts;
    auto it = fonts.find(size);
    if (it != fonts.end())
        return it->second;
    const tagDOT_MATRIX_FONT f = DOTMATRIX_getFont(size);
    QImage image(f.bitmapWidth(), f.bitmapHeight(), QImage::Format_Indexed8);
    image.setColorTable({qRgb(0, 0, 0), qRgb(23, 64, 103), qRgb(63, 181, 255)});
    image.fill(kIndexBackground);
    for (int c = DOTMATRIX_FIRST_CHAR; c <= DOTMATRIX_LAST_CHAR; ++c) {
        // Characters fill the sheet row by row: with 32 columns, the 33rd one lands in column 0 of
        // row 1.
        const int cellX = ((c - DOTMATRIX_FIRST_CHAR) % DOTMATRIX_COLUMNS) * f.cellWidth();
        const int cellY = ((c - DOTMATRIX_FIRST_CHAR) / DOTMATRIX_COLUMNS) * f.cellHeight();
        for (int dx = 0; dx < DOTMATRIX_DOTS_X; ++dx) {
            const uint8_t bits = DOTMATRIX_glyphColumn(c, dx);
            // Each dot fills its share of the glyph less one pixel of space.
            const int x0 = cellX + dx * f.glyphWidth / DOTMATRIX_DOTS_X;
            // x1 is exclusive. With a 15-pixel glyph of 5 dots, dot 1 gets x0 = 3 and x1 = 5, so
            // pixels 3 and 4 are filled and 5 stays background.
            const int x1 = cellX + (dx + 1) * f.glyphWidth / DOTMATRIX_DOTS_X - 1;
            for (int dy = 0; dy < DOTMATRIX_DOTS_Y; ++dy) {
                const int y0 = cellY + dy * f.glyphHeight / DOTMATRIX_DOTS_Y;
                const int y1 = cellY + (dy + 1) * f.glyphHeight / DOTMATRIX_DOTS_Y - 1;
                const uint8_t index = (bits >> dy) & 1 ? kIndexLit : kIndexUnlit;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        image.setPixel(x, y, index);
            }
        }
    }
    return fonts.emplace(size, image).first->second;
}

} // namespace

CMatrixStatic::CMatrixStatic(QWidget* parent) : QFrame(parent) {}

QImage CMatrixStatic::FontBitmap(int size, QColor background, QColor lit, QColor unlit)
{
    QImage image = indexedFont(size).copy();
    image.setColorTable({background.rgb(), unlit.rgb(), lit.rgb()});
    return image;
}

void CMatrixStatic::SetText(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // A length still unset is taken from this text and then stays, so a longer text later doesn't
    // widen the line.
    if (m_lineLength == 0)
        m_lineLength = int(m_text.size());
    ++m_textRepaints;
    // repaint() draws before it returns; update() leaves it to the event loop, which may merge
    // several requests.
    if (m_redrawNow)
        repaint();
    else
        update();
}

void CMatrixStatic::SetLineCount(int lines) { m_lineCount = lines < 0 ? 0 : lines; }

void CMatrixStatic::SetLineLength(int length) { m_lineLength = length > 0 ? length : int(m_text.size()); }

void CMatrixStatic::SetFontSize(int size) { m_fontSize = size; }

void CMatrixStatic::SetColors(QColor background, QColor lit, QColor unlit)
{
    m_background = background;
    m_lit = lit;
    m_unlit = unlit;
    update();
}

void CMatrixStatic::SetBackgroundColor(QColor background)
{
    m_background = background;
    update();
}

void CMatrixStatic::SetDotColors(QColor unlit, QColor lit)
{
    m_unlit = unlit;
    m_lit = lit;
    update();
}

void CMatrixStatic::FitWidth(int n)
{
    if (m_lineLength == 0)
        m_lineLength = n;
    const tagDOT_MATRIX_FONT f = DOTMATRIX_getFont(m_fontSize);
    resize(n * f.cellWidth() + 4, contentsRect().height() + 4);
}

void CMatrixStatic::FitHeight(int n)
{
    if (m_lineCount == 0)
        m_lineCount = n;
    const tagDOT_MATRIX_FONT f = DOTMATRIX_getFont(m_fontSize);
    resize(contentsRect().width() + 4, n * f.cellHeight() + 4);
}

void CMatrixStatic::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_text.empty())
        return;
    const tagDOT_MATRIX_FONT f = DOTMATRIX_getFont(m_fontSize);
    const QImage font = FontBitmap(m_fontSize, m_background, m_lit, m_unlit);
    const QRect client = contentsRect();
    QPainter p(this);
    p.fillRect(client, m_background);
    // Keeps a glyph that runs past the contents from drawing over the frame.
    p.setClipRect(client);
    for (const tagDOT_MATRIX_GLYPH& g : DOTMATRIX_layout(m_text, m_lineCount, m_lineLength, f))
        p.drawImage(QPoint(client.left() + g.x, client.top() + g.y), font,
                    QRect(g.sourceX, g.sourceY, f.cellWidth(), f.cellHeight()));
}
