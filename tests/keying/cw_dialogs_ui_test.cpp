// The automatic CQ repeat and the CW settings dialogs on the real main window with a CQ WW
// CW log whose CW and PTT lines are an "Other interface" port on a pseudo-terminal: what
// the dialogs show and store, what the keys do in them, and what goes on the air (the
// repeated CQ, the TEST of the speed and weight dialogs, the carrier and its end).
#include "foundation/settings_by_name.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/ui/edit_controls.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw_message_store.h"
#include "keying/keyer.h"
#include "keying/messages/cq_repeat.h"
#include "keying/ui/cw_settings_dlgs.h"
#include "keying/ui/repeat_mode_setting_dlg.h"
#include "keying_fixture.h"
#include "log/entry/text_commands.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "network/network_transport.h"
#include "network/status_list.h"
#include "platform/message_box.h"
#include "station/entry_state.h"
#include "station/so2r_settings.h"
#include "control/so2r/so2r_operating.h"
#include "control/transmit/interlock.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstring>

using namespace qxtest;

namespace {

using qxtest::settle;

// Fixture for these dialog tests: a running program with an open CW log whose keying port sits on
// a pseudo-terminal, while a recorder in place of the serial line driver notes when the CW and PTT
// lines switch. The members are built in the order written, so dir comes before pty, which is made
// from it.
struct CwDialogsFrame : ::testing::Test {
    TempDir dir;
    MessageBoxRecorder boxes;
    TimedLineRecorder lines;
    PtyPair pty{dir};
    std::unique_ptr<qxui::CQxFrame> frame;
    // The line driver that was set before the test; TearDown hands it back.
    CSerialLineDriver* previous = nullptr;
    // Handle of the opened COM2 port. lineEdges() uses it to pick this port's edges out of the
    // recording, so it is valid once the log is open.
    int fd = -1;

    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        // The recorder goes in before the program starts, so the port is opened and keyed with it
        // in place.
        previous = SERIAL_setLineDriver(&lines);
        const std::string root = dir.path() + "root/";
        writeFile(dataFolder(root, "countryFiles/") + "cty.dat", readFile("/usr/share/hamradio-files/cty.dat"));
        // The settings must be on disk before startQx() reads them. Interval counts tenths of a
        // second: 5 is the "0.5" the repeat dialog shows. That is below the 1 second the dialog
        // accepts, but it keeps the repeat test short.
        writeFile(dataFolder(root, "cfg/") + "qx.ini",
                  "[Interfaces]\nCOM2=10 9600 3 0 0 0 0 2 1 0 0 0 \"-empty-\" 7000\nPTTOnDelay=0\n"
                  "[SerialDevices]\nCOM2=" + pty.a + "\n[Repeat]\nActivated=1\nInterval=5\n");
        const std::string log = dir.file("cqww.qx4");
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        header.nContestId = 200;
        header.nModeCategoryId = 0;
        // The tests rely on this speed: 24 is what the speed dialog must show and restore, and
        // what sent(24) decodes at.
        header.nCwSpeed = 24;
        LOG_saveHeader(&header, log.c_str());
        frame = startQx(root);
        ASSERT_TRUE(frame);
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        // COM2 is port object 1, as the objects count from zero. Without it there is no handle to
        // filter the edges by.
        ASSERT_NE(PORTS_getPortObject(1), nullptr);
        fd = PORTS_getPortObject(1)->GetHandle();
        ASSERT_EQ(MORSE_isRunning(), 1);
        // Empties the recorder, so edges made while the port opened are not taken for the PTT of
        // the first message.
        lines.take();
    }
    void TearDown() override
    {
        // The interlock settings outlive a test, and one test here switches them on.
        INTERLOCK_resetSettings();
        // The frame goes first, then the ports close while the recorder is still the driver, and
        // only then does the previous driver return.
        frame.reset();
        NETWORK_closePorts(0);
        SERIAL_setLineDriver(previous);
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    // The CW keyed from the next PTT on to its PTT off, read at a speed.
    std::string sent(int wpm)
    {
        // Two PTT edges, on and off, mean that one transmission is complete. Edges left from
        // earlier keying would end the wait too soon, so the recorder should be empty when the
        // keying starts. After 8 seconds without them the decoding goes ahead with what there is,
        // and the caller's comparison fails.
        qxtest::waitFor([&] { return lineEdges(lines.peek(), fd, false).size() >= 2; }, 8000);
        // The second argument is the length of a dot in milliseconds: 1200 / 24 = 50, 1200 / 40 =
        // 30. take() empties the recording of both lines, so the next call reads the next
        // transmission.
        return decodeMorse(lineEdges(lines.take(), fd, true), 1200 / wpm);
    }
    int pttOns() const
    {
        // Counts the PTT switch-ons since the last take() and leaves the recording in place, so
        // the number grows with each repeated call.
        int n = 0;
        for (const LineEdge& e : lineEdges(lines.peek(), fd, false))
            n += e.on ? 1 : 0;
        return n;
    }
    bool lineDown(bool dtr) const
    {
        // The last recorded edge gives the state: true asks the CW line, false the PTT line. With
        // no edge recorded the line counts as up, so after a take() a line that is still down
        // reads as up until it next changes.
        const std::vector<LineEdge> edges = lineEdges(lines.peek(), fd, dtr);
        return !edges.empty() && edges.back().on;
    }
};

// The check marks of F1..F7 on a page, as 0 and 1.
std::string checks(const QListWidget* keys)
{
    // The first character is F1: "1010000" means F1 and F3 are checked.
    std::string out;
    for (int i = 0; i < keys->count(); ++i)
        out += keys->item(i)->checkState() == Qt::Checked ? '1' : '0';
    return out;
}

// Sets the box, presses the key and gives back what the box shows.
std::string step(QLineEdit* edit, const char* start, Qt::Key key)
{
    edit->setText(QString::fromLatin1(start));
    QTest::keyClick(edit, key);
    // The whole text must be selected after the key, even where the value stayed at its limit, so
    // that the next digit typed replaces it.
    EXPECT_EQ(edit->selectedText(), edit->text()) << start;
    return edit->text().toStdString();
}

} // namespace

TEST_F(CwDialogsFrame, TheCqRepeatDialogEditsThePagesAndStoresOnOkOnly)
{
    REPEAT_setCqKey(370, 1, 0); // F3 a CQ key in CW
    // The function is handed over first and runs when the command further down opens the dialog.
    // The command comes back once the dialog has closed, so the checks after it see the final
    // state.
    onModal<CRepeatModeSettingDlg>([&](CRepeatModeSettingDlg* d) {
        EXPECT_TRUE(d->OnButton()->isChecked());
        EXPECT_EQ(d->IntervalEdit()->text(), QStringLiteral("0.5"));
        EXPECT_EQ(d->Pages()->currentIndex(), 0) << "a CW log shows the CW page first";
        QListWidget* cw = d->Pages()->Page(0)->Keys();
        EXPECT_EQ(checks(cw), "1010000");
        EXPECT_FALSE(cw->item(0)->flags() & Qt::ItemIsEnabled) << "F1 is always a CQ key";
        CRepeatModeSettingTabDlg* phone = d->Pages()->Page(1);
        // Invert flips F2 to F7 and leaves F1 checked: "1000000" becomes "1111111" and then
        // "1000000" again.
        phone->InvertButton()->click();
        EXPECT_EQ(checks(phone->Keys()), "1111111");
        phone->InvertButton()->click();
        EXPECT_EQ(checks(phone->Keys()), "1000000");
        // All seven keys without F3 give the phone mask 127 - 4 = 123.
        phone->AllButton()->click();
        phone->Keys()->item(2)->setCheckState(Qt::Unchecked);
        // None leaves F1, worth 1. With F2, worth 2, checked again below, the CW mask becomes 3.
        // The digital page is not touched and stays 1, hence "3 123 1".
        d->Pages()->Page(0)->NoneButton()->click();
        EXPECT_EQ(checks(cw), "1000000");
        cw->item(1)->setCheckState(Qt::Checked);
        // The pause must lie between 1 and 60 seconds.
        d->IntervalEdit()->setText(QStringLiteral("0.5"));
        // The refused OK leaves the dialog open and shows the message that is checked after the
        // command.
        static_cast<QDialog*>(d)->accept();
        EXPECT_TRUE(d->isVisible());
        // F2 is checked on the CW page by now, but the mask in use must not have it yet.
        EXPECT_EQ(REPEAT_isCqKey(369, 0), 0) << "nothing is stored before OK";
        // The spin buttons step the pause by a tenth.
        d->IntervalEdit()->setText(QStringLiteral("2.2"));
        d->IntervalSpin()->UpButton()->click();
        EXPECT_EQ(d->IntervalEdit()->text(), QStringLiteral("2.3"));
        d->HaltBox()->setChecked(true);
        d->OffButton()->setChecked(true);
        static_cast<QDialog*>(d)->accept();
    });
    frame->OnCommand(33122);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text, "Enter a number between 1 and 60.");
    EXPECT_EQ(APP_readSetting("Repeat", "CqKeys", ""), "3 123 1");
    EXPECT_EQ(APP_readSetting("Repeat", "Interval", ""), "23") << "2.3 s is 23 tenths, not 22";
    EXPECT_EQ(APP_readSetting("Repeat", "Activated", ""), "0");
    EXPECT_EQ(APP_readSetting("Repeat", "HaltWithEsc", ""), "1");
    // OK must reach the running repeat timer as well as the settings file.
    EXPECT_FALSE(frame->Ticks().IsRepeatActive());
    EXPECT_EQ(frame->Ticks().GetRepeatInterval(), 23);
    EXPECT_TRUE(frame->IsHaltWithEsc());
    EXPECT_EQ(REPEAT_isCqKey(370, 1), 0);
    EXPECT_EQ(REPEAT_isCqKey(371, 3), 1) << "FM shares the phone page";

    // RPTDELAY opens it on the pause; Cancel keeps everything.
    bool focused = false;
    onModal<CRepeatModeSettingDlg>([&](CRepeatModeSettingDlg* d) {
        // Kept in a variable because the dialog is gone when the result is checked.
        focused = d->focusWidget() == d->IntervalEdit() && d->IntervalEdit()->selectedText() == QStringLiteral("2.3");
        // Two changes that Escape must throw away: neither the masks nor the switch may differ
        // afterwards.
        d->Pages()->Page(0)->AllButton()->click();
        d->OnButton()->setChecked(true);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(LOG_processTextCommand("RPTDELAY", nullptr, nullptr), 1);
    EXPECT_TRUE(focused);
    EXPECT_EQ(APP_readSetting("Repeat", "CqKeys", ""), "3 123 1");
    EXPECT_EQ(REPEAT_isCqKey(372, 0), 0);
    EXPECT_FALSE(frame->Ticks().IsRepeatActive());
}

TEST_F(CwDialogsFrame, ACqKeyRepeatsAfterThePauseUntilEscapeStopsIt)
{
    // One dot and one dash keep the transmissions short and easy to tell apart. Message 0 belongs
    // to F1, message 1 to F2.
    MORSEMSG_setText(0, MORSEMSG_SET_RUN, "E");
    MORSEMSG_setText(1, MORSEMSG_SET_RUN, "T");
    QTest::keyClick(entry(), Qt::Key_F2);
    EXPECT_FALSE(frame->Ticks().IsCqRepeatRunning()) << "F2 is no CQ key in CW";
    // Reading the T also empties the recorder, so the PTT count below starts at zero.
    EXPECT_EQ(sent(24), "T");

    QTest::keyClick(entry(), Qt::Key_F1);
    ASSERT_TRUE(frame->Ticks().IsCqRepeatRunning());
    // Three switch-ons are the call itself and two repeats.
    ASSERT_TRUE(qxtest::waitFor([&] { return pttOns() >= 3; }, 8000)) << pttOns();
    QTest::keyClick(entry(), Qt::Key_Escape);
    EXPECT_FALSE(frame->Ticks().IsCqRepeatRunning());
    // Lets a call that was already being keyed finish before the count is taken. The 1.5 seconds
    // after it are three times the pause of 0.5, time enough for a repeat to show up.
    settle(300);
    const int calls = pttOns();
    settle(1500);
    EXPECT_EQ(pttOns(), calls) << "no call after Escape";
    lines.take();

    // A key of the CW mask arms it; with the halt option only Escape stops it.
    REPEAT_setCqKey(369, 1, 0);
    ASSERT_EQ(LOG_processTextCommand("RPTESCONLY", nullptr, nullptr), 1);
    QTest::keyClick(entry(), Qt::Key_F2);
    EXPECT_TRUE(frame->Ticks().IsCqRepeatRunning());
    EXPECT_EQ(frame->Ticks().GetRepeatKey(), 369);
    QTest::keyClick(entry(), Qt::Key_A);
    EXPECT_TRUE(frame->Ticks().IsCqRepeatRunning());
    QTest::keyClick(entry(), Qt::Key_Escape);
    EXPECT_FALSE(frame->Ticks().IsCqRepeatRunning());

    // On a radio in S&P it repeats only when the S&P messages are ignored.
    MORSEMSG_setText(0, MORSEMSG_SET_SP, "E");
    frame->SetSearchAndPounceEnabled(true);
    SO2R_setOperatingMode(LOG_getEntryQso(-1), SO2R_MODE_SP);
    QTest::keyClick(entry(), Qt::Key_F1);
    EXPECT_FALSE(frame->Ticks().IsCqRepeatRunning());
    // The same F1 on the same S&P radio now arms the repeat, so this option alone makes the
    // difference.
    MORSEMSG_setIgnoreSearchAndPounceMsgs(1);
    QTest::keyClick(entry(), Qt::Key_F1);
    EXPECT_TRUE(frame->Ticks().IsCqRepeatRunning());
    QTest::keyClick(entry(), Qt::Key_Escape);
    // Put back by hand, as TearDown does not reset this option.
    MORSEMSG_setIgnoreSearchAndPounceMsgs(0);
}

TEST_F(CwDialogsFrame, TheCarrierKeysUntilATypedCharacterAndSwitchesItsKind)
{
    // Without the timer the button reads plain "Stop" and the carrier lasts until a key ends it.
    MORSE_setTuneTimerEnabled(0);
    int kind = -1;
    bool down = false, pulsed = false;
    onModal<CTuneDlg>([&](CTuneDlg* d) {
        EXPECT_EQ(d->StopButton()->text(), QStringLiteral("Stop"));
        EXPECT_TRUE(d->ContinuousButton()->isChecked());
        // MORSE_getCarrier() gives 0 for no carrier, 1 for a continuous one and 2 for pulses.
        kind = MORSE_getCarrier();
        down = qxtest::waitFor([&] { return lineDown(true) && lineDown(false); }, 2000);
        // Counted before the click, so that the edge of the continuous carrier is not taken for a
        // pulse. Six further edges are three changes each way.
        const size_t before = lineEdges(lines.peek(), fd, true).size();
        d->PulsesButton()->click();
        EXPECT_EQ(MORSE_getCarrier(), 2);
        pulsed = qxtest::waitFor([&] { return lineEdges(lines.peek(), fd, true).size() >= before + 6; }, 2000);
        QTest::keyClick(d, Qt::Key_X);
    });
    QTest::keyClick(entry(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(kind, 1);
    EXPECT_TRUE(down) << "the carrier keys the CW line under PTT";
    EXPECT_TRUE(pulsed);
    EXPECT_EQ(MORSE_getCarrier(), 0);
    // The kind chosen last is stored when the dialog closes, and the second dialog below starts
    // from it.
    EXPECT_EQ(APP_readSettingInt("Commands", "Tune", 0), 2);
    // Both lines must come up again; a PTT line left down would keep the radio transmitting.
    EXPECT_TRUE(qxtest::waitFor([&] { return !lineDown(true) && !lineDown(false); }, 2000));

    // The next carrier starts in the kind chosen last.
    onModal<CTuneDlg>([&](CTuneDlg* d) {
        EXPECT_TRUE(d->PulsesButton()->isChecked());
        kind = MORSE_getCarrier();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(entry(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(MORSE_getCarrier(), 0);
}

TEST_F(CwDialogsFrame, WithTheTimerTheCarrierCountsDownAndEndsOffAndTheInterlockRefusesIt)
{
    MORSE_setTuneTimerEnabled(1);
    MORSE_setTuneTimerDuration(2);
    std::vector<std::string> captions;
    int carrier = 0;
    // This function does not close the dialog: the countdown has to do it.
    onModal<CTuneDlg>([&](CTuneDlg* d) {
        captions.push_back(d->StopButton()->text().toStdString());
        qxtest::waitFor([&] { return d->SecondsLeft() == 1; }, 3000);
        captions.push_back(d->StopButton()->text().toStdString());
        carrier = MORSE_getCarrier();
    });
    QElapsedTimer clock;
    clock.start();
    // The command returns when the dialog closes, so the clock measures the countdown. The lower
    // limit catches a carrier cut short, the upper one leaves a slow machine room around the 2
    // seconds.
    EXPECT_EQ(LOG_processTextCommand("TUNE", nullptr, nullptr), 1);
    const qint64 ms = clock.elapsed();
    EXPECT_EQ(captions, (std::vector<std::string>{"Stop [2 s]", "Stop [1 s]"}));
    EXPECT_EQ(carrier, 1);
    EXPECT_GE(ms, 1800);
    EXPECT_LT(ms, 4000);
    EXPECT_EQ(MORSE_getCarrier(), 0);
    EXPECT_TRUE(qxtest::waitFor([&] { return !lineDown(true) && !lineDown(false); }, 2000));

    // Another station transmits on the band and tuning is blocked: no dialog, no carrier.
    INTERLOCK_setEnabled(1);
    INTERLOCK_setBlockTune(1);
    tagNETSTATION_STATUS other{};
    std::strcpy(other.szName, "MULT");
    // Band and mode are copied from the own station, so that the other one is in the way.
    other.band = LOG_getCurrentBandId();
    other.mode = LOG_getCurrentModeId();
    other.isTransmitting = 1;
    STATUS_updateStation(other, 0);
    // Makes sure the interlock really refuses; otherwise a missing dialog would prove nothing.
    ASSERT_EQ(INTERLOCK_canTransmit(), 0);
    lines.take();
    bool opened = false;
    // No dialog is expected here, so a timer looks for one instead of onModal(). Should one open,
    // its own event loop would hold the key press below; the timer notes it and closes it.
    QTimer::singleShot(200, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            d->reject();
        }
    });
    QTest::keyClick(entry(), Qt::Key_T, Qt::ControlModifier);
    settle(400);
    EXPECT_FALSE(opened);
    EXPECT_EQ(frame->StatusText(2), "* Locked: another station is transmitting *");
    EXPECT_TRUE(lineEdges(lines.peek(), fd, true).empty());
}

TEST_F(CwDialogsFrame, TheCarrierTimerDialogTakesOneTo300Seconds)
{
    MORSE_setTuneTimerEnabled(0);
    MORSE_setTuneTimerDuration(30);
    onModal<CTuneTimerDlg>([&](CTuneTimerDlg* d) {
        EXPECT_FALSE(d->EnabledBox()->isChecked());
        EXPECT_FALSE(d->DurationEdit()->isEnabled());
        EXPECT_EQ(d->DurationEdit()->text(), QStringLiteral("30"));
        d->EnabledBox()->click();
        EXPECT_TRUE(d->DurationEdit()->isEnabled());
        d->DurationEdit()->clear();
        // The letter is dropped while typing, which leaves 301, one above the limit. OK must
        // refuse it and keep the dialog open; 45 then passes.
        QTest::keyClicks(d->DurationEdit(), "3x01");
        EXPECT_EQ(d->DurationEdit()->text(), QStringLiteral("301"));
        static_cast<QDialog*>(d)->accept();
        EXPECT_TRUE(d->isVisible());
        d->DurationEdit()->setText(QStringLiteral("45"));
        static_cast<QDialog*>(d)->accept();
    });
    frame->OnCommand(33622);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text, "Enter an integer between 1 and 300.");
    EXPECT_EQ(MORSE_isTuneTimerEnabled(), 1);
    EXPECT_EQ(MORSE_getTuneTimerDuration(), 45);
}

TEST_F(CwDialogsFrame, TheSpeedDialogStepsWithinItsLimitsTestsAndCancelPutsTheSpeedBack)
{
    std::string shown, keyed;
    int tested = 0;
    onModal<CCwSpeedDlg>([&](CCwSpeedDlg* d) {
        QLineEdit* e = d->Edit();
        shown = e->selectedText().toStdString();
        // The page keys step by 2 and the arrows by 1, between 12 and 60. A step past a limit is
        // not taken at all, not shortened: 59 + 2 = 61 leaves 59, and 13 - 2 = 11 leaves 13.
        EXPECT_EQ(step(e, "24", Qt::Key_PageUp), "26");
        EXPECT_EQ(step(e, "59", Qt::Key_PageUp), "59");
        EXPECT_EQ(step(e, "59", Qt::Key_Up), "60");
        EXPECT_EQ(step(e, "13", Qt::Key_PageDown), "13");
        EXPECT_EQ(step(e, "13", Qt::Key_Down), "12");
        EXPECT_EQ(step(e, "12", Qt::Key_Down), "12");
        EXPECT_EQ(MORSE_getSpeed(), 24) << "the keys do not apply the speed";
        e->setText(QStringLiteral("61"));
        // Test refuses 61 as well: the speed stays 24.
        d->TestButton()->click();
        EXPECT_EQ(MORSE_getSpeed(), 24);
        e->setText(QStringLiteral("40"));
        d->TestButton()->click();
        tested = MORSE_getSpeed();
        // Decoding with the 30 ms dot of 40 WPM shows that the text was keyed at the tested speed.
        keyed = sent(40);
        // With a second test, Cancel must go back to the 24 from the opening of the dialog, not to
        // the 40 before the last test.
        e->setText(QStringLiteral("30"));
        d->TestButton()->click();
        QTest::keyClick(e, Qt::Key_Escape);
    });
    QTest::keyClick(entry(), Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(shown, "24");
    EXPECT_EQ(tested, 40);
    EXPECT_EQ(keyed, "TEST");
    EXPECT_EQ(MORSE_getSpeed(), 24) << "Cancel after two tests puts the first speed back";
    EXPECT_EQ(LOG_getHeader()->nCwSpeed, 24);

    // OK hands the box to the speed command, which checks the limits.
    for (const auto& [typed, speed, status] : {std::tuple{"61", 24, "* Maximum CW speed=60 WPM *"},
                                               std::tuple{"9", 24, "* Minimum CW speed=12 WPM *"},
                                               std::tuple{"33", 33, ""}}) {
        // Clears the message of the round before; the accepted 33 expects an empty status text.
        frame->ClearStatusTexts(true);
        // The copy in the capture is needed: before C++20 a lambda cannot capture a structured
        // binding by its name.
        onModal<CCwSpeedDlg>([typed = typed](CCwSpeedDlg* d) {
            d->Edit()->setText(QString::fromLatin1(typed));
            QTest::keyClick(d->Edit(), Qt::Key_Return);
        });
        EXPECT_EQ(LOG_processTextCommand("CWSPEED", nullptr, nullptr), 1);
        EXPECT_EQ(MORSE_getSpeed(), speed) << typed;
        EXPECT_EQ(frame->StatusText(0), status) << typed;
    }
}

TEST_F(CwDialogsFrame, TheWeightDialogStepsChecksItsRangeTestsAndCancelPutsTheWeightBack)
{
    MORSE_setWeight(30, 1);
    std::string shown, keyed;
    int tested = 0;
    size_t refusals = 0;
    onModal<CCwWeightDlg>([&](CCwWeightDlg* d) {
        QLineEdit* e = d->Edit();
        shown = e->selectedText().toStdString();
        // The arrows step by 0.1 and the page keys by 0.2, between 2.0 and 4.0. As with the speed,
        // a step that goes too far is dropped: 3.9 + 0.2 = 4.1 leaves 3.9.
        EXPECT_EQ(step(e, "3.9", Qt::Key_PageUp), "3.9");
        EXPECT_EQ(step(e, "3.9", Qt::Key_Up), "4.0");
        EXPECT_EQ(step(e, "2.0", Qt::Key_Down), "2.0");
        EXPECT_EQ(step(e, "3.0", Qt::Key_PageDown), "2.8");
        EXPECT_EQ(step(e, "2.3", Qt::Key_Up), "2.4");
        e->clear();
        QTest::keyClicks(e, "4a.1x");
        EXPECT_EQ(e->text(), QStringLiteral("4.1")) << "only digits and the point are typed";
        const size_t before = boxes.boxes.size();
        // Test with 4.1 and OK with 1.9 each bring one refusal, one above and one below the range:
        // two boxes, and the weight stays 30.
        d->TestButton()->click();
        e->setText(QStringLiteral("1.9"));
        static_cast<QDialog*>(d)->accept();
        EXPECT_TRUE(d->isVisible());
        refusals = boxes.boxes.size() - before;
        EXPECT_EQ(MORSE_getWeight(), 30);
        e->setText(QStringLiteral("3.5"));
        d->TestButton()->click();
        // The keyer holds the weight in tenths: 3.5 in the box is 35 here.
        tested = MORSE_getWeight();
        keyed = sent(24);
        QTest::keyClick(e, Qt::Key_Escape);
    });
    ASSERT_EQ(LOG_processTextCommand("CWWEIGHT", nullptr, nullptr), 1);
    // Runs the messages still posted before the results are read.
    frame->DrainPostedMessages();
    EXPECT_EQ(shown, "3.0");
    ASSERT_EQ(refusals, 2u);
    EXPECT_EQ(boxes.boxes.back().text, "Weight must be between 2.0 and 4.0.");
    // Only the icon bits are compared; the other flags of the box do not matter here.
    EXPECT_EQ(boxes.boxes.back().flags & platform::MB_ICONMASK, unsigned(platform::MB_ICONERROR));
    EXPECT_EQ(tested, 35);
    EXPECT_EQ(keyed, "TEST");
    EXPECT_EQ(APP_readSettingInt("Options", "CwWeight", 0), 30) << "a test is not saved";
    EXPECT_EQ(MORSE_getWeight(), 30) << "Cancel puts the starting weight back";

    // OK applies and saves the weight, unlike Test. The limits 2.0 and 4.0 themselves are allowed,
    // and 2.3 must come out as exactly 23 tenths.
    for (const auto& [typed, weight] : {std::pair{"2.3", 23}, std::pair{"4.0", 40}, std::pair{"2.0", 20}}) {
        onModal<CCwWeightDlg>([typed = typed](CCwWeightDlg* d) {
            d->Edit()->setText(QString::fromLatin1(typed));
            QTest::keyClick(d->Edit(), Qt::Key_Return);
        });
        frame->OnCommand(33048);
        EXPECT_EQ(MORSE_getWeight(), weight) << typed;
        EXPECT_EQ(APP_readSettingInt("Options", "CwWeight", 0), weight) << typed;
    }
}

TEST_F(CwDialogsFrame, TheCutNumberTableTakesOneLetterOrDigitPerBoxAndRefusesAnEmptyOne)
{
    std::string shown;
    bool firstEmptySelected = false, blankCountsAsEmpty = false;
    onModal<CCwCustomTableDlg>([&](CCwCustomTableDlg* d) {
        for (int digit = 0; digit < 10; ++digit)
            shown += d->DigitEdit(digit)->text().toStdString();
        d->DigitEdit(0)->clear();
        QTest::keyClicks(d->DigitEdit(0), "t");
        d->DigitEdit(1)->clear();
        // The dash is not accepted, so box 1 stays empty. Box 3 gets its blank through setText(),
        // past the keyboard.
        QTest::keyClicks(d->DigitEdit(1), "-");
        d->DigitEdit(3)->setText(QStringLiteral(" "));
        static_cast<QDialog*>(d)->accept();
        // Boxes 1 and 3 are both unfit now; the focus must go to the first of them.
        firstEmptySelected = d->isVisible() && d->focusWidget() == d->DigitEdit(1);
        d->DigitEdit(1)->setText(QStringLiteral("A"));
        static_cast<QDialog*>(d)->accept();
        // With box 1 filled the next OK stops at box 3. The blank is selected, so a typed letter
        // replaces it.
        blankCountsAsEmpty = d->isVisible() && d->focusWidget() == d->DigitEdit(3) &&
                             d->DigitEdit(3)->selectedText() == QStringLiteral(" ");
        d->DigitEdit(3)->setText(QStringLiteral("N"));
        d->LzOnlyBox()->setChecked(true);
        static_cast<QDialog*>(d)->accept();
    });
    frame->OnCommand(33272);
    EXPECT_EQ(shown, "0123456789");
    EXPECT_TRUE(firstEmptySelected);
    EXPECT_TRUE(blankCountsAsEmpty);
    EXPECT_EQ(MORSE_getCustomTable(), "TA2N456789") << "typed letters are upper case, other characters dropped";
    EXPECT_EQ(MORSE_getCustomLzOnly(), 1);
}

// The keyer's progress (0x802A) reaches the modal dialog registered with the main window.
TEST_F(CwDialogsFrame, KeyerProgressReachesTheRegisteredModalDialog)
{
    // A dialog that collects the characters it is told about. It is not shown: being registered
    // with the main window is enough to get the messages.
    struct Probe : CExtendedDialog {
        using CExtendedDialog::CExtendedDialog;
        std::string taken;
        void OnModalMessage(uintptr_t, intptr_t lParam) override
        {
            // The character comes in lParam; blanks and the codes below them are left out.
            if (lParam > ' ')
                taken += char(lParam);
        }
    } probe(0, frame.get());
    // Registered before the text is sent, so that the first character is not missed.
    frame->SetModalDialog(&probe);
    MORSE_sendText(0, "EE");
    EXPECT_TRUE(qxtest::waitFor([&] { return probe.taken == "EE"; }, 5000)) << probe.taken;
    // The frame lives on until TearDown, but the probe ends with this test, so the frame must not
    // keep the pointer.
    frame->SetModalDialog(nullptr);
}
