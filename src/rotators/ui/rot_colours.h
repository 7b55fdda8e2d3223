// Colours as the rotator program's windows pass them: 0x00BBGGRR words (red in the low
// byte), the form the controllers' log texts carry.
#pragma once
#include <QColor>
#include <cstdint>

namespace qxrot {

constexpr uint32_t ROT_RGB(int r, int g, int b)
{
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

inline QColor rotColour(uint32_t colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

} // namespace qxrot
