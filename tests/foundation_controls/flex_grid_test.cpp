// The editable grid in a real dialog: which clicks open the editor and what Enter, Escape,
// scrolling and the focus write into the cell; check cells; cell windows that follow their
// cells and hide under the titles and labels; editing switched off; the ideal size.
#include "foundation/ui/flex_grid.h"
#include "foundation/ui/static_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A dialog like the message editors': titles, labels, a marked text column, a column of
// check boxes and one of drop-down lists.
struct GridDialog {
    enum { kTextCol = 1, kCheckCol = 2, kListCol = 3 };

    explicit GridDialog(int dataRows, bool withWindows = true)
    {
        dlg.setWindowTitle(QStringLiteral("Grid"));
        grid = new CQXFlexGrid(&dlg);
        grid->SetRows(dataRows + 1);
        grid->SetCols(4);
        grid->SetColWidth(0, 40);
        grid->SetColWidth(kTextCol, 160);
        grid->SetColWidth(kCheckCol, 30);
        grid->SetColWidth(kListCol, 80);
        grid->SetTextMatrix(0, kTextCol, QStringLiteral("Message"));
        grid->SetTextMatrix(0, kCheckCol, QStringLiteral("R"));
        grid->SetTextMatrix(0, kListCol, QStringLiteral("Mode"));
        QPixmap off(12, 12), on(12, 12), offGrey(12, 12), onGrey(12, 12);
        off.fill(Qt::white);
        on.fill(Qt::black);
        offGrey.fill(Qt::lightGray);
        onGrey.fill(Qt::darkGray);
        for (int row = 1; row <= dataRows; ++row) {
            grid->SetTextMatrix(row, 0, QStringLiteral("F%1").arg(row));
            grid->SetTextMatrix(row, kTextCol, QStringLiteral("CQ TEST %1").arg(row));
            grid->SetCellMark(kTextCol, row, true);
            auto* check = new CBitmapCheckStatic;
            check->SetBitmaps(off, on, offGrey, onGrey);
            grid->SetCellCheck(kCheckCol, row, check);
            if (withWindows) {
                auto* list = new QComboBox;
                list->addItems({QStringLiteral("CW"), QStringLiteral("SSB")});
                grid->SetCellWindow(kListCol, row, list);
                lists.push_back(list);
            }
        }
        const QRect ideal = grid->GetIdealRect();
        grid->setGeometry(QRect(QPoint(0, 0), ideal.size()));
        dlg.resize(ideal.size());
        dlg.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        grid->PlaceCellWindows();
    }

    // Shrinks the grid so that it scrolls.
    void makeSmall(int width, int height)
    {
        grid->resize(width, height);
        dlg.resize(width, height);
        QApplication::processEvents();
    }

    QPoint centreOf(int column, int row) const
    {
        return grid->GetCellRect(column, row, CQXFlexGrid::CELL_RECT).center() - grid->viewport()->pos();
    }
    void click(int column, int row)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(column, row));
        QApplication::processEvents();
    }

    QDialog dlg;
    CQXFlexGrid* grid = nullptr;
    std::vector<QComboBox*> lists;
};

} // namespace

TEST(FlexGrid, MarkedCellsEditInUpperCaseEnterWritesEscapeEmpties)
{
    GridDialog d(5);
    CEditGrid* editor = d.grid->Editor();
    d.grid->GetCellCheck(GridDialog::kCheckCol, 1)->SetCheck(1);
    QApplication::processEvents();
    d.dlg.grab().save(QStringLiteral(QX_TEST_OUTPUT "/flex_grid_demo.png"), "PNG");
    EXPECT_TRUE(d.lists[0]->isVisible());

    d.click(GridDialog::kTextCol, 2);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("CQ TEST 2"));
    EXPECT_EQ(editor->selectedText(), editor->text()); // typing replaces the whole text
    EXPECT_EQ(editor->geometry().translated(d.grid->viewport()->pos()),
              d.grid->GetCellRect(GridDialog::kTextCol, 2, CQXFlexGrid::CELL_RECT_EDITOR));
    EXPECT_TRUE(editor->hasFocus());

    QTest::keyClicks(editor, QStringLiteral("tu 5nn"));
    EXPECT_EQ(editor->text(), QStringLiteral("TU 5NN"));
    QTest::keyClick(editor, Qt::Key_Down); // the editor keeps its keys: the grid stays on the cell
    QTest::keyClick(editor, Qt::Key_Home);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(d.grid->GetRow(), 2);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(d.grid->GetTextMatrix(2, GridDialog::kTextCol), QStringLiteral("TU 5NN"));
    EXPECT_TRUE(d.grid->hasFocus());

    // Escape does not cancel: it empties the cell.
    d.click(GridDialog::kTextCol, 3);
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(d.grid->GetTextMatrix(3, GridDialog::kTextCol), QString());

    // Leaving the editor for another cell writes what was typed into its own cell.
    d.click(GridDialog::kTextCol, 4);
    QTest::keyClicks(editor, QStringLiteral("agn"));
    d.click(GridDialog::kCheckCol, 1);
    EXPECT_EQ(d.grid->GetTextMatrix(4, GridDialog::kTextCol), QStringLiteral("AGN"));

    // Cells that are not marked, and any cell with editing off, open nothing.
    d.grid->SetCellMark(GridDialog::kTextCol, 5, false);
    for (const auto& [column, row] : {std::pair{GridDialog::kListCol, 1}, std::pair{GridDialog::kTextCol, 5}}) {
        d.click(column, row);
        EXPECT_FALSE(editor->isVisible()) << column << ' ' << row;
    }
    d.grid->EnableEditing(false);
    d.click(GridDialog::kTextCol, 1);
    EXPECT_FALSE(editor->isVisible());
}

TEST(FlexGrid, ScrollingWhileEditingKeepsWhatWasTyped)
{
    GridDialog d(30);
    d.makeSmall(320, 140);
    d.click(GridDialog::kTextCol, 1);
    ASSERT_TRUE(d.grid->Editor()->isVisible());
    QTest::keyClicks(d.grid->Editor(), QStringLiteral("5nn"));
    d.grid->verticalScrollBar()->setValue(3);
    QApplication::processEvents();
    EXPECT_FALSE(d.grid->Editor()->isVisible());
    EXPECT_EQ(d.grid->GetTextMatrix(1, GridDialog::kTextCol), QStringLiteral("5NN"));
}

TEST(FlexGrid, CellWindowsFollowTheirCellsAndHideUnderTheTitlesAndLabels)
{
    GridDialog d(30);
    d.makeSmall(150, 160); // the last column alone fits: the check column can scroll away
    d.grid->verticalScrollBar()->setValue(0);
    d.grid->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    QComboBox* row2 = d.lists[1];
    CBitmapCheckStatic* check2 = d.grid->GetCellCheck(GridDialog::kCheckCol, 2);
    auto onCell = [&](QWidget* w, int column, int kind) {
        return w->geometry().translated(d.grid->viewport()->pos()) == d.grid->GetCellRect(column, 2, kind);
    };
    // A drop-down list covers its cell and the grid lines around it; Qt opens its list below.
    auto listRect = [&](int row) {
        QRect r = d.grid->GetCellRect(GridDialog::kListCol, row, CQXFlexGrid::CELL_RECT_DROPDOWN);
        r.setBottom(r.top() + d.grid->GetRowHeight(row) + 1);
        return r;
    };
    EXPECT_TRUE(row2->isVisible());
    EXPECT_TRUE(check2->isVisible());
    EXPECT_TRUE(onCell(check2, GridDialog::kCheckCol, CQXFlexGrid::CELL_RECT));

    d.grid->verticalScrollBar()->setValue(2); // row 2 now lies under the titles
    QApplication::processEvents();
    EXPECT_FALSE(row2->isVisible());
    EXPECT_FALSE(check2->isVisible());
    EXPECT_TRUE(d.lists[5]->isVisible());
    EXPECT_EQ(d.lists[5]->geometry().translated(d.grid->viewport()->pos()), listRect(6));

    d.grid->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_TRUE(row2->isVisible());
    EXPECT_EQ(row2->geometry().translated(d.grid->viewport()->pos()), listRect(2));

    d.grid->horizontalScrollBar()->setValue(2); // the check column slides under the labels
    ASSERT_EQ(d.grid->horizontalScrollBar()->value(), 2);
    QApplication::processEvents();
    EXPECT_FALSE(check2->isVisible());
    d.grid->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_TRUE(check2->isVisible());

    // A column dragged wider moves the windows after it.
    d.grid->SetColWidth(GridDialog::kTextCol, 60);
    QApplication::processEvents();
    EXPECT_TRUE(onCell(check2, GridDialog::kCheckCol, CQXFlexGrid::CELL_RECT));
}

TEST(FlexGrid, CheckCellsToggleAndEditingOffGreysEverything)
{
    for (const bool withWindows : {true, false}) {
        SCOPED_TRACE(withWindows ? "with cell windows" : "check boxes only");
        GridDialog d(4, withWindows);
        CBitmapCheckStatic* check = d.grid->GetCellCheck(GridDialog::kCheckCol, 1);
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(d.grid->GetCellCheck(GridDialog::kTextCol, 1), nullptr);
        d.click(GridDialog::kCheckCol, 1);
        EXPECT_EQ(check->GetCheck(), 1);
        d.click(GridDialog::kCheckCol, 1);
        EXPECT_EQ(check->GetCheck(), 0);

        EXPECT_EQ(d.grid->palette().color(QPalette::Base), QColor(Qt::white));
        d.grid->EnableEditing(false);
        EXPECT_EQ(d.grid->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
        for (int row = 1; row <= 4; ++row)
            EXPECT_EQ(d.grid->GetCellCheck(GridDialog::kCheckCol, row)->IsEnabled(), 0);
        for (QComboBox* list : d.lists)
            EXPECT_FALSE(list->isEnabled());
        EXPECT_EQ(check->ShownBitmap(), 2);
        d.click(GridDialog::kCheckCol, 1);
        EXPECT_EQ(check->GetCheck(), 0); // no toggling with editing off

        d.grid->EnableEditing(true);
        EXPECT_EQ(check->IsEnabled(), 1);
        for (QComboBox* list : d.lists)
            EXPECT_TRUE(list->isEnabled());
    }
}

TEST(FlexGrid, AtTheIdealSizeEveryRowAndColumnShowsWithoutScrollBars)
{
    GridDialog d(8);
    QApplication::processEvents();
    EXPECT_FALSE(d.grid->verticalScrollBar()->isVisible());
    EXPECT_FALSE(d.grid->horizontalScrollBar()->isVisible());
    const QRect ideal = d.grid->GetIdealRect();
    EXPECT_EQ(ideal.topLeft(), d.grid->mapToGlobal(QPoint(0, 0)));
    // Rows are 300 twips: 20 pixels at 96 dots per inch.
    EXPECT_EQ(d.grid->GetRowHeight(3), CQXFlexGrid::kRowHeightTwips / (1440 / d.grid->logicalDpiY()));
    const QRect last = d.grid->GetCellRect(3, 8, CQXFlexGrid::CELL_RECT);
    EXPECT_LE(last.bottom(), d.grid->viewport()->geometry().bottom());
    EXPECT_LE(last.right(), d.grid->viewport()->geometry().right());

    d.makeSmall(ideal.width() - 30, ideal.height() - 30);
    EXPECT_TRUE(d.grid->verticalScrollBar()->isVisible());
    EXPECT_TRUE(d.grid->horizontalScrollBar()->isVisible());
}
