// The colour pop-up's rules, free of any toolkit: where its boxes and cells lie, which cell
// shows as chosen when it opens, which cell a point or an arrow key makes hot.
#pragma once
#include <cstdint>

namespace colorpopup {

// Cell indexes: 0..39 colour cells (row by row), and the two boxes.
constexpr int CELL_NONE = -1;
constexpr int CELL_CUSTOM = -2;
constexpr int CELL_DEFAULT = -3;
constexpr int COLUMNS = 8;
constexpr int CELL_SIZE = 18;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool empty() const { return right <= left || bottom <= top; }
};
struct Size {
    int cx = 0, cy = 0;
};

struct Layout {
    int margin = 2;
    int cellSize = CELL_SIZE;
    int rows = 5;
    int cellShift = 0;   // how far the cells sit below their plain place (the default box)
    Rect window;         // screen coordinates
    Rect defaultBox;     // client coordinates; empty when not shown
    Rect customBox;      // client coordinates; empty when not shown
    Rect cell(int index) const;
};

// The pop-up placed at the origin (screen coordinates) with the two texts' extents (0 x 0
// for an empty text, which leaves its box out), kept inside the work area.
Layout computeLayout(int originX, int originY, int margin, Size defaultText, Size customText, const Rect& workArea,
                     int colors = 40);

// The cell shown as chosen when the pop-up opens with the initial colour.
int chosenCell(uint32_t initial, uint32_t defaultColor, bool hasDefault, bool hasCustom);

// The cell or box under a client point, CELL_NONE where there is none.
int hitTest(const Layout& layout, int x, int y, int colors = 40);

enum class Arrow { Down, Right, Up, Left };
// The cell an arrow key makes hot from the hot one (CELL_NONE when nothing is hot).
int arrowTarget(int hot, Arrow key, bool hasDefault, bool hasCustom, int colors = 40);

} // namespace colorpopup
