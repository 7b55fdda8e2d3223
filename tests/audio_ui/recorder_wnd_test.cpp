// The contest recorder window in the real program on a CQ WW log, over the fake sound
// card: AltGr+O and the record button through the confirmation dialogs and the log
// header's auto-start byte, the countdown at opening, the MP3 preferences first when the
// settings are incomplete, the LCD and level bars while recording, and AltGr+Up playing
// the QSO above with its call on the LCD, the jumps within the recorded span.
#include "recorder_wnd_fixture.h"

namespace {

using qxtest::RecorderWindow;
using qxtest::kAutoStartByte;

TEST_F(RecorderWindow, RecordButtonAndAltGrOGoThroughTheDialogsAndTheAutoStartByte)
{
    start(0);
    ASSERT_TRUE(window());
    EXPECT_FALSE(window()->isVisible());
    // Space toggles the box even with the focus on OK.
    qxtest::onModal<CContestRecorderStartRecordDlg>([](CContestRecorderStartRecordDlg* d) {
        EXPECT_FALSE(d->AutoStartBox()->isChecked());
        auto* ok = d->findChildren<QPushButton*>().front();
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Space);
        EXPECT_TRUE(d->AutoStartBox()->isChecked());
        EXPECT_TRUE(d->isVisible());
        d->accept();
    });
    altGr(Qt::Key_O);
    ASSERT_TRUE(qxtest::waitFor([this] { return window()->IsRecording(); }));
    EXPECT_TRUE(window()->isVisible()); // AltGr+O shows the window
    EXPECT_EQ(savedAutoStart(), 1);
    ASSERT_TRUE(qxtest::waitFor([this] { return !window()->ButtonAt(CContestRecorderWnd::BTN_PLAY)->isEnabled(); }));
    EXPECT_EQ(window()->ButtonAt(CContestRecorderWnd::BTN_RECORD)->toolTip().toStdString(), "Stop Recording (AltGr+O)");
    ASSERT_TRUE(qxtest::waitFor([this] { return window()->LcdText().rfind("Recording...", 0) == 0; }, 3000));
    EXPECT_EQ(window()->LcdText().substr(12, 12), "cqww-000.mp3");
    EXPECT_EQ(window()->LcdText().substr(24, 5), "Size:");
    ASSERT_TRUE(qxtest::waitFor([this] { return window()->LeftLevel() > 9; }, 3000));
    // The channel commands wait while recording; their menu items are greyed.
    altGr(Qt::Key_B);
    EXPECT_EQ(LIBMP3_getPlayedChannels(), 0);
    QMenu menu;
    window()->FillContextMenu(menu);
    for (const char* name : {"cmd33401", "cmd33410", "cmd33409", "cmd33402", "cmd33496"})
        EXPECT_FALSE(menu.findChild<QAction*>(name)->isEnabled()) << name;
    window()->grab().save(QStringLiteral(QX_TEST_OUTPUT "/recorder_recording.png"));

    // The stop dialog warns that the automatic start goes; confirming clears the byte.
    qxtest::onModal<CContestRecorderStopRecordingDlg>([](CContestRecorderStopRecordingDlg* d) {
        EXPECT_EQ(d->WarningText(), "The Autostart Recording function will be disabled!");
        d->accept();
    });
    QTest::mouseClick(window()->ButtonAt(CContestRecorderWnd::BTN_RECORD), Qt::LeftButton);
    ASSERT_TRUE(qxtest::waitFor([this] { return !window()->IsRecording(); }));
    EXPECT_EQ(savedAutoStart(), 0);
    EXPECT_EQ(window()->LcdText(), std::string(36, ' '));
    ASSERT_TRUE(qxtest::waitFor([this] { return window()->ButtonAt(CContestRecorderWnd::BTN_PLAY)->isEnabled(); }));

    // Without the box: no warning; Cancel keeps recording.
    startRecording(false);
    qxtest::onModal<CContestRecorderStopRecordingDlg>([](CContestRecorderStopRecordingDlg* d) {
        EXPECT_EQ(d->WarningText(), "");
        d->reject();
    });
    altGr(Qt::Key_O);
    qxtest::settle(300);
    EXPECT_TRUE(window()->IsRecording());
    EXPECT_EQ(boxes.boxes.size(), startupBoxes) << boxTexts();
}

TEST_F(RecorderWindow, StopsThatSkipTheDialogLeaveTheByteAndTheArchiveStopsRecording)
{
    start(0);
    startRecording(true);
    EXPECT_EQ(savedAutoStart(), 1);
    platform::postMessage(QXM_STOP_RECORDING);
    ASSERT_TRUE(qxtest::waitFor([this] { return !window()->IsRecording(); }));
    EXPECT_FALSE(LIBMP3_isRecording());
    EXPECT_EQ(savedAutoStart(), 1);
    // Closing the program while recording leaves it too.
    startRecording(true);
    frame.reset();
    EXPECT_EQ(savedAutoStart(), 1);
}

TEST_F(RecorderWindow, AnEngineErrorShowsOnTheLcdAndRotationStartsTheNextFile)
{
    start(0, true, 6, true);
    audio->captureOpenError = {-9996, "Invalid device"};
    qxtest::onModal<CContestRecorderStartRecordDlg>([](CContestRecorderStartRecordDlg* d) { d->accept(); });
    altGr(Qt::Key_O);
    ASSERT_TRUE(qxtest::waitFor([this] { return window()->LcdText().rfind("MP3 error", 0) == 0; }));
    EXPECT_EQ(window()->LcdText().substr(12, 12), "Error " + std::to_string(LIBMP3_ERR_DEVICE_OPEN) + "     ");
    EXPECT_FALSE(window()->IsRecording());
    EXPECT_EQ(boxes.boxes.size(), startupBoxes + 1) << boxTexts(); // the engine's own box
    audio->captureOpenError = {};

    // A file of 1 MiB and more (the largest format, 60 s of audio) moves on to the next.
    audio->source = qxtest::toneSource(60);
    startRecording(false);
    ASSERT_TRUE(qxtest::waitFor([this] { return window()->LcdText().substr(12, 12) == "cqww-001.mp3"; }, 8000))
        << window()->LcdText();
    EXPECT_TRUE(window()->IsRecording());
    EXPECT_GE(qxtest::readFile(dir.file("cqww-000.mp3")).size(), size_t(1) << 20);
}

TEST_F(RecorderWindow, OpeningALogWithTheByteCountsDownAndRecords)
{
    // The countdown's hundred steps at 10 ms: a second, not the user's ten.
    CContestRecorderAutoRecordStartingDlg::TickMilliseconds() = 10;
    start(1);
    ASSERT_TRUE(window());
    // No start dialog: another modal would fail in the waiting below.
    const bool recording = qxtest::waitFor([this] { return window()->IsRecording(); }, 15000);
    CContestRecorderAutoRecordStartingDlg::TickMilliseconds() = 100;
    ASSERT_TRUE(recording);
    EXPECT_EQ(savedAutoStart(), 1);
}

TEST_F(RecorderWindow, RefusingTheCountdownClearsTheByte)
{
    // The countdown comes up once the sound library is loaded, when the log opens.
    bool refused = false;
    qxtest::onModalWithin<CContestRecorderAutoRecordStartingDlg>(
        qxtest::modalAnswerBoundMs(), [&refused](CContestRecorderAutoRecordStartingDlg* d) {
            EXPECT_EQ(d->Progress()->maximum(), 100);
            d->reject();
            refused = true;
        });
    start(1);
    ASSERT_TRUE(qxtest::waitFor([&refused] { return refused; }, qxtest::modalAnswerBoundMs())) << "no countdown came";
    qxtest::settle(300);
    EXPECT_FALSE(window()->IsRecording());
    EXPECT_EQ(savedAutoStart(), 0);
}

TEST_F(RecorderWindow, IncompleteSettingsOpenTheMp3PreferencesFirst)
{
    start(0, false);
    // Cancelled preferences: nothing starts.
    qxtest::onModal<CContestRecorderStartRecordDlg>([](CContestRecorderStartRecordDlg* d) {
        qxtest::onModal<CConfigureMp3Dlg>([](CConfigureMp3Dlg* c) { c->reject(); });
        d->accept();
    });
    altGr(Qt::Key_O);
    qxtest::settle(500);
    EXPECT_FALSE(window()->IsRecording());
    std::string codec;
    QxSettings().GetSettingString(SECTION_MP3, KEY_MP3_AcmDriverID, "", codec);
    EXPECT_EQ(codec, "");

    qxtest::onModal<CContestRecorderStartRecordDlg>([](CContestRecorderStartRecordDlg* d) {
        qxtest::onModal<CConfigureMp3Dlg>([](CConfigureMp3Dlg* c) {
            EXPECT_TRUE(c->OkButton()->isEnabled());
            c->accept();
        });
        d->accept();
    });
    altGr(Qt::Key_O);
    ASSERT_TRUE(qxtest::waitFor([this] { return window()->IsRecording(); }));
    QxSettings().GetSettingString(SECTION_MP3, KEY_MP3_AcmDriverID, "", codec);
    EXPECT_EQ(codec, platform::audio::mp3EncoderName());
}

TEST_F(RecorderWindow, Mp3PreferencesFromTheOptionsMenu)
{
    start(0);
    QAction* command = frame->findChild<QAction*>(QStringLiteral("cmd33396"));
    ASSERT_TRUE(command);
    // A size out of range keeps the dialog open and writes nothing; Cancel leaves all.
    qxtest::onModal<CConfigureMp3Dlg>([this](CConfigureMp3Dlg* c) {
        auto* combo = c->findChild<QComboBox*>(QStringLiteral("1589"));
        auto* bits = c->findChild<QComboBox*>(QStringLiteral("1590"));
        EXPECT_EQ(combo->currentText().toStdString(), "16000 Hz");
        EXPECT_GT(bits->count(), 0);
        EXPECT_TRUE(c->findChild<QRadioButton*>(QStringLiteral("1591"))->isChecked());
        // Without its repair script the "No codec displayed?" row and its Help are not offered.
        const QPushButton* codecHelp = c->findChild<QPushButton*>(QStringLiteral("1805"));
        EXPECT_TRUE(!codecHelp || codecHelp->isHidden());
        c->findChild<QRadioButton*>(QStringLiteral("1592"))->click(); // stereo: its own rates
        EXPECT_GT(combo->count(), 0);
        for (const char* size : {"0", "6000"}) {
            c->findChild<QLineEdit*>(QStringLiteral("1597"))->setText(QString::fromLatin1(size));
            c->accept();
            EXPECT_TRUE(c->isVisible());
        }
        c->reject();
    });
    const std::string before = qxtest::readFile(root + "cfg/qx.ini");
    command->trigger();
    qxtest::settle(300);
    EXPECT_EQ(boxes.boxes.size(), startupBoxes + 2) << boxTexts();
    EXPECT_EQ(qxtest::readFile(root + "cfg/qx.ini"), before);

    // OK writes every key.
    qxtest::onModal<CConfigureMp3Dlg>([](CConfigureMp3Dlg* c) {
        c->findChild<QLineEdit*>(QStringLiteral("1597"))->setText(QStringLiteral("100"));
        c->findChild<QRadioButton*>(QStringLiteral("1592"))->click();
        c->accept();
    });
    command->trigger();
    qxtest::settle(300);
    std::string channels, size, rotate;
    QxSettings().GetSettingString(SECTION_MP3, KEY_MP3_Channels, "", channels);
    QxSettings().GetSettingString(SECTION_MP3, KEY_MP3_RotateSize, "", size);
    QxSettings().GetSettingString(SECTION_MP3, KEY_MP3_IsRotate, "", rotate);
    EXPECT_EQ(channels, "2");
    EXPECT_EQ(size, "100");
    EXPECT_EQ(rotate, "1");
    std::string device;
    QxSettings().GetSettingString(SECTION_MP3, KEY_MP3_InDeviceName, "", device);
    EXPECT_EQ(device, "Fake input");

    // Without a capture device, OK is disabled.
    audio->inputs.clear();
    qxtest::onModal<CConfigureMp3Dlg>([](CConfigureMp3Dlg* c) {
        EXPECT_FALSE(c->OkButton()->isEnabled());
        c->reject();
    });
    command->trigger();
    qxtest::settle(300);
}

TEST_F(RecorderWindow, AltGrUpPlaysTheQsoAboveAndShowsItsCall)
{
    // The recording runs from 80 s to 120 s after the first QSO (the clock runs with the
    // audio captured); QSOs every 60 s.
    LIBMP3_setClock([this] { return lifecycle::kStart + 80 + int64_t(audio->sourceFrames() / 16000); });
    start(0);
    startRecording(false);
    ASSERT_TRUE(qxtest::waitFor([this] { return audio->sourceFrames() >= 40u * 16000u; }, 10000));
    qxtest::onModal<CContestRecorderStopRecordingDlg>([](CContestRecorderStopRecordingDlg* d) { d->accept(); });
    altGr(Qt::Key_O);
    ASSERT_TRUE(qxtest::waitFor([this] { return !window()->IsRecording(); }));

    // From the entry line, AltGr+Up moves to QSO 6 (at 300 s): nothing recorded there.
    altGr(Qt::Key_Up);
    ASSERT_TRUE(qxtest::waitFor([this] { return window()->LcdText().rfind("No records", 0) == 0; }));
    // Three more up: QSO 3 (at 120 s) plays from 90 s and shows its call.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(entry(), Qt::Key_Up);
    altGr(Qt::Key_Return);
    ASSERT_TRUE(qxtest::waitFor([this] { return window()->PlayPosition() >= lifecycle::kStart + 90; }))
        << window()->LcdText() << " / " << frame->HotKeyActions().back() << " / " << window()->PlayPosition();
    ASSERT_TRUE(qxtest::waitFor([this] { return !LIBMP3_isPlaying(); }, 10000));
    qxtest::settle(200);
    const int64_t position = window()->PlayPosition();
    EXPECT_GE(position, lifecycle::kStart + 90);
    EXPECT_LE(position, lifecycle::kStart + 121);
    const std::string call = lifecycle::cqwwQsos(6)[2].call;
    EXPECT_EQ(window()->LcdText(), RECORDER_playPositionText(position, call));
    EXPECT_EQ(window()->LcdText().substr(0, 12), " 2025/11/28 ");
    window()->grab().save(QStringLiteral(QX_TEST_OUTPUT "/recorder_playing.png"));

    // The jumps: within the one recorded span.
    altGr(Qt::Key_PageUp);
    ASSERT_EQ(window()->Spans().size(), 1u);
    EXPECT_EQ(window()->Spans()[0].start, lifecycle::kStart + 80);
    EXPECT_NEAR(double(window()->Spans()[0].end), double(lifecycle::kStart + 120), 1.0);
    ASSERT_TRUE(qxtest::waitFor([this] { return !LIBMP3_isPlaying(); }, 10000));
    // Channels change when not recording; hiding the window stops playing.
    altGr(Qt::Key_C);
    EXPECT_EQ(LIBMP3_getPlayedChannels(), 1);
    altGr(Qt::Key_V);
    EXPECT_EQ(LIBMP3_getPlayedChannels(), 0);
}

} // namespace
