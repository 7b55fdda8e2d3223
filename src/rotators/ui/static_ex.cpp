/*
 * Keeps a label's two colours as colour words and turns them into a Qt palette. Both setters store
 * the new word, then call Apply, which rebuilds the palette from the stored pair.
 */
#include "rotators/ui/static_ex.h"

#include "rotators/ui/rot_colours.h"

#include <QFontDatabase>
#include <QPalette>
#include <algorithm>
#include <cstdlib>

namespace qxrot {

namespace {
uint32_t fromColour(const QColor& c)
{
    return ROT_RGB(c.red(), c.green(), c.blue());
}
} // namespace

CStaticEx::CStaticEx(const QString& text, QWidget* parent)
    : QLabel(text, parent), m_background(fromColour(palette().color(QPalette::Button))),
      m_text(fromColour(palette().color(QPalette::WindowText)))
{
    // Without this the label would not paint its Window colour, and SetBkColor would show nothing.
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
    Apply();
}

void CStaticEx::Apply()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, rotColour(m_background));
    p.setColor(QPalette::WindowText, rotColour(m_text));
    setPalette(p);
    update();
}

uint32_t CStaticEx::SetBkColor(uint32_t colour)
{
    const uint32_t previous = m_background;
    m_background = colour;
    Apply();
    return previous;
}

uint32_t CStaticEx::SetTextColor(uint32_t colour)
{
    const uint32_t previous = m_text;
    m_text = colour;
    Apply();
    return previous;
}

void CStaticEx::SetFont(int height, int, const QString& face)
{
    QFont font = QFontDatabase::families().contains(face) ? QFont(face) : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Qt needs a pixel size above 0: a height of -16 gives 16, and 0 gives 1.
    font.setPixelSize(std::max(1, std::abs(height)));
    font.setWeight(QFont::Normal);
    setFont(font);
}

} // namespace qxrot
