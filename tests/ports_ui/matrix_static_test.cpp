// The dot-matrix text control: one repaint per new text, fitting to characters and lines,
// nothing drawn for an empty text, the control's colours in place of the font's, and a
// grab of each font size in the test output.
#include "ports/dot_matrix_layout.h"
#include "ports/ui/matrix_static.h"
#include "test_support.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

int countColor(const QImage& image, QColor color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

} // namespace

TEST(MatrixStatic, RepaintsOncePerNewTextAndFitsItsLines)
{
    CMatrixStatic m;
    EXPECT_EQ(m.GetLineLength(), 0);
    m.SetText("CQ TEST");
    m.SetText("CQ TEST");
    EXPECT_EQ(m.GetTextRepaints(), 1);
    EXPECT_EQ(m.GetLineLength(), 7); // taken from the first text
    m.SetText("DL1ABC");
    EXPECT_EQ(m.GetTextRepaints(), 2);

    CMatrixStatic recorder;
    recorder.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    recorder.setLineWidth(2);
    recorder.SetLineCount(3);
    recorder.SetLineLength(12);
    recorder.SetFontSize(DOTMATRIX_SIZE_SMALL);
    recorder.FitWidth(12);
    recorder.FitHeight(3);
    EXPECT_EQ(recorder.width(), 12 * 11 + 4);
    EXPECT_EQ(recorder.height(), 3 * 15 + 4);
    EXPECT_EQ(recorder.GetLineLength(), 12);
    // Fit sets a count that is still 0.
    CMatrixStatic fresh;
    fresh.FitWidth(5);
    fresh.FitHeight(2);
    EXPECT_EQ(fresh.GetLineLength(), 5);
    EXPECT_EQ(fresh.GetLineCount(), 2);
}

TEST(MatrixStatic, PaintsInItsOwnColoursAndNothingWithoutText)
{
    const QColor background(0, 40, 0), lit(120, 255, 120), unlit(20, 90, 20);
    for (int size : {DOTMATRIX_SIZE_SMALL, DOTMATRIX_SIZE_MEDIUM, DOTMATRIX_SIZE_LARGE}) {
        CMatrixStatic m;
        m.SetFontSize(size);
        m.SetColors(background, lit, unlit);
        m.SetLineCount(2);
        m.FitWidth(12);
        m.FitHeight(2);
        const QImage empty = m.grab().toImage();
        EXPECT_EQ(countColor(empty, lit) + countColor(empty, unlit), 0) << size;
        m.SetText("QX RECORDER 00:12:34 REC");
        const QImage shown = m.grab().toImage();
        EXPECT_GT(countColor(shown, lit), 0) << size;
        EXPECT_GT(countColor(shown, unlit), countColor(shown, lit)) << size;
        // None of the font's own colours remain.
        EXPECT_EQ(countColor(shown, QColor(63, 181, 255)), 0) << size;
        EXPECT_EQ(countColor(shown, QColor(23, 64, 103)), 0) << size;
        shown.save(QString::fromStdString(qxtest::pictureFolder(QX_TEST_OUTPUT) + "/matrix_static_size%1.png").arg(size));
    }
    const QImage font = CMatrixStatic::FontBitmap(DOTMATRIX_SIZE_MEDIUM, background, lit, unlit);
    EXPECT_EQ(font.size(), QSize(512, 66));
    // The space glyph has no lit dot, the block glyph (127) only lit ones.
    const tagDOT_MATRIX_FONT f = DOTMATRIX_getFont(DOTMATRIX_SIZE_MEDIUM);
    EXPECT_EQ(countColor(font.copy(0, 0, f.cellWidth(), f.cellHeight()), lit), 0);
    EXPECT_EQ(countColor(font.copy(31 * f.cellWidth(), 2 * f.cellHeight(), f.cellWidth(), f.cellHeight()), unlit), 0);
}
