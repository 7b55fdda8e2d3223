/*
 * Lays out a colour grid with an optional box above and below it, and maps points and arrow keys
 * to cells. computeLayout makes the Layout that cell and hitTest read; those two are inverses of
 * each other, so a change to margin, cell size or shift in one has to be made in the other. The
 * window is in screen coordinates, the boxes and cells in client coordinates.
 */
#include "foundation/color_popup_rules.h"

#include "foundation/color_names.h"

#include <algorithm>

namespace colorpopup {

Rect Layout::cell(int index) const
{
    const int row = index / COLUMNS, column = index % COLUMNS;
    const int left = column * cellSize + margin, top = row * cellSize + margin + cellShift;
    return Rect{left, top, left + cellSize, top + cellSize};
}

Layout computeLayout(int originX, int originY, int margin, Size defaultText, Size customText, const Rect& workArea,
                     int colors)
{
    Layout l;
    l.margin = margin;
    // Wide margins enlarge the cells: margin 2 keeps 18, margin 6 gives 19.
    l.cellSize = std::max(CELL_SIZE, 2 * margin + 7);
    l.rows = (colors + COLUMNS - 1) / COLUMNS;
    const bool hasDefault = defaultText.cx > 0 || defaultText.cy > 0;
    const bool hasCustom = customText.cx > 0 || customText.cy > 0;
    Size box;
    if (hasDefault || hasCustom) {
        // Both boxes take the larger of the two texts, so they come out equally wide and high.
        box.cx = std::max(defaultText.cx, customText.cx) + 2 * margin;
        box.cy = std::max(defaultText.cy, customText.cy) + 4 * margin + 2;
    }
    int width = 2 * margin + COLUMNS * l.cellSize;
    int height = 2 * margin + l.rows * l.cellSize;
    if (hasDefault) {
        width = std::max(width, box.cx);
        l.defaultBox = Rect{margin, margin, width - margin, 2 * margin + box.cy};
        height += l.defaultBox.height() + 2 * margin;
        // With margin 2 and text 13 high, box.cy is 23, the default box spans 2 to 27 and the
        // shift is 27. The first row then starts at 29, one margin below the box.
        l.cellShift = l.defaultBox.height() + margin;
    }
    if (hasCustom) {
        width = std::max(width, box.cx);
        l.customBox = Rect{margin, height, width - margin, height + margin + box.cy};
        height += l.customBox.height() + 2 * margin;
    }
    Rect w{originX, originY, originX + width, originY + height};
    // Move left and up just enough to fit, never past the work area's left or top edge.
    if (w.right > workArea.right) {
        // The second term is the room left before the work area's edge; it is zero or negative
        // when the window already starts there or beyond, and then nothing moves.
        const int dx = std::min(w.right - workArea.right, w.left - workArea.left);
        if (dx > 0) {
            w.left -= dx;
            w.right -= dx;
        }
    }
    if (w.bottom > workArea.bottom) {
        const int dy = std::min(w.bottom - workArea.bottom, w.top - workArea.top);
        if (dy > 0) {
            w.top -= dy;
            w.bottom -= dy;
        }
    }
    l.window = w;
    return l;
}

int chosenCell(uint32_t initial, uint32_t defaultColor, bool hasDefault, bool hasCustom)
{
    // Tested first, so a default colour that is also in the palette shows as the default box.
    if (hasDefault && initial == defaultColor)
        return CELL_DEFAULT;
    for (int i = 0; i < COLOR_PALETTE_SIZE; ++i)
        if (COLOR_paletteEntry(i).color == initial)
            return i;
    return hasCustom ? CELL_CUSTOM : CELL_NONE;
}

int hitTest(const Layout& layout, int x, int y, int colors)
{
    if (!layout.customBox.empty() && layout.customBox.contains(x, y))
        return CELL_CUSTOM;
    if (!layout.defaultBox.empty() && layout.defaultBox.contains(x, y))
        return CELL_DEFAULT;
    const int dx = x - layout.margin, dy = y - layout.margin - layout.cellShift;
    // Needed before the division, which rounds towards zero: -5 / 18 is 0 and would count as the
    // first row or column.
    if (dx < 0 || dy < 0)
        return CELL_NONE;
    const int row = dy / layout.cellSize, column = dx / layout.cellSize;
    if (column >= COLUMNS || row >= layout.rows)
        return CELL_NONE;
    const int index = row * COLUMNS + column;
    return index < colors ? index : CELL_NONE;
}

int arrowTarget(int hot, Arrow key, bool hasDefault, bool hasCustom, int colors)
{
    const int last = colors - 1;
    // Forwards the ring runs from the cells to the custom box, the default box and back to cell 0,
    // leaving out absent boxes. Up and Left go round it the other way.
    const int wrap = hasCustom ? CELL_CUSTOM : hasDefault ? CELL_DEFAULT : 0;
    const int row = hot >= 0 ? hot / COLUMNS : -1;
    // With nothing hot, row and column are -1. Right then finds no cell in row -1 and takes cell
    // 0, while Down finds none in column -1 and goes to wrap.
    const int column = hot >= 0 ? hot % COLUMNS : -1;
    auto cellAt = [colors](int r, int c) {
        const int index = r * COLUMNS + c;
        return r >= 0 && c >= 0 && c < COLUMNS && index < colors ? index : CELL_NONE;
    };
    switch (key) {
    case Arrow::Down:
    case Arrow::Right:
        if (hot == CELL_DEFAULT)
            return 0;
        if (hot == CELL_CUSTOM)
            return hasDefault ? CELL_DEFAULT : 0;
        if (key == Arrow::Down) {
            const int below = cellAt(row + 1, column);
            return below != CELL_NONE ? below : wrap;
        } else {
            int next = cellAt(row, column + 1);
            if (next == CELL_NONE)
                next = cellAt(row + 1, 0);
            return next != CELL_NONE ? next : wrap;
        }
    case Arrow::Up:
    case Arrow::Left:
        if (hot == CELL_DEFAULT)
            return hasCustom ? CELL_CUSTOM : last;
        if (hot == CELL_CUSTOM)
            return last;
        if (key == Arrow::Up) {
            if (row > 0)
                return cellAt(row - 1, column);
        } else {
            if (column > 0)
                return cellAt(row, column - 1);
            if (row > 0)
                return cellAt(row - 1, COLUMNS - 1);
        }
        // Reached from the top row with Up, from cell 0 with Left, or when nothing is hot.
        return hasDefault ? CELL_DEFAULT : hasCustom ? CELL_CUSTOM : last;
    }
    return hot;
}

} // namespace colorpopup
