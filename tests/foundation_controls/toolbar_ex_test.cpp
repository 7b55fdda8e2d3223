// The toolbar: buttons run their commands and show hot, checked and disabled states in
// their pixels; Alt-drag moves, separates, joins, removes and copies buttons between the
// bars of one window, with its cursors and insertion mark; Escape, a lost grab and Shift
// clicks leave the bar as it was.
// Mouse events go through the window system, so the drag's mouse grab sees them as it
// would on a desktop.
#define QTEST_QPA_MOUSE_HANDLING
#include "foundation/ui/menu_tipper.h"
#include "foundation/ui/toolbar_ex.h"
#include "ui_wait.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

using qxtest::settle;

QIcon square(Qt::GlobalColor color)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.fillRect(2, 2, 12, 12, color);
    return QIcon(p);
}

// A window with two bars (the second under the first) and a plain area below them.
struct Bars {
    QMainWindow window;
    CToolBarEx* top = new CToolBarEx(&window);
    CToolBarEx* second = new CToolBarEx(&window);
    QLabel* area = new QLabel(QStringLiteral("client"));
    int runs = 0;

    // Letters name buttons (their command ids 1000 + letter), '|' a separator.
    explicit Bars(const char* layout, const char* secondLayout = "XY")
    {
        fill(top, layout);
        fill(second, secondLayout);
        window.addToolBar(Qt::TopToolBarArea, top);
        window.addToolBarBreak();
        window.addToolBar(Qt::TopToolBarArea, second);
        window.setCentralWidget(area);
        window.resize(500, 300);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        settle(50);
    }
    void fill(CToolBarEx* bar, const char* layout)
    {
        for (const char* c = layout; *c; ++c) {
            if (*c == '|') {
                bar->AddSeparator();
                continue;
            }
            QAction* a = bar->AddButton(1000 + unsigned(*c), square(Qt::red), QString(QLatin1Char(*c)));
            QObject::connect(a, &QAction::triggered, [this] { ++runs; });
        }
    }
    static std::string layoutOf(const CToolBarEx* bar)
    {
        std::string text;
        for (QAction* a : bar->Buttons())
            text += a->isSeparator() ? "|" : a->text().toStdString();
        return text;
    }
    static int indexOf(const CToolBarEx* bar, char name)
    {
        const QList<QAction*> list = bar->Buttons();
        for (int i = 0; i < list.size(); ++i)
            if (list[i]->text() == QString(QLatin1Char(name)))
                return i;
        return -1;
    }
    static QWidget* button(const CToolBarEx* bar, char name) { return bar->ButtonWidget(indexOf(bar, name)); }
    // A point of a button, in the button's own coordinates: its left or right quarter.
    static QPoint quarter(const QWidget* w, bool right) { return QPoint(right ? w->width() * 3 / 4 : w->width() / 4, w->height() / 2); }

    void press(char name)
    {
        QWidget* w = button(top, name);
        QTest::mousePress(w, Qt::LeftButton, Qt::AltModifier, w->rect().center());
    }
    // Moves the dragged button over the widget's point and lets it go there.
    void dropOn(QWidget* w, const QPoint& at)
    {
        QTest::mouseMove(w, at);
        settle(10);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
        settle(50);
    }
};

TEST(ToolBarEx, ButtonsRunTheirCommandsAndShowHotCheckedAndDisabledStates)
{
    Bars bars("AB|C");
    CToolBarEx* bar = bars.top;
    QWidget* a = Bars::button(bar, 'A');
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_EQ(bars.runs, 1);
    EXPECT_EQ(MENUTIP_getCommandId(bar->Buttons()[0]), 1000u + 'A');

    const QPalette pal = a->palette();
    auto picture = [](QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage plain = picture(a);
    EXPECT_EQ(plain.pixel(0, 0), pal.button().color().rgb()) << "flat when neither hot nor down";

    // Hot: raised (highlight above-left, shadow below-right) until the pointer has been off
    // the bar for the leave time.
    EXPECT_TRUE(bars.window.isActiveWindow());
    QTest::mouseMove(a, a->rect().center() + QPoint(1, 0));
    settle(20);
    EXPECT_TRUE(a->underMouse());
    EXPECT_EQ(bar->HotIndex(), 0);
    const QImage hot = picture(a);
    EXPECT_EQ(hot.pixel(0, 0), pal.light().color().rgb());
    EXPECT_EQ(hot.pixel(hot.width() - 1, hot.height() - 1), pal.dark().color().rgb());
    QTest::mouseMove(bars.area, QPoint(50, 50));
    settle(100);
    EXPECT_EQ(bar->HotIndex(), 0) << "the leave timer has not run out yet";
    settle(300);
    EXPECT_EQ(bar->HotIndex(), -1);

    // Checked: sunken (shadow above-left) with the half-tone fill.
    QAction* b = bar->Buttons()[1];
    b->setCheckable(true);
    b->setChecked(true);
    QWidget* bw = Bars::button(bar, 'B');
    const QImage checked = picture(bw);
    EXPECT_EQ(checked.pixel(0, 0), pal.dark().color().rgb());
    EXPECT_NE(checked.pixel(3, 3), checked.pixel(4, 3)) << "half-tone pattern";

    // Disabled: the image embossed in highlight and shadow, no red left; a click runs nothing.
    QAction* c = bar->Buttons()[3];
    c->setEnabled(false);
    QWidget* cw = Bars::button(bar, 'C');
    const QImage disabled = picture(cw);
    bool red = false, shadow = false;
    for (int y = 0; y < disabled.height(); ++y)
        for (int x = 0; x < disabled.width(); ++x) {
            red |= disabled.pixel(x, y) == QColor(Qt::red).rgb();
            shadow |= disabled.pixel(x, y) == pal.dark().color().rgb();
        }
    EXPECT_FALSE(red);
    EXPECT_TRUE(shadow);
    EXPECT_TRUE(picture(Bars::button(bar, 'A')).pixelColor(8, 8) == QColor(Qt::red));
    QTest::mouseClick(cw, Qt::LeftButton);
    EXPECT_EQ(bars.runs, 1);

    // The command-UI update repaints only what changed.
    EXPECT_EQ(bar->UpdateCommandUi([](QAction*) {}), 0);
    EXPECT_EQ(bar->UpdateCommandUi([](QAction* x) { x->setEnabled(x->text() != QLatin1String("A")); }), 2);

    // Shift+click does nothing: neither the command nor a drag.
    QTest::mouseClick(Bars::button(bar, 'A'), Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseClick(bw, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(bars.runs, 1);
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_TRUE(b->isChecked());

    // The flat look off gives the desktop's own painting back, once.
    bar->SetFlatLook(false);
    EXPECT_FALSE(bar->IsFlatLook());
    EXPECT_NE(bar->style(), bars.second->style());
}

TEST(ToolBarEx, AltDragDropRules)
{
    struct Case {
        const char* layout;
        char button;
        char onto;   // the button dropped on; 0: outside any bar
        bool right;  // its right half (the gap after it)
        const char* expected;
    } const cases[] = {
        {"AB|CD", 'B', 'D', true, "A|CDB"},  // to the gap after the last button
        {"AB|CD", 'D', 'A', false, "DAB|C"}, // to the first gap
        {"AB|CD", 'B', 'B', true, "A|B|CD"}, // just behind itself: a separator before it
        {"AB|CD", 'C', 'C', true, "AB|CD"},  // ... but not a second one
        {"AB|CD", 'C', 'C', false, "ABCD"},  // just before itself after a separator: joined
        {"AB|CD", 'A', 'A', false, "AB|CD"}, // just before itself, no separator: nothing
        {"AB|CD", 'B', 0, false, "A|CD"},    // off the bar: removed
        {"AB|C", 'C', 0, false, "AB"},       // the last one: no trailing separator left
    };
    for (const Case& c : cases) {
        Bars bars(c.layout);
        bars.press(c.button);
        ASSERT_TRUE(bars.top->IsDragging()) << c.layout << " " << c.button;
        if (c.onto) {
            QWidget* w = Bars::button(bars.top, c.onto);
            bars.dropOn(w, Bars::quarter(w, c.right));
        } else {
            bars.dropOn(bars.area, QPoint(100, 100));
        }
        EXPECT_FALSE(bars.top->IsDragging());
        EXPECT_EQ(Bars::layoutOf(bars.top), c.expected) << c.layout << " " << c.button << " onto " << (c.onto ? c.onto : '-');
        EXPECT_EQ(bars.runs, 0) << "a drag runs no command";
    }
}

TEST(ToolBarEx, DragToASecondBarCursorsAndMarkCancel)
{
    Bars bars("AB|CD", "XY");
    bars.press('B');
    QWidget* y = Bars::button(bars.second, 'Y');
    // Over a bar: the "move" cursor and the mark at the gap before Y; elsewhere "remove".
    QTest::mouseMove(y, Bars::quarter(y, false));
    settle(10);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    const QCursor over = *QGuiApplication::overrideCursor();
    EXPECT_EQ(over.hotSpot(), QPoint(4, 2));
    EXPECT_EQ(over.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(over.pixmap().toImage(), CToolBarEx::MoveCursor().pixmap().toImage());
    EXPECT_FALSE(bars.second->InsertMarkRect().isNull());
    EXPECT_NEAR(bars.second->InsertMarkRect().center().x(), y->geometry().left(), 3);
    EXPECT_TRUE(bars.top->InsertMarkRect().isNull());
    QTest::mouseMove(bars.area, QPoint(100, 100));
    settle(10);
    EXPECT_EQ(QGuiApplication::overrideCursor()->pixmap().toImage(), CToolBarEx::RemoveCursor().pixmap().toImage());
    EXPECT_TRUE(bars.second->InsertMarkRect().isNull());
    // Dropped on the second bar: copied there (with its icon) and gone from here.
    const QImage icon = bars.top->Buttons()[1]->icon().pixmap(16).toImage();
    bars.dropOn(y, Bars::quarter(y, false));
    EXPECT_EQ(Bars::layoutOf(bars.top), "A|CD");
    EXPECT_EQ(Bars::layoutOf(bars.second), "XBY");
    EXPECT_EQ(bars.second->Buttons()[1]->icon().pixmap(16).toImage(), icon);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the previous cursor is back";

    // Escape cancels.
    bars.press('A');
    ASSERT_TRUE(bars.top->IsDragging());
    QTest::keyClick(bars.top, Qt::Key_Escape);
    EXPECT_FALSE(bars.top->IsDragging());
    QTest::mouseRelease(bars.area, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    settle(50);
    EXPECT_EQ(Bars::layoutOf(bars.top), "A|CD");

    // So does losing the mouse to another window.
    bars.press('A');
    ASSERT_TRUE(bars.top->IsDragging());
    bars.area->grabMouse();
    settle(150);
    EXPECT_FALSE(bars.top->IsDragging());
    bars.area->releaseMouse();
    EXPECT_EQ(Bars::layoutOf(bars.top), "A|CD");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ToolBarEx, HostedControlMovesWithItsButtonAndDiesWithIt)
{
    Bars bars("AB");
    QPointer<QComboBox> combo = new QComboBox;
    combo->addItem(QStringLiteral("20 m"));
    QAction* hosted = bars.top->AddHostedControl(1500, combo);
    settle(50);
    EXPECT_TRUE(bars.top->IsHostedControl(hosted));
    EXPECT_FALSE(bars.top->IsHostedControl(bars.top->Buttons()[0]));
    ASSERT_EQ(combo->parentWidget(), bars.top);
    EXPECT_TRUE(combo->isVisible());

    // Moved before A: the control follows its place.
    QTest::mousePress(combo, Qt::LeftButton, Qt::AltModifier, combo->rect().center());
    ASSERT_TRUE(bars.top->IsDragging());
    QWidget* a = Bars::button(bars.top, 'A');
    bars.dropOn(a, Bars::quarter(a, false));
    ASSERT_FALSE(combo.isNull());
    EXPECT_EQ(bars.top->Buttons().indexOf(hosted), 0);
    EXPECT_TRUE(combo->isVisible());
    EXPECT_LT(combo->geometry().left(), Bars::button(bars.top, 'A')->geometry().left());

    // Dragged off the bar: gone, control and all.
    QTest::mousePress(combo, Qt::LeftButton, Qt::AltModifier, combo->rect().center());
    bars.dropOn(bars.area, QPoint(100, 100));
    settle(50);
    EXPECT_EQ(Bars::layoutOf(bars.top), "AB");
    EXPECT_TRUE(combo.isNull());
}

} // namespace
