// qxRotators' configuration as a user reaches it from the menus: adding and editing
// controllers through their dialogs (the file written, the checks and their messages, the
// controller re-made and driving its pseudo-terminal), the antenna table and its grid,
// the groups, network properties and about dialogs.
#include "rot_ui_fixture.h"

#include "rotators/rot_app.h"
#include "rotators/ui/angle_dlgs.h"
#include "rotators/ui/antenna_grid.h"
#include "rotators/ui/config_dlgs.h"
#include "rotators/ui/small_dlgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest/QTest>

namespace {

using qxrot::CAntennaGrid;
using qxrot::CConfigRciSeDlg;
using qxrot::CConfigStdDlg;
using rotui::arrives;
using rotui::RotUi;

// The entries keep their index, which the tests rely on: in the group list the index is the
// group's number, with "None" at 0.
QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The section's lines as the file holds them, up to the next section.
std::string section(const std::string& file, const std::string& name)
{
    // The closing bracket and newline belong to the search, so "Controller1" does not stop at
    // "[Controller1Rotator1]". A section that is not in the file gives an empty string.
    const size_t at = file.find("[" + name + "]\n");
    if (at == std::string::npos)
        return {};
    // The 3 counts the two brackets and the newline. With "[A]\nx=1\n[B]\n" and the name A, from
    // is 4 and the next "\n[" is found at 7, so 7 + 1 - 4 = 4 characters come back: "x=1\n", its
    // own newline kept. The last section runs to the end of the file.
    const size_t from = at + name.size() + 3;
    const size_t end = file.find("\n[", from);
    return file.substr(from, end == std::string::npos ? std::string::npos : end + 1 - from);
}

// What a save writes for unused rows, from the given number to 10: an empty name, band 5, no
// offset (-999), no heading range (-1 -1) and the bidirectional flag off. emptyRows(4) gives seven
// lines. Since a save writes unused rows too, the tests can compare a whole section.
std::string emptyRows(int from)
{
    std::string rows;
    for (int i = from; i <= 10; ++i)
        rows += "Antenna" + std::to_string(i) + "=\"\" 5 -999 -1 -1 0\n";
    return rows;
}

TEST_F(RotUi, AddingASerialControllerChecksItsNamesWritesTheFileAndDrivesIt)
{
    rottest::PtyPair tower(dir.file("ttyTower"));
    // The helper's text is cut at its first "[Controller", so whatever precedes that stays out and
    // this test writes [Ports], [Groups] and [General] itself. Naming just group 2 lets the list
    // show a name from the file beside the default ones.
    qxtest::writeFile(ini, "[Ports]\nCOM5=" + dir.file("ttyTower") + "\n[Groups]\nGroupName2=Stack\n"
                           "[General]\nActive Controllers=3\n" + yaesu(3, "Mast", 9).substr(yaesu(3, "Mast", 9).find("[Controller")));
    start();
    ASSERT_EQ(dlg->ActiveList(), std::vector<int>{3});
    std::vector<std::string> messages;
    QString title;
    QStringList ports, groups;
    // The handler is set before the menu item is triggered, because a modal dialog does not hand
    // control back until it closes. What it sees is copied to locals and checked after the trigger
    // returns.
    qxtest::onModal<CConfigStdDlg>([&](CConfigStdDlg* d) {
        title = d->windowTitle();
        ports = items(d->Ports());
        groups = items(d->Fields()->group);
        qxrot::CRotatorFields* f = d->Fields();
        // Presses OK once and notes the first message box as "caption|text", or an empty string
        // when none came up. The record is cleared first, so a message from an earlier try cannot
        // be taken for this one's. A refusal leaves the dialog open, which lets the next try go on
        // from the same fields.
        auto attempt = [&] {
            boxes.boxes.clear();
            d->accept();
            messages.push_back(boxes.boxes.empty() ? std::string() : boxes.boxes[0].caption + "|" + boxes.boxes[0].text);
        };
        attempt(); // no name
        // 13 characters, one past the limit of 12.
        f->name->setText(QStringLiteral("ThirteenChar!"));
        attempt();
        f->name->setText(QStringLiteral("Mast"));
        attempt(); // the other controller's name
        f->name->setText(QStringLiteral("Yagi"));
        attempt(); // an antenna of the other controller
        f->name->setText(QStringLiteral("Tower"));
        attempt(); // no antenna
        // The arguments are column, then row, both from 0. "Yagi" was refused above as a rotator's
        // name because the other controller has an antenna of that name; as an antenna's name it
        // passes, so antenna names may repeat between controllers.
        f->antennas->EditCell(0, 0)->setText(QStringLiteral("Yagi"));
        f->limits->setChecked(true);
        // The form is right, but 400 is past a full circle, so this try reaches the range check
        // and not merely the parsing.
        f->limitsText->setText(QStringLiteral("30-400"));
        attempt();
        f->limitsText->setText(QStringLiteral("30-330"));
        // Index 2 is group 2, "Stack", and comes back in the file as AffectedGroup=2.
        f->group->setCurrentIndex(2);
        d->Ports()->setCurrentIndex(d->Ports()->findText(QStringLiteral("COM5")));
        attempt(); // accepted
    });
    ASSERT_TRUE(trigger(menu(controllersMenu(), QStringLiteral("&Add")), QStringLiteral("Yaesu...")));
    EXPECT_EQ(title, QStringLiteral("Model of Controller: Yaesu"));
    EXPECT_EQ(ports.value(0), QStringLiteral("None"));
    EXPECT_TRUE(ports.contains(QStringLiteral("COM5")));
    // "None" and the 18 groups.
    ASSERT_EQ(groups.size(), 19);
    EXPECT_EQ(groups[0], QStringLiteral("None"));
    EXPECT_EQ(groups[2], QStringLiteral("Stack"));
    EXPECT_EQ(groups[18], QStringLiteral("Group #18"));
    // One entry per try, in order. Each try mends the fault the one before was refused for, so the
    // list also fixes the order of the checks: name, antennas, then limits. The empty string at
    // the end is the accepted try.
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Rotator|Please give a name to the Rotator",
                  "Rotator|The Rotator Name is longer than 12 characters.\nQuoxtera would not show this Rotator.",
                  "Rotator|The Rotator Name is already in use\nby another Controller.\nPlease use a different Name for "
                  "the Rotator.",
                  "Rotator|The Rotator Name is already in use\nby another Antenna.\nPlease use a different Name for the "
                  "Rotator.",
                  "Rotator|Please declare at least one antenna.",
                  "Rotator|The Rotation Limit of the Rotator is not correct or out of range.\nShould be like ddd-ddd "
                  "(for example 30-330).",
                  ""}));

    // The next number joins the list; the file holds what the dialog showed.
    EXPECT_EQ(dlg->ActiveList(), (std::vector<int>{3, 4}));
    const std::string file = saved();
    EXPECT_NE(file.find("Active Controllers=3,4\n"), std::string::npos) << file;
    // The dialog asks for one name, the rotator's, and the controller takes it as its own.
    EXPECT_EQ(section(file, "Controller4"), "ControllerName=Tower\nControllerModelID=2\n");
    EXPECT_EQ(section(file, "Controller4Rotator1"),
              "RotatorName=Tower\nAffectedGroup=2\nShowController=1\nRotationLimitsStart=30\nRotationLimitsStop=330\n"
              "GlobalOffset=-999\nComPort=5\nAntenna1=\"Yagi\" 5 -999 -1 -1 0\n" +
                  emptyRows(2));
    EXPECT_EQ(texts(menu(controllersMenu(), QStringLiteral("&Edit"))), (QStringList{"Mast", "Tower"}));

    // The re-made controller drives its port and obeys its limits.
    ASSERT_EQ(dlg->Controllers().size(), 2u);
    EXPECT_TRUE(arrives(tower, "C\r", 3000)) << logText();
    // 10 lies outside 30-330, so the go-to sent is not M010 but M030, the limit's start.
    dlg->OnNetworkMessage("SETAZIMUTH: \"\" \"\" ROTATOR Tower 10");
    EXPECT_TRUE(arrives(tower, "M030\r", 2000));
}

TEST_F(RotUi, EveryAddItemOpensItsModelsDialogAndMakesItsController)
{
    start();
    // The menu text, the ControllerModelID the file must hold, and the end of the dialog's title.
    // The RC-2800PX entry has no dots in the menu, and the item is looked up by its exact text.
    const struct {
        const char* item;
        int model;
        const char* title;
    } adds[] = {{"AlphaSpid RAK...", 4, "AlphaSpid RAK"}, {"Hy-Gain DCU-1...", 5, "Hy-Gain DCU-1"},
                {"K3NG...", 8, "K3NG"}, {"M\u00B2/Orion RC-2800PX", 6, "M\u00B2/Orion RC-2800PX"},
                {"Prosistel...", 3, "Prosistel"}, {"Yaesu...", 2, "Yaesu"}};
    int n = 0;
    for (const auto& add : adds) {
        // With no controllers at the start, the count of dialogs so far is also the number the new
        // controller gets. It goes into the names as well, since the dialog refuses a rotator name
        // that is already in use.
        ++n;
        QString title;
        qxtest::onModal<CConfigStdDlg>([&](CConfigStdDlg* d) {
            title = d->windowTitle();
            d->Fields()->name->setText(QStringLiteral("R%1").arg(n));
            d->Fields()->antennas->EditCell(0, 0)->setText(QStringLiteral("A%1").arg(n));
            d->accept();
        });
        ASSERT_TRUE(trigger(menu(controllersMenu(), QStringLiteral("&Add")), QString::fromUtf8(add.item)));
        EXPECT_EQ(title, QStringLiteral("Model of Controller: ") + QString::fromUtf8(add.title));
        EXPECT_EQ(section(saved(), "Controller" + std::to_string(n)),
                  "ControllerName=R" + std::to_string(n) + "\nControllerModelID=" + std::to_string(add.model) + "\n");
        EXPECT_EQ(dlg->Controllers().size(), size_t(n));
    }
    // The RC-2800P-A is not offered, but its command and its controllers are handled.
    qxtest::onModal<CConfigStdDlg>([&](CConfigStdDlg* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Model of Controller: M\u00B2/Orion RC-2800P-A"));
        d->Fields()->name->setText(QStringLiteral("PA"));
        d->Fields()->antennas->EditCell(0, 0)->setText(QStringLiteral("PA1"));
        d->accept();
    });
    // No menu item leads here, so the command is sent straight to the window. The handler above
    // must already be set, as with the menu.
    dlg->OnCommand(qxrot::ID_ROT_ADD_RC2800PA);
    EXPECT_NE(section(saved(), "Controller7").find("ControllerModelID=7\n"), std::string::npos);
    EXPECT_EQ(dlg->Controllers().size(), 7u);
    EXPECT_NE(saved().find("Active Controllers=1,2,3,4,5,6,7\n"), std::string::npos);
}

TEST_F(RotUi, EditingKeepsItsOwnNamesAndCancelWritesNothing)
{
    rottest::PtyPair tower(dir.file("ttyTower"));
    qxtest::writeFile(ini, "[General]\nActive Controllers=1\n" +
                               yaesu(1, "Tower", 5, "RotationLimitsStart=30\nRotationLimitsStop=330\nGlobalOffset=15\n"));
    start();
    // Taken after the start, so that anything the program itself writes while starting is not
    // blamed on the cancelled dialog.
    const std::string before = saved();
    qxtest::onModal<CConfigStdDlg>([&](CConfigStdDlg* d) {
        d->Fields()->name->setText(QStringLiteral("Other"));
        d->reject();
    });
    ASSERT_TRUE(trigger(menu(controllersMenu(), QStringLiteral("&Edit")), QStringLiteral("Tower")));
    EXPECT_EQ(saved(), before);

    bool limitsShown = false;
    QString offsetShown;
    qxtest::onModal<CConfigStdDlg>([&](CConfigStdDlg* d) {
        qxrot::CRotatorFields* f = d->Fields();
        // Both values are read before the steps below change the fields they come from.
        limitsShown = f->limits->isChecked() && f->limitsText->text() == QStringLiteral("30-330");
        offsetShown = f->offsetText->text();
        // A click on the global offset opens its dialog; disabling it clears the offset.
        qxtest::onModal<qxrot::COffsetDlg>([](qxrot::COffsetDlg* o) {
            EXPECT_TRUE(o->Check()->isChecked());
            EXPECT_EQ(o->Offset()->value(), 15);
            o->Check()->setChecked(false);
            o->accept();
        });
        // The click returns once the offset dialog, handled just above, has closed, so the field
        // can be checked at once. This second modal dialog runs inside the first one's handler,
        // which is why its own handler is set here.
        QTest::mouseClick(f->offsetText, Qt::LeftButton);
        EXPECT_EQ(f->offsetText->text(), QString());
        // Unticking the limits box saves no limits, whatever its text holds.
        f->limits->setChecked(false);
        // This text would be refused with the box ticked. Unticked, it is neither checked nor
        // saved, and both limits are written as -1.
        f->limitsText->setText(QStringLiteral("garbage"));
        d->accept();
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text; // its own names are not "in use"
    });
    ASSERT_TRUE(trigger(menu(controllersMenu(), QStringLiteral("&Edit")), QStringLiteral("Tower")));
    EXPECT_TRUE(limitsShown);
    EXPECT_EQ(offsetShown, QStringLiteral("15"));
    const std::string rotator = section(saved(), "Controller1Rotator1");
    // -1 stands for no limit and -999 for no offset. A stored offset of 0 would not match here.
    EXPECT_NE(rotator.find("RotationLimitsStart=-1\nRotationLimitsStop=-1\nGlobalOffset=-999\n"), std::string::npos)
        << rotator;
    ASSERT_EQ(dlg->Controllers().size(), 1u);
    EXPECT_EQ(dlg->Controllers()[0]->RotationLimitStop(), -1);
    EXPECT_EQ(dlg->Controllers()[0]->GlobalOffset(), -999);

    // A port that is gone shows as None and is saved as 0.
    std::string gone = yaesu(1, "Tower", 5);
    // "ComPort=5" is 9 characters, so just the digit changes. The helper's rotator then names a
    // port that the list cannot offer.
    gone.replace(gone.find("ComPort=5"), 9, "ComPort=7");
    qxtest::writeFile(ini, "[General]\nActive Controllers=1\n" + gone);
    // The old window has to go before start() makes the next one, which then reads the rewritten
    // file.
    dlg.reset();
    start();
    QString port;
    qxtest::onModal<CConfigStdDlg>([&](CConfigStdDlg* d) {
        port = d->Ports()->currentText();
        d->accept();
    });
    dlg->OnCommand(qxrot::ID_ROT_EDIT_FIRST);
    EXPECT_EQ(port, QStringLiteral("None"));
    // Accepting the dialog without touching a field is enough to replace the 7 with 0.
    EXPECT_NE(section(saved(), "Controller1Rotator1").find("ComPort=0\n"), std::string::npos);
}

TEST_F(RotUi, AntennaTableLoadsChecksAndSavesTenRows)
{
    // Each row has its own case: row 1 is sound and uses all its fields; row 2 has an unlisted
    // band and a range past 360; row 3 repeats row 1's name in another case and has a range
    // through north, 300 to 60, which is accepted; row 4 does not parse.
    qxtest::writeFile(ini, "[Controller2Rotator1]\nAntenna1=\"Yagi\" 12 20 -1 -1 1\nAntenna2=\"Low\" 0 -999 10 400 0\n"
                           "Antenna3=\"yagi\" 3 -999 300 60 0\nAntenna4=broken\n");
    start();
    CAntennaGrid grid(dlg.get());
    // Controller 2, rotator 1, hence [Controller2Rotator1]. The controller is not in an active
    // list; the grid reads and writes the section all the same.
    grid.Load(2, 1);
    grid.resize(grid.width(), 400);
    grid.show();
    ASSERT_EQ(grid.rowCount(), 10);
    ASSERT_EQ(grid.columnCount(), 5);
    QStringList titles;
    for (int c = 0; c < 5; ++c)
        titles << grid.horizontalHeaderItem(c)->text();
    EXPECT_EQ(titles, (QStringList{"Antenna Name", "Band", "Offset", "Heading Range", "Bidirect"}));
    EXPECT_EQ(grid.columnWidth(0), 120);
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid.ComboCell(1, 0)->currentText(), QStringLiteral("144 MHz"));
    EXPECT_EQ(grid.ComboCell(1, 0)->count(), 23);
    EXPECT_EQ(grid.ComboCell(1, 1)->currentText(), QStringLiteral("20 m")); // band 0 is not listed
    EXPECT_EQ(grid.StaticCell(2, 0)->text(), QStringLiteral("20"));
    // Loading keeps a faulty range as it stands, and it is left to Validate to refuse it.
    EXPECT_EQ(grid.StaticCell(3, 1)->text(), QStringLiteral("10-400"));
    EXPECT_TRUE(grid.CheckCell(4, 0)->isChecked());
    EXPECT_EQ(grid.EditCell(0, 3)->text(), QString()); // a value that does not parse
    // Rows with a name are counted, so the row that did not parse counts as empty.
    EXPECT_EQ(grid.CountAntennas(), 3);
    // This cell already has its editor, so the call gives 0 and the text stays: the save below
    // still writes "Yagi".
    EXPECT_EQ(grid.SetEditCell(0, 0, 0, QStringLiteral("again"), {}), 0);

    // Every faulty row and duplicate in one message.
    EXPECT_FALSE(grid.Validate());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The message counts rows from 1 while the cells count from 0, so row 2 is cell (3, 1). Names
    // are compared without regard to case: row 3 holds "yagi", but the message shows "Yagi".
    EXPECT_EQ(boxes.boxes[0].text, "Error on \"Bearing Range\" in row 2\n\"Yagi\" on row 3: duplicate antenna name\n");

    // The offset and range cells open their dialogs.
    qxtest::onModal<qxrot::CBearingRangeDlg>([](qxrot::CBearingRangeDlg* d) {
        EXPECT_EQ(d->Start()->value(), 10);
        d->Stop()->setValue(200);
        d->accept();
    });
    QTest::mouseClick(grid.StaticCell(3, 1), Qt::LeftButton);
    EXPECT_EQ(grid.StaticCell(3, 1)->text(), QStringLiteral("10-200"));
    qxtest::onModal<qxrot::COffsetDlg>([](qxrot::COffsetDlg* d) {
        EXPECT_TRUE(d->Check()->isChecked());
        // An offset of 0 means none even with the box ticked: the cell goes blank and -999 is
        // saved.
        d->Offset()->setValue(0);
        d->accept();
    });
    QTest::mouseClick(grid.StaticCell(2, 0), Qt::LeftButton);
    EXPECT_EQ(grid.StaticCell(2, 0)->text(), QString());
    grid.EditCell(0, 2)->setText(QStringLiteral("Quad"));
    boxes.boxes.clear();
    EXPECT_TRUE(grid.Validate());
    EXPECT_TRUE(boxes.boxes.empty());

    grid.Save();
    const std::string rows = section(saved(), "Controller2Rotator1");
    // Band 0, shown as 20 m, is saved as 5, the number of the entry on display. The row that did
    // not parse is written over as an empty one.
    EXPECT_EQ(rows, "Antenna1=\"Yagi\" 12 -999 -1 -1 1\nAntenna2=\"Low\" 5 -999 10 200 0\n"
                    "Antenna3=\"Quad\" 3 -999 300 60 0\n" + emptyRows(4));
}

TEST_F(RotUi, GridKeysMoveAmongTheEditFields)
{
    start();
    CAntennaGrid grid(dlg.get());
    grid.Load(1, 1);
    grid.resize(grid.width(), 120); // a few rows in view
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QLineEdit* first = grid.EditCell(0, 0);
    first->setFocus();
    // Focus comes through the window system's events, so it is waited for; keys sent earlier could
    // miss the editor.
    ASSERT_TRUE(qxtest::waitFor([&] { return first->hasFocus(); }, 1000));
    QTest::keyClick(first, Qt::Key_Tab); // the next column is a drop-down list: the focus stays
    EXPECT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Up); // no row above
    EXPECT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(grid.EditCell(0, 1)->hasFocus());
    QTest::keyClick(grid.EditCell(0, 1), Qt::Key_Down);
    EXPECT_TRUE(grid.EditCell(0, 2)->hasFocus());
    QTest::keyClick(grid.EditCell(0, 2), Qt::Key_Up);
    EXPECT_TRUE(grid.EditCell(0, 1)->hasFocus());

    // Going down past the view scrolls; a row not wholly in view shows no editor.
    QWidget* focus = grid.EditCell(0, 1);
    // Starts from row 1, where the Up key left the focus. Each of the eight presses must scroll
    // far enough to bring the new row wholly into view, or its editor would be hidden.
    for (int row = 2; row <= 9; ++row) {
        QTest::keyClick(focus, Qt::Key_Down);
        focus = grid.EditCell(0, row);
        ASSERT_TRUE(focus->hasFocus()) << row;
        EXPECT_TRUE(focus->isVisible()) << row;
    }
    EXPECT_FALSE(grid.EditCell(0, 0)->isVisible());
    const QRect area = grid.viewport()->rect();
    for (int row = 0; row < 10; ++row) {
        const QRect cell = grid.visualRect(grid.model()->index(row, 0));
        // The rule is checked on all ten rows: an editor shows exactly when its whole cell lies
        // inside the viewport. A row cut by the edge counts as out of view.
        EXPECT_EQ(grid.EditCell(0, row)->isVisible(), area.contains(cell)) << row;
    }

    // The scroll bar moves the editors with their rows.
    grid.verticalScrollBar()->setValue(0);
    EXPECT_TRUE(grid.EditCell(0, 0)->isVisible());
    EXPECT_FALSE(grid.EditCell(0, 9)->isVisible());
    EXPECT_EQ(grid.EditCell(0, 0)->geometry(), grid.visualRect(grid.model()->index(0, 0)));

    // A disabled grid greys its empty area and every editor.
    grid.setEnabled(false);
    EXPECT_FALSE(grid.ComboCell(1, 9)->isEnabled());
    const QImage picture = grid.viewport()->grab().toImage();
    EXPECT_EQ(picture.pixelColor(picture.width() - 2, picture.height() - 2), grid.palette().color(QPalette::Button));
}

TEST_F(RotUi, TheRciSeIsConfiguredWithBothRotatorsAndWaitsForArswin)
{
    start();
    std::vector<std::string> messages;
    bool elevationGreyed = false;
    qxtest::onModal<CConfigRciSeDlg>([&](CConfigRciSeDlg* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Model of Controller: EA4TX - RCI SE"));
        // As in the serial controller's test, an empty string stands for a try without a message.
        // The caption matters here, as it tells which of the two rotators was refused.
        auto attempt = [&] {
            boxes.boxes.clear();
            d->accept();
            messages.push_back(boxes.boxes.empty() ? std::string() : boxes.boxes[0].caption + "|" + boxes.boxes[0].text);
        };
        attempt();
        d->ControllerName()->setText(QStringLiteral("RCI"));
        attempt();
        d->Fields(1)->name->setText(QStringLiteral("Az"));
        d->Fields(1)->antennas->EditCell(0, 0)->setText(QStringLiteral("Yagi"));
        // The azimuth rotator is complete now, and the refusal comes from the elevation one: it is
        // active from the start and is checked although nothing in it was touched.
        attempt();
        d->Active(2)->setChecked(false);
        elevationGreyed = !d->Fields(2)->name->isEnabled() && !d->Fields(2)->antennas->isEnabled();
        d->Active(2)->setChecked(true);
        d->Fields(2)->name->setText(QStringLiteral("El"));
        d->Fields(2)->antennas->EditCell(0, 0)->setText(QStringLiteral("Sat"));
        d->Fields(2)->group->setCurrentIndex(4);
        attempt();
    });
    ASSERT_TRUE(trigger(menu(controllersMenu(), QStringLiteral("&Add")), QStringLiteral("EA4TX - RCI SE...")));
    EXPECT_TRUE(elevationGreyed);
    EXPECT_EQ(messages, (std::vector<std::string>{"Controller|Please give a name to the Controller",
                                                  "Azimuth Rotator|Please give a name to the Rotator",
                                                  "Elevation Rotator|Please give a name to the Rotator", ""}));
    const std::string file = saved();
    EXPECT_EQ(section(file, "Controller1"), "ControllerName=RCI\nControllerModelID=1\n");
    // Unlike a serial rotator's section, this one has an IsActive line and no ComPort.
    EXPECT_EQ(section(file, "Controller1Rotator2"),
              "IsActive=1\nRotatorName=El\nAffectedGroup=4\nShowController=1\nRotationLimitsStart=-1\n"
              "RotationLimitsStop=-1\nGlobalOffset=-999\nAntenna1=\"Sat\" 5 -999 -1 -1 0\n" +
                  emptyRows(2));
    // Made from the file: two readouts, and the log pane says ARSWIN is not there.
    ASSERT_EQ(dlg->Controllers().size(), 1u);
    // One controller, but a readout for each of its two rotators.
    EXPECT_EQ(dlg->Readouts().size(), 2u);
    EXPECT_NE(logText().find("ARSWIN: can't establish DDE connection with RCI"), std::string::npos) << logText();
    EXPECT_NE(logText().find("Is ARSWIN running?"), std::string::npos);
}

TEST_F(RotUi, GroupsNetworkAndAboutDialogs)
{
    qxtest::writeFile(ini, "[Groups]\nGroupName3=Stack\n");
    start();
    QStringList names;
    qxtest::onModal<qxrot::CRotatorsGroupsConfigurationDlg>([&](qxrot::CRotatorsGroupsConfigurationDlg* d) {
        for (int n = 1; n <= 18; ++n)
            names << d->Edit(n)->text();
        // 16 letters are typed behind the default "Group #5", which is 8 characters long. The
        // limit of 12 leaves room for four: "Group #5ABCD".
        QTest::keyClicks(d->Edit(5), QStringLiteral("ABCDEFGHIJKLMNOP"));
        d->accept();
    });
    ASSERT_TRUE(trigger(controllersMenu(), QStringLiteral("&Configure Groups...")));
    ASSERT_EQ(names.size(), 18);
    EXPECT_EQ(names[0], QStringLiteral("Group #1"));
    EXPECT_EQ(names[2], QStringLiteral("Stack"));
    std::string groups = section(saved(), "Groups");
    // Accepting writes the default names too, not just those that were changed.
    EXPECT_NE(groups.find("GroupName1=Group #1\n"), std::string::npos) << groups;
    EXPECT_NE(groups.find("GroupName5=Group #5ABCD\n"), std::string::npos) << groups; // 12 characters at most
    EXPECT_NE(groups.find("GroupName18=Group #18\n"), std::string::npos) << groups;

    // A fresh file: the defaults with the link off and its fields greyed; Default proposes
    // this host's broadcast address (only looked at, never used), a port out of range is
    // refused.
    QMenu* options = menuBarMenu(QStringLiteral("&Options"));
    const int port = qxtest::freeUdpPort();
    bool greyed = false, enabledAfterDefault = false;
    QString address, proposed, appId, portText;
    qxtest::onModal<qxrot::CQuoxteraNetworkPropertiesDlg>([&](qxrot::CQuoxteraNetworkPropertiesDlg* d) {
        greyed = d->Disabled()->isChecked() && !d->Address()->isEnabled() && !d->Port()->isEnabled() &&
                 !d->ApplicationId()->isEnabled();
        address = d->Address()->text();
        appId = d->ApplicationId()->text();
        portText = d->Port()->text();
        // Past 65535, the highest UDP port. The Default button has to replace it with 9871 as well
        // as turn the link on.
        d->Port()->setText(QStringLiteral("70000"));
        QTest::mouseClick(d->DefaultButton(), Qt::LeftButton);
        proposed = d->Address()->text();
        enabledAfterDefault = !d->Disabled()->isChecked() && d->Address()->isEnabled();
        EXPECT_EQ(d->Port()->text(), QStringLiteral("9871"));
        // Port 0 is refused and the dialog stays open. The boxes are cleared before the next try,
        // so the check for no message after the dialog concerns that last try alone.
        d->Port()->setText(QStringLiteral("0"));
        d->accept();
        EXPECT_TRUE(d->isVisible());
        // The loopback's broadcast address keeps the link's frames on this machine once the dialog
        // is accepted, and the free port found above lets it open.
        d->Address()->setText(QStringLiteral("127.255.255.255"));
        d->Port()->setText(QString::number(port));
        d->ApplicationId()->setText(QStringLiteral("ROT2"));
        boxes.boxes.clear();
        d->accept();
    });
    ASSERT_TRUE(trigger(options, QStringLiteral("&Network Properties...")));
    EXPECT_TRUE(greyed);
    EXPECT_EQ(address, QStringLiteral("127.255.255.255"));
    EXPECT_EQ(appId, QStringLiteral("ROTATOR"));
    EXPECT_EQ(portText, QStringLiteral("9871"));
    EXPECT_TRUE(enabledAfterDefault);
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".255"))) << proposed.toStdString();
    EXPECT_TRUE(boxes.boxes.empty());
    std::string network = section(saved(), "Network Settings");
    EXPECT_EQ(network, "BroadcastIPAddress=127.255.255.255\nPortNumber=" + std::to_string(port) +
                           "\nApplicationID=ROT2\nNetworkDisabled=0\n");
    // The link runs now: no "cannot be opened" line.
    EXPECT_EQ(logText().find("cannot be opened"), std::string::npos) << logText();

    // The about box.
    QString about;
    qxtest::onModal<qxrot::CAboutDlg>([&](qxrot::CAboutDlg* d) {
        about = d->Text()->text();
        d->accept();
    });
    ASSERT_TRUE(trigger(menuBarMenu(QStringLiteral("&Help")), QStringLiteral("&About...")));
    EXPECT_TRUE(about.startsWith(QStringLiteral("qxRotators for Linux version 1.7.0-dev"))) << about.toStdString();
}

} // namespace
