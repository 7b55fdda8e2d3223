/*
 * Drives the colour button and its pop-up with simulated mouse and keys, and compares the signals
 * the button sends, recorded as text, with whole expected sequences. Opening the pop-up returns at
 * once, so a test can go on steering it, but menus and dialogs hold up the call that opens them;
 * whenReady must therefore be set up before that call. The fixture starts the program's frame on a
 * temporary directory, which gives the dialog tests a settings file of their own. The last test
 * follows a colour from the pop-up through the colours dialog into a window's painted background.
 */
#include "app/ui/main_frame.h"
#include "foundation/color_names.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/ui/child_wnd.h"
#include "foundation/ui/color_picker.h"
#include "test_support.h"
#include "ui_start.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace colorpopup;

namespace {

std::string hex(uint32_t c)
{
    // The mask keeps the number to six digits, which with the closing null fit the eight bytes.
    char text[8];
    std::snprintf(text, sizeof text, "%06X", c & 0xFFFFFF);
    return text;
}

// Runs the action once the condition holds, from the event loop of whatever modal window
// or menu is running by then.
void whenReady(std::function<bool()> ready, std::function<void()> action)
{
    // Both objects outlive this call, so they live on the heap and the lambda holds copies of the
    // pointers and of the two functions.
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        // After five seconds the action runs even if nothing is ready, so that its own null checks
        // report the failure instead of the timer polling on for ever.
        if (!ready() && clock->elapsed() < 5000)
            return;
        // The timer must stop before the action runs: the action may start another event loop, in
        // which a running timer would fire again and use the deleted clock. The timer itself goes
        // by deleteLater because it is still sending its signal here.
        timer->stop();
        timer->deleteLater();
        delete clock;
        action();
    });
    timer->start();
}

// Members are destroyed in reverse order, so the temporary directory, declared first, outlives the
// frame and the host window that run on it.
struct ColorPicker : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::unique_ptr<QWidget> host;
    CColorPickerButton* button = nullptr;
    std::vector<std::string> events;

    const uint32_t red = COLOR_rgb(255, 0, 0);
    // This colour is in no palette cell, so the pop-up can mark it only through the default box.
    const uint32_t factory = COLOR_rgb(1, 2, 3);

    void SetUp() override
    {
        // The variable is set before the start, so that the program already sees the test's own
        // directory when it comes up.
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        frame = qxtest::startQx(dir.path() + "root");
        host = std::make_unique<QWidget>();
        host->setGeometry(100, 100, 200, 60);
        button = new CColorPickerButton(host.get(), 1380);
        button->setGeometry(10, 10, 60, 22);
        button->SetColor(red);
        button->SetDefaultColor(factory);
        button->SetDefaultText("Factory color");
        button->SetCustomText("More colors...");
        record(button, events);
        host->show();
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    static void record(CColorPickerButton* b, std::vector<std::string>& into)
    {
        // Each signal becomes one line of name, colour and control id, such as "SELCHANGE 000000
        // 1380"; ev builds the same text for the expected side.
        auto log = [&into](const char* what) {
            return [&into, what](uint32_t c, int id) { into.push_back(std::string(what) + " " + hex(c) + " " + std::to_string(id)); };
        };
        QObject::connect(b, &CColorPickerButton::dropDown, log("DROPDOWN"));
        QObject::connect(b, &CColorPickerButton::selChange, log("SELCHANGE"));
        QObject::connect(b, &CColorPickerButton::closeUp, log("CLOSEUP"));
        QObject::connect(b, &CColorPickerButton::selEndOk, log("SELENDOK"));
        QObject::connect(b, &CColorPickerButton::selEndCancel, log("SELENDCANCEL"));
    }

    CColorPopup* open()
    {
        QTest::mouseClick(button, Qt::LeftButton);
        CColorPopup* popup = button->Popup();
        // Only non-fatal checks work here, since a fatal one needs a function that returns void;
        // callers that go on to use the pop-up assert the pointer themselves.
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(button->IsPopupOpen());
        return popup;
    }
    static void hover(CColorPopup* popup, int cell)
    {
        // QTest drops a move to where the mouse already is; come from outside the pop-up.
        QTest::mouseMove(popup, QPoint(-5, -5));
        QTest::mouseMove(popup, popup->CellRect(cell).center());
    }
    static std::string ev(const char* what, uint32_t c) { return std::string(what) + " " + hex(c) + " 1380"; }
};

TEST_F(ColorPicker, OpensOnTheChosenCellWithTheBoxesItsTextsAskFor)
{
    const uint32_t odd = COLOR_rgb(9, 8, 7);
    // A colour outside the palette falls to the custom box, or to no cell when that box has no
    // text. An empty or null text removes its box. White is 39, the last of the 40 cells.
    const struct {
        uint32_t color;
        const char *defaultText, *customText;
        int chosen;
    } cases[] = {
        {red, "Factory color", "More colors...", 16},
        {factory, "Factory color", "More colors...", CELL_DEFAULT},
        {odd, "Factory color", "More colors...", CELL_CUSTOM},
        {odd, "Factory color", "", CELL_NONE},
        {factory, "", "", CELL_NONE},
        {COLOR_rgb(255, 255, 255), "", nullptr, 39},
    };
    for (const auto& c : cases) {
        button->SetColor(c.color);
        button->SetDefaultText(c.defaultText);
        button->SetCustomText(c.customText);
        CColorPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->ChosenCell(), c.chosen) << hex(c.color);
        EXPECT_EQ(popup->GetLayout().defaultBox.empty(), *c.defaultText == '\0');
        EXPECT_EQ(popup->GetLayout().customBox.empty(), !c.customText || *c.customText == '\0');
        EXPECT_EQ(popup->geometry().topLeft(), button->mapToGlobal(QPoint(0, button->height())));
        if (*c.defaultText == '\0' && (!c.customText || !*c.customText)) {
            // Eight columns and five rows of 18 pixels plus 4 in each direction give 148 × 94.
            EXPECT_EQ(popup->geometry().size(), QSize(4 + 8 * 18, 4 + 5 * 18)); // the 40 cells only
        }
        // The pop-up has to be closed before the next case, because open expects its click to
        // bring one up.
        QTest::keyClick(popup, Qt::Key_Escape);
        EXPECT_FALSE(button->IsPopupOpen());
    }
}

TEST_F(ColorPicker, MovingPreviewsAndAClickInsideAccepts)
{
    CColorPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    const uint32_t brown = COLOR_paletteEntry(1).color, teal = COLOR_paletteEntry(12).color;
    hover(popup, 0);
    hover(popup, 1);
    // A move of (2, 1) stays inside cell 1, so the expected list below has just one entry for
    // brown.
    QTest::mouseMove(popup, popup->CellRect(1).center() + QPoint(2, 1)); // the same cell: nothing new
    hover(popup, CELL_DEFAULT);
    hover(popup, CELL_CUSTOM); // the custom box previews the colour the pop-up opened with
    hover(popup, 12);
    EXPECT_EQ(button->GetColor(), red) << "the swatch does not follow the preview";
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->CellRect(12).center());
    // Every cell entered sends a SELCHANGE, while the button itself keeps red. Accepting sends
    // CLOSEUP, then SELENDOK, and then one more SELCHANGE because the button's colour really went
    // from red to teal.
    EXPECT_EQ(events, (std::vector<std::string>{ev("DROPDOWN", red), ev("SELCHANGE", 0), ev("SELCHANGE", brown),
                                                ev("SELCHANGE", factory), ev("SELCHANGE", red), ev("SELCHANGE", teal),
                                                ev("CLOSEUP", teal), ev("SELENDOK", teal), ev("SELCHANGE", teal)}));
    EXPECT_EQ(button->GetColor(), teal);
    EXPECT_FALSE(button->IsPopupOpen());
    EXPECT_FALSE(popup->isVisible());

    // Accepting the colour the button already holds sends no last SELCHANGE.
    events.clear();
    popup = open();
    // Cell 12 is already the chosen one, yet hovering it still sends its preview; only the
    // SELCHANGE after SELENDOK is missing this time.
    hover(popup, 12);
    QTest::keyClick(popup, Qt::Key_Space);
    EXPECT_EQ(events, (std::vector<std::string>{ev("DROPDOWN", teal), ev("SELCHANGE", teal), ev("CLOSEUP", teal),
                                                ev("SELENDOK", teal)}));
}

TEST_F(ColorPicker, EscapeOrAClickOutsidePutsTheFirstColourBack)
{
    for (bool escape : {true, false}) {
        events.clear();
        CColorPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        hover(popup, 0);
        hover(popup, 5);
        hover(popup, 30);
        // The outside click is sent to the pop-up itself with a position left of and below it,
        // since an open pop-up receives the mouse wherever it is pressed.
        if (escape)
            QTest::keyClick(popup, Qt::Key_Escape);
        else
            QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-15, popup->height() + 20));
        // One drop-down, three previews and two closing events make six. No SELCHANGE announces
        // the way back to red, so a listener that shows previews has to take the first colour from
        // CLOSEUP or SELENDCANCEL.
        ASSERT_EQ(events.size(), 6u) << escape;
        EXPECT_EQ(events[4], ev("CLOSEUP", red));
        EXPECT_EQ(events[5], ev("SELENDCANCEL", red));
        EXPECT_EQ(button->GetColor(), red);
        EXPECT_FALSE(button->IsPopupOpen());
    }
}

TEST_F(ColorPicker, ArrowKeysFromNothingHotAndTheAcceptingKeys)
{
    const uint32_t odd = COLOR_rgb(9, 8, 7);
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space)}) {
        // The previous round left the button grey, so the colour is set again to one that no cell
        // holds and the pop-up opens with nothing hot.
        button->SetColor(odd);
        button->SetDefaultText("");
        button->SetCustomText("");
        events.clear();
        CColorPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->ChosenCell(), CELL_NONE);
        // With eight cells to a row, Right from nothing goes to 0, Down to 0 + 8 = 8, and Left to
        // 7. Each step sends a SELCHANGE just as hovering does.
        QTest::keyClick(popup, Qt::Key_Right);
        EXPECT_EQ(popup->HotCell(), 0);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Left); // row 1, column 0: the last cell of row 0
        EXPECT_EQ(popup->HotCell(), 7);
        QTest::keyClick(popup, Qt::Key(key));
        const uint32_t grey = COLOR_paletteEntry(7).color;
        EXPECT_EQ(events, (std::vector<std::string>{ev("DROPDOWN", odd), ev("SELCHANGE", 0),
                                                    ev("SELCHANGE", COLOR_paletteEntry(8).color), ev("SELCHANGE", grey),
                                                    ev("CLOSEUP", grey), ev("SELENDOK", grey), ev("SELCHANGE", grey)}))
            << key;
    }
}

TEST_F(ColorPicker, OpenedNearTheBottomRightCornerLiesInTheWorkArea)
{
    const QRect work = host->screen()->availableGeometry();
    // The button's window in the corner, as far in as the program keeps a window it opens:
    // the button then stands less than the pop-up's width from the right edge.
    host->resize(80, 42);
    host->move(work.right() - 40, work.bottom() - 40);
    // The move has to take effect before the click, because the pop-up is placed from the button's
    // position on the screen.
    QCoreApplication::processEvents();
    CColorPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    const QRect placed = popup->geometry();
    EXPECT_TRUE(work.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    // QRect::right() is the last column inside the rectangle, so equal values mean that the pop-up
    // ends flush with the work area and is not merely somewhere within it.
    EXPECT_EQ(placed.right(), work.right());
    EXPECT_EQ(placed.bottom(), work.bottom());

    // The open pop-up as the user sees it: the chosen red cell, its name as the cell's tip.
    hover(popup, 2);
    const QString png = QString::fromStdString(dir.file("popup.png"));
    ASSERT_TRUE(popup->grab().save(png, "PNG"));
    // PNG loses nothing, so the colours read back from the file can be compared exactly.
    const QImage shot(png);
    ASSERT_FALSE(shot.isNull());
    const qreal ratio = shot.devicePixelRatio();
    auto at = [&](const QPoint& p) { return shot.pixelColor(int(p.x() * ratio), int(p.y() * ratio)); };
    EXPECT_EQ(at(popup->CellRect(16).center()), QColor(255, 0, 0));
    EXPECT_EQ(at(popup->CellRect(2).center()), COLOR_toQColor(COLOR_paletteEntry(2).color));
    EXPECT_EQ(at(popup->CellRect(39).center()), QColor(255, 255, 255));
    QTest::keyClick(popup, Qt::Key_Escape);
}

TEST_F(ColorPicker, MoreColorsOpensTheColourDialogWithTheCustomColoursOfTheSettings)
{
    // Blanks, commas and semicolons all separate, and lower case is accepted. NOTHEX gives white
    // but keeps its place, so 0000FF is the fourth colour and not the third.
    QxSettings().WriteSettingString(SECTION_Options, KEY_Options_CustomColors, "FF0000,00ff00;NOTHEX 0000FF");
    const uint32_t chosen = COLOR_rgb(10, 20, 30);
    std::vector<QColor> shown;
    for (bool ok : {true, false}) {
        events.clear();
        CColorPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        hover(popup, CELL_CUSTOM);
        // This is set up before Return is pressed, because that key press comes back only once the
        // dialog has closed.
        whenReady([] { return qobject_cast<QColorDialog*>(QApplication::activeModalWidget()) != nullptr; },
                  [&] {
                      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                      ASSERT_NE(dialog, nullptr);
                      shown.clear();
                      for (int k = 0; k < 4; ++k)
                          shown.push_back(QColorDialog::customColor(k));
                      EXPECT_EQ(dialog->currentColor(), QColor(255, 0, 0)) << "the dialog starts at the initial colour";
                      // The dialog previews its current colour too, which is why the cancelled
                      // sequence below also holds a SELCHANGE with the chosen colour.
                      dialog->setCurrentColor(COLOR_toQColor(chosen));
                      // This changes the sixth slot, which must turn up as 123456 in the saved
                      // line after OK and leave the settings text alone after Cancel.
                      QColorDialog::setCustomColor(5, QColor(0x12, 0x34, 0x56));
                      if (ok)
                          dialog->accept();
                      else
                          dialog->reject();
                  });
        QTest::keyClick(popup, Qt::Key_Return);
        EXPECT_EQ(shown, (std::vector<QColor>{QColor(255, 0, 0), QColor(0, 255, 0), QColor(255, 255, 255), QColor(0, 0, 255)}));
        const std::vector<std::string> accepted{ev("DROPDOWN", red),  ev("SELCHANGE", red),   ev("SELCHANGE", chosen),
                                                ev("CLOSEUP", chosen), ev("SELENDOK", chosen), ev("SELCHANGE", chosen)};
        const std::vector<std::string> cancelled{ev("DROPDOWN", red), ev("SELCHANGE", red), ev("SELCHANGE", chosen),
                                                 ev("CLOSEUP", red), ev("SELENDCANCEL", red)};
        EXPECT_EQ(events, ok ? accepted : cancelled) << ok;
        if (ok) {
            // Every slot went back, an untouched one as FFFFFF; the settings file holds them.
            const std::string line = "CustomColors=FF0000 00FF00 FFFFFF 0000FF FFFFFF 123456 FFFFFF FFFFFF FFFFFF "
                                     "FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF";
            EXPECT_NE(qxtest::readFile(QxSettings().GetIniPath()).find(line), std::string::npos);
            EXPECT_EQ(button->GetColor(), chosen);
            // The accepted round changed both the button and the settings, so both are put back
            // for the round that cancels.
            button->SetColor(red);
            QxSettings().WriteSettingString(SECTION_Options, KEY_Options_CustomColors, "FF0000,00ff00;NOTHEX 0000FF");
        } else {
            EXPECT_EQ(button->GetColor(), red);
            std::string text;
            QxSettings().GetSettingString(SECTION_Options, KEY_Options_CustomColors, "", text);
            EXPECT_EQ(text, "FF0000,00ff00;NOTHEX 0000FF") << "Cancel writes nothing";
        }
    }
}

// An information window with two colours, as the derived windows register them.
class TwoColourWnd : public CChildWnd {
public:
    void RegisterColors() override
    {
        RegisterColor(0, COLOR_rgb(0, 0, 160), 58267);
        RegisterColor(1, COLOR_rgb(255, 255, 255), 58269);
        // Both colours are registered before loading, so each index already has its default when
        // the stored colours are read.
        LoadColors();
    }
};

TEST_F(ColorPicker, TheColoursDialogOfAnInformationWindowPreviewsLive)
{
    TwoColourWnd wnd;
    ASSERT_TRUE(wnd.CreateInfoWindow(frame.get(), "TwoColours", 0, "Two colours", "", childwnd::Rect{50, 50, 350, 250},
                                     -1, false, true, false, false));
    wnd.show();
    const uint32_t navy = COLOR_rgb(0, 0, 160);
    // Colour 0 fills the empty client area, so a single pixel from its middle tells which
    // background is in effect.
    const QPoint inside = wnd.ClientRect().center();
    auto windowColour = [&] { return wnd.grab().toImage().pixelColor(inside); };

    // Runs the dialog from the window's context menu, as the user does.
    auto runDialog = [&](std::function<void(QDialog*, CColorPickerButton*)> body) {
        // Both waits start before the event is sent, as sendEvent returns only after the menu and
        // the dialog have closed. The first picks the menu entry, the second hands the open dialog
        // to the body, which must accept or reject it or the call would not come back.
        whenReady([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                  [&] {
                      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                      ASSERT_NE(menu, nullptr);
                      for (QAction* a : menu->actions())
                          if (a->text() == QStringLiteral("Colors..."))
                              QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                  });
        whenReady(
            [] {
                // Any modal window could be active, so the wait looks for the picker by its object
                // name.
                QWidget* modal = QApplication::activeModalWidget();
                return modal && modal->findChild<CColorPickerButton*>(QStringLiteral("colorPicker"));
            },
            [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                body(dialog, dialog->findChild<CColorPickerButton*>(QStringLiteral("colorPicker")));
            });
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, wnd.mapToGlobal(inside));
        QApplication::sendEvent(&wnd, &event);
    };

    // Without this flag the test would pass its checks on the dialog by never reaching them.
    bool ran = false;
    runDialog([&](QDialog* dialog, CColorPickerButton* picker) {
        ran = true;
        EXPECT_EQ(picker->GetColor(), navy);
        EXPECT_EQ(picker->GetDefaultColor(), navy);
        QTest::mouseClick(picker, Qt::LeftButton);
        CColorPopup* popup = picker->Popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->GetLayout().defaultBox.empty()) << "Factory color";
        EXPECT_FALSE(popup->GetLayout().customBox.empty()) << "More colors...";
        hover(popup, 16);
        EXPECT_EQ(windowColour(), QColor(255, 0, 0)) << "the window takes the hovered colour at once";
        hover(popup, 13);
        EXPECT_EQ(windowColour(), QColor(0, 0, 255));
        // Escape closes just the pop-up; the dialog stays open for the steps that follow.
        QTest::keyClick(popup, Qt::Key_Escape);
        EXPECT_EQ(windowColour(), QColor(0, 0, 160)) << "Escape puts the first colour back";
        EXPECT_EQ(picker->GetColor(), navy);

        // The second colour: picking it leaves the background alone.
        auto* names = dialog->findChild<QComboBox*>();
        ASSERT_NE(names, nullptr);
        names->setCurrentIndex(1);
        EXPECT_EQ(picker->GetColor(), COLOR_rgb(255, 255, 255));
        // The picker edits the colour selected in the list, so the background must be selected
        // again before the next pick.
        names->setCurrentIndex(0);

        QTest::mouseClick(picker, Qt::LeftButton);
        popup = picker->Popup();
        ASSERT_NE(popup, nullptr);
        hover(popup, 16);
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->CellRect(16).center());
        EXPECT_EQ(picker->GetColor(), COLOR_rgb(255, 0, 0));
        EXPECT_EQ(windowColour(), QColor(255, 0, 0));
        dialog->accept();
    });
    ASSERT_TRUE(ran);
    // OK keeps the pick in the window and stores all its colours in index order, the untouched
    // white behind the new red.
    EXPECT_EQ(wnd.Colors()[0], COLOR_rgb(255, 0, 0));
    EXPECT_NE(qxtest::readFile(QxSettings().GetIniPath()).find("FF0000 FFFFFF"), std::string::npos);

    // Cancel after an accepted pick puts every colour back; nothing is saved.
    runDialog([&](QDialog* dialog, CColorPickerButton* picker) {
        QTest::mouseClick(picker, Qt::LeftButton);
        CColorPopup* popup = picker->Popup();
        ASSERT_NE(popup, nullptr);
        hover(popup, 0);
        QTest::keyClick(popup, Qt::Key_Return);
        // The accepted pick shows in the window while the dialog is still open. Rejecting then
        // returns to red, the colour the dialog opened with, and not to the registered navy.
        EXPECT_EQ(windowColour(), QColor(0, 0, 0));
        dialog->reject();
    });
    EXPECT_EQ(windowColour(), QColor(255, 0, 0));
    EXPECT_EQ(wnd.Colors()[0], COLOR_rgb(255, 0, 0));
}

} // namespace
