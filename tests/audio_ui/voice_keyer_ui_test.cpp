// The voice keyer in the real program on a phone log: the speed keys move the stored
// voice tempo within its limits, the microphone text commands reach the keyer's settings,
// Shift+F2 records a message that F2 then plays on the fake card,
// and the VU meter window (size, scale, rotation, its timer only while shown, the lit and
// unlit segments in a picture).
#include "audio/fake_audio_driver.h"
#include "audio/ui/recording_dlg.h"
#include "audio/ui/vu_meter_wnd.h"
#include "keying/voice/voice_keyer.h"
#include "keying/keyer.h"
#include "foundation/settings_by_name.h"
#include "keying/voice/voice_sound.h"
#include "keying/voice/voice_tempo.h"
#include "keying/voice/voice_wav.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "platform/post_queue.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

struct VoiceKeyerUi : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    qxtest::FakeAudio audio;
    std::unique_ptr<qxui::CQxFrame> frame;

    void TearDown() override { frame.reset(); }
    void start()
    {
        const std::string root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", "[Interfaces]\nSoundCardVoiceKeyer=1\n");
        platform::takePostedMessages();
        std::string header = lifecycle::cqwwHeader();
        lifecycle::putValue<int32_t>(header, 380, 1); // phone
        const std::string log = dir.file("cqww.qx4");
        qxtest::writeFile(log, lifecycle::cqwwLog(lifecycle::cqwwQsos(0), header));
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(qxtest::waitFor([this] { return frame->IsLogOpen(); }));
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void command(const char* text)
    {
        QTest::keyClicks(entry(), text);
        QTest::keyClick(entry(), Qt::Key_Return);
        QApplication::processEvents();
    }
    static QColor pixel(const QImage& image, const QRect& client, int x, int y)
    {
        return image.pixelColor(client.left() + x, client.top() + y);
    }
};

} // namespace

TEST(VuMeterGeometry, SizesAndLitSegments)
{
    EXPECT_EQ(VUMETER_clientSize(0, false), QSize(55, 8));
    EXPECT_EQ(VUMETER_clientSize(20, false), QSize(775, 48));
    EXPECT_EQ(VUMETER_clientSize(20, true), QSize(48, 775));
    EXPECT_EQ(VUMETER_clientSize(25, false), QSize(775, 48));
    const std::pair<int, int> levels[] = {{0, 0}, {8, 0}, {9, 1}, {60, 7}, {126, 17}, {127, 18}};
    for (auto [level, lit] : levels)
        EXPECT_EQ(VUMETER_litSegments(level), lit) << level;
}

TEST_F(VoiceKeyerUi, SpeedKeysMicCommandsAndVuMeter)
{
    start();
    for (int i = 0; i < 8 && LOG_getCurrentModeId() != 1; ++i)
        QTest::keyClick(entry(), Qt::Key_F2, Qt::ControlModifier);
    ASSERT_EQ(LOG_getCurrentModeId(), 1);

    // Alt+F10 and Alt+F9 move the voice tempo in SSB and stop at +70 and -20.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(entry(), Qt::Key_F10, Qt::AltModifier);
    EXPECT_EQ(LOG_getHeader()->nVoiceTempo, 70);
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(entry(), Qt::Key_F9, Qt::AltModifier);
    EXPECT_EQ(LOG_getHeader()->nVoiceTempo, -20);

    // The microphone commands reach the voice keyer, which keeps them in [VoiceKeyer].
    command("NOMIC");
    command("NOMICWHENPLAY");
    int dontMute = 0, dontMuteWhenPlaying = 0;
    QxSettings().GetSettingBool(SECTION_VoiceKeyer, KEY_VoiceKeyer_DontMuteMic, 0, dontMute);
    QxSettings().GetSettingBool(SECTION_VoiceKeyer, KEY_VoiceKeyer_DontMuteMicWhenPlaying, 0, dontMuteWhenPlaying);
    EXPECT_EQ(dontMute, 1);
    EXPECT_EQ(dontMuteWhenPlaying, 1);
    command("MIC");
    QxSettings().GetSettingBool(SECTION_VoiceKeyer, KEY_VoiceKeyer_DontMuteMic, 1, dontMute);
    EXPECT_EQ(dontMute, 0);

    // Shift+F2 records message 2 through the "Saving in progress..." box; F2 plays it.
    audio->source = qxtest::toneSource(20.0, 600);
    // What the card hears while PTT goes on is not recorded: the box waits for the file.
    const std::string folder = VOICE_getMessageFolder();
    ASSERT_FALSE(folder.empty());
    qxtest::onModal<CRecordingDlg>([folder](CRecordingDlg* d) {
        qxtest::waitFor([folder] {
            std::error_code ignored;
            return std::filesystem::file_size(folder + "msg2.wav", ignored) > 40000 && !ignored;
        });
        d->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    });
    QTest::keyClick(entry(), Qt::Key_F2, Qt::ShiftModifier);
    SOUNDTOUCH_waitForFiles();
    EXPECT_GT(WavInFile(folder + "msg2.wav").getDataSizeInBytes(), 20000u);
    EXPECT_TRUE(std::filesystem::exists(folder + "msg2+70.wav"));
    LOG_getHeader()->nVoiceTempo = 0;
    audio->clearPlayed();
    QTest::keyClick(entry(), Qt::Key_F2);
    ASSERT_TRUE(qxtest::waitFor([this] { return audio->playedBytes() > 0 && !LIBDVK_isPlaying(); }));
    EXPECT_GE(audio->played().size(), size_t(WavInFile(folder + "msg2.wav").getDataSizeInBytes()));

    // The VU meter: its timer runs only while it is shown.
    ASSERT_TRUE(frame->OnCommand(32794)); // Windows > SSB bargraph
    auto* meter = dynamic_cast<CVuMeterWnd*>(frame->GetChildWindow(QX_WND_VUMETER));
    ASSERT_TRUE(meter);
    ASSERT_TRUE(qxtest::waitFor([meter] { return meter->isVisible(); }));
    EXPECT_TRUE(meter->IsTimerRunning());
    EXPECT_EQ(meter->ClientRect().size(), QSize(55, 8));
    // A second of silence ends its looks; the refresh a sound's first level posts (from
    // the sound's thread) brings them back.
    EXPECT_TRUE(qxtest::waitFor([meter] { return !meter->IsTimerRunning(); }, 3000));
    meter->SetLevelSource([] { return 40; });
    std::thread([] { platform::postMessage(platform::WM_APP, QX_WND_VUMETER, 0); }).join();
    EXPECT_TRUE(qxtest::waitFor([meter] { return meter->IsTimerRunning(); }));

    // Ctrl+wheel: one step per 120 units, backwards makes it larger; without Ctrl nothing.
    auto wheel = [meter](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(5, 3);
        QWheelEvent event(at, meter->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(meter, &event);
    };
    wheel(-240, Qt::ControlModifier);
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(meter->Scale(), 2);
    EXPECT_EQ(meter->ClientRect().size(), VUMETER_clientSize(2, false));
    wheel(120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(meter->Scale(), 2);
    EXPECT_EQ(APP_readSettingInt("VuMeter", "Scale", 0), 2);

    // Level 60 lights seven green segments; the rest show their colours at half strength.
    meter->SetLevelSource([] { return 60; });
    meter->update();
    QImage image = meter->grab().toImage();
    const QRect client = meter->ClientRect();
    image.save(QString::fromStdString(dir.file("vumeter.png")));
#ifdef QX_TEST_OUTPUT
    image.save(QStringLiteral(QX_TEST_OUTPUT "/vumeter.png"));
#endif
    const int step = 2 * 2 + 2 + 1; // segment width + 1
    EXPECT_EQ(pixel(image, client, 1 + 0 * step + 2, 3), QColor(0, 255, 0));
    EXPECT_EQ(pixel(image, client, 1 + 6 * step + 2, 3), QColor(0, 255, 0));
    EXPECT_EQ(pixel(image, client, 1 + 7 * step + 2, 3), QColor(0, 127, 0));
    EXPECT_EQ(pixel(image, client, 1 + 12 * step + 2, 3), QColor(127, 127, 0));
    EXPECT_EQ(pixel(image, client, 1 + 17 * step + 2, 3), QColor(127, 0, 0));
    EXPECT_EQ(pixel(image, client, 0, 0), QColor(0, 0, 0));

    // Rotate stands it upright, remembered; the bar then grows from the bottom.
    meter->OnCommand(CVuMeterWnd::CMD_ROTATE);
    EXPECT_TRUE(meter->IsVertical());
    EXPECT_EQ(meter->ClientRect().size(), VUMETER_clientSize(2, true));
    EXPECT_EQ(APP_readSettingInt("VuMeter", "Vertical", 0), 1);
    image = meter->grab().toImage();
    const QRect upright = meter->ClientRect();
    const int bottom = upright.height() - 1 - 3;
    EXPECT_EQ(pixel(image, upright, 3, bottom), QColor(0, 255, 0));
    EXPECT_EQ(pixel(image, upright, 3, 3), QColor(127, 0, 0));

    meter->OnCommand(CVuMeterWnd::CMD_CLOSE);
    EXPECT_FALSE(meter->isVisible());
    EXPECT_FALSE(meter->IsTimerRunning());
}
