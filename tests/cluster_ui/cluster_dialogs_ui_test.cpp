// The self-spotting settings (Commands > "Self-Spotting..."), the spot dialog (Alt+F3 and
// Commands > "Spot...") and the band-map properties (the radio window's "Properties...")
// on the real main window: radio 1 on a rigctld dummy rig, the cluster's TNC port on a
// socat pseudo-terminal whose far end reads what the station sends.
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "cluster/self_spotting.h"
#include "cluster/spot_store.h"
#include "cluster/ui/bandmap_properties_dlg.h"
#include "cluster/ui/self_spotting_dlg.h"
#include "cluster/ui/spot_dlg.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "station/entry_state.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "platform/post_queue.h"
#include "station/so2r_settings.h"
#include "radio/drivers/rigctld/omnirig_link.h"
#include "radio/radio_manager.h"
#include "radio/ui/radio_wnd.h"
#include "rules/contest_ids.h"
#include "rules/rules_access.h"
#include "test_support.h"
#include "ui_start.h"
#include "../ports/serial_peers.h"
#include "../radio_drivers/rigctld_peers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

// The event loop runs while waiting (serial_peers' waitFor only sleeps).
template <typename F>
bool uiWaitFor(F done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock and once more on return, so something that comes
    // true during the last round of events still counts.
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The action runs on the next modal dialog once it is up; a dialog of another kind fails
// the test and is closed, so the test never hangs on it.
template <typename T, typename F>
void whenModal(F action)
{
    // Must be armed before the call that opens the dialog, because that call returns only when the
    // dialog closes. The timer then fires in the dialog's own event loop. The action is copied,
    // but what it captures by reference has to live until the dialog is gone.
    QTimer::singleShot(50, [action] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog of the expected kind";
            // With no modal dialog at all there is nothing to close, and the failure above is the
            // only result.
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
            return;
        }
        action(dialog);
    });
}

// Reads the settings straight from the start of the log file, past the program's copy in memory,
// to show that a change was really saved. The header starts zeroed, so a file that can't be opened
// gives all zeros.
tagSELF_SPOTTING_SETTINGS blockOnDisk(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    tagLOG_HEADER h {};
    in.read(reinterpret_cast<char*>(&h), sizeof h);
    return h.selfSpotting;
}

// Each test calls start() itself instead of relying on SetUp, because the contest, the grid and
// the extra ini lines differ and have to be known before the program starts.
struct ClusterDialogsUi : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::TempDir rigDir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxtest::PtyPair> pty;
    std::unique_ptr<qxtest::RigctldServer> rig;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string log;
    std::string extraIni; // more qx.ini lines, written before start-up
    // Stays -1 until start() gets as far as opening the far end. A failed ASSERT can leave start()
    // early, and TearDown then has nothing to close.
    int peer = -1;

    // The program started on a log of the contest with radio 1 on the dummy rig at 14025 kHz.
    void start(int contest, const char* grid = "")
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        const std::string root = dir.path() + "root/";
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        // The rig and the pseudo-terminal come up before qx.ini is written, because the file needs
        // the rig's port and the terminal's path.
        rig = std::make_unique<qxtest::RigctldServer>(rigDir, qxtest::freeRigctldPort());
        ASSERT_TRUE(rig->Start());
        // The rig counts in Hz and the program in units of 100 Hz: 14025000 / 100 = 140250, the
        // value awaited below.
        rig->Rigctl("V VFOA S 0 VFOA F 14025000 M CW 500");
        pty = std::make_unique<qxtest::PtyPair>(dir);
        ASSERT_TRUE(pty->ok());
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                          "[SerialDevices]\nCOM3=" + pty->a +
                              "\n[Interfaces]\nCOM3=2 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000\nRADIO1=6000\n"
                              "[RADIO1]\nRigctldPort=" + std::to_string(rig->port()) +
                              "\n[BandPlan3]\nTitle=Contest plan\n" + extraIni);
        // The log is made on disk first and handed to the program as its command-line argument, so
        // it opens as a user's existing log would.
        log = dir.file("log.qx4");
        tagLOG_HEADER header {};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szMyGrid, grid);
        std::strcpy(header.szStationName, "STN1");
        std::strcpy(header.szPower, "100"); // ARRL DX asks for it otherwise
        header.nContestId = contest;
        header.nModeCategoryId = 2;
        LOG_saveHeader(&header, log.c_str());
        // Takes away messages posted so far, so that none from before the start is delivered to
        // the new frame.
        platform::takePostedMessages();
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(uiWaitFor([&] { return frame->IsLogOpen(); }));
        // The first poll of the rig takes time. Waiting for its frequency here lets the tests
        // expect 14025.0 in the spot lines.
        ASSERT_TRUE(uiWaitFor([] { return RADIO_getRxFrequency(0) == 140250; }));
        peer = qxtest::openPeer(pty->b);
        ASSERT_GE(peer, 0);
        // Reading this away matters: the tests compare exact text from the wire, which must begin
        // with what they caused themselves.
        wire(512, 300); // what the windows ask the cluster at opening
    }
    void TearDown() override
    {
        // The frame is destroyed while the rig and the pseudo-terminal still exist, as they are
        // members that go only after TearDown. The rig link is dropped once no window uses it.
        if (peer >= 0)
            ::close(peer);
        frame.reset();
        OMNIRIG_disconnect();
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    std::string wire(size_t count, int ms = 2000) { return qxtest::readPeer(peer, count, ms); }
    // Menu actions are found by object name, "cmd" and the command number, such as cmd33631. An
    // unknown number gives null, so the tests check before use.
    QAction* command(int id) { return frame->menuBar()->findChild<QAction*>(QStringLiteral("cmd%1").arg(id)); }
    // The menu's rules as they run when it opens.
    void refreshMenuOf(QAction* a)
    {
        // Enabled and checked states are brought up to date by the menu's aboutToShow, so a test
        // that skips this sees the state of the last refresh. An action whose parent is not a menu
        // is left as it is.
        if (auto* menu = qobject_cast<QMenu*>(a->parent()))
            emit menu->aboutToShow();
    }
    // The boxes of the whole test are kept, so this returns an older text if the latest step
    // showed no box.
    std::string lastBox() const { return boxes.boxes.empty() ? std::string() : boxes.boxes.back().text; }
};

TEST_F(ClusterDialogsUi, SelfSpottingSettingsFromTheMenuAndTheSelfSpotStep)
{
    // F1, a CQ key, is taken by a script: the self-spot step still runs on it.
    qxtest::writeFile(qxtest::dataFolder(dir.path() + "root/", "scripts/") + "cq.qxs", "return QX_LUA_IGNORE_KEY\n");
    // start() writes these lines into qx.ini, so they and the script file have to exist before it
    // is called.
    extraIni = "[ScriptKeys]\nKey0=368 0\nArgument0=\nScript0=cq\nTextCmd0=\n";
    start(QX_CONTEST_ARRL_DX);
    QAction* settings = command(33631);
    ASSERT_NE(settings, nullptr);
    refreshMenuOf(settings);
    EXPECT_TRUE(settings->isEnabled());
    EXPECT_FALSE(settings->isChecked());

    // Too short an interval is refused and the dialog stays; the comment is cut to 31.
    bool refused = false;
    // The dialog is accepted twice in one run: 5 is below the minimum and must leave it open, then
    // 15 closes it. The first outcome is kept in a variable and checked after trigger() returns.
    whenModal<CSelfSpottingDlg>([&](CSelfSpottingDlg* d) {
        EXPECT_NE(d->windowTitle().indexOf("Self-Spotting"), -1);
        EXPECT_EQ(d->IntervalEdit()->text(), "10"); // an unset interval shows the default
        EXPECT_FALSE(d->EnableBox()->isChecked());
        d->EnableBox()->setChecked(true);
        d->IntervalEdit()->setText("5");
        d->accept();
        refused = d->isVisible() && lastBox() == "Please enter an integer between 10 and 60.";
        d->IntervalEdit()->setText("15");
        // This text has 41 characters. The last 10 are lost, which leaves "plea" of "please" at
        // the end.
        d->CommentEdit()->setText("QRV 24h on this frequency, please call us");
        d->accept();
    });
    settings->trigger();
    EXPECT_TRUE(refused) << lastBox();
    // The log is still open here, so the values on disk show that accepting the dialog saves the
    // header at once.
    tagSELF_SPOTTING_SETTINGS saved = blockOnDisk(log);
    EXPECT_EQ(saved.nEnabled, 1);
    EXPECT_EQ(saved.nIntervalMinutes, 15);
    EXPECT_STREQ(saved.szComment, "QRV 24h on this frequency, plea");
    refreshMenuOf(settings);
    EXPECT_TRUE(settings->isChecked());

    // Cancel leaves everything as it was.
    whenModal<CSelfSpottingDlg>([](CSelfSpottingDlg* d) {
        EXPECT_EQ(d->IntervalEdit()->text(), "15");
        d->EnableBox()->setChecked(false);
        d->IntervalEdit()->setText("40");
        d->reject();
    });
    settings->trigger();
    // The 40 typed before the cancel must not have reached the settings, nor the cleared box.
    EXPECT_EQ(LOG_getSelfSpottingSettings()->nIntervalMinutes, 15);
    EXPECT_EQ(SELFSPOT_isEnabled(), 1);

    // The self-spot step, from the CQ key, sends the line, and the entry's status line
    // reports it.
    QTest::keyClick(entry(), Qt::Key_F1);
    // 17 characters up to the space after the frequency, 31 of comment and the carriage return
    // make the 49 bytes awaited.
    EXPECT_EQ(wire(49), "DX F5XYZ 14025.0 QRV 24h on this frequency, plea\r");
    EXPECT_TRUE(uiWaitFor([&] { return frame->StatusText(0) == "* Self-spot Sent *"; })) << frame->StatusText(0);
    // A tick right after the spot falls well inside the 15 minutes, so 200 ms of silence on the
    // wire is expected.
    frame->Ticks().Hooks().selfSpotTick();
    EXPECT_EQ(wire(1, 200), "");

    // The text commands switch it.
    QTest::keyClicks(entry(), "SSOFF");
    QTest::keyClick(entry(), Qt::Key_Return);
    // The change is awaited because the command may take effect only after the key event has
    // returned.
    EXPECT_TRUE(uiWaitFor([] { return SELFSPOT_isEnabled() == 0; }));
    EXPECT_EQ(blockOnDisk(log).nEnabled, 0);
}

TEST_F(ClusterDialogsUi, SpotDialogSendsTheEditedLineAndClearsTheEntry)
{
    start(QX_CONTEST_ARRL_DX);
    QTest::keyClicks(entry(), "K1ZZ");
    // Makes sure the typed call reached the entry's QSO, which the dialog's line is built from.
    ASSERT_STREQ(LOG_getEntryQso(-1)->szLoggedCall, "K1ZZ");
    QAction* spot = command(32906);
    ASSERT_NE(spot, nullptr);
    refreshMenuOf(spot);
    EXPECT_TRUE(spot->isEnabled());

    // Set at the end of the dialog's action, it proves that Alt+F3 opened the dialog and that the
    // steps ran.
    bool checked = false;
    whenModal<CSpotDlg>([&](CSpotDlg* d) {
        QLineEdit* line = d->LineEdit();
        EXPECT_NE(d->windowTitle().indexOf("Spot a DX"), -1);
        EXPECT_EQ(line->text(), "DX K1ZZ 14025.0 ");
        // With the cursor after the trailing space the operator can type the comment straight on.
        EXPECT_EQ(line->cursorPosition(), line->text().size());
        EXPECT_EQ(line->completer(), nullptr);
        // Outside locator contests the arrows are the edit's own.
        QTest::keyClick(line, Qt::Key_Up);
        QTest::keyClick(line, Qt::Key_PageDown);
        EXPECT_EQ(line->text(), "DX K1ZZ 14025.0 ");
        EXPECT_EQ(line->selectedText(), "");
        EXPECT_EQ(line->cursorPosition(), line->text().size());
        QTest::keyClicks(line, "up 2  ");
        EXPECT_EQ(line->text(), "DX K1ZZ 14025.0 up 2  ");
        checked = true;
        // The buttons are named by their command number; 1 is the one that accepts and sends.
        d->findChild<QPushButton*>("1")->click();
    });
    QTest::keyClick(entry(), Qt::Key_F3, Qt::AltModifier);
    EXPECT_TRUE(checked);
    // The two spaces typed at the end are gone: 16 characters up to the comment, 4 for "up 2" and
    // the carriage return make 21.
    EXPECT_EQ(wire(21), "DX K1ZZ 14025.0 up 2\r");
    // LogFieldsClearing 0: the entry is ready for the next QSO.
    EXPECT_STREQ(LOG_getEntryQso(-1)->szLoggedCall, "");

    // From the menu, with the entry empty: this station has no QSO, nothing to spot.
    refreshMenuOf(spot);
    EXPECT_FALSE(spot->isEnabled());

    // Cancel sends nothing.
    QTest::keyClicks(entry(), "W1AW");
    // The refresh above left the action disabled, and Qt ignores trigger() on a disabled action.
    // Without this second refresh no dialog would open and the armed timer would report a failure.
    refreshMenuOf(spot);
    whenModal<CSpotDlg>([](CSpotDlg* d) { d->reject(); });
    spot->trigger();
    EXPECT_EQ(wire(1, 200), "");
    // Only a sent spot clears the entry; after a cancel the call stays for another try.
    EXPECT_STREQ(LOG_getEntryQso(-1)->szLoggedCall, "W1AW");
}

TEST_F(ClusterDialogsUi, PropagationModesCycleInALocatorContestAndTheModeIsKept)
{
    start(QX_CONTEST_IARU_VHF, "JO89KJ");
    ASSERT_EQ(RULES_isLocatorContest(), 1);
    // Written before the dialog runs, since the stored mode is put into the line at opening: 7
    // turns <PROP> into <ACS>.
    QxSettings().WriteSettingInt(SECTION_DxCluster, KEY_DxCluster_DefaultPropagationMode, 7);
    CSpotDlg dialog(CSpotDlg::KIND_SPOT, frame.get());
    dialog.m_text = "DX OH1AA 144050.0 JO89KJ<PROP>KP20LE ";
    std::vector<std::string> seen;
    whenModal<CSpotDlg>([&](CSpotDlg* d) {
        QLineEdit* line = d->LineEdit();
        // Cuts out the bracket with both its signs. In this line '<' is at index 24 and, for
        // <ACS>, '>' at 28, so 28 - 24 + 1 = 5 characters are taken.
        auto mode = [line] {
            const QString t = line->text();
            return t.mid(t.indexOf('<'), t.indexOf('>') - t.indexOf('<') + 1).toStdString();
        };
        seen.push_back(mode()); // applied at opening
        // From <ACS>, Down gives the empty bracket, and two Ups lead back over <ACS> to <MS>.
        // PageUp goes on to <FAI> and PageDown returns to <MS>, so the page keys move in the same
        // directions as the arrows.
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_PageDown}) {
            QTest::keyClick(line, k);
            seen.push_back(mode());
        }
        EXPECT_EQ(line->cursorPosition(), line->text().size());
        d->accept();
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"<ACS>", "<>", "<ACS>", "<MS>", "<FAI>", "<MS>"}));
    // The dialog hands back the line as edited, with its trailing space.
    EXPECT_EQ(dialog.m_text, "DX OH1AA 144050.0 JO89KJ<MS>KP20LE ");
    int stored = -1;
    // The mode last shown becomes the new default: 6 for <MS>. A 7 here would mean that accepting
    // stored nothing.
    QxSettings().GetSettingInt(SECTION_DxCluster, KEY_DxCluster_DefaultPropagationMode, -1, stored);
    EXPECT_EQ(stored, 6);
    // A line that begins with the bracket is left alone.
    EXPECT_EQ(CSpotDlg::ApplyPropagationMode("<PROP> DX", 3), "<PROP> DX");
    // The gab's talk reply uses the same dialog as a private message.
    CSpotDlg gab(CSpotDlg::KIND_PRIVATE_MESSAGE, frame.get());
    EXPECT_NE(gab.windowTitle().indexOf("Send a private gab"), -1);
}

TEST_F(ClusterDialogsUi, BandMapPropertiesFromTheRadioWindowCheckApplyAndStore)
{
    start(QX_CONTEST_ARRL_DX);
    QAction* show = command(32869);
    ASSERT_NE(show, nullptr);
    show->trigger();
    // The window exists only after the command above has shown it; a window of another type gives
    // null here.
    auto* radio = dynamic_cast<CRadioWnd*>(frame->GetChildWindow(QX_WND_RADIO1));
    ASSERT_NE(radio, nullptr);
    QMenu menu;
    // The menu is filled as for a right click but never shown. Its actions belong to it, so the
    // one found below is valid only while this local menu lives.
    radio->BuildMenu(menu);
    QAction* properties = nullptr;
    for (QAction* a : menu.findChildren<QAction*>())
        if (a->data().toInt() == 33032)
            properties = a;
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(properties->isEnabled());

    // Both boxes must start checked, because the clicks below toggle them and the expected states
    // count from there.
    SO2R_setAutoWipeQso(1);
    SO2R_setAutoPopulateBandMap(1);
    // Taken before the dialog opens, to compare with what its fields show at first.
    const int cw = BANDMAP_getSpotBandwidth(0), others = BANDMAP_getSpotBandwidth(-1);
    std::vector<std::string> refusals;
    whenModal<CBandmapPropertiesDlg>([&](CBandmapPropertiesDlg* d) {
        using D = CBandmapPropertiesDlg;
        EXPECT_NE(d->windowTitle().indexOf("Bandmaps properties"), -1);
        EXPECT_EQ(d->Field(D::IDC_CLUSTER_LIFETIME)->text().toInt(), BANDMAP_getClusterSpotLifetime());
        EXPECT_EQ(d->Field(D::IDC_BANDWIDTH_CW)->text().toInt(), cw);
        EXPECT_EQ(d->Field(D::IDC_BANDWIDTH_OTHERS)->text().toInt(), others);
        QComboBox* plans = d->BandPlanCombo();
        // The second entry comes from the [BandPlan3] section that start() wrote. Its item data is
        // the section's number 3, not its position 1 in the list, and 3 is what the log stores.
        EXPECT_EQ(plans->count(), 2);
        EXPECT_EQ(plans->itemText(0), "Default");
        EXPECT_EQ(plans->itemText(1), "Contest plan");
        EXPECT_EQ(plans->itemData(1).toInt(), 3);

        // The enabling rules follow the two boxes.
        EXPECT_TRUE(d->Box(D::IDC_POPULATE_CHECK_CALL)->isEnabled());
        // The threshold is needed while either box is checked, so it goes grey only once both are
        // off. The last click checks populating again, which leaves wiping off and populating on
        // for the checks after the dialog.
        d->Box(D::IDC_POPULATE)->click();
        EXPECT_FALSE(d->Box(D::IDC_POPULATE_CHECK_CALL)->isEnabled());
        EXPECT_TRUE(d->Field(D::IDC_THRESHOLD)->isEnabled());
        d->Box(D::IDC_WIPE_QSO)->click();
        EXPECT_FALSE(d->Field(D::IDC_THRESHOLD)->isEnabled());
        d->Box(D::IDC_POPULATE)->click();
        EXPECT_TRUE(d->Field(D::IDC_THRESHOLD)->isEnabled());

        // Every range is checked; the dialog stays open on a refusal.
        const struct {
            int id;
            const char* bad;
            const char* good;
        } fields[] = {{D::IDC_CLUSTER_LIFETIME, "0", "10"},  {D::IDC_CLUSTER_LIFETIME, "61", "10"},
                      {D::IDC_LOCAL_LIFETIME, "121", "120"}, {D::IDC_THRESHOLD, "99", "150"},
                      {D::IDC_BANDWIDTH_CW, "5001", "600"},  {D::IDC_BANDWIDTH_OTHERS, "x", "800"}};
        // Each bad value is replaced by a good one before the next turn, so every refusal comes
        // from one field only. The first two refusals have the same text, and the visibility check
        // is what shows that 61 was refused too.
        for (const auto& f : fields) {
            d->Field(f.id)->setText(f.bad);
            d->accept();
            EXPECT_TRUE(d->isVisible()) << f.id;
            refusals.push_back(lastBox());
            d->Field(f.id)->setText(f.good);
        }
        d->findChild<QAbstractButton*>(QString::number(D::IDC_CLEARING_DUPE))->click();
        d->Box(D::IDC_DONT_FILL)->setChecked(true);
        plans->setCurrentIndex(1);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is raised by hand.
        emit plans->activated(1);
        d->accept();
    });
    properties->trigger();
    // Limits are told apart from plain non-numbers: 5001 names the range, while "x" only asks for
    // an integer.
    EXPECT_EQ(refusals, (std::vector<std::string>{"Please enter an integer between 1 and 60.",
                                                  "Please enter an integer between 1 and 60.",
                                                  "Please enter an integer between 1 and 120.",
                                                  "Please enter an integer between 100 and 2000.",
                                                  "Please enter an integer between 0 and 5000.",
                                                  "Please enter an integer."}));
    EXPECT_EQ(BANDMAP_getClusterSpotLifetime(), 10);
    EXPECT_EQ(BANDMAP_getLocalSpotsLifetime(), 120);
    EXPECT_EQ(BANDMAP_getLogFieldsClearing(), 2);
    EXPECT_EQ(BANDMAP_getDontFillCallsign(), 1);
    EXPECT_EQ(BANDMAP_getSpotBandwidth(0), 600);
    EXPECT_EQ(BANDMAP_getSpotBandwidth(-1), 800);
    EXPECT_EQ(BANDMAP_getSpotBandwidth(3), 800); // FM is one of the others
    EXPECT_EQ(LOG_getBandPlan(), 3);
    EXPECT_EQ(SO2R_getAutoWipeQso(), 0);
    EXPECT_EQ(SO2R_getAutoPopulateBandMap(), 1);
    // 150 Hz is kept in 100 Hz units: 100 shows next time.
    EXPECT_EQ(SO2R_getFrequencyChangeThreshold(), 100);
    std::string text;
    QxSettings().GetSettingStringByName("Operating", "FrequencyChangeThreshold", "", text);
    // The file holds the hundreds, 150 / 100 = 1, with the remainder dropped.
    EXPECT_EQ(text, "1");
    QxSettings().GetSettingStringByName("Bandmap", "SpotBandwidth", "", text);
    // The setting holds the width for the other modes first and the CW width second. Only this
    // beginning is compared, as more values follow.
    EXPECT_EQ(text.rfind("800 600 ", 0), 0u) << text;
    // Cancel changes nothing.
    whenModal<CBandmapPropertiesDlg>([](CBandmapPropertiesDlg* d) {
        // Shows the rounded value instead of the 150 typed before, so the dialog reads its fields
        // anew at each opening.
        EXPECT_EQ(d->Field(CBandmapPropertiesDlg::IDC_THRESHOLD)->text(), "100");
        EXPECT_EQ(d->BandPlanCombo()->currentData().toInt(), 3);
        d->Field(CBandmapPropertiesDlg::IDC_CLUSTER_LIFETIME)->setText("45");
        d->reject();
    });
    properties->trigger();
    EXPECT_EQ(BANDMAP_getClusterSpotLifetime(), 10);
}

} // namespace
