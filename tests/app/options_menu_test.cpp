// The Options menu as the operator meets it: the real main window started as main() does,
// menus opened for their update rules, items triggered, dialogs answered, and the settings
// read back after the window has gone.
#include "foundation/settings_by_name.h"
#include "app/language.h"
#include "app/ui/choose_language_dlg.h"
#include "app/ui/main_frame.h"
#include "app/ui/options_menu.h"
#include "cluster/packet_stream.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_text_command_hooks.h"
#include "foundation/ui/color_picker.h"
#include "foundation/ui/generic_string_dlg.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw_message_store.h"
#include "keying/ui/cw_settings_dlgs.h"
#include "keying/ui/set_cw_messages_dlg.h"
#include "log/entry_fields.h"
#include "log/ui/automatic_backup_dlg.h"
#include "ports/ui/interfaces_setup_dlg.h"
#include "rules/ui/contest_settings_dlg.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "network/log_sync.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct OptionsMenu : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::unique_ptr<qxui::CQxFrame> frame;

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", "[Options]\nLanguage=1\n");
        platform::takePostedMessages();
    }
    void TearDown() override
    {
        frame.reset();
        LANG_select(LANG_ENGLISH, "");
        unsetenv("XDG_RUNTIME_DIR");
    }
    void start()
    {
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        qxtest::settle(50);
    }
    // A log of the contest id in CW, opened as the program opens its last log.
    void openLog(int contestId)
    {
        const std::string log = dir.file("contest" + std::to_string(contestId) + ".qx4");
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szStationName, "STN1");
        header.nContestId = contestId;
        header.nModeCategoryId = 0;
        LOG_saveHeader(&header, log.c_str());
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        qxtest::settle(50);
        ASSERT_TRUE(frame->IsLogOpen());
    }
    // The item of the id in the menu now shown (two items share an id where the menus differ).
    QAction* find(int id)
    {
        const QList<QAction*> all = frame->findChildren<QAction*>(QStringLiteral("cmd%1").arg(id));
        for (QAction* a : all)
            if (qobject_cast<QMenu*>(a->parent()) && (frame->IsLogOpen() ? a->text() != QLatin1String("Settings...")
                                                                          : a->text() != QLatin1String("Auto sending...")))
                return a;
        return all.isEmpty() ? nullptr : all.first();
    }
    // Opens every menu on the way to the item, as the operator does, so each rule runs.
    QAction* open(int id)
    {
        QAction* a = find(id);
        if (!a)
            return nullptr;
        std::vector<QMenu*> chain;
        for (QObject* p = a->parent(); p; p = p->parent())
            if (auto* m = qobject_cast<QMenu*>(p))
                chain.insert(chain.begin(), m);
        for (QMenu* m : chain)
            emit m->aboutToShow();
        return a;
    }
    void choose(int id)
    {
        QAction* a = open(id);
        ASSERT_NE(a, nullptr) << id;
        ASSERT_TRUE(a->isEnabled()) << id;
        a->trigger();
    }
    // The visible top-level texts of the Options menu, "-" for a separator.
    std::vector<std::string> topLevel(QMenu* menu)
    {
        emit menu->aboutToShow();
        std::vector<std::string> texts;
        for (QAction* a : menu->actions())
            if (a->isSeparator())
                texts.push_back("-");
            else if (a->isVisible())
                texts.push_back(a->text().toStdString());
        return texts;
    }
};

} // namespace

TEST_F(OptionsMenu, OneBuilderGivesBothMenusInOrder)
{
    start();
    const std::vector<std::string> noLog = {"Load contest at startup", "Automatic backup...",
                                            "Disable log synchronization on network", "-", "CW", "RTTY", "-",
                                            "Redefine keyboard keys...", "-", "Configure interfaces...",
                                            "WinKey configuration...", "EZMaster configuration...", "-", "Log",
                                            "DXPedition options", "DX cluster", "HamCAP (not available on Linux)", "Data files",
                                            "Band plans...", "Distances in miles", "-", "Windows", "Toolbar",
                                            "Language..."};
    EXPECT_EQ(topLevel(frame->OptionsMenu()), noLog);
    // Without a log: CW usable, the RTTY popup and the CW message editor greyed, the data
    // files only the country files and the download servers; the EZMaster's dialog opens without a log too.
    EXPECT_TRUE(open(32858)->isEnabled());
    for (QAction* a : frame->OptionsMenu()->actions()) {
        if (a->text() == QLatin1String("RTTY") || a->text() == QLatin1String("CW")) {
            EXPECT_EQ(a->isEnabled(), a->text() == QLatin1String("CW"));
        }
    }
    EXPECT_FALSE(open(32842)->isEnabled());
    EXPECT_TRUE(open(33112)->isEnabled());
    EXPECT_TRUE(open(33275)->isVisible());
    EXPECT_TRUE(open(33990)->isVisible()); // "Download servers..."
    EXPECT_FALSE(open(33542)->isVisible());
    EXPECT_FALSE(open(33288)->isVisible());
    EXPECT_TRUE(open(33273)->isVisible()); // "Auto sending" > "Settings..."
    EXPECT_FALSE(open(33393)->isEnabled());

    openLog(200); // CQ WW DX
    const std::vector<std::string> withLog = {
        "Load contest at startup", "Automatic backup...", "Disable log synchronization on network", "-", "CW", "RTTY", "-",
        "-", "Configure interfaces...", "WinKey configuration...", "EZMaster configuration...",
        "MK/MKII/MKIII/MK2R/u2R configuration...", "OTRSP configuration...", "RTTY configuration...",
        "Frequency Offsets...", "MP3 configuration...", "Script Editor configuration...", // no interlock feature
        "-", "Log", "Spots warnings", "DX cluster", "HamCAP (not available on Linux)", "Data files",
        "Band plans...", "Distances in miles", "-", "Windows", "Toolbar", "Language..."};
    EXPECT_EQ(topLevel(frame->OptionsMenu()), withLog);
    EXPECT_TRUE(open(33542)->isVisible());
    EXPECT_TRUE(open(33288)->isVisible());
    EXPECT_TRUE(open(32842)->isVisible());
    // The DXpedition and WAEDC items belong to their contests; the tick shows even greyed.
    LOG_setDxpedInfoFieldShown(1);
    EXPECT_FALSE(open(33250)->isEnabled());
    EXPECT_TRUE(find(33250)->isChecked());
    EXPECT_FALSE(open(33230)->isEnabled());
    // RTTY: its popup opens in RTTY only.
    LOG_setCurrentModeId(2);
    emit frame->OptionsMenu()->aboutToShow();
    for (QAction* a : frame->OptionsMenu()->actions()) {
        if (a->text() == QLatin1String("RTTY") || a->text() == QLatin1String("CW")) {
            EXPECT_EQ(a->isEnabled(), a->text() == QLatin1String("RTTY")) << a->text().toStdString();
        }
    }
    EXPECT_TRUE(open(33500)->isEnabled());
    LOG_setCurrentModeId(0);
}

TEST_F(OptionsMenu, EntryWindowMenuLeavesOutForeignContestItems)
{
    start();
    for (int contest : {200, 400, 1400}) {
        openLog(contest);
        QMenu* menu = frame->EntryContextMenu();
        emit menu->aboutToShow();
        ASSERT_EQ(menu->actions().back()->text(), QStringLiteral("Help"));
        // The submenus are shared with the main menu; their rules know whose menu is open.
        QMenu* wae = qobject_cast<QMenu*>(find(33230)->parent());
        QMenu* dxped = qobject_cast<QMenu*>(find(33250)->parent());
        emit wae->aboutToShow();
        emit dxped->aboutToShow();
        EXPECT_EQ(find(33230)->isVisible(), contest == 1400) << contest;
        EXPECT_EQ(find(33250)->isVisible(), contest == 400) << contest;
        emit menu->aboutToHide();
        // The main menu leaves out the popup of another contest's options.
        EXPECT_TRUE(open(33230)->isVisible());
        EXPECT_EQ(find(33230)->isEnabled(), contest == 1400);
        EXPECT_EQ(wae->menuAction()->isVisible(), contest == 1400) << contest;
        EXPECT_EQ(wae->menuAction()->isEnabled(), contest == 1400);
        EXPECT_EQ(open(33253)->isEnabled(), contest == 400 && LOG_isDxpedInfoFieldShown());
        EXPECT_EQ(dxped->menuAction()->isVisible(), contest == 400) << contest;
        ASSERT_TRUE(frame->CloseLog());
    }
}

TEST_F(OptionsMenu, LogDisplayMembersReachTheSettingsWhenTheWindowGoes)
{
    start();
    openLog(200);
    choose(32809); // Small: 8
    choose(33574); // Smaller at 8 changes nothing
    EXPECT_EQ(frame->GetFontSize(), 8);
    choose(33568); // XXXL: 24
    choose(33576); // Larger at 24 changes nothing
    EXPECT_EQ(frame->GetFontSize(), 24);
    // "Other...": out of range, not a number, then a good size.
    for (const char* typed : {"7", "25", "", "16"}) {
        qxtest::onModal<CGenericStringDlg>([typed](CGenericStringDlg* d) {
            d->Edit()->setText(QString::fromLatin1(typed));
            static_cast<QDialog*>(d)->accept();
        });
        choose(33573);
    }
    EXPECT_EQ(frame->GetFontSize(), 16);
    EXPECT_TRUE(open(32812)->isCheckable());
    EXPECT_FALSE(find(32812)->isChecked());
    choose(32813); // bold off
    choose(33204); // hide headers: the alignment items grey
    EXPECT_FALSE(open(33235)->isEnabled());
    choose(33513);
    choose(32996); // spot warnings off: the rest grey
    EXPECT_FALSE(open(32997)->isEnabled());
    EXPECT_FALSE(open(33368)->isEnabled());
    choose(32996);
    choose(33368);
    choose(33627); // block caret
    choose(33362); // stay in field: written at once
    EXPECT_EQ(APP_readSetting("Options", "StayInField", ""), "1");
    EXPECT_EQ(APP_readSetting("Options", "Font", ""), ""); // not yet
    frame->close();
    frame.reset();
    EXPECT_EQ(APP_readSetting("Options", "Font", ""), "16 0");
    EXPECT_EQ(APP_readSetting("Options", "HideHeaders", ""), "1");
    EXPECT_EQ(APP_readSetting("Options", "AlignExchanges", ""), "1");
    EXPECT_EQ(APP_readSetting("Options", "ImSpotted", ""), "2");
    EXPECT_EQ(APP_readSetting("Options", "ShowSpotActivated", ""), "1");
    EXPECT_EQ(APP_readSetting("Options", "BlockCaret", ""), "1");
}

TEST_F(OptionsMenu, ColoursCancelledPutEveryColourBack)
{
    start();
    openLog(200);
    const std::vector<uint32_t> before = frame->EntryColors();
    uint32_t seen = 0;
    qxtest::onModal<QDialog>([&](QDialog* d) {
        auto* picker = d->findChild<CColorPickerButton*>(QStringLiteral("colorPicker"));
        picker->OnPopupSelChange(0x123456);
        seen = frame->EntryColors()[0];
        d->reject();
    });
    choose(33258);
    EXPECT_EQ(seen, 0x123456u); // shown while trying
    EXPECT_EQ(frame->EntryColors(), before);
    qxtest::onModal<QDialog>([](QDialog* d) {
        d->findChild<CColorPickerButton*>(QStringLiteral("colorPicker"))->OnPopupSelChange(0x00FF0000); // blue
        static_cast<QDialog*>(d)->accept();
    });
    choose(33258);
    EXPECT_EQ(APP_readSetting("Options", "Colors", "").substr(0, 7), "0000FF ");
}

TEST_F(OptionsMenu, PlacementModeAsksForTheRestartInTheCurrentLanguage)
{
    start();
    choose(32860); // no log: written without a question
    EXPECT_EQ(APP_readSetting("Options", "Popup", ""), "1");
    ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
    choose(32860); // already floating
    EXPECT_TRUE(boxes.boxes.empty());
    openLog(200);
    boxes.boxes.clear(); // what the opening said
    frame->SetLanguage(3);
    boxes.answers.push_back(platform::IDNO);
    choose(32859);
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[0].text, qxui::LANGCMD_restartText(3));
    EXPECT_EQ(APP_readSetting("Options", "Popup", ""), "0");
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(OptionsMenu, CwOptionsGoThroughTheKeyerSetters)
{
    qxtest::writeFile(root + "cfg/qx.ini", "[Options]\nLanguage=1\nCwInitialSpeed=70\nCwCtSpace=2\n");
    start();
    // The speed shown is clamped; confirming the clamped value writes nothing.
    std::string shown;
    qxtest::onModal<CGenericStringDlg>([&](CGenericStringDlg* d) {
        shown = d->Edit()->text().toStdString();
        static_cast<QDialog*>(d)->accept();
    });
    choose(33327);
    EXPECT_EQ(shown, "60");
    EXPECT_EQ(APP_readSetting("Options", "CwInitialSpeed", ""), "70");
    EXPECT_FALSE(open(33104)->isChecked()); // "2" is not "1"
    choose(33104);
    EXPECT_EQ(APP_readSetting("Options", "CwCtSpace", ""), "0");
    choose(32933);
    EXPECT_EQ(APP_readSetting("Options", "CwAbbrevMode", ""), "3");
    EXPECT_TRUE(open(32933)->isChecked());
    // Custom table: the ten boxes make the table.
    qxtest::onModal<CCwCustomTableDlg>([](CCwCustomTableDlg* d) {
        d->DigitEdit(0)->setText(QStringLiteral("T"));
        d->DigitEdit(9)->setText(QStringLiteral("N"));
        d->LzOnlyBox()->setChecked(true);
        static_cast<QDialog*>(d)->accept();
    });
    choose(33272);
    EXPECT_EQ(MORSE_getCustomTable(), "T12345678N");
    EXPECT_EQ(APP_readSetting("Options", "CwCustomLzOnly", ""), "1");
    qxtest::onModal<CCwAutoSendingDlg>([](CCwAutoSendingDlg* d) {
        d->EnableBox()->setChecked(true);
        d->ModeList()->setCurrentIndex(1);
        static_cast<QDialog*>(d)->accept();
    });
    choose(33273);
    EXPECT_EQ(APP_readSetting("Options", "CwAutoSending", ""), "1");
    EXPECT_TRUE(open(33273)->isChecked());
    const bool dupes = MORSE_getWorkDupes() != 0;
    EXPECT_EQ(open(33501)->isChecked(), dupes);
    choose(33501);
    EXPECT_EQ(APP_readSetting("Options", "CwWorkDupes", ""), dupes ? "0" : "1");
    EXPECT_EQ(open(33501)->isChecked(), !dupes);
    EXPECT_EQ(frame->SetWorkDupes(0, 1), 0); // SSB: nothing to set
    // Smart correction greys while correction is disabled, but only beside a log.
    choose(33206);
    EXPECT_TRUE(open(33205)->isEnabled());
    openLog(200);
    EXPECT_FALSE(open(33205)->isEnabled());
}

TEST_F(OptionsMenu, ClusterHamcapAndCompanionItems)
{
    start();
    // The cluster shortcuts answer their command ids, also when a text command posts them.
    platform::postMessage(QX_WM_COMMAND, 33215, 0);
    qxtest::settle(50);
    EXPECT_EQ(PACKET_getSpotsCount(), 10);
    EXPECT_TRUE(open(33215)->isChecked());
    // No companion DX-telnet program is installed: said so, nothing started.
    EXPECT_FALSE(open(33304)->isEnabled());
    choose(33303);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("qxDxTelnet is not installed"), std::string::npos);
    choose(33301);
    EXPECT_EQ(APP_readSetting("Options", "StartStopQxDxTelnet", ""), "1");
    // HamCAP does not exist here: its submenu is greyed, its title says why, and none of
    // its items can be chosen.
    QAction* hamcap = qobject_cast<QMenu*>(find(33052)->parent())->menuAction();
    open(33052);
    EXPECT_FALSE(hamcap->isEnabled());
    EXPECT_EQ(hamcap->text().toStdString(), "HamCAP (not available on Linux)");
    for (int id : {33052, 33055, 33077, 33081})
        EXPECT_FALSE(open(id)->isEnabled()) << id;
}

TEST_F(OptionsMenu, GeneralItemsWithAndWithoutLog)
{
    start();
    choose(32791);
    EXPECT_EQ(APP_readSetting("Options", "StartNow", ""), "1");
    EXPECT_TRUE(open(32791)->isChecked());
    EXPECT_FALSE(find(32790)->isChecked());
    // Synchronisation without a log: the stored switch (default disabled) is handed on.
    EXPECT_TRUE(open(32949)->isChecked());
    choose(32949);
    EXPECT_EQ(APP_readSetting("Options", "SynLogsDisabled", ""), "0");
    EXPECT_FALSE(open(32949)->isChecked());
    openLog(200);
    const bool miles = LOG_getDistancesInMiles() != 0;
    choose(33356);
    EXPECT_EQ(LOG_getDistancesInMiles() != 0, !miles);
    EXPECT_EQ(open(32949)->isChecked(), !SYNC_isEnabled());
}

TEST_F(OptionsMenu, StandardMessagesAreWrittenIntoTheLogHeader)
{
    start();
    openLog(200);
    qxtest::onModal<CSetCwMessagesDlg>([](CSetCwMessagesDlg* d) {
        d->Tabs()->Messages()->SetText(MORSEMSG_SET_SP, 0, "dl1abc TEST");
        static_cast<QDialog*>(d)->accept();
    });
    choose(32842);
    EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_SP), "DL1ABC TEST");
    const std::string bytes = qxtest::readFile(LOG_getFilePath());
    EXPECT_NE(bytes.find("DL1ABC TEST"), std::string::npos);
    // RTTY's editor opens only beside a log in RTTY.
    EXPECT_FALSE(qobject_cast<QMenu*>(open(33333)->parent())->menuAction()->isEnabled());
}

TEST_F(OptionsMenu, BackupPeriodWithoutLogWaitsForTheLogAndReachesTheSettingsAtClose)
{
    start();
    qxtest::onModal<CAutomaticBackupDlg>([](CAutomaticBackupDlg* d) {
        d->Radio(CAutomaticBackupDlg::IDC_ENABLE)->click();
        d->Period()->setValue(5);
        static_cast<QDialog*>(d)->accept();
    });
    choose(32799);
    EXPECT_FALSE(frame->IsTimerRunning(QX_TIMER_BACKUP));
    EXPECT_TRUE(open(32799)->isChecked());
    openLog(200);
    EXPECT_TRUE(frame->IsTimerRunning(QX_TIMER_BACKUP));
    frame->close();
    frame.reset();
    EXPECT_EQ(APP_readSetting("Options", "AutomaticBackup", ""), "5");
}

TEST_F(OptionsMenu, InterfacesConfirmedHideTheRadioWindowsWithoutCatOnlyBesideALog)
{
    start();
    // SETUP posts the command id: the same dialog opens.
    qxtest::onModal<CInterfaceSetupDlg>([](CInterfaceSetupDlg* d) { static_cast<QDialog*>(d)->accept(); });
    platform::postMessage(QX_WM_COMMAND, 32868, 0);
    qxtest::settle(200);
    openLog(200);
    frame->ShowChildWindow(QX_WND_RADIO1, SW_SHOW, false);
    ASSERT_TRUE(frame->GetChildWindow(QX_WND_RADIO1));
    ASSERT_TRUE(frame->GetChildWindow(QX_WND_RADIO1)->isVisible());
    // Cancel changes nothing; OK restarts the ports and hides a radio window without CAT.
    qxtest::onModal<CInterfaceSetupDlg>([](CInterfaceSetupDlg* d) { static_cast<QDialog*>(d)->reject(); });
    choose(32868);
    qxtest::settle(100);
    EXPECT_TRUE(frame->GetChildWindow(QX_WND_RADIO1)->isVisible());
    qxtest::onModal<CInterfaceSetupDlg>([](CInterfaceSetupDlg* d) { static_cast<QDialog*>(d)->accept(); });
    choose(32868);
    qxtest::settle(100);
    EXPECT_FALSE(frame->GetChildWindow(QX_WND_RADIO1)->isVisible());
    EXPECT_TRUE(frame->IsLogOpen());
}

// HamCAP does not exist on Linux: greyed in every contest and without a log.
TEST_F(OptionsMenu, HamcapIsGreyedEverywhere)
{
    start();
    for (int contest : {200, 201, 250}) {
        openLog(contest);
        EXPECT_FALSE(open(33052)->isEnabled()) << contest;
        EXPECT_FALSE(qobject_cast<QMenu*>(find(33052)->parent())->menuAction()->isEnabled()) << contest;
        ASSERT_TRUE(frame->CloseLog());
    }
    EXPECT_FALSE(open(33052)->isEnabled());
}

// A recent log opened over another: its contest dialog comes up over a frame that still has
// the menus of a log, and the new log then has them as its own.
TEST_F(OptionsMenu, ARecentLogOpensItsDialogOverTheMenusOfALog)
{
    start();
    openLog(400);
    openLog(200); // the recent list: CQ WW first, then the DXpedition log
    QMenu* operating = frame->findChild<QMenu*>(QStringLiteral("menuOperating"));
    ASSERT_NE(operating, nullptr);
    ASSERT_TRUE(operating->menuAction()->isVisible());
    boxes.answers = {platform::IDYES}; // close the current log
    bool menusShown = false;
    qxtest::onModal<CContestSettingsDlg>([&](CContestSettingsDlg* d) {
        menusShown = operating->menuAction()->isVisible();
        static_cast<QDialog*>(d)->accept();
    });
    frame->OnOpenRecentFile(1);
    EXPECT_TRUE(menusShown);
    ASSERT_TRUE(frame->IsLogOpen());
    EXPECT_EQ(LOG_getContestId(), 400);
    EXPECT_TRUE(operating->menuAction()->isVisible());
}
