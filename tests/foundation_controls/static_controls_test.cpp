// The link, the flicker-free text and the bitmap check box, shown and looked at in their
// pixels: the link's three colours and its one open per click, a text that repaints only
// when it changes (centred when asked), and the check box's four pictures and backgrounds.
#include "foundation/system_services.h"
#include "foundation/ui/color_picker.h"
#include "foundation/ui/static_controls.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// How many pixels of the picture have exactly this COLORREF.
int pixelsOf(const QImage& image, uint32_t colorref)
{
    const QRgb wanted = COLOR_toQColor(colorref).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
    return n;
}

QImage grabbed(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

constexpr uint32_t kBlue = 0xFF0000, kRed = 0x0000FF, kVisited = 0x8F2205; // COLORREF

struct CountPaints : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

TEST(HyperLink, LinkHoverAndVisitedColoursAndOneOpenPerClick)
{
    std::vector<std::string> opened;
    tagDESKTOP_HOOKS hooks;
    hooks.openAddress = [&](const std::string& address) {
        opened.push_back(address);
        return false; // the desktop found no program: the link does not care
    };
    TOOLS_setDesktopHooks(hooks);

    QWidget host;
    host.resize(300, 60);
    auto* link = new CMyHyperLink(&host);
    link->setText(QStringLiteral("www.example.org"));
    link->setGeometry(10, 10, 200, 30);
    link->SetUrl("https://www.example.org/");
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

    EXPECT_GT(pixelsOf(grabbed(link), kBlue), 0);
    EXPECT_EQ(pixelsOf(grabbed(link), kRed), 0);
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QApplication::sendEvent(link, &enter);
    EXPECT_GT(pixelsOf(grabbed(link), kRed), 0);
    EXPECT_EQ(pixelsOf(grabbed(link), kBlue), 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_GT(pixelsOf(grabbed(link), kBlue), 0);
    EXPECT_EQ(pixelsOf(grabbed(link), kRed), 0);

    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(20, 15));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://www.example.org/");
    EXPECT_GT(pixelsOf(grabbed(link), kVisited), 0);
    QApplication::sendEvent(link, &enter); // visited wins over hover
    EXPECT_GT(pixelsOf(grabbed(link), kVisited), 0);
    EXPECT_EQ(pixelsOf(grabbed(link), kRed), 0);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_EQ(opened.size(), 2u);
    TOOLS_setDesktopHooks({});
}

TEST(StaticFlickerFree, RepaintsOnceForANewTextAndNotForTheSame)
{
    QWidget host;
    host.resize(220, 80);
    auto* left = new CStaticFlickerFree(&host);
    auto* centred = new CStaticFlickerFree(&host, CStaticFlickerFree::SS_CENTER);
    left->setGeometry(0, 0, 200, 30);
    centred->setGeometry(0, 40, 200, 30);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QApplication::processEvents();

    CountPaints counter;
    left->installEventFilter(&counter);
    EXPECT_EQ(left->SetTextNoFlicker("00:10:00"), 1);
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(left->SetTextNoFlicker("00:10:00"), 1);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(left->SetTextNoFlicker("00:09:59"), 1);
    EXPECT_EQ(counter.paints, 2);
    EXPECT_THROW(left->SetTextNoFlicker(nullptr), std::invalid_argument);

    // The text's ink: left-aligned it starts at the left, centred it sits around the middle.
    centred->SetTextNoFlicker("00:09:59");
    auto inkSpan = [](const QImage& image) {
        const QRgb face = image.pixel(0, 0);
        int first = image.width(), last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != face) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::make_pair(first, last);
    };
    const auto [leftFirst, leftLast] = inkSpan(grabbed(left));
    const auto [midFirst, midLast] = inkSpan(grabbed(centred));
    ASSERT_GE(leftLast, leftFirst);
    EXPECT_LT(leftFirst, 5);
    EXPECT_NEAR((midFirst + midLast) / 2, 100, 3);
    EXPECT_NEAR(midLast - midFirst, leftLast - leftFirst, 1); // the same text, placed on a half pixel
    // The background is the button face, painted over every pixel.
    EXPECT_EQ(QColor(grabbed(left).pixel(199, 29)), QApplication::palette().color(QPalette::Button));
}

TEST(BitmapCheckStatic, FourPicturesAndTheirBackgrounds)
{
    const uint32_t colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    QPixmap pictures[4];
    for (int i = 0; i < 4; ++i) {
        pictures[i] = QPixmap(13, 13);
        pictures[i].fill(COLOR_toQColor(colours[i]));
    }
    QWidget host;
    auto* check = new CBitmapCheckStatic(&host);
    check->SetBitmaps(pictures[0], pictures[1], pictures[2], pictures[3]);
    auto shownColour = [&] { return COLOR_fromQColor(QColor(check->pixmap().toImage().pixel(6, 6))); };
    const uint32_t buttonFace = COLOR_fromQColor(QApplication::palette().color(QPalette::Button));

    EXPECT_EQ(shownColour(), colours[0]);
    check->SetCheck(!check->GetCheck()); // the grid's click
    EXPECT_EQ(check->GetCheck(), 1);
    EXPECT_EQ(shownColour(), colours[1]);
    check->SetEnabled(0);
    EXPECT_EQ(shownColour(), colours[3]); // disabled and checked
    EXPECT_EQ(check->GetBkColor(), buttonFace);
    check->SetCheck(0);
    EXPECT_EQ(shownColour(), colours[2]);
    check->SetCheck(1);
    check->SetEnabled(1);
    EXPECT_EQ(shownColour(), colours[1]); // enabled and checked again
    EXPECT_EQ(check->GetBkColor(), 0xFFFFFFu);
    check->SetBkColor(0x123456);
    EXPECT_EQ(check->GetBkColor(), 0x123456u);
}
