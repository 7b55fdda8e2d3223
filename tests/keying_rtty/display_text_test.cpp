// The scrolling display's text without a window: the 500-line ring, wrapping at 80
// columns and at the last blank, terminal-like scrolling, and the selection with its text.
// Without a window every character is 8 pixels wide and a line 16 high.
#include "keying/rtty/display_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kWidth = 8, kHeight = 16;

struct Display : CDisplayText {
    Display(int page = 10) { SetMetrics(kHeight, kWidth, page * kHeight); }
    void add(const std::string& s, int attribute = 1) { AddText(s.data(), int(s.size()), attribute, 0, 0); }
    std::string text(int ring) const
    {
        std::string t(Line(ring)->text, DISPLAY_COLUMNS);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    }
    // Pixel point of a cell of the row of the page (row 0 the top row).
    static int x(int column) { return DISPLAY_LEFT + column * kWidth + kWidth / 2; }
    static int y(int row) { return 1 + row * kHeight + kHeight / 2; }
    int rowOf(int ring) const { return ((ring - (ViewLine() - Page() + 1)) % DISPLAY_CAPACITY + DISPLAY_CAPACITY) % DISPLAY_CAPACITY; }
};

} // namespace

TEST(DisplayText, TextWrapsAt80ColumnsOrAtTheLastBlankAndANewlineAtColumn0MakesAnEmptyLine)
{
    Display d;
    d.add(std::string(200, 'A'));
    EXPECT_EQ(d.text(0), std::string(80, 'A'));
    EXPECT_EQ(d.text(1), std::string(80, 'A'));
    EXPECT_EQ(d.text(2), std::string(40, 'A'));
    EXPECT_EQ(d.CurrentLine(), 2);
    EXPECT_EQ(d.GetColumn(), 40);
    EXPECT_EQ(d.LinesInUse(), 3);
    EXPECT_EQ(d.Line(2)->text[80], 0);

    Display w;
    w.SetWordWrap(true);
    w.add(std::string(75, 'X') + " DL1ABC DE F5XYZ");
    EXPECT_EQ(w.text(0), std::string(75, 'X'));
    EXPECT_EQ(w.text(1), "DL1ABC DE F5XYZ");
    // The carried word's edges are measured where it now stands.
    EXPECT_EQ(w.Line(1)->right[0], DISPLAY_LEFT + kWidth);
    EXPECT_EQ(w.Line(0)->right[76], 0);
    // One word longer than a line stays whole where it is.
    Display longWord;
    longWord.SetWordWrap(true);
    longWord.add(std::string(85, 'Y'));
    EXPECT_EQ(longWord.text(0), std::string(80, 'Y'));
    EXPECT_EQ(longWord.text(1), std::string(5, 'Y'));

    Display n;
    n.add("ABC\n\nDEF\n");
    EXPECT_EQ(n.text(0), "ABC");
    EXPECT_EQ(n.text(1), "");
    EXPECT_EQ(n.text(2), "DEF");
    EXPECT_EQ(n.CurrentLine(), 3);
    EXPECT_EQ(n.GetColumn(), 0);
    EXPECT_EQ(n.LinesInUse(), 4);
    // The cells carry what they were given.
    Display cells;
    cells.AddText("AB", 2, 3, 0x112233, DISPLAY_FONT_BOLD);
    EXPECT_EQ(cells.Line(0)->attribute[1], 3);
    EXPECT_EQ(cells.Line(0)->color[1], 0x112233u);
    EXPECT_EQ(cells.Line(0)->backColor[1], 0xFFFFFFu);
    EXPECT_EQ(cells.Line(0)->font[1], DISPLAY_FONT_BOLD);
    EXPECT_EQ(cells.Line(0)->right[1], DISPLAY_LEFT + 2 * kWidth);
}

TEST(DisplayText, AfterFiveHundredLinesTheOldestLineIsReused)
{
    Display d;
    for (int i = 0; i < 520; ++i)
        d.add("L" + std::to_string(i) + "\n");
    EXPECT_EQ(d.LinesInUse(), 500);
    EXPECT_EQ(d.CurrentLine(), 20);
    EXPECT_EQ(d.text(20), "");    // the current line, reused and cleared
    EXPECT_EQ(d.text(19), "L519");
    EXPECT_EQ(d.text(21), "L21"); // now the oldest
    EXPECT_EQ(d.ViewLine(), 20);  // the view followed
}

TEST(DisplayText, ScrollingStaysBetweenTheOldestLineAndTheCurrentLine)
{
    Display d; // page 10
    for (int i = 0; i < 30; ++i)
        d.add("L" + std::to_string(i) + "\n");
    ASSERT_EQ(d.CurrentLine(), 30);
    ASSERT_EQ(d.ViewLine(), 30);
    EXPECT_EQ(d.ScrollPosition(), 31 - 10);

    d.ScrollLines(10); // Page Down at the end
    EXPECT_EQ(d.ViewLine(), 30);
    d.ScrollLines(-1); // Up
    EXPECT_EQ(d.ViewLine(), 29);
    d.ScrollLines(-d.LinesInUse()); // Home: the oldest line at the top of the page
    EXPECT_EQ(d.ViewLine() - d.Page() + 1, 0);
    EXPECT_EQ(d.ScrollPosition(), 0);
    d.ScrollLines(-1);
    EXPECT_EQ(d.ViewLine(), 9);

    // Scrolled back, new text leaves the view where it is.
    d.add("NEW\n");
    EXPECT_EQ(d.ViewLine(), 9);
    d.ScrollLines(d.LinesInUse()); // End
    EXPECT_EQ(d.ViewLine(), d.CurrentLine());
    // The thumb dragged to the top and to the bottom.
    d.ScrollToPosition(0);
    EXPECT_EQ(d.ViewLine() - d.Page() + 1, 0);
    d.ScrollToPosition(d.LinesInUse() - d.Page());
    EXPECT_EQ(d.ViewLine(), d.CurrentLine());

    // Fewer lines than a page: nothing to scroll back to.
    Display few;
    few.add("A\nB\n");
    few.ScrollLines(-5);
    EXPECT_EQ(few.ViewLine(), few.CurrentLine());
}

TEST(DisplayText, CopyGivesTheSameTextWhicheverWayTheSelectionWasMade)
{
    Display d;
    d.add("CQ TEST DE F5XYZ   \nF5XYZ DE DL1ABC 599 14   \nTU\n");
    const int row0 = d.rowOf(0), row1 = d.rowOf(1);
    struct Case {
        int fromColumn, fromRow, toColumn, toRow;
        std::string text;
    } cases[] = {
        {3, row0, 19, row0, "TEST DE F5XYZ"},           // trailing blanks cut
        {19, row0, 3, row0, "TEST DE F5XYZ"},           // right to left
        {8, row0, 5, row1, "DE F5XYZ\r\nF5XYZ\r\n"},    // across lines
        {5, row1, 8, row0, "DE F5XYZ\r\nF5XYZ\r\n"},    // bottom to top
        {0, row0, 0, row0, ""},                          // no selection
    };
    for (const Case& c : cases) {
        d.StartSelection(Display::x(c.fromColumn), Display::y(c.fromRow), false);
        d.DragSelection(Display::x(c.toColumn), Display::y(c.toRow));
        d.EndSelecting();
        EXPECT_EQ(d.CopySelection(), c.text) << c.fromColumn << "," << c.fromRow;
    }
    // Shift extends the selection from its start.
    d.StartSelection(Display::x(3), Display::y(row0), false);
    d.EndSelecting();
    d.StartSelection(Display::x(7), Display::y(row0), true);
    EXPECT_EQ(d.CopySelection(), "TEST");
}

TEST(DisplayText, ADoubleClickSelectsAWordOrWithControlAnyRunOfPrintableCharacters)
{
    Display d;
    d.add("F5XYZ/P de DL1ABC: 5NN-14 <k>\n");
    const int row = d.rowOf(0);
    struct Case {
        int column;
        bool control;
        std::string text;
    } cases[] = {
        {2, false, "F5XYZ/P"},
        {13, false, "DL1ABC"},
        {13, true, "DL1ABC:"},
        {21, false, "5NN"},
        {21, true, "5NN-14"},
        {26, false, ""}, // on "<": nothing
        {26, true, "<k>"},
        {5, false, "F5XYZ/P"},
        {7, false, ""}, // a blank
    };
    for (const Case& c : cases) {
        d.SelectWordAt(Display::x(c.column), Display::y(row), c.control);
        EXPECT_EQ(d.CopySelection(), c.text) << c.column << (c.control ? " with Control" : "");
        EXPECT_EQ(d.IsSelecting(), !c.text.empty());
    }
    // A word that ends in the last column is taken whole.
    Display edge;
    edge.add(std::string(74, ' ') + "DL1ABC");
    edge.SelectWordAt(Display::x(76), Display::y(edge.rowOf(0)), false);
    EXPECT_EQ(edge.CopySelection(), "DL1ABC");
}

TEST(DisplayText, SelectAllCoversTheWrittenLinesAndAfterExactly500TheWholeRing)
{
    Display d;
    d.add("ONE\nTWO");
    d.SelectAll();
    EXPECT_EQ(d.CopySelection(), "ONE\r\nTWO\r\n");

    Display full;
    for (int i = 0; i < 499; ++i)
        full.add("L" + std::to_string(i) + "\n");
    full.add("LAST");
    ASSERT_EQ(full.CurrentLine(), 499);
    ASSERT_EQ(full.LinesInUse(), 500);
    full.SelectAll();
    EXPECT_EQ(full.SelectionStart(), 0);
    EXPECT_EQ(full.SelectionEnd(), 499 * 80 + 79);
    const std::string all = full.CopySelection();
    EXPECT_EQ(all.rfind("L0\r\nL1\r\n", 0), 0u);
    EXPECT_EQ(all.substr(all.size() - 12), "L498\r\nLAST\r\n");

    // One line more: the oldest line is now ring line 1, and the copy starts there.
    full.add("\nNEXT");
    full.SelectAll();
    const std::string wrapped = full.CopySelection();
    EXPECT_EQ(wrapped.rfind("L1\r\n", 0), 0u);
    EXPECT_EQ(wrapped.substr(wrapped.size() - 12), "LAST\r\nNEXT\r\n");
}

TEST(DisplayText, AReusedLineForgetsItsRightEdgesAndTheSelectionLeavesIt)
{
    Display d;
    for (int i = 0; i < 500; ++i)
        d.add(std::string(60, 'W') + "\n");
    // The line at ring index 0 was 60 wide; reused, it holds three characters.
    d.add("ABC");
    ASSERT_EQ(d.CurrentLine(), 0);
    for (int i = 3; i < 80; ++i)
        ASSERT_EQ(d.Line(0)->right[i], 0) << i;
    // A click far right of the new line maps to the column just after its last character.
    EXPECT_EQ(d.ColumnAtX(*d.Line(0), 500), 3);
    EXPECT_EQ(d.PositionAt(500, Display::y(d.rowOf(0))), 3);

    // A selection on the line that is taken for new text moves to the following line.
    Display s;
    s.add("A\nB\nC\n");
    s.SetSelection(4 * 80 + 2, 4 * 80 + 5);
    s.add("D\n"); // line 4 becomes the current line
    EXPECT_EQ(s.SelectionStart(), 5 * 80);
    EXPECT_EQ(s.SelectionEnd(), 5 * 80);
}

TEST(DisplayText, WhileSelectingAScrollMovesTheSelectionEnd)
{
    Display d;
    for (int i = 0; i < 30; ++i)
        d.add("L" + std::to_string(i) + "\n");
    d.StartSelection(Display::x(0), Display::y(5), false);
    const int end = d.SelectionEnd();
    d.ScrollLines(-3);
    EXPECT_EQ(d.SelectionEnd(), end - 3 * 80);
    d.EndSelecting();
    d.ScrollLines(2);
    EXPECT_EQ(d.SelectionEnd(), end - 3 * 80);
}
