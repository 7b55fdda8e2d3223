// Where a dot-matrix text control puts each character: the three font sizes (glyph and gap
// sizes, font bitmap of 3 rows of 32 cells for the characters 32 to 127), the glyph cells
// taken from the bitmap and the places they go, wrapping by line count and line length,
// and the 5 x 7 dot patterns the font bitmaps are drawn from. Pure functions, no display.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum : int { DOTMATRIX_SIZE_MEDIUM = 0, DOTMATRIX_SIZE_LARGE = 1, DOTMATRIX_SIZE_SMALL = 2 };
constexpr int DOTMATRIX_FIRST_CHAR = 32, DOTMATRIX_LAST_CHAR = 127;
constexpr int DOTMATRIX_COLUMNS = 32, DOTMATRIX_ROWS = 3; // glyph cells in a font bitmap
constexpr int DOTMATRIX_DOTS_X = 5, DOTMATRIX_DOTS_Y = 7;

struct tagDOT_MATRIX_FONT {
    int glyphWidth, glyphHeight, gapX, gapY;
    int cellWidth() const { return glyphWidth + gapX; }
    int cellHeight() const { return glyphHeight + gapY; }
    int bitmapWidth() const { return DOTMATRIX_COLUMNS * cellWidth(); }
    int bitmapHeight() const { return DOTMATRIX_ROWS * cellHeight(); }
};
// Size 0 medium, 2 small, any other value large.
tagDOT_MATRIX_FONT DOTMATRIX_getFont(int size);

struct tagDOT_MATRIX_GLYPH {
    int sourceX, sourceY; // the glyph cell in the font bitmap
    int x, y;             // where it goes in the control
};
// The cells a text shows: a line count of 0 never wraps; otherwise the text breaks every
// `lineLength` characters and stops after `lineCount` lines. Characters outside 32 to 127
// show as blanks.
std::vector<tagDOT_MATRIX_GLYPH> DOTMATRIX_layout(const std::string& text, int lineCount, int lineLength,
                                                  const tagDOT_MATRIX_FONT& font);
// The lit dots of column 0..4 of a character, bit 0 the top row.
uint8_t DOTMATRIX_glyphColumn(int character, int column);
