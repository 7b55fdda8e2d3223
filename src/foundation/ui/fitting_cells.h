// Character cells of a window font that hold the window's texts: a cell is measured on a
// digit, and a proportional font's capitals are wider, so headers sized in characters are
// clipped or run together unless the cell grows to hold them.
#pragma once
#include "foundation/ui/qt_platform.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// The cell width (pixels) at which each text fits its number of cells with half a cell to
// spare; never below charWidth.
inline int CHILDWND_fittingCharWidth(const QFont& font, int charWidth, const std::vector<std::pair<std::string, int>>& texts)
{
    const QFontMetrics metrics(font);
    int width = std::max(1, charWidth);
    for (const auto& [text, cells] : texts) {
        if (cells <= 0 || text.empty())
            continue;
        const int needed = metrics.horizontalAdvance(qxui::fromLocal8(text)) + charWidth / 2;
        width = std::max(width, (needed + cells - 1) / cells);
    }
    return width;
}
