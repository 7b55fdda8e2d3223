// The SO2R device set-up dialogs and their output matrix editor, built directly on the
// settings of a started program (and the EZMaster's through its Options menu item): what
// they show from the settings, what a click, a copy and a reset do, the refusals that keep
// the dialog open with nothing written, and what OK writes.
#include "foundation/settings_store.h"
#include "control/so2r/ui/matrix_tab_ctrl.h"
#include "control/so2r/ui/so2r_setup_dlgs.h"
#include "test_support.h"
#include "ui_start.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Builds the set-up dialogs on a started program's settings, works their controls and reads the
// settings back. A test calls start first, because the dialogs take the frame as parent and load
// their values from the settings it prepares. The helpers click, press and ok then act on the open
// dialog, and value shows what was stored. The tests check around each refusal or cancel that
// nothing was written, then let an OK through and compare the stored strings.
struct So2rSetupDialogs : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::unique_ptr<qxui::CQxFrame> frame;

    void start(const std::string& ini)
    {
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", ini);
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
    }
    static std::string value(const char* section, const char* key)
    {
        std::string text;
        QxSettings().GetSettingStringByName(section, key, "<none>", text);
        return text;
    }
    // The output counts from 1, so output 1 is the first output column. The order matters: the
    // page has to be current and the cell scrolled into view before its rectangle is taken, or the
    // click lands beside it. The dialog has to be shown for this.
    static void click(CMatrixTabCtrl* matrix, int page, int row, int output)
    {
        matrix->setCurrentIndex(page);
        CMatrixListCtrl* list = matrix->Page(page)->List();
        QTableWidgetItem* cell = list->item(row, CMatrixListCtrl::COLUMN_FIRST_OUTPUT + output - 1);
        list->scrollToItem(cell);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(cell).center());
    }
    static void press(QDialog& d, const char* button)
    {
        d.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    static void ok(QDialog& d) { d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }
};

} // namespace

TEST_F(So2rSetupDialogs, EzMasterMatrixReadsClicksCopiesAndSavesOnlyOnOk)
{
    // Four kinds of line: too few numbers (160), bands without a row in the matrix (60 and 2KM)
    // and a last entry that is no number (40).
    start("[EZMaster]\r\nMatrix@160=5\r\nMatrix@60=7 7 7 7\r\nMatrix@2KM=9\r\nMatrix@40=1 2 3 x\r\n");
    // The same steps run twice, first ending in Cancel, then in OK. The checks on the opening
    // values in the second round therefore also prove that the first one stored nothing.
    for (bool accept : {false, true}) {
        CEZMasterPropertiesDlg d(frame.get());
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        CMatrixTabCtrl* m = d.Matrix();
        // Page 0 is radio 1 RX, 1 radio 1 TX, 2 radio 2 RX and 3 radio 2 TX, the order of the four
        // numbers in a stored line.
        ASSERT_EQ(m->GetPageCount(), 4);
        EXPECT_EQ(m->tabText(1), QStringLiteral("  Radio 1 TX  "));
        CMatrixListCtrl* list = m->Page(0)->List();
        ASSERT_EQ(list->rowCount(), 16);
        EXPECT_EQ(list->item(0, CMatrixListCtrl::COLUMN_LABEL)->text(), QStringLiteral("160 m"));
        EXPECT_EQ(list->item(9, CMatrixListCtrl::COLUMN_LABEL)->text(), QStringLiteral("50 MHz"));
        EXPECT_EQ(list->horizontalHeaderItem(CMatrixListCtrl::COLUMN_LABEL)->text(), QStringLiteral("Pin =>"));
        // One stored number fills page 0; the missing ones and a missing key read 0.
        EXPECT_EQ(m->Page(0)->GetMask(0), 5);
        EXPECT_EQ(m->Page(1)->GetMask(0), 0);
        EXPECT_EQ(m->Page(0)->GetMask(1), 0);
        const uint16_t forty[] = {1, 2, 3, 0};
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(m->Page(p)->GetMask(2), forty[p]) << p;

        // Output 16 of radio 1 TX on 160 m, clicked twice on output 1 of 80 m (on, off).
        click(m, 1, 0, 16);
        click(m, 0, 1, 1);
        click(m, 0, 1, 1);
        // Output n is bit n - 1 of the mask, so output 16 gives 1 << 15 = 32768.
        EXPECT_EQ(m->Page(1)->GetMask(0), 32768);
        EXPECT_EQ(m->Page(0)->GetMask(1), 0);
        // Mask 5 is 1 + 4, outputs 1 and 3, so the first output cell is on.
        EXPECT_TRUE(list->item(0, CMatrixListCtrl::COLUMN_FIRST_OUTPUT)->data(Qt::UserRole).toBool());
        // Copy 1 to 2 copies RX to RX and TX to TX; RX to TX on the shown radio 2 page.
        press(d, "Copy 1 to 2");
        EXPECT_EQ(m->Page(2)->GetMask(0), 5);
        EXPECT_EQ(m->Page(3)->GetMask(0), 32768);
        m->setCurrentIndex(2);
        click(m, 2, 4, 3); // 20 m
        press(d, "Copy RX to TX");
        // Output 3 is bit 2, value 4. Only the shown radio's TX page takes the copy; radio 1 stays
        // at 0.
        EXPECT_EQ(m->Page(3)->GetMask(4), 4);
        EXPECT_EQ(m->Page(1)->GetMask(4), 0);
        m->setCurrentIndex(3);
        press(d, "RESET");
        // RESET clears the shown page alone: RX on page 2 keeps its 5.
        EXPECT_EQ(m->Page(3)->GetMask(0), 0);
        EXPECT_EQ(m->Page(2)->GetMask(0), 5);
        if (!accept) {
            d.reject();
            // Still the single number, not the four that a save would write.
            EXPECT_EQ(value("EZMaster", "Matrix@160"), "5");
            EXPECT_EQ(value("EZMaster", "Matrix@80"), "<none>");
            continue;
        }
        ok(d);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(value("EZMaster", "Matrix@160"), "5 32768 5 0");
    EXPECT_EQ(value("EZMaster", "Matrix@80"), "0 0 0 0");
    EXPECT_EQ(value("EZMaster", "Matrix@20"), "0 0 4 0"); // radio 2 TX was reset
    // Loaded as 1 2 3 0. "Copy 1 to 2" makes it 1 2 1 2, the RX to TX copy 1 2 1 1, and RESET on
    // radio 2 TX leaves 1 2 1 0.
    EXPECT_EQ(value("EZMaster", "Matrix@40"), "1 2 1 0");
    EXPECT_EQ(value("EZMaster", "Matrix@1296"), "0 0 0 0");
    // Bands outside 1 to 16 are left as they are.
    EXPECT_EQ(value("EZMaster", "Matrix@60"), "7 7 7 7");
    EXPECT_EQ(value("EZMaster", "Matrix@2KM"), "9");
    EXPECT_EQ(value("EZMaster", "Matrix@2320"), "<none>");
}

TEST_F(So2rSetupDialogs, EzMasterRefusesAChannelTwiceAndFreesAConflictingPortKeepingItsHost)
{
    start("[EZMaster]\r\nCatRadio1SerialCfg=5 1 0 0 1\r\nTncSerialCfg=4 1 0 0 1\r\n"
          "[Interfaces]\r\nRADIO1=0\r\nNET1=3 19200 3 1 0 0 0 1 2 1 0 0 \"127.0.0.5\" 7001\r\n");
    // The item is in the Options menu without a log.
    QAction* item = frame->menuBar()->findChild<QAction*>(QStringLiteral("cmd33112"));
    ASSERT_TRUE(item);
    // Queued before the menu item is triggered, because trigger does not return while the modal
    // dialog is open.
    QTimer::singleShot(50, [] {
        auto* d = qobject_cast<CEZMasterPropertiesDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Combo(CEZMasterPropertiesDlg::IDC_SPEED1)->currentData().toInt(), 5);
        EXPECT_FALSE(d->Combo(CEZMasterPropertiesDlg::IDC_SPEED1)->isEnabled());
        d->Check(CEZMasterPropertiesDlg::IDC_CAT1)->setChecked(true);
        EXPECT_TRUE(d->Combo(CEZMasterPropertiesDlg::IDC_SPEED1)->isEnabled());
        d->Check(CEZMasterPropertiesDlg::IDC_TNC)->setChecked(true);
        d->accept(); // both on "RADIO A"
        EXPECT_TRUE(d->isVisible());
        // Removes the double use, so that the next accept gets past that check and reaches the
        // question about radio 1.
        d->Check(CEZMasterPropertiesDlg::IDC_TNC)->setChecked(false);
        d->accept(); // radio 1 is on NET1: Cancel keeps the dialog
        EXPECT_TRUE(d->isVisible());
        d->accept(); // OK this time
    });
    // One answer per box in the order they come up: the double port message, then the radio 1
    // question twice, first Cancel, then OK.
    boxes.answers = {platform::IDOK, platform::IDCANCEL, platform::IDOK};
    item->trigger();
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].text, "One port is used several times!");
    EXPECT_EQ(boxes.boxes[1].text,
              "Quoxtera detected that the radio 1 is already configured on the COM33 port.\nTo automatically disable "
              "the radio 1 on the COM33 port and to use it\nthrough EZMaster, click on OK.\nTo return to the EZMaster "
              "properties window, click on Cancel.");
    EXPECT_EQ(boxes.boxes[2].text, boxes.boxes[1].text);
    // No device any more; the line settings, host and TCP port stay.
    EXPECT_EQ(value("Interfaces", "NET1"), "-1 19200 3 1 0 0 0 1 2 1 0 0 \"127.0.0.5\" 7001");
    EXPECT_EQ(value("EZMaster", "EnableCatRadio1"), "1");
    EXPECT_EQ(value("EZMaster", "EnableTnc"), "0");
    EXPECT_EQ(value("EZMaster", "CatRadio1SerialCfg"), "5 1 0 0 1");
    EXPECT_EQ(value("Interfaces", "RADIO1"), "0");
}

TEST_F(So2rSetupDialogs, Mk2rChecksTheRouterPathAndTheSoundCardBeforeWriting)
{
    // The router is to be started but has no path, and the sound card keyer is on while the DVK
    // box opens checked: one cause for each refusal below.
    start("[Interfaces]\r\nSoundCardVoiceKeyer=1\r\n[MK2R]\r\nStartMicrohamRouter=1\r\n");
    CMk2rSetupDlg d(frame.get());
    d.show();
    EXPECT_TRUE(d.Check(CMk2rSetupDlg::IDC_DVK)->isChecked());
    EXPECT_TRUE(d.Check(CMk2rSetupDlg::IDC_START_ROUTER)->isChecked());
    EXPECT_EQ(d.Matrix()->GetPageCount(), 2);
    click(d.Matrix(), 0, 0, 2);
    press(d, "Copy 1 to 2");
    // The path is still empty, so this first OK ends in the router message, before the sound card
    // question.
    ok(d);
    d.RouterPath()->setText(QStringLiteral("/opt/microham/UROUTER.EXE"));
    // Set after the first box, so both answers are left for the sound card question, asked once
    // per OK.
    boxes.answers = {platform::IDNO, platform::IDYES};
    ok(d); // the sound card question answered No
    EXPECT_TRUE(d.isVisible());
    // The path was already acceptable here, yet it is not stored: the checks come before the
    // writing.
    EXPECT_EQ(value("MK2R", "MicrohamRouterPath"), "<none>");
    EXPECT_EQ(value("EZMaster", "Acc@160"), "<none>");
    ok(d);
    EXPECT_FALSE(d.isVisible());
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].text, "Invalid microHAM router path!");
    EXPECT_EQ(boxes.boxes[1].text.rfind("It is not possible to select the MK/MKII/MKIII/MK2R integrated DVK", 0), 0u);
    // Yes settles the conflict by turning the sound card keyer off.
    EXPECT_EQ(value("Interfaces", "SoundCardVoiceKeyer"), "0");
    EXPECT_EQ(value("MK2R", "MicrohamRouterPath"), "/opt/microham/UROUTER.EXE");
    EXPECT_EQ(value("MK2R", "EnableDVK"), "1");
    // Output 2 is bit 1, value 2, copied to the second radio. This matrix is stored in the
    // EZMaster section under its own key prefix.
    EXPECT_EQ(value("EZMaster", "Acc@160"), "2 2");
    EXPECT_EQ(value("EZMaster", "Acc@80"), "0 0");
}

TEST_F(So2rSetupDialogs, OtrspPttEventsForceTxSwitchingChecks)
{
    start("[OTRSP]\r\nUsePttEvents=0\r\nDontCheckTxSwitching=1\r\nInitString=  ?AUX1  \r\n");
    {
        COTRSPSetupDlg d(frame.get());
        EXPECT_FALSE(d.Check(COTRSPSetupDlg::IDC_PTT_EVENTS)->isChecked());
        EXPECT_TRUE(d.Check(COTRSPSetupDlg::IDC_NO_TX_CHECK)->isChecked());
        EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("Copy 1 to 2")));
        d.Check(COTRSPSetupDlg::IDC_PTT_EVENTS)->setChecked(true);
        d.InitString()->setText(QStringLiteral("  AUX1 3\t "));
        d.reject();
        EXPECT_EQ(value("OTRSP", "UsePttEvents"), "0");
    }
    // The cancelled dialog stored nothing, so a new one starts from the old values and both
    // changes have to be made again.
    COTRSPSetupDlg d(frame.get());
    d.Check(COTRSPSetupDlg::IDC_PTT_EVENTS)->setChecked(true);
    d.InitString()->setText(QStringLiteral("  AUX1 3\t "));
    ok(d);
    EXPECT_EQ(value("OTRSP", "UsePttEvents"), "1");
    // It was 1 and the test leaves its box alone; switching PTT events on is what brings it to 0.
    EXPECT_EQ(value("OTRSP", "DontCheckTxSwitching"), "0");
    // Spaces and the tab at both ends are cut, the inner space stays.
    EXPECT_EQ(value("OTRSP", "InitString"), "AUX1 3");
    EXPECT_EQ(value("EZMaster", "OTRSP Aux@10"), "0 0");
}
