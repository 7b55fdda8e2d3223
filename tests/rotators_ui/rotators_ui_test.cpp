// qxRotators' windows as the program starts them: the main dialog with its controller
// list, menus and places, the log pane, the readout windows driving a controller on a
// pseudo-terminal, the angle dialogs, minimising and closing.
#include "rot_ui_fixture.h"

#include "platform/companion_link.h"
#include "platform/ini_store.h"
#include "rotators/rot_app.h"
#include "rotators/ui/angle_dlgs.h"
#include "rotators/ui/rot_colours.h"
#include "rotators/ui/rot_display.h"
#include "rotators/ui/rot_main_dlg.h"
#include "rotators/ui/rot_program.h"
#include "rotators/ui/rotator_dlg.h"
#include "rotators/ui/static_ex.h"
#include "theme_icon.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using qxrot::CQxRotatorsDlg;
using rotui::RotUi;
using rotui::arrives;

constexpr uint32_t kBrightGreen = qxrot::ROT_RGB(96, 255, 96);
constexpr uint32_t kDimGreen = qxrot::ROT_RGB(80, 144, 80);

TEST_F(RotUi, ControllerListMenusAndPlacesSavedAtExit)
{
    qxtest::writeFile(ini, "[General]\nActive Controllers=3, 1 ,0,x,7\nPosition=5000,5000\n"
                           "[Controller3]\nControllerName=Third\n[Controller1]\nControllerName=First\n"
                           "[Controller7]\nControllerName=Seventh\n");
    start();
    EXPECT_EQ(dlg->ActiveList(), (std::vector<int>{3, 1, 7}));
    EXPECT_EQ(dlg->NextNumber(), 8);
    EXPECT_EQ(dlg->pos(), QPoint(1, 1)); // the saved place lies off the screen
    EXPECT_TRUE(dlg->Controllers().empty()); // no model: nothing is made
    EXPECT_TRUE(dlg->PositionTimer().isActive());
    EXPECT_TRUE(dlg->ReplyTimer().isActive());

    QMenu* controllers = controllersMenu();
    ASSERT_NE(controllers, nullptr);
    EXPECT_EQ(texts(menu(controllers, QStringLiteral("&Add"))),
              (QStringList{"AlphaSpid RAK...", "EA4TX - RCI SE...", "Hy-Gain DCU-1...", "K3NG...",
                           QStringLiteral("M\u00B2/Orion RC-2800PX"), "Prosistel...", "Yaesu..."}));
    EXPECT_EQ(texts(menu(controllers, QStringLiteral("&Edit"))), (QStringList{"Third", "First", "Seventh"}));
    EXPECT_EQ(texts(menu(controllers, QStringLiteral("&Delete"))), (QStringList{"Third", "First", "Seventh"}));
    EXPECT_TRUE(menu(controllers, QStringLiteral("&Edit"))->isEnabled());

    dlg->move(40, 50);
    dlg.reset();
    EXPECT_NE(saved().find("Active Controllers=3,1,7\n"), std::string::npos) << saved();
    EXPECT_NE(saved().find("Position=40,50\n"), std::string::npos) << saved();

    // An empty file: nothing to edit or delete.
    qxtest::writeFile(ini, "");
    start();
    QMenu* again = controllersMenu();
    EXPECT_FALSE(menu(again, QStringLiteral("&Edit"))->isEnabled());
    EXPECT_FALSE(menu(again, QStringLiteral("&Delete"))->isEnabled());
}

TEST_F(RotUi, DeleteAsksAndRemakesTheControllersWhateverTheAnswer)
{
    qxtest::writeFile(ini, "[General]\nActive Controllers=1, 2\n" + yaesu(1, "Tower", 5) + yaesu(2, "Mast", 6));
    rottest::PtyPair tower(dir.file("ttyTower")), mast(dir.file("ttyMast"));
    start();
    ASSERT_EQ(dlg->Controllers().size(), 2u);
    EXPECT_NE(logText().find("COM5 to Tower: opened"), std::string::npos) << logText();

    auto deleteItem = [&](const QString& name) {
        for (QAction* a : menu(controllersMenu(), QStringLiteral("&Delete"))->actions())
            if (a->text() == name)
                a->trigger();
    };
    boxes.answers = {platform::IDNO};
    deleteItem(QStringLiteral("Tower"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Do you confirm you want to delete the controller \"Tower\"?");
    EXPECT_EQ(dlg->ActiveList(), (std::vector<int>{1, 2}));
    EXPECT_NE(saved().find("Active Controllers=1,2\n"), std::string::npos);
    EXPECT_EQ(dlg->Controllers().size(), 2u);
    const std::string log = logText();
    EXPECT_NE(log.find("COM5 to Tower: opened"), log.rfind("COM5 to Tower: opened")) << log; // re-made

    boxes.answers = {platform::IDYES};
    deleteItem(QStringLiteral("Tower"));
    EXPECT_EQ(dlg->ActiveList(), (std::vector<int>{2}));
    ASSERT_EQ(dlg->Controllers().size(), 1u);
    EXPECT_EQ(dlg->Controllers()[0]->RotatorName(), "Mast");
    EXPECT_EQ(saved().find("[Controller1"), std::string::npos) << saved();
    EXPECT_NE(saved().find("Active Controllers=2\n"), std::string::npos);
    EXPECT_EQ(texts(menu(controllersMenu(), QStringLiteral("&Delete"))), QStringList{"Mast"});

    // Initialize re-makes every controller from the file.
    RotApp().WriteProfileString("Controller2Rotator1", "RotatorName", "Mast2");
    dlg->OnCommand(qxrot::ID_ROT_INITIALIZE);
    ASSERT_EQ(dlg->Controllers().size(), 1u);
    EXPECT_EQ(dlg->Controllers()[0]->RotatorName(), "Mast2");
}

TEST_F(RotUi, LogPaneRingColoursSelectionCopyAndPrint)
{
    start();
    qxrot::CDisplay* pane = dlg->Display();
    const int before = pane->LinesInUse();
    const std::string long200(200, 'x');
    pane->AddText(long200.c_str(), 200, 0);
    EXPECT_EQ(pane->LinesInUse(), before + 2);
    EXPECT_EQ(pane->LineText(before - 1).size(), 80u);
    EXPECT_EQ(pane->LineText(before).size(), 80u);
    EXPECT_EQ(pane->LineText(before + 1).size(), 40u);

    const uint32_t red = qxrot::ROT_RGB(255, 0, 0);
    pane->AddText("\nCOM5 to A: ", 11 + 1, 0);
    pane->AddText("opened", 6, red);
    const int line = pane->LinesInUse() - 1;
    EXPECT_EQ(pane->LineText(line), "COM5 to A: opened");
    EXPECT_EQ(pane->LineFirstRun(line), 11);
    EXPECT_EQ(pane->LineFirstColour(line), 0u);
    EXPECT_EQ(pane->LineSecondColour(line), red);

    for (int i = 0; i < 600; ++i) {
        const std::string text = "\nline " + std::to_string(i);
        pane->AddText(text.c_str(), int(text.size()), 0);
    }
    EXPECT_EQ(pane->LinesInUse(), qxrot::CDisplay::LINES);
    EXPECT_EQ(pane->LineText(qxrot::CDisplay::LINES - 1), "line 599");
    EXPECT_EQ(pane->LineText(0), "line 100");
    // The view follows the newest line.
    EXPECT_EQ(pane->FirstShown() + pane->LinesThatFit(), qxrot::CDisplay::LINES);

    // A selection over three lines copies as three lines with CR LF, trailing blanks cut;
    // within one line the text alone.
    pane->Select(497, 2, 499, 79);
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "ne 597\r\nline 598\r\nline 599\r\n");
    pane->Select(499, 0, 499, 4);
    QTest::keyClick(pane, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "line");

    // Keys scroll the view.
    QTest::keyClick(pane, Qt::Key_Home);
    EXPECT_EQ(pane->FirstShown(), 0);
    QTest::keyClick(pane, Qt::Key_PageDown);
    EXPECT_EQ(pane->FirstShown(), pane->LinesThatFit());
    QTest::keyClick(pane, Qt::Key_End);
    EXPECT_EQ(pane->FirstShown() + pane->LinesThatFit(), qxrot::CDisplay::LINES);

    // The selection printed to a PDF file.
    pane->Select(0, 0, 130, 0);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = dir.file("log.pdf");
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_TRUE(pane->PrintSelection(&printer));
    const std::string bytes = qxtest::readFile(pdf);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_NE(bytes.find("/Count 3"), std::string::npos); // 130 lines make three pages
    pane->Select(5, 5, 5, 5);
    EXPECT_FALSE(pane->PrintSelection(&printer)); // nothing selected, nothing printed
}

TEST_F(RotUi, ReadoutShowsTheHeadingAndTurnsTheController)
{
    qxtest::writeFile(ini, "[General]\nActive Controllers=1\n" +
                               yaesu(1, "Tower", 5, "GlobalOffset=10\nPosition=30,40\n"));
    rottest::PtyPair tower(dir.file("ttyTower"));
    start();
    ASSERT_EQ(dlg->Readouts().size(), 1u);
    qxrot::CRotatorDlg* readout = dlg->Readouts()[0];
    EXPECT_TRUE(readout->isVisible());
    EXPECT_EQ(readout->windowTitle(), QStringLiteral("Tower"));
    EXPECT_EQ(readout->pos(), QPoint(30, 40));
    EXPECT_EQ(readout->AngleText(), QStringLiteral("---.-"));

    ASSERT_TRUE(arrives(tower, "C\r", 3000)) << logText();
    tower.send("+0080\r\n");
    ASSERT_TRUE(qxtest::waitFor([&] { return readout->AngleText() == QStringLiteral("090.0"); }, 2000));
    EXPECT_EQ(readout->LinkLamp()->BkColor(), kBrightGreen);

    // Holding a button turns the rotator; a release anywhere stops it.
    QTest::mousePress(readout, Qt::LeftButton, {}, readout->LeftButton().center());
    EXPECT_TRUE(arrives(tower, "L\r", 2000));
    EXPECT_EQ(readout->CounterClockwiseLamp()->BkColor(), kBrightGreen);
    QTest::mouseRelease(readout, Qt::LeftButton, {}, QPoint(-40, -40));
    EXPECT_TRUE(arrives(tower, "A\r", 2000));
    EXPECT_EQ(readout->CounterClockwiseLamp()->BkColor(), kDimGreen);
    QTest::mousePress(readout, Qt::LeftButton, {}, readout->RightButton().center());
    EXPECT_TRUE(arrives(tower, "R\r", 2000));
    EXPECT_EQ(readout->ClockwiseLamp()->BkColor(), kBrightGreen);
    QTest::mouseRelease(readout, Qt::LeftButton, {}, readout->RightButton().center());
    EXPECT_TRUE(arrives(tower, "A\r", 2000));

    // A preset heading is a ROTATOR order: the global offset comes off.
    readout->RunPreset(3);
    EXPECT_TRUE(arrives(tower, "M080\r", 2000));
    EXPECT_NE(logText().find("Set Tower rotator to: 080"), std::string::npos);
    // "Other angle..." starts at the heading shown.
    int preset = -1;
    qxtest::onModal<qxrot::CSetAngleDlg>([&](qxrot::CSetAngleDlg* d) {
        preset = d->Angle()->value();
        // Beside its readout, whose heading stays in sight.
        EXPECT_FALSE(d->frameGeometry().intersects(readout->frameGeometry()))
            << d->x() << "," << d->y() << " over the readout at " << readout->x() << "," << readout->y();
        d->Angle()->setValue(123);
        d->accept();
    });
    readout->RunPreset(12);
    EXPECT_EQ(preset, 90);
    EXPECT_TRUE(arrives(tower, "M113\r", 2000));

    // Escape and the close box leave the readout open.
    QTest::keyClick(readout, Qt::Key_Escape);
    readout->close();
    EXPECT_TRUE(readout->isVisible());

    const QImage picture = readout->grab().toImage();
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, 6), QColor(0, 0, 0));
    const QImage pane = dlg->Display()->viewport()->grab().toImage();
    EXPECT_EQ(pane.pixelColor(pane.width() - 3, 3), QColor(255, 255, 255));

    // Without replies the link is lost after 3 s.
    ASSERT_TRUE(qxtest::waitFor([&] { return readout->AngleText() == QStringLiteral("---.-"); }, 5000));
    EXPECT_EQ(readout->LinkLamp()->BkColor(), kDimGreen);

    readout->move(70, 80);
    dlg.reset();
    EXPECT_NE(saved().find("Position=70,80\n"), std::string::npos) << saved();
}

// The window shows the icon the desktop entry shows.
TEST_F(RotUi, TheWindowShowsTheIconOfTheDesktopMenu)
{
    start();
    qxtest::expectThemeIcon(dlg->windowIcon(), "qxRotators");
}

TEST_F(RotUi, MinimisingHidesTheReadoutsAndClosingEndsTheProgram)
{
    qxtest::writeFile(ini, "[General]\nActive Controllers=1\n" + yaesu(1, "Tower", 5));
    start();
    ASSERT_EQ(dlg->Readouts().size(), 1u);
    qxrot::CRotatorDlg* readout = dlg->Readouts()[0];
    // Without a notification area the dialog minimises as any window does.
    EXPECT_EQ(dlg->TrayIcon(), nullptr);
    dlg->showMinimized();
    qxtest::waitFor([&] { return !readout->isVisible(); }, 1000);
    EXPECT_FALSE(readout->isVisible());
    dlg->OnCommand(qxrot::ID_ROT_TRAY_OPEN);
    EXPECT_TRUE(readout->isVisible());
    EXPECT_FALSE(dlg->isMinimized());

    EXPECT_FALSE(dlg->QuitRequested());
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_TRUE(dlg->QuitRequested());
    EXPECT_TRUE(dlg->isVisible()); // the program ends when its event loop does
    dlg.reset();

    // Started by the logger: minimised from the start, its readouts hidden with it.
    ::setenv(platform::COMPANION_START_MINIMIZED_ENV, "1", 1);
    start();
    ::unsetenv(platform::COMPANION_START_MINIMIZED_ENV);
    qxtest::settle(50);
    EXPECT_TRUE(dlg->isMinimized());
    ASSERT_EQ(dlg->Readouts().size(), 1u);
    EXPECT_FALSE(dlg->Readouts()[0]->isVisible());
    // The close box ends the program too.
    dlg->close();
    EXPECT_TRUE(dlg->QuitRequested());
    // The program ends from a zero timer that ends every event loop from then on; run it in
    // an application loop here, which ends with that state cleared, and not in the next
    // test's dialog, which would return at once. The second timer only bounds a hang.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the close box's own exit ends the loop";
}

TEST_F(RotUi, AngleDialogsRefuseValuesOutOfRange)
{
    start();
    // 361 in a 0..359 field: the range message, and the dialog stays.
    qxrot::CSetAngleDlg angle(dlg.get());
    bool stayed = false;
    qxtest::onModal<qxrot::CSetAngleDlg>([&](qxrot::CSetAngleDlg* d) {
        d->Angle()->selectAll();
        QTest::keyClicks(d->Angle(), QStringLiteral("361"));
        d->accept();
        stayed = d->isVisible();
        d->Angle()->selectAll();
        QTest::keyClicks(d->Angle(), QStringLiteral("45"));
        d->accept();
    });
    ASSERT_EQ(angle.exec(), QDialog::Accepted);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(angle.angle, 45);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Please enter an integer between 0 and 359.");

    // Bearing ranges: 0-360 and 45-45 open without a range; a cleared box gives 0-360.
    struct Range {
        int start, stop;
        bool checked;
    } ranges[] = {{0, 360, false}, {45, 45, false}, {60, 140, true}};
    for (const Range& r : ranges) {
        qxrot::CBearingRangeDlg bearing(dlg.get());
        bearing.start = r.start;
        bearing.stop = r.stop;
        bool checked = !r.checked;
        qxtest::onModal<qxrot::CBearingRangeDlg>([&](qxrot::CBearingRangeDlg* d) {
            checked = d->Check()->isChecked();
            EXPECT_EQ(d->Start()->isEnabled(), checked);
            d->Check()->setChecked(false);
            d->accept();
        });
        ASSERT_EQ(bearing.exec(), QDialog::Accepted);
        EXPECT_EQ(checked, r.checked);
        EXPECT_EQ(bearing.start, 0);
        EXPECT_EQ(bearing.stop, 360);
    }

    // Offsets: 360 opens disabled, -30 enabled; a cleared box gives 0; a caller's flag holds.
    struct Offset {
        int offset;
        bool set, flag, checked;
    } offsets[] = {{360, false, false, false}, {-30, false, false, true}, {0, true, true, true}};
    for (const Offset& o : offsets) {
        qxrot::COffsetDlg dialog(dlg.get());
        dialog.offset = o.offset;
        dialog.enabledSet = o.set;
        dialog.enabled = o.flag;
        bool checked = !o.checked;
        qxtest::onModal<qxrot::COffsetDlg>([&](qxrot::COffsetDlg* d) {
            checked = d->Check()->isChecked();
            d->accept();
        });
        ASSERT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(checked, o.checked);
        EXPECT_EQ(dialog.offset, o.checked ? o.offset : 0);
    }

    qxrot::CRotationLimitsDlg limits(dlg.get());
    limits.from = 30;
    limits.to = 330;
    qxtest::onModal<qxrot::CRotationLimitsDlg>([&](qxrot::CRotationLimitsDlg* d) {
        d->To()->stepBy(100); // the arrows stop at the range's end
        d->accept();
    });
    ASSERT_EQ(limits.exec(), QDialog::Accepted);
    EXPECT_EQ(limits.from, 30);
    EXPECT_EQ(limits.to, 360);
}

} // namespace
