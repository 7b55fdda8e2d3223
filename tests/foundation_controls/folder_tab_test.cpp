// Folder tabs: the layout and hit test in one table, what a click reports and selects,
// tabs beyond the right edge and the top line seen in the pixels, and the hot colour.
#include "foundation/ui/color_picker.h"
#include "foundation/ui/folder_tab_ctrl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct TabsHost {
    explicit TabsHost(int width, unsigned tabStyle = 0)
    {
        host.resize(width + 20, 60);
        tabs = new CFolderTabCtrl(&host);
        tabs->Create(0x10000000, QRect(10, 10, width, 24), &host, 1234, tabStyle);
        tabs->SetTabs(QStringLiteral("Radio 1\nRadio 2\nBand map\nSpots"));
        QObject::connect(tabs, &CFolderTabCtrl::tabClicked, [this](const FolderTabNotify& n) { notes.push_back(n); });
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    QImage picture() const { return tabs->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QPoint inside(int tab) const
    {
        const QRect r = tabs->GetItem(tab)->rect;
        return QPoint(r.x() + r.width() / 2, r.height() / 2);
    }

    QWidget host;
    CFolderTabCtrl* tabs = nullptr;
    std::vector<FolderTabNotify> notes;
};

int pixelsOfColour(const QImage& image, const QColor& colour, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour.rgb() & 0xFFFFFF);
    return n;
}

} // namespace

TEST(FolderTabs, LayoutAndHitTest)
{
    TabsHost h(400);
    ASSERT_EQ(h.tabs->GetItemCount(), 4);
    const QFontMetrics metrics(h.tabs->font());
    const int height = h.tabs->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, h.tabs);
    EXPECT_EQ(h.tabs->font().family(), QStringLiteral("Arial"));
    // The text's whole line fits the tab, descenders included, and no smaller font does more.
    EXPECT_LE(metrics.height(), height - 1);
    QFont larger = h.tabs->font();
    larger.setPixelSize(larger.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(larger).height(), height - 1);
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        const FolderTabItem* tab = h.tabs->GetItem(i);
        const int width = metrics.horizontalAdvance(tab->text) + 20;
        EXPECT_EQ(tab->rect, QRect(x, 0, width, height)) << i;
        EXPECT_EQ(tab->outline, QPolygon({QPoint(x, 0), QPoint(x + 8, height), QPoint(x + width - 9, height),
                                          QPoint(x + width - 1, 0)}))
            << i;
        x += width - 8;
    }
    EXPECT_EQ(h.tabs->GetDesiredWidth(), x + 8);

    const FolderTabItem* t0 = h.tabs->GetItem(0);
    const FolderTabItem* t1 = h.tabs->GetItem(1);
    h.tabs->DisableTab(2, true);
    const struct {
        QPoint point;
        int expected;
    } cases[] = {
        {h.inside(0), 0},
        {h.inside(1), 1},
        {h.inside(2), -1}, // disabled
        {h.inside(3), 3},
        {QPoint(t1->rect.x() + 1, 1), 0},                      // in both overlapping slants: the first wins
        {QPoint(t0->rect.x() + 1, height - 2), -1},            // outside the slant of the first tab
        {QPoint(h.tabs->GetDesiredWidth() + 5, 5), -1},        // right of the last tab
        {QPoint(5, h.tabs->height() + 3), -2},                 // outside the control
        {QPoint(-1, 5), -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(h.tabs->HitTest(c.point), c.expected) << c.point.x() << ',' << c.point.y();
    h.tabs->DisableTab(99, true); // ignored
}

TEST(FolderTabs, ClicksSelectAndNotifyAndSelectTabAnswers)
{
    TabsHost h(400);
    h.tabs->DisableTab(2, true);
    QTest::mouseClick(h.tabs, Qt::LeftButton, {}, h.inside(1));
    ASSERT_EQ(h.notes.size(), 1u);
    EXPECT_EQ(h.notes[0].index, 1);
    EXPECT_EQ(h.notes[0].item, h.tabs->GetItem(1));
    EXPECT_EQ(h.notes[0].controlId, 1234);
    EXPECT_EQ(h.notes[0].code, 1);
    EXPECT_EQ(h.notes[0].window, h.tabs);
    EXPECT_EQ(h.tabs->GetSelectedTab(), 1);

    for (const QPoint p : {h.inside(2), QPoint(h.tabs->GetDesiredWidth() + 5, 5)}) {
        QTest::mouseClick(h.tabs, Qt::LeftButton, {}, p);
        EXPECT_EQ(h.notes.back().index, -1);
        EXPECT_EQ(h.notes.back().item, nullptr);
        EXPECT_EQ(h.tabs->GetSelectedTab(), 1);
    }
    EXPECT_EQ(h.notes.size(), 3u);

    EXPECT_EQ(h.tabs->SelectTab(4), -1);
    EXPECT_EQ(h.tabs->SelectTab(-1), -1);
    EXPECT_EQ(h.tabs->SelectTab(1), 1);
    EXPECT_EQ(h.tabs->SelectTab(3), 3);
    EXPECT_EQ(h.tabs->GetSelectedTab(), 3);
}

TEST(FolderTabs, TabsPastTheRightEdgeAndTheTopLine)
{
    // Wide enough for the first two tabs and part of the third.
    TabsHost probe(400);
    const int width = probe.tabs->GetItem(2)->rect.x() + 10;
    TabsHost h(width, CFolderTabCtrl::FTS_FULLBORDER);
    const QRect topRow(0, 0, width, 1);

    // The current first tab joins the page: its top edge is in the page colour.
    QImage shot = h.picture();
    shot.save(QStringLiteral(QX_TEST_OUTPUT "/folder_tabs_demo.png"), "PNG");
    const QRect t0 = h.tabs->GetItem(0)->rect;
    EXPECT_EQ(pixelsOfColour(shot, Qt::black, QRect(t0.x() + 2, 0, t0.width() - 4, 1)), 0);
    EXPECT_GT(pixelsOfColour(shot, QApplication::palette().color(QPalette::Base), QRect(t0.x() + 2, 0, t0.width() - 4, 1)),
              0);
    // The full border: the bottom row and both sides are black.
    EXPECT_EQ(pixelsOfColour(shot, Qt::black, QRect(0, h.tabs->height() - 1, width, 1)), width);
    EXPECT_EQ(pixelsOfColour(shot, Qt::black, QRect(0, 1, 1, h.tabs->height() - 1)), h.tabs->height() - 1);

    // The last tab lies beyond the one crossing the edge: it is current but not drawn, and the
    // top line runs the whole width.
    h.tabs->SelectTab(3);
    shot = h.picture();
    EXPECT_EQ(pixelsOfColour(shot, Qt::black, topRow), width);
    EXPECT_EQ(pixelsOfColour(shot, Qt::white, QRect(0, 1, width, h.tabs->height() - 2)), 0); // no current tab body

    // The same with no tabs at all.
    CFolderTabCtrl empty(&h.host);
    empty.Create(0x10000000, QRect(10, 40, width, 18), &h.host, 1, 0);
    const QImage none = empty.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(pixelsOfColour(none, Qt::black, topRow), width);
}

TEST(FolderTabs, HotColourFollowsThePointerAndGoesWhenItLeaves)
{
    TabsHost h(400);
    const QColor hot = COLOR_toQColor(CFolderTabCtrl::kHotColor);
    const QRect t1 = h.tabs->GetItem(1)->rect;
    EXPECT_EQ(pixelsOfColour(h.picture(), hot, t1), 0);
    QMouseEvent move(QEvent::MouseMove, h.inside(1), h.tabs->mapToGlobal(h.inside(1)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(h.tabs, &move);
    EXPECT_EQ(h.tabs->GetHotTab(), 1);
    EXPECT_GT(pixelsOfColour(h.picture(), hot, t1), 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(h.tabs, &leave);
    EXPECT_EQ(h.tabs->GetHotTab(), -1);
    EXPECT_EQ(pixelsOfColour(h.picture(), hot, h.tabs->rect()), 0);
}
