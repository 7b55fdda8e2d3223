// Glyph placement of the dot-matrix text control: the font cells, wrapping by line count
// and line length, and the glyph cell of a character in the font bitmap.
#include "ports/dot_matrix_layout.h"

#include <gtest/gtest.h>

TEST(DotMatrixLayout, FontSizesGiveTheirBitmaps)
{
    const struct {
        int size, width, height;
    } cases[] = {{DOTMATRIX_SIZE_MEDIUM, 512, 66}, {DOTMATRIX_SIZE_SMALL, 352, 45}, {DOTMATRIX_SIZE_LARGE, 704, 90},
                 {7, 704, 90}};
    for (const auto& c : cases) {
        const tagDOT_MATRIX_FONT f = DOTMATRIX_getFont(c.size);
        EXPECT_EQ(f.bitmapWidth(), c.width) << c.size;
        EXPECT_EQ(f.bitmapHeight(), c.height) << c.size;
    }
}

TEST(DotMatrixLayout, WrapsByLineCountAndLength)
{
    const tagDOT_MATRIX_FONT small = DOTMATRIX_getFont(DOTMATRIX_SIZE_SMALL); // 11 x 15 cells
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789wxyz";
    // Three lines of twelve: the first 36 characters, the 13th at the start of line 2.
    auto glyphs = DOTMATRIX_layout(forty, 3, 12, small);
    ASSERT_EQ(glyphs.size(), 36u);
    EXPECT_EQ(glyphs[11].x, 11 * 11);
    EXPECT_EQ(glyphs[12].x, 0);
    EXPECT_EQ(glyphs[12].y, 15);
    EXPECT_EQ(glyphs[35].y, 30);
    // One line stops at its end; no line count runs on past any edge.
    EXPECT_EQ(DOTMATRIX_layout(forty, 1, 12, small).size(), 12u);
    glyphs = DOTMATRIX_layout(forty, 0, 12, small);
    ASSERT_EQ(glyphs.size(), 40u);
    EXPECT_EQ(glyphs[39].x, 39 * 11);
    EXPECT_EQ(glyphs[39].y, 0);
    EXPECT_TRUE(DOTMATRIX_layout("", 3, 12, small).empty());
    // A short text on three lines stays on the first.
    EXPECT_EQ(DOTMATRIX_layout("REC", 3, 12, small).back().y, 0);
}

TEST(DotMatrixLayout, GlyphCellOfACharacter)
{
    const tagDOT_MATRIX_FONT medium = DOTMATRIX_getFont(DOTMATRIX_SIZE_MEDIUM); // 16 x 22 cells
    const auto glyphs = DOTMATRIX_layout(std::string("A \x7F\x80", 4), 0, 0, medium);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[0].sourceX, 1 * 16); // 'A' is cell 33: column 1, row 1
    EXPECT_EQ(glyphs[0].sourceY, 22);
    EXPECT_EQ(glyphs[1].sourceX, 0); // blank
    EXPECT_EQ(glyphs[1].sourceY, 0);
    EXPECT_EQ(glyphs[2].sourceX, 31 * 16); // 127, the last cell
    EXPECT_EQ(glyphs[2].sourceY, 2 * 22);
    EXPECT_EQ(glyphs[3].sourceX, 0); // outside 32..127: a blank
    EXPECT_EQ(glyphs[3].sourceY, 0);
    EXPECT_EQ(DOTMATRIX_glyphColumn(' ', 2), 0);
    EXPECT_EQ(DOTMATRIX_glyphColumn('I', 2), 0x7F);
}
