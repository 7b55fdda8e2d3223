// Radio control in the real main window: a CQ WW log without a CAT port, where both radios
// are no-radio drivers, a typed frequency tunes radio 1, the entry line follows the
// radio's frequency message, the band memory lives in the settings, and the frequency
// offsets with their dialog and menu check mark.
#include "app/ui/main_frame.h"
#include "app/ui/operating_menu.h"
#include "foundation/band_utils.h"
#include "foundation/settings_store.h"
#include "foundation/frame_messages.h"
#include "foundation/ui/flex_grid.h"
#include "station/entry_state.h"
#include "log/file/log_file.h"
#include "platform/post_queue.h"
#include "radio/drivers/none/radio_none.h"
#include "radio/drivers/rigctld/omnirig_link.h"
#include "radio/frequency_offsets.h"
#include "radio/radio_manager.h"
#include "radio/ui/frequency_offsets_dlg.h"
#include "radio/ui/pass_freq_dlg.h"
#include "keying/cw/morse_engine.h"
#include "log/entry/entry_run_frequency.h"
#include "platform/ini_store.h"
#include "radio/band_plan.h"
#include "radio/pass_freq.h"
#include "radio/radio_state.h"
#include "radio/ui/band_plan_dlg.h"
#include "foundation/ui/edit_controls.h"
#include "foundation/ui/generic_string_dlg.h"
#include "ui_wait.h"
#include "rules/rules_tables.h"
#include "menu_bar.h"
#include "test_support.h"
#include "test_support_log.h"
#include "ui_start.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <cstring>

namespace {
using qxtest::settle;

// Pumps the Qt event loop in slices of at most 10 ms until the condition holds, so posted
// messages, timers and key events get their turn. It returns false on timeout instead of failing
// itself, which lets the caller attach its own assertion and message. The default limit is 3
// seconds.
template <class F> bool settleUntil(F done, int ms = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The limit is checked after the condition, so a condition met during the last slice still
        // counts as success.
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

std::string iniValue(const char* section, const char* key)
{
    std::string text;
    QxSettings().GetSettingStringByName(section, key, "", text);
    return text;
}

// SetUp prepares the data root and the log but doesn't start the program. Each test calls start()
// itself, so it can first change the log header or the settings file. After frame.reset() a second
// start() on the same root and log plays the part of a program restart.
struct RadioFrame : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string log, root;
    std::unique_ptr<qxui::CQxFrame> frame;

    void SetUp() override
    {
        root = dir.path() + "root/";
        // The environment belongs to the whole process, so TearDown removes this variable again.
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        // Drains messages left over from an earlier test in the same process; otherwise this
        // test's frame could receive them.
        platform::takePostedMessages();
        log = dir.file("cqww.qx4");
        writeHeader(0);
    }
    // Writes the log's header with the given band plan number, which must fit in one byte. Call it
    // before start(), since the log is read when it opens.
    void writeHeader(int bandPlan)
    {
        qxtest::writeLogHeader(log, [bandPlan](tagLOG_HEADER& header) { header.byBandPlan = uint8_t(bandPlan); });
    }
    void start()
    {
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        // The log may still be opening when startQx returns, hence the wait. If it never opens,
        // the text of the last message box shown is printed as the likely reason.
        ASSERT_TRUE(settleUntil([&] { return frame->IsLogOpen(); }, 5000))
            << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
    void TearDown() override
    {
        // The frame goes first, while its temporary folder and the environment variable still
        // exist.
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    // The frame hands out its entry window as a handle that is really a QWidget pointer. It is
    // fetched anew on each call, so it stays right after a restart.
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    // Types the text into the entry line and presses Return. The 20 ms settle covers the key
    // handling; effects that arrive through the radio's posted message need settleUntil
    // afterwards.
    void command(const char* text)
    {
        QTest::keyClicks(entry(), QString::fromLatin1(text));
        QTest::keyClick(entry(), Qt::Key_Return);
        settle(20);
    }
};
} // namespace

// Frequencies inside the program count in units of 100 Hz while the entry line takes kHz, so
// typing 14025 gives 140250.
TEST_F(RadioFrame, TypedFrequencyTunesRadioOneAndTheBandComesBackAfterARestart)
{
    start();
    ASSERT_NE(dynamic_cast<CRadioNone*>(RADIO_getDriver(0)), nullptr);
    EXPECT_EQ(RADIO_hasCat(0), 0);
    EXPECT_FALSE(frame->IsTimerRunning(QX_TIMER_RADIO_POLL)) << "no radio to read";

    const int band20 = TOOLS_getBandFromFrequency(140250);
    command("14025");
    EXPECT_EQ(RADIO_getFrequency(0), 140250u);
    ASSERT_TRUE(settleUntil([&] { return LOG_getEntryQso(-1)->nBandID == band20; }));
    // The band memory has one key per band and mode: 20 m is band 5, so the key here is B5M0. Its
    // value starts with the frequency, and comparing the following space too rules out a longer
    // number.
    const std::string key = "B" + std::to_string(band20) + "M0";
    EXPECT_EQ(iniValue("RADIO1", key.c_str()).substr(0, 7), "140250 ");

    // A frequency set from elsewhere (band map, script) reaches the entry line only through
    // the radio's posted message.
    const int band15 = TOOLS_getBandFromFrequency(210300);
    RADIO_setFrequency(210300, 0);
    // No events have run since the call above, so the entry must still be on the old band. Running
    // the event loop between the two lines would defeat this check.
    EXPECT_NE(LOG_getEntryQso(-1)->nBandID, band15);
    ASSERT_TRUE(settleUntil([&] { return LOG_getEntryQso(-1)->nBandID == band15; }));
    // Back to 20 m before the shutdown, so that the restart below has a known band and frequency
    // to bring back.
    RADIO_setFrequency(140250, 0);
    ASSERT_TRUE(settleUntil([&] { return LOG_getEntryQso(-1)->nBandID == band20; }));

    frame.reset();
    // Init starts with the last band's number. The space is part of the comparison, so band 5
    // can't be mistaken for a number such as 51.
    EXPECT_EQ(iniValue("RADIO1", "Init").substr(0, std::to_string(band20).size() + 1), std::to_string(band20) + " ");
    start();
    // No CAT radio is configured, so these values can't have been read from one; they come from
    // what the first run left in the settings.
    EXPECT_EQ(RADIO_getBand(0), band20);
    EXPECT_EQ(RADIO_getFrequency(0), 140250u);
}

// A radio configured while the log is open (the interface dialogs restart the ports) is
// polled from then on, and the poll stops with the last radio taken out.
TEST_F(RadioFrame, TheRadioPollRunsWhileARadioIsConfigured)
{
    start();
    EXPECT_FALSE(frame->IsTimerRunning(QX_TIMER_RADIO_POLL));
    OMNIRIG_setServer(1, "127.0.0.1", 9); // nothing answers there: the link keeps trying
    // Settings number the radios from 1, the RADIO_ functions from 0: RADIO1 is radio 0. Writing
    // the model changes nothing in the running program until RestartPorts reads it.
    QxSettings().WriteSettingStringByName("Interfaces", "RADIO1", "6000");
    frame->RestartPorts();
    // The poll depends on a radio being configured, not on its answering, so the timer must run at
    // once even though the link has no server.
    EXPECT_TRUE(frame->IsTimerRunning(QX_TIMER_RADIO_POLL));
    QxSettings().WriteSettingStringByName("Interfaces", "RADIO1", "0");
    frame->RestartPorts();
    EXPECT_FALSE(frame->IsTimerRunning(QX_TIMER_RADIO_POLL));
}

// The same key is sent three times: it is ignored under the technique the program starts with,
// then switches radio 0 to 1 and back under SO2R.
TEST_F(RadioFrame, SwapRadiosHotKeyTogglesTheCurrentRadio)
{
    start();
    ASSERT_EQ(RADIO_getCurrentRadio(), 0);
    // A single-radio technique has nothing to swap to.
    frame->RouteKey('*', 0);
    settle(20);
    EXPECT_EQ(RADIO_getCurrentRadio(), 0);
    frame->OnCommand(ID_SO2R_TECHNIQUE_SO2R);
    frame->RouteKey('*', 0);
    settle(20);
    EXPECT_EQ(RADIO_getCurrentRadio(), 1);
    frame->RouteKey('*', 0);
    settle(20);
    EXPECT_EQ(RADIO_getCurrentRadio(), 0);
}

// Follows an offset from the dialog through the settings into the conversions: toLog adds it to
// the radio's frequency, toRadio subtracts it. The later steps write settings directly and call
// FREQOFFSET_load so that the conversions see them.
TEST_F(RadioFrame, FrequencyOffsetsConvertDialogEditsAndMenuCheckMark)
{
    start();
    const int band2m = TOOLS_getBandFromFrequency(1441500);
    const int band10m = TOOLS_getBandFromFrequency(281500);
    const int band20m = TOOLS_getBandFromFrequency(140250);
    // A negative number means no band; it would spoil the setting keys built from this value
    // below.
    ASSERT_GE(band2m, 0);

    {
        CFrequencyOffsetsDlg dialog(frame.get());
        EXPECT_EQ(dialog.Grid()->GetTextMatrix(0, 1), QStringLiteral(" RADIO 1"));
        // Rows by default CW frequency: 60 m comes between 80 m and 40 m.
        for (int row = 1; row < 28; ++row)
            EXPECT_LE(RULES_getDefaultFrequency(dialog.BandOfRow(row - 1), 0),
                      RULES_getDefaultFrequency(dialog.BandOfRow(row), 0));
        // The rows are sorted by frequency, not by band number, so the row for 2 m has to be
        // searched. Grid row 0 is the heading, hence the + 1 in the cell calls.
        int row2m = -1;
        for (int row = 0; row < 28; ++row)
            if (dialog.BandOfRow(row) == band2m)
                row2m = row;
        ASSERT_GE(row2m, 0);
        EXPECT_EQ(dialog.Grid()->GetTextMatrix(row2m + 1, 1), QStringLiteral("0.0"));
        // IsCellMarked takes column then row, the reverse of GetTextMatrix and SetTextMatrix. Both
        // radio columns are marked, the band column isn't.
        EXPECT_TRUE(dialog.Grid()->IsCellMarked(1, row2m + 1));
        EXPECT_TRUE(dialog.Grid()->IsCellMarked(2, row2m + 1));
        EXPECT_FALSE(dialog.Grid()->IsCellMarked(0, row2m + 1));
        // The cells hold kHz and the settings hold units of 100 Hz: 116000 is stored as 1160000,
        // while 0.05 is half a unit and ends up as 0.
        dialog.Grid()->SetTextMatrix(row2m + 1, 1, QStringLiteral("116000"));
        dialog.Grid()->SetTextMatrix(row2m + 1, 2, QStringLiteral("0.05"));
        dialog.Grid()->SetTextMatrix(1, 2, QString());
        dialog.EnableBox()->setChecked(false);
        EXPECT_FALSE(dialog.Grid()->isEnabled());
        // Ticked again before accept, because the box's state is saved too, as IsEnabled.
        dialog.EnableBox()->setChecked(true);
        EXPECT_TRUE(dialog.Grid()->isEnabled());
        dialog.accept();
    }
    FREQOFFSET_load();
    EXPECT_EQ(iniValue("FrequencyOffset", ("R0B" + std::to_string(band2m)).c_str()), "1160000");
    EXPECT_EQ(iniValue("FrequencyOffset", ("R1B" + std::to_string(band2m)).c_str()), "0");
    EXPECT_EQ(iniValue("FrequencyOffset", "IsEnabled"), "1");

    // This is the live entry record. Writing nBandID into it picks the entry band directly,
    // without tuning a radio or waiting for messages.
    tagQSO_v4* entry = LOG_getEntryQso(0);
    ASSERT_NE(entry, nullptr);
    // With the 2 m offset, 281500 + 1160000 = 1441500, which lies in the 2 m band and is therefore
    // accepted.
    struct Case {
        int entryBand;
        uint32_t rig, log;
    } cases[] = {
        {band2m, 281500, 1441500},  // the entry band's offset fits
        {band10m, 281500, 281500},  // no offset on the entry band: unchanged
        {-1, 281500, 281500},       // no entry band
    };
    for (const Case& c : cases) {
        entry->nBandID = c.entryBand;
        EXPECT_EQ(FREQOFFSET_toLog(0, c.rig), c.log) << c.entryBand;
        EXPECT_EQ(FREQOFFSET_toLog(1, c.rig), c.rig) << "radio 2 has no offset";
    }
    // The loop left the entry without a band, so toRadio must go by the band of the frequency
    // itself: 1442000 - 1160000 = 282000. A frequency in no band comes back unchanged.
    EXPECT_EQ(FREQOFFSET_toRadio(0, 1442000), 282000u);
    EXPECT_EQ(FREQOFFSET_toRadio(0, 1234567), 1234567u) << "outside every band";

    // The entry band's offset misses every band: the other bands are tried in order.
    QxSettings().WriteSettingStringByName("FrequencyOffset", ("R0B" + std::to_string(band20m)).c_str(), "5000000");
    FREQOFFSET_load();
    entry->nBandID = band20m;
    // 281500 + 5000000 = 5281500 lies in no band, so the search moves on to the other bands'
    // offsets and 2 m fits. A zero offset on the entry band, as in the 10 m case above, doesn't
    // start that search.
    EXPECT_EQ(FREQOFFSET_toLog(0, 281500), 1441500u);
    // A stored value of 2^31 or more acts as a negative offset.
    QxSettings().WriteSettingStringByName("FrequencyOffset", ("R0B" + std::to_string(band20m)).c_str(),
                                          std::to_string(uint32_t(0) - 10).c_str());
    FREQOFFSET_load();
    // The stored 4294967286 is -10 in 32-bit arithmetic: 140260 - 10 = 140250 towards the log, and
    // 140250 + 10 = 140260 back towards the radio.
    EXPECT_EQ(FREQOFFSET_toLog(0, 140260), 140250u);
    EXPECT_EQ(FREQOFFSET_toRadio(0, 140250), 140260u);

    // Disabled: every key ignored, and the menu item's check mark follows.
    auto* item = frame->findChild<QAction*>(QStringLiteral("cmd33359"));
    ASSERT_NE(item, nullptr);
    FREQOFFSET_setEnabled(0);
    entry->nBandID = band2m;
    EXPECT_EQ(FREQOFFSET_toLog(0, 281500), 281500u);
    QMenu* options = qxtest::menuTitled(frame->menuBar(), QStringLiteral("Options"));
    ASSERT_NE(options, nullptr);
    // The check mark is refreshed when the menu is about to open. Emitting the signal by hand
    // gives the same refresh without showing the menu.
    emit options->aboutToShow();
    EXPECT_FALSE(item->isChecked());
    FREQOFFSET_setEnabled(1);
    emit options->aboutToShow();
    EXPECT_TRUE(item->isChecked());
}

// Alt+F5 stores frequency, band, mode and CW speed as the run state, and Alt+F4 tunes back to it.
// The test changes each part it wants to see restored before going back.
TEST_F(RadioFrame, AltF5RemembersTheRunFrequencyAndAltF4ComesBack)
{
    start();
    // A run frequency of 0 stands for none stored.
    EXPECT_EQ(RADIOSTATE_getFrequency(0), 0u);
    const int band20 = TOOLS_getBandFromFrequency(140250);
    const int band15 = TOOLS_getBandFromFrequency(210300);
    command("14025");
    // The entry line must have followed the radio to 20 m before Alt+F5 is pressed.
    ASSERT_TRUE(settleUntil([&] { return LOG_getEntryQso(-1)->nBandID == band20; }));
    const int speed = MORSE_getSpeed();
    QTest::keyClick(entry(), Qt::Key_F5, Qt::AltModifier);
    settle(20);
    EXPECT_EQ(RADIOSTATE_getFrequency(0), 140250u);
    EXPECT_EQ(RADIOSTATE_getBand(0), band20);
    EXPECT_EQ(RADIOSTATE_getMode(0), 0);
    EXPECT_EQ(RADIOSTATE_getCwSpeed(0), speed);
    EXPECT_EQ(RADIOSTATE_getSplitFrequency(0), 0u);
    EXPECT_EQ(LOG_getRunFrequency(), 140250u);

    // Outside the contest's bands: the run frequency stays, the band is the new one.
    RADIO_setFrequency(501000, 0);
    QTest::keyClick(entry(), Qt::Key_F5, Qt::AltModifier);
    settle(20);
    // Frequency and band are stored separately and can disagree: after this key press the state
    // holds 14025 kHz together with the 6 m band.
    EXPECT_EQ(RADIOSTATE_getFrequency(0), 140250u);
    EXPECT_EQ(RADIOSTATE_getBand(0), TOOLS_getBandFromFrequency(501000));
    // Alt+Shift+F5 is for the secondary entry line only.
    RADIO_setFrequency(70100, 0);
    QTest::keyClick(entry(), Qt::Key_F5, Qt::AltModifier | Qt::ShiftModifier);
    settle(20);
    // The radio is on 40 m by now, so a key press that took effect would have changed the stored
    // band.
    EXPECT_EQ(RADIOSTATE_getBand(0), TOOLS_getBandFromFrequency(501000));

    command("21030");
    ASSERT_TRUE(settleUntil([&] { return LOG_getEntryQso(-1)->nBandID == band15; }));
    // A speed different from the stored one, so that finding the old speed after Alt+F4 proves it
    // was restored.
    MORSE_setSpeed(speed + 4);
    QTest::keyClicks(entry(), QStringLiteral("DL1AB"));
    settle(20);
    ASSERT_STREQ(LOG_getEntryQso(-1)->szLoggedCall, "DL1AB");
    QTest::keyClick(entry(), Qt::Key_F4, Qt::AltModifier);
    settle(20);
    EXPECT_EQ(RADIO_getFrequency(0), 140250u);
    EXPECT_EQ(LOG_getEntryQso(-1)->nBandID, band20);
    EXPECT_EQ(MORSE_getSpeed(), speed);
    EXPECT_STREQ(LOG_getEntryQso(-1)->szLoggedCall, "");

    // The RUNFREQ text command takes the same road.
    command("21030");
    ASSERT_TRUE(settleUntil([&] { return LOG_getEntryQso(-1)->nBandID == band15; }));
    command("RUNFREQ");
    EXPECT_TRUE(settleUntil([&] { return RADIO_getFrequency(0) == 140250u; })) << RADIO_getFrequency(0);

    // Every log opening starts without a run frequency.
    frame.reset();
    start();
    EXPECT_EQ(RADIOSTATE_getFrequency(0), 0u);
    // Mode -1 means none stored, since 0 is a real mode, CW.
    EXPECT_EQ(RADIOSTATE_getMode(0), -1);
    command("21030");
    QTest::keyClick(entry(), Qt::Key_F4, Qt::AltModifier);
    settle(20);
    // With no run frequency to return to, Alt+F4 leaves the radio where it was.
    EXPECT_EQ(RADIO_getFrequency(0), 210300u);
}

TEST_F(RadioFrame, TheLogsBandPlanAnswersFromTheOpening)
{
    // The plan has to be on disk before start(). Its section carries the plan number, and its band
    // keys have two digits: B05 is band 5, 20 m.
    qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                      "[BandPlan2]\nTitle=Narrow\nB05=140000-140300\n");
    // Replaces the header SetUp wrote, so the log itself names plan 2.
    writeHeader(2);
    start();
    // 140200 lies inside the plan's 140000-140300 segment and gives mode 0. 140500 is past its
    // end, and 70100 is on a band the plan has no key for; both give -1.
    EXPECT_EQ(BANDPLAN_getModeOfFrequency(140200), 0);
    EXPECT_EQ(BANDPLAN_getModeOfFrequency(140500), -1);
    EXPECT_EQ(BANDPLAN_getModeOfFrequency(70100), -1);
}

// Each onModal handler is registered before the command runs, because the command doesn't return
// until its dialog is closed. The handler works the dialog from inside and closes it.
TEST_F(RadioFrame, PassFrequencyDialogShowsTheRadioAndStoresUnderTheBandTyped)
{
    start();
    command("14025");
    // The dialog offers the pass frequency of the entry's band, so the entry must have reached 20
    // m (band 5) first.
    ASSERT_TRUE(settleUntil([&] { return LOG_getEntryQso(-1)->nBandID == 5; }));
    qxtest::onModal<CPassFreqDlg>([&](CPassFreqDlg* d) {
        EXPECT_EQ(d->Edit()->text(), QStringLiteral("14090.0"));
        EXPECT_EQ(d->RadioButton()->text(), QStringLiteral("14025.0"));
        EXPECT_TRUE(d->RefreshTimer()->isActive());
        EXPECT_EQ(d->RefreshTimer()->interval(), 1000);
        RADIO_setFrequency(140300, 0);
        // The button's text follows the radio through the 1000 ms refresh timer; 2500 ms leaves
        // room for two ticks.
        EXPECT_TRUE(qxtest::waitFor([&] { return d->RadioButton()->text() == QStringLiteral("14030.0"); }, 2500));
        d->Edit()->setText(QStringLiteral("21025"));
        d->accept();
    });
    RADIOUI_runPassFrequencyCommand(frame.get());
    // The entry is on 20 m, but the typed 21025 is filed under band 7, the band it belongs to.
    EXPECT_EQ(iniValue("PassFreq", "B7M0"), "210250");
    EXPECT_EQ(PASSFREQ_getFrequency(7, 0), 210250u);

    // The button takes the radio's frequency and closes the dialog as OK.
    qxtest::onModal<CPassFreqDlg>([&](CPassFreqDlg* d) { QTest::mouseClick(d->RadioButton(), Qt::LeftButton); });
    RADIOUI_runPassFrequencyCommand(frame.get());
    // The radio is still on 14030 kHz, where the first dialog's handler put it.
    EXPECT_EQ(PASSFREQ_getFrequency(5, 0), 140300u);

    qxtest::onModal<CPassFreqDlg>([&](CPassFreqDlg* d) {
        d->Edit()->setText(QStringLiteral("50100"));
        d->accept();
    });
    RADIOUI_runPassFrequencyCommand(frame.get());
    // 50100 kHz is on 6 m, band 10, and is refused: the status line reports it and no B10M0 key
    // appears. These keys don't pad the band number, unlike the band plan's.
    EXPECT_EQ(frame->StatusText(0), "* Invalid frequency *");
    EXPECT_EQ(iniValue("PassFreq", "B10M0"), "");
}

// Drives one dialog, shown without its own modal loop, through the checks on segment edges and
// then through saving, renaming and deleting a plan. The steps build on each other: plan 3 is
// created, renamed and removed, so their order matters.
TEST_F(RadioFrame, BandPlanDialogEditsSavesRenamesAndDeletesPlans)
{
    start();
    CBandPlanDlg dialog(frame.get());
    dialog.SetEditedPlan(0);
    dialog.show();
    settle(20);
    // Bands by their lower edge: 60 m between 80 m and 40 m; the first band is current.
    QComboBox* bands = dialog.BandCombo();
    ASSERT_EQ(bands->count(), 28);
    // A combo entry's data is the band number, while its index is just the sorted position. Code
    // that selects a band must therefore go through findData.
    EXPECT_EQ(bands->itemData(bands->findText(QStringLiteral("60"))).toInt() , BAND_60M);
    EXPECT_EQ(bands->findText(QStringLiteral("60")), bands->findText(QStringLiteral("80")) + 1);
    EXPECT_EQ(dialog.CurrentBand(), 0);
    EXPECT_EQ(dialog.PlanLabel()->text(), QStringLiteral("Band plan: Default"));
    EXPECT_EQ(dialog.LoadButton(5)->text(), QStringLiteral("Band plan 5"));
    EXPECT_FALSE(dialog.LoadButton(5)->isEnabled());
    EXPECT_TRUE(dialog.SaveButton(5)->isEnabled());

    bands->setCurrentIndex(bands->findData(5));
    EXPECT_EQ(dialog.LowEdit(0)->text(), QStringLiteral("14000.0"));
    EXPECT_EQ(dialog.HighEdit(0)->text(), QStringLiteral("14100.0"));
    EXPECT_FALSE(dialog.ModeBox(3)->isChecked());
    EXPECT_FALSE(dialog.LowEdit(3)->isEnabled());
    // Ticking a mode fills the band's edges.
    dialog.ModeBox(0)->click();
    // The first click unticks the mode and clears its edges. The second fills in the whole band,
    // 14000 to 14350, and not the narrower segment shown before.
    EXPECT_TRUE(dialog.LowEdit(0)->text().isEmpty());
    dialog.ModeBox(0)->click();
    EXPECT_EQ(dialog.LowEdit(0)->text(), QStringLiteral("14000.0"));
    EXPECT_EQ(dialog.HighEdit(0)->text(), QStringLiteral("14350.0"));

    // 7000-7300 on 20 m: refused, the band stays and the low entry is to fix.
    dialog.LowEdit(0)->setText(QStringLiteral("7000"));
    dialog.HighEdit(0)->setText(QStringLiteral("7300"));
    // Counted so that exactly one message is expected, even though the refused change also moves
    // the combo back to the old band.
    const size_t shown = boxes.boxes.size();
    bands->setCurrentIndex(bands->findData(7));
    ASSERT_EQ(boxes.boxes.size(), shown + 1) << boxes.boxes.back().text;
    EXPECT_EQ(boxes.boxes.back().text, "The low frequency of the CW segment is not in the band.");
    EXPECT_EQ(bands->currentData().toInt(), 5);
    EXPECT_EQ(dialog.focusWidget(), dialog.LowEdit(0));
    EXPECT_EQ(dialog.LowEdit(0)->selectedText(), QStringLiteral("7000"));
    dialog.LowEdit(0)->setText(QStringLiteral("14000"));
    dialog.HighEdit(0)->setText(QStringLiteral("7300"));
    // Saving runs the same checks as changing the band, in order: low edge in the band, high edge
    // in the band, then low not above high. Each message leaves the focus on the edit to correct.
    QTest::mouseClick(dialog.SaveButton(0), Qt::LeftButton);
    EXPECT_EQ(boxes.boxes.back().text, "The high frequency of the CW segment is not in the band.");
    EXPECT_EQ(dialog.focusWidget(), dialog.HighEdit(0));
    dialog.LowEdit(0)->setText(QStringLiteral("14100"));
    dialog.HighEdit(0)->setText(QStringLiteral("14050"));
    QTest::mouseClick(dialog.SaveButton(0), Qt::LeftButton);
    EXPECT_EQ(boxes.boxes.back().text,
              "The low frequency of the CW segment is higher than the high frequency of this segment.");
    EXPECT_EQ(dialog.focusWidget(), dialog.LowEdit(0));
    dialog.LowEdit(0)->setText(QStringLiteral("14000"));
    dialog.HighEdit(0)->setText(QStringLiteral("14060.5"));

    // A new number asks for a name: cancelled, nothing is saved.
    const std::string before = qxtest::readFile(QxSettings().GetIniPath());
    qxtest::onModal<CGenericStringDlg>([](CGenericStringDlg* d) { d->reject(); });
    QTest::mouseClick(dialog.SaveButton(3), Qt::LeftButton);
    EXPECT_EQ(qxtest::readFile(QxSettings().GetIniPath()), before);
    qxtest::onModal<CGenericStringDlg>([](CGenericStringDlg* d) {
        EXPECT_EQ(d->windowTitle().left(21), QStringLiteral("Set band plan name..."));
        d->Edit()->setText(QStringLiteral("Sprint"));
        // The call goes through QDialog, where accept is public. It is virtual, so an override in
        // the dialog still runs.
        static_cast<QDialog*>(d)->accept();
    });
    QTest::mouseClick(dialog.SaveButton(3), Qt::LeftButton);
    EXPECT_EQ(iniValue("BandPlan3", "Title"), "Sprint");
    // The edges are stored in units of 100 Hz, so 14060.5 kHz becomes 140605. Plan 0 keeps its
    // 141000, which shows the edits went to plan 3 alone.
    EXPECT_EQ(iniValue("BandPlan3", "B05").substr(0, 14), "140000-140605 ");
    EXPECT_EQ(iniValue("BandPlan0", "B05").substr(0, 14), "140000-141000 ");
    EXPECT_TRUE(dialog.LoadButton(3)->isEnabled());
    EXPECT_EQ(dialog.LoadButton(3)->text(), QStringLiteral("Sprint"));
    EXPECT_EQ(dialog.PlanLabel()->text(), QStringLiteral("Band plan: Sprint"));

    // Shift-click: Default is protected, a plan never saved cannot be renamed.
    const size_t boxCount = boxes.boxes.size();
    QTest::mouseClick(dialog.SaveButton(0), Qt::LeftButton, Qt::ShiftModifier);
    // Gives a wrongly opened dialog or message time to appear before the count is compared.
    settle(80);
    EXPECT_EQ(boxes.boxes.size(), boxCount);
    EXPECT_EQ(iniValue("BandPlan0", "Title"), "Default");
    QTest::mouseClick(dialog.SaveButton(5), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(boxes.boxes.back().text, "You need to create a band plan by saving it before renaming.");
    qxtest::onModal<CGenericStringDlg>([](CGenericStringDlg* d) {
        EXPECT_EQ(d->Edit()->text(), QStringLiteral("Sprint"));
        d->Edit()->setText(QStringLiteral("Sprint 2"));
        static_cast<QDialog*>(d)->accept();
    });
    QTest::mouseClick(dialog.SaveButton(3), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(iniValue("BandPlan3", "Title"), "Sprint 2");
    EXPECT_EQ(dialog.SaveButton(3)->text(), QStringLiteral("Sprint 2"));

    // Deleting the edited plan: the question, then plan 0 is shown.
    boxes.answers.push_back(platform::IDYES);
    qxtest::onModal<CGenericStringDlg>([](CGenericStringDlg* d) {
        d->Edit()->clear();
        static_cast<QDialog*>(d)->accept();
    });
    // Renaming a plan to an empty name is the way to delete it, after a question.
    QTest::mouseClick(dialog.SaveButton(3), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(boxes.boxes.back().text, "Do you really want to delete this band plan ?");
    EXPECT_EQ(iniValue("BandPlan3", "Title"), "");
    EXPECT_EQ(iniValue("BandPlan3", "B05"), "");
    // Plan 3 was the one being edited, so the dialog has to fall back to plan 0, and button 3 gets
    // its numbered caption again.
    EXPECT_EQ(dialog.GetEditedPlan(), 0);
    EXPECT_EQ(dialog.PlanLabel()->text(), QStringLiteral("Band plan: Default"));
    EXPECT_FALSE(dialog.LoadButton(3)->isEnabled());
    EXPECT_EQ(dialog.LoadButton(3)->text(), QStringLiteral("Band plan 3"));

    // OK saves the edited plan and answers whether it is for the log.
    bands->setCurrentIndex(bands->findData(5));
    dialog.FilterBox()->click();
    dialog.UseForLogBox()->setChecked(true);
    // Saves into plan 0, the plan shown since the deletion. The choice to use it for the log is
    // just reported through IsUseForCurrentLog, for the caller to act on.
    dialog.accept();
    EXPECT_TRUE(dialog.IsUseForCurrentLog());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(iniValue("BandPlan0", "BandPlanAsFilter"), "1");
}
