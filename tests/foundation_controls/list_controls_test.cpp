// The list controls shown in a window: the report list's cells, check boxes and hit test
// over its visible rows, the list box whose extent follows its widest string, and the path
// list that shortens its lines, keeps the whole paths and finds them round the end.
#include "foundation/ui/list_controls.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <string>

// Drives three list widgets through their public calls and compares the results with geometry and
// text measured from the live controls. The report list and the path list sit in a host window
// shown before any position is asked for, since item rectangles come from a laid-out view. Steps
// within a test build on each other: later indexes count the rows that earlier calls added or
// deleted, so an extra row shifts the expectations after it.
TEST(ListCtrlEx, CellsChecksAndTheCellUnderAPoint)
{
    QWidget host;
    host.resize(400, 200);
    auto* list = new CListCtrlEx(&host);
    list->setGeometry(0, 0, 300, 150);
    list->setColumnCount(3);
    list->setColumnWidth(0, 50);
    list->setColumnWidth(1, 60);
    list->setColumnWidth(2, 70);

    // Column 0 inserts a row at the given index and returns that index; a higher column writes
    // into an existing row and returns 1, or 0 without one. A also goes in at 0, so B moves to row
    // 1.
    EXPECT_EQ(list->SetOrInsertItem("B", 0, 0), 0);
    EXPECT_EQ(list->SetOrInsertItem("A", 0, 0, -1, -1, 77), 0); // before B
    EXPECT_EQ(list->SetOrInsertItem("A2", 0, 2), 1);
    EXPECT_EQ(list->SetOrInsertItem("X", 5, 1), 0); // no such item
    EXPECT_EQ(list->GetItemText(0, 0), "A");
    EXPECT_EQ(list->GetItemText(0, 2), "A2");
    EXPECT_EQ(list->GetItemText(1, 0), "B");
    EXPECT_EQ(list->GetItemData(0), 77);

    EXPECT_EQ(list->GetCheck(0), -1); // no check box
    EXPECT_EQ(list->GetCheck(9), -1);
    list->SetExtendedStyle(CListCtrlEx::LVS_EX_CHECKBOXES);
    EXPECT_EQ(list->GetExtendedStyle(), unsigned(CListCtrlEx::LVS_EX_CHECKBOXES));
    EXPECT_EQ(list->SetOrInsertItem("C", 2, 0), 2);
    // The state from bit 12 up holds the check box: 2 is checked and 1 unchecked, so GetCheck
    // gives that number less one. C, inserted without a state, starts unchecked.
    EXPECT_EQ(list->SetOrInsertItem("D", 3, 0, 2 << 12), 3);
    EXPECT_EQ(list->GetCheck(2), 0);
    EXPECT_EQ(list->GetCheck(3), 1);
    // The check belongs to the row, so a state passed while writing column 1 changes it too.
    list->SetOrInsertItem("D", 3, 1, 1 << 12);
    EXPECT_EQ(list->GetCheck(3), 0);

    // Far more rows than fit in 150 pixels, so that the scroll bar has a range to move in.
    for (int i = 4; i < 60; ++i)
        list->SetOrInsertItem("row " + std::to_string(i), i, 0);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    const int y = list->visualItemRect(list->topLevelItem(1)).center().y();
    struct Case {
        int x, item, column;
    };
    // Widths 50, 60 and 70 put the right edges at 50, 110 and 180. An edge still counts to the
    // column on its left: 50 gives column 0, 51 gives column 1, and 181 is past the last column.
    for (const Case& c : {Case{0, 1, 0}, Case{49, 1, 0}, Case{50, 1, 0}, Case{51, 1, 1}, Case{110, 1, 1},
                          Case{111, 1, 2}, Case{180, 1, 2}, Case{181, -1, -1}}) {
        int column = -1;
        EXPECT_EQ(list->HitTestEx(QPoint(c.x, y), &column), c.item) << c.x;
        if (c.item >= 0) {
            EXPECT_EQ(column, c.column) << c.x;
        }
    }
    // Scrolled down, the rows on screen are found by their place on screen.
    list->verticalScrollBar()->setValue(20);
    QApplication::processEvents();
    // The top row is read back from the view rather than taken to be 20. It must be above 0, or
    // the next check would not exercise a scrolled list.
    const int top = list->indexAt(QPoint(0, 0)).row();
    ASSERT_GT(top, 0);
    EXPECT_EQ(list->HitTestEx(QPoint(10, list->visualItemRect(list->topLevelItem(top)).center().y())), top);
    EXPECT_EQ(list->HitTestEx(QPoint(10, list->viewport()->height() + 100)), -1);
}

TEST(HScrollListBox, ExtentGrowsOnAddAndShrinksOnlyWithTheWidest)
{
    CHScrollListBox box;
    EXPECT_EQ(box.GetHorizontalExtent(), 0);
    box.AddString("short");
    const int shortWidth = box.GetHorizontalExtent();
    // The extent is the text width plus a margin.
    EXPECT_GT(shortWidth, box.fontMetrics().horizontalAdvance(QStringLiteral("short")));
    EXPECT_EQ(box.AddString("a considerably longer line of text"), 1);
    const int longWidth = box.GetHorizontalExtent();
    EXPECT_GT(longWidth, shortWidth);
    box.AddString("medium line");
    const int mediumWidth = box.fontMetrics().horizontalAdvance(QStringLiteral("medium line"));
    EXPECT_EQ(box.GetHorizontalExtent(), longWidth); // adding never shrinks

    // DeleteString returns the number of lines left, or -1 for an index that does not exist.
    EXPECT_EQ(box.DeleteString(0), 2); // not the widest: unchanged
    EXPECT_EQ(box.GetHorizontalExtent(), longWidth);
    EXPECT_EQ(box.DeleteString(0), 1); // the widest: the next widest is the extent
    // Extent less text width is the margin, so comparing it for both strings avoids writing its
    // value here.
    EXPECT_EQ(box.GetHorizontalExtent() - mediumWidth, longWidth - box.fontMetrics().horizontalAdvance(
                                                                       QStringLiteral("a considerably longer line of text")));
    EXPECT_EQ(box.DeleteString(5), -1);
    EXPECT_EQ(box.DeleteString(0), 0);
    EXPECT_EQ(box.GetHorizontalExtent(), 0);
}

TEST(CompactPathListBox, ShortensLinesKeepsPathsAndFindsThemRoundTheEnd)
{
    QWidget host;
    host.resize(700, 300);
    auto* list = new CCompactPathListBox(&host);
    list->setGeometry(0, 0, 220, 200);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    const std::string shortPath = "/tmp/a.qx4";
    const std::string longPath = "/home/operator/contests/2026/cq-ww-dx-cw/stations/f5xyz/cqww-cw-2026.qx4";
    // The width is 0 until the first add sets it from the control's size then.
    EXPECT_EQ(list->DisplayWidth(), 0);
    EXPECT_EQ(list->AddPath(shortPath), 0);
    const int width = list->DisplayWidth();
    EXPECT_GT(width, 0);
    EXPECT_LT(width, 220);
    EXPECT_EQ(list->AddPath(longPath), 1);

    EXPECT_EQ(list->item(0)->text().toStdString(), shortPath);
    const QString shown = list->item(1)->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("..."))) << shown.toStdString();
    EXPECT_LE(list->fontMetrics().horizontalAdvance(shown), width);
    const QPoint onShort = list->visualItemRect(list->item(0)).center();
    const QPoint onLong = list->visualItemRect(list->item(1)).center();
    // Only a shortened line has a tool tip, because a line shown whole already tells its path.
    EXPECT_TRUE(list->ToolTipAt(onShort).isEmpty());
    EXPECT_EQ(list->ToolTipAt(onLong).toStdString(), longPath);
    EXPECT_TRUE(list->ToolTipAt(QPoint(5, 190)).isEmpty()); // below the lines
    QHelpEvent help(QEvent::ToolTip, onLong, list->viewport()->mapToGlobal(onLong));
    QApplication::sendEvent(list->viewport(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), longPath);
    QToolTip::hideText();

    EXPECT_EQ(list->GetPath(1), longPath);
    EXPECT_EQ(list->GetPath(-1), "");
    EXPECT_EQ(list->GetPath(list->count()), "");
    list->addItem(QStringLiteral("added by other means"));
    // A line that came in through addItem has no stored path, so its own text is not returned.
    EXPECT_EQ(list->GetPath(2), "");

    EXPECT_EQ(list->InsertPath(-1, shortPath), -1);
    EXPECT_EQ(list->InsertPath(list->count() + 1, shortPath), -1);
    // An index equal to the count appends; anything beyond it, or below 0, is refused with -1.
    EXPECT_EQ(list->InsertPath(3, shortPath), 3); // lines: short, long, other, short
    EXPECT_EQ(list->FindPath(-1, shortPath), 0);
    EXPECT_EQ(list->FindPath(0, shortPath), 3);
    EXPECT_EQ(list->FindPath(3, shortPath), 0); // round the end
    EXPECT_EQ(list->FindPath(3, longPath), 1);
    EXPECT_EQ(list->FindPath(1, longPath), 1); // up to and including the start
    EXPECT_EQ(list->FindPath(-1, "/TMP/A.QX4"), -1); // case counts
    // With four lines the start may be -1 to 3; outside that the result is -1 although the path is
    // in the list.
    EXPECT_EQ(list->FindPath(-2, shortPath), -1);
    EXPECT_EQ(list->FindPath(4, shortPath), -1);

    list->DeleteItem(0);
    EXPECT_EQ(list->GetPath(0), longPath);

    // Resized, the list still shortens to the width of the first add.
    list->resize(650, 200);
    list->AddPath(longPath);
    EXPECT_EQ(list->DisplayWidth(), width);
    EXPECT_EQ(list->item(list->count() - 1)->text(), shown);
}
