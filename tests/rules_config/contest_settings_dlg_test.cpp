// The contest configuration dialog driven offscreen: the contest list, the form as the
// contest changes, OK's refusals with the focus on the control, the station profiles in
// the settings file through the real buttons and the one-line input dialog, band plans,
// the duration, the Field Day class and the working-conditions text.
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "foundation/ui/generic_string_dlg.h"
#include "log/store/log_header.h"
#include "log/log_open.h"
#include "platform/ini_store.h"
#include "rules/config/config_dialog_hooks.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/contest_names.h"
#include "rules/rules_tables.h"
#include "radio/ui/band_plan_dlg.h"
#include "rules/ui/contest_settings_dlg.h"
#include "test_support.h"
#include "ui_wait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using qxtest::onModal;

// Answers the next one-line input dialog with a text, or cancels it (null).
void answerLine(const char* text, std::string* offered = nullptr)
{
    // The handler is set up before the click that opens the dialog, because a modal dialog keeps
    // the clicking code waiting until it closes. Both pointers are captured as they are, so the
    // text and the string behind them have to live until then.
    onModal<CGenericStringDlg>([text, offered](CGenericStringDlg* d) {
        // Read before the new text goes in, so the caller gets the prefilled text and not its own
        // answer.
        if (offered)
            *offered = d->Edit()->text().toStdString();
        // Null and an empty text are different answers: null rejects the dialog, while "" is
        // accepted with OK, which the station buttons take as a request to delete.
        if (!text) {
            d->reject();
            return;
        }
        d->Edit()->setText(QString::fromLatin1(text));
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

// Gives each test its own settings directory, a message box recorder and a filled log header. A
// test changes the header first and then calls open(), which copies it into the dialog; later
// changes to the header do not reach a dialog already open.
struct ContestSettingsDialog : ::testing::Test {
    qxtest::TempDir dir;
    // A test puts the answers to coming message boxes in boxes.answers before the click, and finds
    // the boxes that were shown, with their texts, in boxes.boxes.
    qxtest::MessageBoxRecorder boxes;
    tagLOG_HEADER header{};

    void SetUp() override
    {
        SETTINGS_initNames();
        // Set before InitPaths, so that paths based on the user's data directory lead into the
        // temporary one and not to real settings.
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        ASSERT_TRUE(QxApp().InitPaths("-n"));
        // Settings read by an earlier test in the same process may still be cached. The tests that
        // write the settings file directly clear the cache again for the same reason.
        platform::clearProfileCache();
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szMyGrid, "JN18EU");
        std::strcpy(header.szSentExchange, "14");
        std::strcpy(header.szStationName, "STN1");
        header.nContestId = QX_CONTEST_CQWW_DX;
        header.nModeCategoryId = QX_MODECATEGORY_CW;
        header.nCategoryId = QX_CATEGORY_SINGLE_OP;
        header.nOverlayId = QX_OVERLAY_NONE;
        header.nPowerClassId = QX_POWERCLASS_HIGH;
    }
    // The whole text of the settings file; comparing it before and after an action shows that
    // nothing at all was written.
    std::string ini() const { return qxtest::readFile(QxApp().GetIniPath()); }
    std::string read(const char* section, const char* key) const
    {
        std::string value;
        // The default is empty, so a missing key and an empty value read the same here. Where a
        // section has to be gone, the test asks getProfileSection instead.
        QxApp().GetSettingStringByName(section, key, "", value);
        return value;
    }

    std::unique_ptr<CContestSettingsDlg> open()
    {
        auto dlg = std::make_unique<CContestSettingsDlg>();
        // The model is filled before the dialog is shown; the tests read the controls straight
        // after open() with no further load step.
        dlg->m.FromHeader(header);
        dlg->show();
        QApplication::processEvents();
        return dlg;
    }
    // The casts give null when the control is of another class, so a wrong id crashes at its first
    // use and does not fail an expectation. The same holds for combo() and button().
    static QLineEdit* edit(CContestSettingsDlg& d, int id) { return qobject_cast<QLineEdit*>(d.Control(id)); }
    static QComboBox* combo(CContestSettingsDlg& d, int id) { return qobject_cast<QComboBox*>(d.Control(id)); }
    static QPushButton* button(CContestSettingsDlg& d, int id) { return qobject_cast<QPushButton*>(d.Control(id)); }
    // Picks an entry by its key, as a user would. Qt sends activated only for a user's choice and
    // not for setCurrentIndex, so it is emitted by hand; without it the form would not follow the
    // new contest or mode.
    static void choose(CContestSettingsDlg& d, int comboId, int key)
    {
        QComboBox* box = combo(d, comboId);
        const int index = box->findData(key);
        // A key not in the list gives -1. The assertion leaves only this helper, not the calling
        // test, which goes on with the old choice and a recorded failure.
        ASSERT_GE(index, 0) << key;
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    static void clickOk(CContestSettingsDlg& d)
    {
        // Goes through the real button, so the checks behind OK run. After a refusal the dialog is
        // still visible, which is how the tests tell the two outcomes apart.
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    static void click(QWidget* w, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(w, Qt::LeftButton, modifiers);
    }
};

TEST_F(ContestSettingsDialog, ContestListHoldsEveryKindInOrderAndSelectsTheLogsContest)
{
    // Every value set here differs from the one in SetUp, so a combo box that ignored its header
    // field would be noticed.
    header.nContestId = QX_CONTEST_ARRL_FD;
    header.nModeCategoryId = QX_MODECATEGORY_PHONE;
    header.nCategoryId = QX_CATEGORY_MULTI_TWO;
    header.nOverlayId = QX_OVERLAY_ROOKIE;
    header.nPowerClassId = QX_POWERCLASS_QRP;
    auto dlg = open();
    QComboBox* contests = combo(*dlg, IDC_CS_CONTEST);
    // An assertion and not an expectation, since the loop below uses one row number for both the
    // list and the table.
    ASSERT_EQ(contests->count(), RULES_getDxpeditionRowCount());
    int headings = 0;
    for (int row = 0; row < contests->count(); ++row) {
        EXPECT_EQ(contests->itemData(row).toInt(), RULES_getDxpeditionKey(row)) << row;
        EXPECT_EQ(contests->itemText(row).toStdString(), RULES_getDxpeditionText(row, -1)) << row;
        // The comparison adds 1 for each heading row. All headings share one key, so a search by
        // that key finds the first of them.
        headings += RULES_getDxpeditionKey(row) == QX_CONTEST_KIND_HEADING;
    }
    // Without this the loop would pass just as well on a table that had lost its headings.
    EXPECT_GT(headings, 5);
    EXPECT_EQ(contests->currentData().toInt(), QX_CONTEST_ARRL_FD);
    EXPECT_EQ(combo(*dlg, 1010)->currentData().toInt(), QX_MODECATEGORY_PHONE);
    EXPECT_EQ(combo(*dlg, 1008)->currentData().toInt(), QX_CATEGORY_MULTI_TWO);
    EXPECT_EQ(combo(*dlg, 1011)->currentData().toInt(), QX_OVERLAY_ROOKIE);
    EXPECT_EQ(combo(*dlg, 1009)->currentData().toInt(), QX_POWERCLASS_QRP);
    EXPECT_EQ(combo(*dlg, 1009)->count(), 3);
    EXPECT_EQ(edit(*dlg, IDC_CS_CALLSIGN)->text(), "F5XYZ");
    EXPECT_FALSE(dlg->Control(1144)->isEnabled()); // "This month only"
    EXPECT_TRUE(dlg->Control(1455)->isEnabled()); // "Setup..." edits the band plans

    // A contest the list does not have selects its first row.
    header.nContestId = 55555;
    // An unknown category falls back to the first row in the same way as the contest.
    header.nCategoryId = 99;
    auto other = open();
    EXPECT_EQ(combo(*other, IDC_CS_CONTEST)->currentIndex(), 0);
    EXPECT_EQ(combo(*other, 1008)->currentIndex(), 0);
}

TEST_F(ContestSettingsDialog, FormFollowsTheChosenContestAndMode)
{
    // One dialog serves all the rows, so each row also checks that the form left by the one before
    // is undone: the second exchange box shown for CQ WW in RTTY has to be hidden again for EU
    // Sprint.
    auto dlg = open();
    struct Case {
        int contest, mode;
        bool exchange, exchange2;
        const char* powerLabel;
        bool days;
    } cases[] = {
        {QX_CONTEST_CQWW_DX, QX_MODECATEGORY_CW, true, false, "Power:", false},
        {QX_CONTEST_CQWW_DX, QX_MODECATEGORY_RTTY, true, true, "Power:", false},
        {QX_CONTEST_EU_SPRINT, QX_MODECATEGORY_CW, true, false, "Power:", false},
        {QX_CONTEST_STEW_PERRY, QX_MODECATEGORY_CW, false, false, "Power:", false},
        {QX_CONTEST_LOTW, QX_MODECATEGORY_MIXED, true, false, "Power:", false},
        {QX_CONTEST_ARRL_SWEEPSTAKES, QX_MODECATEGORY_CW, true, false, "License year:", false},
        {QX_CONTEST_NAQP, QX_MODECATEGORY_CW, true, false, "Op. name", false},
        {QX_CONTEST_NA_SPRINT, QX_MODECATEGORY_CW, true, false, "Op. name", false},
        {QX_CONTEST_NCCC_SPRINT, QX_MODECATEGORY_CW, true, false, "Op. name", false},
        {QX_CONTEST_NAC, QX_MODECATEGORY_CW, false, false, "Power:", false},
        {QX_CONTEST_DXPEDITION_HF, QX_MODECATEGORY_CW, false, false, "Power:", true},
        {QX_CONTEST_DXPEDITION_VHF, QX_MODECATEGORY_CW, false, false, "Power:", true},
    };
    for (const Case& c : cases) {
        // The mode comes first, so that the contest change already works with the mode of this
        // row. CQ WW shows one exchange box in CW and two in RTTY.
        choose(*dlg, 1010, c.mode);
        choose(*dlg, IDC_CS_CONTEST, c.contest);
        // isHidden looks at the control's own state, whatever its parents do. Controls 1007 and
        // 1018 stand in for the two exchange boxes: of each pair exactly one is shown.
        EXPECT_EQ(!dlg->Control(IDC_CS_EXCHANGE)->isHidden(), c.exchange) << c.contest;
        EXPECT_EQ(!dlg->Control(1007)->isHidden(), !c.exchange) << c.contest;
        EXPECT_EQ(!dlg->Control(IDC_CS_EXCHANGE2)->isHidden(), c.exchange2) << c.contest;
        EXPECT_EQ(!dlg->Control(1018)->isHidden(), !c.exchange2) << c.contest;
        EXPECT_EQ(qobject_cast<QLabel*>(dlg->Control(1376))->text().toStdString(), c.powerLabel) << c.contest;
        EXPECT_EQ(dlg->Control(1555)->isEnabled(), c.days) << c.contest;
        // Of these, the contests whose exchange is shown have it explained, and so have the
        // contests that ask a locator alone.
        EXPECT_EQ(dlg->Control(1404)->isEnabled(), c.exchange || CONTESTCFG_getFormFlags(c.contest, c.mode).nGridRequired)
            << c.contest;
    }
    // Changing the mode alone adapts the form as well.
    choose(*dlg, IDC_CS_CONTEST, QX_CONTEST_CQWW_DX);
    // The last row of the table left the mode at CW, where the second box is hidden; RTTY has to
    // bring it up and phone has to take it away again.
    choose(*dlg, 1010, QX_MODECATEGORY_RTTY);
    EXPECT_FALSE(dlg->Control(IDC_CS_EXCHANGE2)->isHidden());
    choose(*dlg, 1010, QX_MODECATEGORY_PHONE);
    EXPECT_TRUE(dlg->Control(IDC_CS_EXCHANGE2)->isHidden());
    // Texts typed before a change survive it.
    edit(*dlg, 1004)->setText("Jean");
    choose(*dlg, IDC_CS_CONTEST, QX_CONTEST_EU_SPRINT);
    EXPECT_EQ(edit(*dlg, 1004)->text(), "Jean");
    // OK was not pressed, yet the model holds the name: the typed texts reach it by the time the
    // contest has changed.
    EXPECT_EQ(dlg->m.strName, "Jean");
}

TEST_F(ContestSettingsDialog, OkRefusesWithTheOffendingControlFocusedAndSelected)
{
    struct Case {
        const char* what;
        int contest;
        int control;
        const char* typed;
        int focused;
    } cases[] = {
        {"bad callsign", QX_CONTEST_CQWW_DX, IDC_CS_CALLSIGN, "F5", IDC_CS_CALLSIGN},
        {"bad locator", QX_CONTEST_CQWW_DX, IDC_CS_GRID, "JN1", IDC_CS_GRID},
        {"missing locator", QX_CONTEST_IARU_VHF, IDC_CS_GRID, "", IDC_CS_GRID},
        {"missing exchange", QX_CONTEST_CQWW_DX, IDC_CS_EXCHANGE, " ", IDC_CS_EXCHANGE},
        {"missing second exchange", QX_CONTEST_CQWW_DX, IDC_CS_EXCHANGE2, "", IDC_CS_EXCHANGE2}, // from K1XYZ
        {"missing license year", QX_CONTEST_ARRL_SWEEPSTAKES, IDC_CS_POWER, "", IDC_CS_POWER},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so that a wrong text from the last one cannot cause the
        // refusal.
        auto dlg = open();
        // RTTY: the mode in which CQ WW asks its second exchange.
        choose(*dlg, 1010, c.control == IDC_CS_EXCHANGE2 ? QX_MODECATEGORY_RTTY : QX_MODECATEGORY_CW);
        choose(*dlg, IDC_CS_CONTEST, c.contest);
        // Valid filler for the second exchange and the power box, so that only the control under
        // test is wrong. The typed text is written after it and may replace it: the license year
        // case turns "77" into an empty box.
        edit(*dlg, IDC_CS_EXCHANGE2)->setText("A");
        edit(*dlg, IDC_CS_POWER)->setText("77");
        // The second box is asked of stations in the USA and Canada alone.
        if (c.control == IDC_CS_EXCHANGE2)
            edit(*dlg, IDC_CS_CALLSIGN)->setText("K1XYZ");
        edit(*dlg, c.control)->setText(QString::fromLatin1(c.typed));
        // The focus is first moved to the name field. The callsign field has it when the dialog
        // opens, so the bad callsign case would otherwise pass without OK moving anything.
        dlg->Control(1004)->setFocus();
        clickOk(*dlg);
        EXPECT_TRUE(dlg->isVisible()) << c.what;
        EXPECT_EQ(dlg->focusWidget(), dlg->Control(c.focused)) << c.what;
        QLineEdit* e = edit(*dlg, c.focused);
        // For the empty texts this holds in any case; it is "F5", "JN1" and the single space that
        // show the selection.
        EXPECT_EQ(e->selectedText(), e->text()) << c.what;
    }

    // The heading rows are no contest: OK drops the list down.
    auto dlg = open();
    QComboBox* contests = combo(*dlg, IDC_CS_CONTEST);
    // Set without activated, so the form does not react and it is OK that meets the heading row.
    contests->setCurrentIndex(contests->findData(QX_CONTEST_KIND_HEADING));
    clickOk(*dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(contests->view()->isVisible());
    // The list is closed by hand so that no popup is open when the dialog is destroyed.
    contests->hidePopup();
}

TEST_F(ContestSettingsDialog, FourCharacterSquareAndTheStationNameOnOk)
{
    auto dlg = open();
    edit(*dlg, IDC_CS_GRID)->setText("jn18"); // typed in lower case, shown in upper case
    EXPECT_EQ(edit(*dlg, IDC_CS_GRID)->text(), "JN18");
    // No to the offered locator means going back to the field, so the dialog stays open with the
    // square selected.
    boxes.answers = {platform::IDNO};
    clickOk(*dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->focusWidget(), dlg->Control(IDC_CS_GRID));
    EXPECT_EQ(edit(*dlg, IDC_CS_GRID)->selectedText(), "JN18");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // Subsquare letters run from A to X, so L, the twelfth of 24, lies next to the middle: JN18 is
    // completed to JN18LL, close to the centre of the square.
    EXPECT_NE(boxes.boxes[0].text.find("with JN18LL, which corresponds"), std::string::npos);

    edit(*dlg, 1014)->setText("A B@C");
    // The locator still has four characters, so the second OK asks the same question again.
    boxes.answers = {platform::IDYES};
    clickOk(*dlg);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->m.strGrid, "JN18LL");
    // The space and the @ each become an underscore, in the model and in the field alike, so the
    // user sees the name that is kept.
    EXPECT_EQ(dlg->m.strStationName, "A_B_C");
    EXPECT_EQ(edit(*dlg, 1014)->text(), "A_B_C");
}

TEST_F(ContestSettingsDialog, StationProfilesSaveLoadRenameAndDelete)
{
    auto dlg = open();
    QPushButton* save1 = button(*dlg, 1104);
    QPushButton* load1 = button(*dlg, 1452);
    QPushButton* save5 = button(*dlg, 1436);
    EXPECT_EQ(save5->text(), "Station 5");
    // A slot never saved shows its number as its label and has nothing to load.
    EXPECT_FALSE(load1->isEnabled());

    // Cancelling the name prompt writes nothing (the default band plan was made on opening).
    const std::string before = ini();
    answerLine(nullptr);
    click(save1);
    EXPECT_EQ(ini(), before);

    edit(*dlg, 1004)->setText(" Jean ");
    edit(*dlg, 1023)->setText("France");
    answerLine("Home");
    click(save1);
    EXPECT_EQ(read("StationInfo1", "StationInfoName"), "Home");
    EXPECT_EQ(read("StationInfo1", "Callsign"), "F5XYZ");
    // The blanks typed around the name are not stored.
    EXPECT_EQ(read("StationInfo1", "Name"), "Jean");
    EXPECT_EQ(read("StationInfo1", "AddressCountry"), "France");
    // Counts every key of the section, so a key added to or dropped from a profile shows up here
    // even if no line above reads it.
    EXPECT_EQ(platform::getProfileSection("StationInfo1", QxApp().GetIniPath()).size(), 17u);
    EXPECT_EQ(load1->text(), "Home");
    EXPECT_EQ(save1->text(), "Home");
    EXPECT_TRUE(load1->isEnabled());

    // Loading brings the saved details back over what was typed since.
    edit(*dlg, IDC_CS_CALLSIGN)->setText("TM5X");
    edit(*dlg, 1004)->clear();
    edit(*dlg, 1013)->setText("OPS"); // not part of a profile
    // Loading overwrites the callsign and fills the emptied name, but leaves the operators box as
    // typed, because a profile has no key for it.
    click(load1);
    EXPECT_EQ(edit(*dlg, IDC_CS_CALLSIGN)->text(), "F5XYZ");
    EXPECT_EQ(edit(*dlg, 1004)->text(), "Jean");
    EXPECT_EQ(edit(*dlg, 1013)->text(), "OPS");

    // Shift-click renames, prefilled with the name.
    std::string offered;
    answerLine("Portable", &offered);
    click(save1, Qt::ShiftModifier);
    EXPECT_EQ(offered, "Home");
    EXPECT_EQ(read("StationInfo1", "StationInfoName"), "Portable");
    EXPECT_EQ(load1->text(), "Portable");

    // An empty name asks to delete: No keeps the profile, Yes removes its section.
    const std::string kept = ini();
    // One click leads to the name dialog and then to the question, so both answers have to be
    // ready before it.
    boxes.answers = {platform::IDNO};
    answerLine("");
    click(save1, Qt::ShiftModifier);
    EXPECT_EQ(ini(), kept);
    boxes.answers = {platform::IDYES};
    answerLine("");
    click(save1, Qt::ShiftModifier);
    EXPECT_TRUE(platform::getProfileSection("StationInfo1", QxApp().GetIniPath()).empty());
    // After the delete the slot is back where it began, label and disabled button included.
    EXPECT_EQ(load1->text(), "Station 1");
    EXPECT_FALSE(load1->isEnabled());

    // Shift-click on a profile never saved only explains.
    click(save5, Qt::ShiftModifier);
    EXPECT_EQ(boxes.boxes.back().text, "You need to create a station by saving it before renaming.");
    answerLine(nullptr);
    click(save5); // a plain click again: asks for a name, and the modifier state is reset
    EXPECT_EQ(save5->text(), "Station 5");
}

TEST_F(ContestSettingsDialog, SetDefaultBandPlansAndTimeDistribution)
{
    qxtest::writeFile(QxApp().GetIniPath(), "[BandPlan1]\nTitle=Contest\n[BandPlan2]\nTitle=\n[BandPlan3]\nTitle=SO2R\n");
    platform::clearProfileCache();
    // Plan 2 has an empty title and is left out of the list, so the header's choice is not found
    // and the default entry, key 0, is selected.
    header.byBandPlan = 2;
    auto dlg = open();
    QComboBox* plans = combo(*dlg, 1454);
    // Default, plan 1 and plan 3. The key of an entry is the plan number and not its row: row 2
    // holds plan 3.
    ASSERT_EQ(plans->count(), 3);
    EXPECT_EQ(plans->itemText(0), "Default");
    EXPECT_EQ(plans->itemData(2).toInt(), 3);
    EXPECT_EQ(plans->currentData().toInt(), 0);

    choose(*dlg, 1009, QX_POWERCLASS_LOW);
    click(dlg->Control(1722));
    // The button writes the power class at once, before any OK.
    EXPECT_EQ(read("StationInfo", "DefaultPowerClass"), "1");

    auto* distribution = qobject_cast<QCheckBox*>(dlg->Control(1032));
    click(distribution);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Check that time distribution is disabled\non all the other computers of the network.");
    click(distribution); // unchecking warns of nothing
    EXPECT_EQ(boxes.boxes.size(), 1u);
    // The third click leaves the box ticked, which the header check at the end relies on.
    click(distribution);

    plans->setCurrentIndex(2);
    clickOk(*dlg);
    ASSERT_FALSE(dlg->isVisible());
    tagLOG_HEADER out = header;
    // ToHeader works on a copy of the header, so the fixture's own stays as the dialog received
    // it.
    dlg->m.ToHeader(out);
    EXPECT_EQ(out.byBandPlan, 3);
    EXPECT_EQ(out.nPowerClassId, QX_POWERCLASS_LOW);
    EXPECT_EQ(out.nTimeDistribution, 1);
}

TEST_F(ContestSettingsDialog, SetupEditsTheBandPlansAndTheNewPlanIsChosen)
{
    qxtest::writeFile(QxApp().GetIniPath(), "[BandPlan3]\nTitle=SO2R\nB05=140000-140200\n");
    platform::clearProfileCache();
    header.byBandPlan = 3;
    auto dlg = open();
    QComboBox* plans = combo(*dlg, 1454);
    ASSERT_EQ(plans->count(), 2);
    EXPECT_EQ(plans->currentData().toInt(), 3);

    // The plan selected is the one shown; saved under a new number and kept for the log.
    onModal<CBandPlanDlg>([](CBandPlanDlg* d) {
        EXPECT_EQ(d->PlanLabel()->text(), QStringLiteral("Band plan: SO2R"));
        // Prepared inside the outer handler, because the name dialog opens on top of the band plan
        // dialog while that one is still running.
        answerLine("Run");
        QTest::mouseClick(d->SaveButton(5), Qt::LeftButton);
        d->UseForLogBox()->setChecked(true);
        d->accept();
    });
    click(dlg->Control(1455));
    EXPECT_EQ(read("BandPlan5", "Title"), "Run");
    // The range is 13 characters and the blank after it the 14th. Only this start is compared, as
    // the saved line goes on; it shows that plan 5 was written from plan 3.
    EXPECT_EQ(read("BandPlan5", "B05").substr(0, 14), "140000-140200 ");
    ASSERT_EQ(plans->count(), 3);
    EXPECT_EQ(plans->currentData().toInt(), 5);
    EXPECT_EQ(plans->currentText(), QStringLiteral("Run"));

    // Cancel keeps the choice.
    onModal<CBandPlanDlg>([](CBandPlanDlg* d) { d->reject(); });
    click(dlg->Control(1455));
    EXPECT_EQ(plans->currentData().toInt(), 5);
    clickOk(*dlg);
    tagLOG_HEADER out = header;
    dlg->m.ToHeader(out);
    EXPECT_EQ(out.byBandPlan, 5);
}

TEST_F(ContestSettingsDialog, DurationDialogTakesOneToFifteen)
{
    header.nContestId = QX_CONTEST_DXPEDITION_HF;
    auto dlg = open();
    QPushButton* days = button(*dlg, 1555);
    ASSERT_TRUE(days->isEnabled());
    std::string offered;
    // The header sets no duration, so the 4 offered is the dialog's own starting value.
    answerLine("15", &offered);
    click(days);
    EXPECT_EQ(offered, "4");
    EXPECT_EQ(dlg->m.nDxpeditionDays, 15);
    // The values just outside the range on either side. The 15 offered on the second round shows
    // that the refused 16 was not kept.
    for (const char* refused : {"16", "0"}) {
        answerLine(refused, &offered);
        click(days);
        EXPECT_EQ(offered, "15");
        EXPECT_EQ(dlg->m.nDxpeditionDays, 15) << refused;
    }
    answerLine(nullptr);
    click(days);
    EXPECT_EQ(dlg->m.nDxpeditionDays, 15);
}

TEST_F(ContestSettingsDialog, FieldDayAsksForTheClass)
{
    header.nContestId = QX_CONTEST_ARRL_FD;
    std::strcpy(header.szFieldDayClass, "2A");
    auto dlg = open();

    // Cancel keeps the configuration open.
    onModal<CContestSettingsArrlFdDlg>([](CContestSettingsArrlFdDlg* fd) { fd->reject(); });
    clickOk(*dlg);
    EXPECT_TRUE(dlg->isVisible());

    // Filled by reference inside the handler and checked afterwards; the handler has finished when
    // clickOk returns.
    bool stayedOpen = false;
    QString typed;
    onModal<CContestSettingsArrlFdDlg>([&](CContestSettingsArrlFdDlg* fd) {
        EXPECT_EQ(fd->Edit()->text(), "2A");
        fd->Edit()->clear();
        fd->accept();
        // Accepting an empty class must leave the dialog open. The second accept, with a class
        // typed, closes it.
        stayedOpen = fd->isVisible();
        QTest::keyClicks(fd->Edit(), "3AB4");
        typed = fd->Edit()->text();
        fd->accept();
    });
    clickOk(*dlg);
    EXPECT_TRUE(stayedOpen);
    // The fourth character typed is not taken by the field.
    EXPECT_EQ(typed, "3AB");
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->m.strFieldDayClass, "3AB");
}

// The class dialog and the working-conditions dialog name the contest they are asked for: a
// copy of a contest under a name of its own shows that name (the settings list no copy, so
// the copy's class dialog is seen through its caption).
TEST_F(ContestSettingsDialog, TheContestsOwnDialogsAreCaptionedWithItsName)
{
    constexpr int kCopy = 900105, kRefCopy = 900100;
    tagCONTEST_NAMES names;
    names.text = "Club Field Day";
    RULES_copyContestRow(kCopy, QX_CONTEST_ARRL_FD, names);
    names.text = "Club contest";
    RULES_copyContestRow(kRefCopy, QX_CONTEST_REF_HF, names);
    EXPECT_EQ(CONTESTCFG_fieldDayClassCaption(kCopy), "Club Field Day");
    header.nContestId = QX_CONTEST_ARRL_FD;
    std::strcpy(header.szFieldDayClass, "2A");
    auto dlg = open();
    QString shown;
    onModal<CContestSettingsArrlFdDlg>([&](CContestSettingsArrlFdDlg* fd) {
        shown = fd->windowTitle();
        fd->accept();
    });
    clickOk(*dlg);
    EXPECT_TRUE(shown.startsWith("ARRL Field Day")) << shown.toStdString();
    // CONTESTCFG_askWorkingConditions reaches the dialog through an installed runner, unlike the
    // Field Day part above, which opens the dialog directly.
    CContestSettingsDlg::InstallRunners();
    for (const auto& [contest, caption] : std::vector<std::pair<int, QString>>{
             {QX_CONTEST_REF_HF, "REF contest (HF) - working conditions"},
             {kRefCopy, "Club contest - working conditions"}}) {
        QString title;
        onModal<CWorkingCondxDlg>([&](CWorkingCondxDlg* d) {
            title = d->windowTitle();
            d->reject();
        });
        CONTESTCFG_askWorkingConditions(contest);
        EXPECT_TRUE(title.startsWith(caption)) << title.toStdString();
    }
    // The runner outlives this test, so it is removed; otherwise a later test could open a real
    // dialog that nobody answers.
    CONTESTCFG_setWorkingConditionsRunner(nullptr);
}

TEST_F(ContestSettingsDialog, CoreRunsTheDialogOnALogHeader)
{
    CContestSettingsDlg::InstallRunners();
    onModal<CContestSettingsDlg>([](CContestSettingsDlg* d) {
        // Typed in lower case, the callsign field takes it in upper case.
        auto* call = qobject_cast<QLineEdit*>(d->Control(IDC_CS_CALLSIGN));
        // The field already holds F5XYZ from the header, and typed keys would be added to it.
        call->clear();
        QTest::keyClicks(call, "tm5x");
        qobject_cast<QLineEdit*>(d->Control(1013))->setText("F5XYZ F6ABC");
        auto* contests = qobject_cast<QComboBox*>(d->Control(IDC_CS_CONTEST));
        contests->setCurrentIndex(contests->findData(QX_CONTEST_EU_SPRINT));
        // The contest is made active before the exchange is typed, since changing it lays out the
        // form anew.
        emit contests->activated(contests->currentIndex());
        qobject_cast<QLineEdit*>(d->Control(IDC_CS_EXCHANGE))->setText("JEAN");
        d->accept();
    });
    tagLOG_HEADER out = header;
    EXPECT_EQ(CONTESTCFG_runDialog(&out), 1);
    EXPECT_STREQ(out.szMyCall, "TM5X");
    EXPECT_STREQ(out.szOperators, "F5XYZ F6ABC");
    EXPECT_STREQ(out.szSentExchange, "JEAN");
    EXPECT_EQ(out.nContestId, QX_CONTEST_EU_SPRINT);

    onModal<CContestSettingsDlg>([](CContestSettingsDlg* d) {
        // An edit before the cancel, so that the comparison below shows that it is thrown away.
        qobject_cast<QLineEdit*>(d->Control(IDC_CS_CALLSIGN))->setText("K1ABC");
        d->reject();
    });
    tagLOG_HEADER unchanged = header;
    EXPECT_EQ(CONTESTCFG_runDialog(&unchanged), 0);
    // Comparing all bytes also catches a change in a field that no expectation names.
    EXPECT_EQ(std::memcmp(&unchanged, &header, sizeof header), 0);
    CONTESTCFG_setDialogRunner(nullptr);
}

TEST_F(ContestSettingsDialog, NewLogSetUpFromTheStationSettings)
{
    qxtest::writeFile(QxApp().GetIniPath(), "[StationInfo]\nCallsign=f5xyz\nGridsquare=jn18eu\nName=Jean\n"
                                            "DefaultPowerClass=1\n[StationInfo2]\nStationInfoName=Club\n");
    platform::clearProfileCache();
    CContestSettingsDlg::InstallRunners();
    std::string shownCall, shownStation;
    // Not a class the dialog could show, so a handler that never ran is noticed.
    int shownClass = -1;
    onModal<CContestSettingsDlg>([&](CContestSettingsDlg* d) {
        shownCall = qobject_cast<QLineEdit*>(d->Control(IDC_CS_CALLSIGN))->text().toStdString();
        shownStation = qobject_cast<QLineEdit*>(d->Control(1014))->text().toStdString();
        shownClass = qobject_cast<QComboBox*>(d->Control(1009))->currentData().toInt();
        auto* contests = qobject_cast<QComboBox*>(d->Control(IDC_CS_CONTEST));
        contests->setCurrentIndex(contests->findData(QX_CONTEST_CQWW_DX));
        emit contests->activated(contests->currentIndex());
        qobject_cast<QLineEdit*>(d->Control(IDC_CS_EXCHANGE))->setText("14");
        qobject_cast<QLineEdit*>(d->Control(1014))->setText("A B@C");
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // All zero and not the fixture's header, so what is checked below can come only from the
    // settings file, the program's defaults or the dialog.
    tagLOG_HEADER fresh{};
    ASSERT_EQ(LOG_contestSettingsDialog(&fresh, 1), 1);
    EXPECT_EQ(shownCall, "F5XYZ"); // the callsign field shows upper case
    // The settings file written above has no station name, so this one is the default for a new
    // log.
    EXPECT_EQ(shownStation, "STN1");
    EXPECT_EQ(shownClass, QX_POWERCLASS_LOW);
    EXPECT_STREQ(fresh.szMyCall, "F5XYZ");
    EXPECT_STREQ(fresh.szMyGrid, "JN18EU");
    EXPECT_STREQ(fresh.szSentExchange, "14");
    EXPECT_STREQ(fresh.szStationName, "A_B_C");
    EXPECT_STREQ(fresh.szName, "Jean");
    EXPECT_EQ(fresh.nContestId, QX_CONTEST_CQWW_DX);
    EXPECT_EQ(fresh.nPowerClassId, QX_POWERCLASS_LOW);
    // Accepting writes back to the settings: the callsign stored in lower case is now in upper
    // case, and the cleaned station name is saved too.
    EXPECT_EQ(read("StationInfo", "Callsign"), "F5XYZ");
    EXPECT_EQ(read("StationInfo", "StationName"), "A_B_C");
    EXPECT_EQ(read("StationInfo", "DefaultPowerClass"), "1");
    // A saved profile is not touched by this.
    EXPECT_EQ(read("StationInfo2", "StationInfoName"), "Club");

    // Cancel leaves the header as it was.
    onModal<CContestSettingsDlg>([](CContestSettingsDlg* d) { d->reject(); });
    tagLOG_HEADER other{};
    EXPECT_EQ(LOG_contestSettingsDialog(&other, 1), 0);
    EXPECT_EQ(other.szMyCall[0], '\0');
    CONTESTCFG_setDialogRunner(nullptr);
}

TEST_F(ContestSettingsDialog, WorkingConditionsTextTurnsIntoLines)
{
    CContestSettingsDlg::InstallRunners();
    onModal<CWorkingCondxDlg>([](CWorkingCondxDlg* d) {
        QTest::keyClicks(d->Edit(), "TS-590 100 W");
        QTest::keyClick(d->Edit(), Qt::Key_Return); // a new line, not OK
        QTest::keyClicks(d->Edit(), "Dipole");
        EXPECT_TRUE(d->isVisible());
        d->accept();
    });
    const std::string text = CONTESTCFG_askWorkingConditions(QX_CONTEST_REF_HF);
    EXPECT_EQ(CONTESTCFG_splitWorkingConditions(text), (std::vector<std::string>{"TS-590 100 W", "Dipole"}));

    onModal<CWorkingCondxDlg>([](CWorkingCondxDlg* d) {
        // Text is typed first, so that the empty result shows that cancelling drops it and not
        // that there was none.
        QTest::keyClicks(d->Edit(), "typed then cancelled");
        d->reject();
    });
    EXPECT_TRUE(CONTESTCFG_splitWorkingConditions(CONTESTCFG_askWorkingConditions(QX_CONTEST_REF_HF)).empty());
    CONTESTCFG_setWorkingConditionsRunner(nullptr);
}

TEST_F(ContestSettingsDialog, F1OpensTheHelpTopic)
{
    std::string topic;
    // The hook is shared by all dialogs and refers to a local string, so it has to be put back
    // before the test ends.
    CExtendedDialog::GetHooks().showHelp = [&](const std::string& t) { topic = t; };
    header.nContestId = QX_CONTEST_DXPEDITION_HF; // no exchange: no explanation
    {
        // The block closes the first dialog before the second is opened for the other contest.
        auto dlg = open();
        EXPECT_NE(dlg->windowTitle().toStdString().find("Contest configuration"), std::string::npos);
        // The key is sent straight to the exchange box, although the form hides that box for this
        // contest.
        QTest::keyClick(dlg->Control(IDC_CS_EXCHANGE), Qt::Key_F1); // no explanation: the help topic
        EXPECT_EQ(topic, "Menu:File_new#Contest_Configuration");
        EXPECT_TRUE(boxes.boxes.empty());
    }
    // CQ WW explains its exchange instead.
    topic.clear();
    header.nContestId = QX_CONTEST_CQWW_DX;
    auto dlg = open();
    QTest::keyClick(dlg->Control(IDC_CS_EXCHANGE), Qt::Key_F1);
    EXPECT_EQ(topic, "");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // rfind with position 0 can match only at the very start, so this tests how the text begins.
    EXPECT_EQ(boxes.boxes[0].text.rfind("Send your CQ zone", 0), 0u) << boxes.boxes[0].text;
    CExtendedDialog::GetHooks().showHelp = CExtendedDialog::Hooks{}.showHelp;
}

TEST_F(ContestSettingsDialog, PictureOfTheDialog)
{
    header.nContestId = QX_CONTEST_EU_SPRINT;
    auto dlg = open();
    const QPixmap picture = dlg->grab();
    EXPECT_GT(picture.width(), 400);
    // With QX_GRAB_DIR set the picture is kept for a person to look at; otherwise it goes with the
    // temporary directory, whose path already ends in a separator.
    const std::string path = std::getenv("QX_GRAB_DIR") ? std::string(std::getenv("QX_GRAB_DIR")) + "/" : dir.path();
    EXPECT_TRUE(picture.save(QString::fromStdString(path + "contest_settings.png")));
}

} // namespace

TEST_F(ContestSettingsDialog, TheKeyboardReachesContestModeAndExchangeByTheirLabels)
{
    // Empty, so that the callsign expected at the end consists of the typed keys alone.
    header = tagLOG_HEADER{}; // a new log
    auto dlg = open();
    // Alt shortcuts work only in the active window, which showing the dialog offscreen does not
    // ensure.
    dlg->activateWindow();
    QApplication::setActiveWindow(dlg.get());
    // Typed into whatever has the focus on opening; the check at the end shows that this is the
    // callsign field.
    QTest::keyClicks(dlg->focusWidget(), QStringLiteral("F5XYZ"));
    QTest::keyClick(dlg->focusWidget(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(dlg->focusWidget(), dlg->Control(IDC_CS_CONTEST));
    // Letters typed on a combo box search its rows by how they begin.
    QTest::keyClicks(dlg->focusWidget(), QStringLiteral("CQ"));
    EXPECT_EQ(combo(*dlg, IDC_CS_CONTEST)->currentData().toInt(), QX_CONTEST_CQWW_DX);
    QTest::keyClick(dlg->focusWidget(), Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(dlg->focusWidget(), dlg->Control(1010)); // the mode combo
    QTest::keyClick(dlg->focusWidget(), Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(dlg->focusWidget(), dlg->Control(IDC_CS_EXCHANGE));
    QTest::keyClicks(dlg->focusWidget(), QStringLiteral("14"));
    EXPECT_EQ(edit(*dlg, IDC_CS_CALLSIGN)->text(), "F5XYZ");
    EXPECT_EQ(edit(*dlg, IDC_CS_EXCHANGE)->text(), "14");
}
